// What the tone generator renders from: the sound being walked (cursor, loop), the envelope and
// the oscillator, and the steps that turn them into samples.
//
// A voice is a plain value: the generator copies its voice under the kernel lock, renders the
// copy with no kernel lock held, and takes the advanced copy back under the lock. Rendering reads
// the sequence's elements, which are never changed once built, and moves counted references (the
// cursor, the loop position), which take the kernel lock for a moment each; nothing else it does
// touches shared state, so two voices may render on two threads at once. Rendering passes a safe
// point of the platform after every block, where a task thread may be stopped.
//
// Sequences may come from stored records, so nothing here may spin: an element that renders
// nothing is passed over; a loop end without a loop start is skipped; a loop pass that rendered
// nothing ends the loop; repeat counts other than -1 and 2 or more play the body once; a glide of
// 0 ms or less renders nothing. Samples are clamped to 0..255 (the attack may pass the peak); a
// volume or envelope level above 1024 counts as 1024. An element stops at 250 blocks (5 s, the
// size of a buffer).
#pragma once

#include <cstdint>

#include "platform/WaveOutput.h"
#include "services/SoundSequence.h"

constexpr int ToneBufferBytes = WaveBufferLimit;
constexpr int ToneBlockMs = WaveBlockMs;
constexpr int ToneBlockSamples = WaveBlockBytes;
constexpr int ToneElementBlockLimit = ToneBufferBytes / ToneBlockSamples;
constexpr uint16_t ToneFullLevel = 1024;

enum ToneEnvelopeState : int32_t {
    ToneIdle = 0,
    ToneStart = 1,
    ToneAttack = 2,
    ToneDecay = 3,
    ToneSustain = 4,
    ToneRelease = 5,
    ToneSequenceEnd = 6,
};

uint16_t ToneLevelAtMost(uint32_t level);
// level scaled by volume (both at most 1024, so the result is too).
uint16_t ToneScaled(uint16_t level, uint16_t volume);

class ToneVoice {
public:
    // Renders from the cursor into out (ToneBufferBytes) until one element has been rendered or
    // the sequence has ended; with no cursor, renders the release tail when one is pending. The
    // bytes written; 0 when nothing was rendered. Takes the kernel lock only to move references;
    // never waits (a task thread may be stopped at the safe point after each block).
    int RenderNext(uint8_t* out);
    // The start of a tone of frequencyHz (0: a rest, which continues the release of the tone
    // before at its pitch, or of the glide before at the pitch it ended on) for durationMs, of a
    // glide, and of the release tail at the end of a sequence (from the sustain level over the
    // release time, at the same pitch as a rest).
    void StartTone(uint16_t frequencyHz, int16_t durationMs);
    void StartGlide(uint16_t startHz, uint16_t endHz, int16_t durationMs);
    void StartReleaseTail();
    // One 20 ms block: steps the envelope and, unless the element ends there, writes 160 samples
    // to out and returns true.
    bool NextBlock(uint8_t* out);
    // Steps the envelope once; true when the element ends.
    bool StepEnvelope();

    uint16_t volume = ToneFullLevel;
    SoundSequenceRef sequence;
    SoundElementRef cursor;
    SoundElementRef loopPosition;
    int16_t loopCounter = 0;
    // Whether the current pass through the loop has rendered anything.
    uint8_t loopRendered = 0;
    int16_t attackMs = 50;
    uint16_t peak = ToneFullLevel;
    uint16_t elementPeak = ToneFullLevel;
    int16_t decayEndMs = 50;
    uint16_t sustain = ToneFullLevel;
    uint16_t elementSustain = ToneFullLevel;
    int16_t releaseMs = 50;
    int32_t state = ToneIdle;
    uint16_t amplitude = 0;
    int16_t durationMs = 0;
    uint16_t frequencyHz = 0;
    uint16_t glideStartHz = 0;
    uint16_t glideEndHz = 0;
    int16_t glideStep = 0;
    int16_t envelopeStep = 0;
    int16_t elapsedMs = 0;
    double phase = 0.0;
    // The phase advance per sample, and for a glide its growth per sample.
    double phaseIncrement = 0.0;
    double phaseGrowth = 0.0;

private:
    // Renders the element just started into out; the bytes written.
    int RenderElement(uint8_t* out);
    // Loop end with repeat count: true when the walk goes back to the loop start.
    bool RepeatLoop(int16_t repeatCount);
};
