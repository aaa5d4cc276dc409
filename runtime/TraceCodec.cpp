// The sonar trace codec (see TraceCodec.h).
#include "runtime/TraceCodec.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/D4Transform.h"

namespace {

constexpr int MaxQuotient = 63;
constexpr int ValueBias = 64;
constexpr int RunFlag = 128;
constexpr int LongestRun = 128;
constexpr uint8_t FullRunByte = 255;

// A run of length zeros costs one byte per started 128.
int RunBytes(int length) { return (length + LongestRun - 1) / LongestRun; }

int32_t Saturate(int64_t value)
{
    if (value > INT32_MAX) return INT32_MAX;
    if (value < -INT32_MAX) return -INT32_MAX;
    return static_cast<int32_t>(value);
}

uint8_t ValueByte(int32_t coefficient, int32_t scale)
{
    int quotient = std::clamp(coefficient / scale, -MaxQuotient, MaxQuotient);
    return static_cast<uint8_t>(quotient + ValueBias);
}

// Drops the smallest coefficients until the value and run bytes fit in room bytes, or only the
// first coefficient is left. byMagnitude is sorted largest first; rank gives each sample's place
// in it. A dropped coefficient and its own run join the run of the nearest kept coefficient
// before it, which previousKept tracks for every kept coefficient.
void DropSmallest(TraceCoefficient* byMagnitude, const int16_t* rank, int16_t* previousKept,
                  int count, int room)
{
    int estimate = count;
    for (int r = count - 1; r >= 0 && estimate > room; --r) {
        TraceCoefficient& dropped = byMagnitude[r];
        if (dropped.sampleIndex == 0) continue;
        int previous = previousKept[dropped.sampleIndex];
        TraceCoefficient& receiver = byMagnitude[rank[previous]];
        estimate -= 1 + RunBytes(dropped.zeroRun) + RunBytes(receiver.zeroRun);
        receiver.zeroRun = static_cast<int16_t>(receiver.zeroRun + 1 + dropped.zeroRun);
        estimate += RunBytes(receiver.zeroRun);
        int next = dropped.sampleIndex + dropped.zeroRun + 1;
        if (next < count) previousKept[next] = static_cast<int16_t>(previous);
    }
}

// Writes the values and runs until the budget is used; a form cut there decodes the rest as
// zeros. Every run byte goes out while a byte is left: a zero pad byte in its place would be
// read as a value.
class BudgetWriter {
public:
    BudgetWriter(Stream& out, int budget) : out_(out), remaining_(budget) {}
    bool Full() const { return remaining_ == 0; }
    void Put(uint8_t byte)
    {
        if (remaining_ == 0) return;
        out_.WriteByte(byte);
        --remaining_;
    }
    void PutRun(int length)
    {
        for (int full = length / LongestRun; full > 0; --full) Put(FullRunByte);
        if (length % LongestRun != 0) {
            Put(static_cast<uint8_t>(RunFlag + length % LongestRun - 1));
        }
    }
    void Pad()
    {
        while (remaining_ > 0) Put(0);
    }

private:
    Stream& out_;
    int remaining_;
};

bool ValidEncodeCount(int count)
{
    return count >= 0 && count <= TraceMaxSamples && count % TraceBlockSize == 0;
}

}  // namespace

