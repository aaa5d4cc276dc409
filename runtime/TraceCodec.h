// TraceCodec: a sonar trace squeezed into a fixed byte budget, and the display intensities it
// expands to again.
//
// Each block of 1024 samples is wavelet-transformed (D4Transform.h); the coefficients of
// smallest magnitude are dropped until the coded form fits, and the others are quantised to one
// byte each against a common scale. The coded form is exactly budget bytes: the int scale (the
// largest magnitude / 63, at least 1), then in sample order a value byte (quotient + 64, the
// quotient clamped to -63..63, so 1..127) for every kept coefficient, each followed by the run
// bytes of the dropped coefficients behind it (top bit set, (byte & 127) + 1 zeros, so 255 is
// 128 zeros), then zero bytes. When even the first coefficient with one run to the end does not
// fit, the form is cut at the budget and the decoder takes the rest as zeros.
//
// Known limits: the codec is lossy twice over: 7-bit quantisation against the largest magnitude
// (the largest coefficients, of up to 125 times the scale, are clipped to 63 times it), and a
// transform whose taps are rounded; a decoded trace is a display image, not the samples. The
// encoder takes whole blocks only and at most 32767 samples (the sort record keeps the sample
// index as a short). Budgets below 4 are refused. The decoder treats its input as untrusted: it
// reads at most budget bytes and saturates every value.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"
#include "runtime/Stream.h"

constexpr int TraceBlockSize = 1024;
constexpr int TraceScaleBytes = 4;
constexpr int TraceMaxSamples = INT16_MAX;

// The sort record of one coefficient while the encoder chooses what to drop.
struct TraceCoefficient {
    int32_t magnitude;
    // How many dropped coefficients follow this one in sample order.
    int16_t zeroRun;
    int16_t sampleIndex;
};

using TraceArrayRef = CountedRef<TraceCoefficient, DestroyBuffer>;

// Transforms the count samples in place and writes the coded form of exactly budget bytes to
// out. Returns false, writing nothing and leaving the samples as they were, for a budget below
// 4, a count that is negative, not a multiple of 1024 or above 32767, or no heap room for the
// sort records; false also when out could not take all the bytes (out.Overflowed()), or when
// the heap runs out during the transform, in which case the samples may be partly transformed.
// Takes the kernel lock only to allocate; never switches tasks.
bool EncodeTrace(IntArrayRef samples, int count, int budget, Stream& out);

// Reads a coded form of budget bytes from in and sets out to count display intensities (count
// need not be a multiple of 1024). Reads exactly budget bytes when in holds them, never more.
// Returns false with out unchanged for a budget below 4, a negative count, no heap room, or
// when in ends before budget bytes were read. Kernel lock as EncodeTrace.
bool DecodeTrace(ByteArrayRef& out, Stream& in, int budget, int count);

// The display intensity of one decoded value: 0 below 2048, value / 256 below 65536, else 255.
uint8_t TraceIntensity(int32_t value);

// Stretches or shrinks sourceCount bytes to targetCount values of byte x 256. The first and the
// last target take the first and the last source byte; between them an integer accumulator steps
// through the source, repeating bytes when stretching and skipping bytes when shrinking.
// Returns false, writing nothing, when sourceCount is below 1 or targetCount is negative. Takes
// no lock; safe on an interrupt path.
bool ResampleTrace(int sourceCount, const uint8_t* source, int targetCount, int32_t* target);