bool EncodeTrace(IntArrayRef samples, int count, int budget, Stream& out)
{
    if (budget < TraceScaleBytes || !ValidEncodeCount(count)) return false;
    if (count > 0 && !samples) return false;
    TraceArrayRef byMagnitude = NewBuffer<TraceCoefficient>(count);
    ShortArrayRef rank = NewBuffer<int16_t>(count);
    ShortArrayRef previousKept = NewBuffer<int16_t>(count);
    if (!byMagnitude || !rank || !previousKept) return false;

    int32_t* coefficients = samples.Get();
    for (int block = 0; block < count; block += TraceBlockSize) {
        if (!WaveletTransform(coefficients + block, TraceBlockSize, true)) return false;
    }

    // The transform saturates to +-INT32_MAX, so every magnitude can be taken.
    for (int i = 0; i < count; ++i) {
        *byMagnitude.At(i) = {std::abs(coefficients[i]), 0, static_cast<int16_t>(i)};
    }
    // Ties go by sample index so that the same trace always codes the same way.
    std::sort(byMagnitude.Get(), byMagnitude.At(count),
              [](const TraceCoefficient& a, const TraceCoefficient& b) {
                  if (a.magnitude != b.magnitude) return a.magnitude > b.magnitude;
                  return a.sampleIndex < b.sampleIndex;
              });
    for (int r = 0; r < count; ++r) {
        *rank.At(byMagnitude.At(r)->sampleIndex) = static_cast<int16_t>(r);
    }
    for (int i = 0; i < count; ++i) *previousKept.At(i) = static_cast<int16_t>(i - 1);
    DropSmallest(byMagnitude.Get(), rank.Get(), previousKept.Get(), count,
                 budget - TraceScaleBytes);

    int32_t scale = count > 0 ? std::max(byMagnitude.At(0)->magnitude / MaxQuotient, 1) : 1;
    out.WriteInt(scale);
    BudgetWriter writer(out, budget - TraceScaleBytes);
    for (int i = 0; i < count && !writer.Full();) {
        int run = byMagnitude.At(*rank.At(i))->zeroRun;
        writer.Put(ValueByte(coefficients[i], scale));
        writer.PutRun(run);
        i += run + 1;
    }
    writer.Pad();
    return !out.Overflowed();
}

bool DecodeTrace(ByteArrayRef& out, Stream& in, int budget, int count)
{
    if (budget < TraceScaleBytes || count < 0) return false;
    // The coefficients fill whole blocks, so the inverse transform never runs off the end.
    int64_t padded = (static_cast<int64_t>(count) + TraceBlockSize - 1) / TraceBlockSize
                     * TraceBlockSize;
    if (padded > ArenaSize / static_cast<int64_t>(sizeof(int32_t))) return false;
    IntArrayRef values = NewBuffer<int32_t>(static_cast<int>(padded));
    ByteArrayRef intensities = NewBuffer<uint8_t>(count);
    if (!values || !intensities) return false;
    std::fill(values.Get(), values.At(static_cast<int>(padded)), 0);

    if (!in.EnsureReadable(TraceScaleBytes)) return false;
    int32_t scale = 0;
    in.ReadInt(scale);
    int remaining = budget - TraceScaleBytes;
    int filled = 0;
    while (remaining > 0 && filled < count) {
        if (!in.EnsureReadable(1)) return false;
        uint8_t byte = 0;
        in.ReadByte(byte);
        --remaining;
        if ((byte & RunFlag) != 0) {
            filled += std::min((byte & (RunFlag - 1)) + 1, count - filled);
        } else {
            *values.At(filled++) = Saturate(static_cast<int64_t>(byte - ValueBias) * scale);
        }
    }
    uint8_t ignored[64];
    while (remaining > 0) {
        if (!in.EnsureReadable(1)) return false;
        int chunk = std::min({remaining, in.Available(), static_cast<int>(sizeof ignored)});
        in.ReadBytes(ignored, chunk);
        remaining -= chunk;
    }

    for (int64_t block = 0; block < padded; block += TraceBlockSize) {
        if (!WaveletTransform(values.At(static_cast<int>(block)), TraceBlockSize, false)) {
            return false;
        }
    }
    for (int i = 0; i < count; ++i) *intensities.At(i) = TraceIntensity(*values.At(i));
    out = intensities;
    return true;
}

uint8_t TraceIntensity(int32_t value)
{
    if (value < 2048) return 0;
    if (value < 65536) return static_cast<uint8_t>(value / 256);
    return 255;
}

bool ResampleTrace(int sourceCount, const uint8_t* source, int targetCount, int32_t* target)
{
    if (sourceCount < 1 || targetCount < 0) return false;
    if (targetCount == 1) {
        target[0] = source[0] * 256;
        return true;
    }
    // Target t takes source t * (sourceCount - 1) / (targetCount - 1), rounded down.
    const int64_t step = sourceCount - 1;
    const int64_t span = targetCount - 1;
    int64_t accumulator = 0;
    int index = 0;
    for (int t = 0; t < targetCount; ++t) {
        target[t] = source[index] * 256;
        accumulator += step;
        while (accumulator >= span) {
            accumulator -= span;
            ++index;
        }
    }
    return true;
}
