#include "sonar/InterferenceFilter.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "runtime/Rounding.h"
#include "sonar/SonarRecords.h"

namespace {

constexpr int MaxDepth = InterferenceRingRows - 1;
// A half in 1/16 units: the first average, and the rounding added to a seeded one.
constexpr int32_t HalfUnit = 8;
constexpr int AverageShift = 4;
constexpr int16_t SpanPerLevel = 20;
constexpr float GainOfLevel[] = {1.0f, 1.5f, 2.0f};
static_assert(std::size(GainOfLevel) == SonarChannelLevelLimit, "a gain for each level above off");

// One step of the running average: A + p - A / 16. The averages never go negative, so the shift
// is the division.
inline void FollowSample(int32_t& average, uint8_t sample) { average += sample - (average >> AverageShift); }

}  // namespace

InterferenceFilter::InterferenceFilter() { std::fill(std::begin(averages_), std::end(averages_), HalfUnit); }

void InterferenceFilter::SetLevel(float, float, float, int32_t level)
{
    level_ = SonarRunLevel(level);
    ringReset_ = true;
    averagesReset_ = true;
}

void InterferenceFilter::MinOverPings(uint8_t* column, int count, int16_t depth)
{
    if (ringReset_) {
        std::memset(ring_, 255, sizeof ring_);
        ringReset_ = false;
    }
    ringIndex_ = static_cast<int16_t>((ringIndex_ + MaxDepth) % InterferenceRingRows);
    count = std::clamp(count, 0, InterferenceColumnLength);
    if (count == 0) return;
    std::memcpy(ring_[ringIndex_], column, static_cast<size_t>(count));

    // The rows after the newest one in ring order hold the previous columns, newest first.
    const int rows = std::min<int>(depth, MaxDepth);
    for (int back = 1; back <= rows; ++back) {
        const uint8_t* previous = ring_[(ringIndex_ + back) % InterferenceRingRows];
        for (int i = 0; i < count; ++i) column[i] = std::min(column[i], previous[i]);
    }
}

void InterferenceFilter::Apply(uint8_t* ping, int16_t surfaceRow)
{
    if (averagesReset_) {
        for (int i = 0; i < InterferenceColumnLength; ++i) averages_[i] = (ping[i] << AverageShift) + HalfUnit;
        averagesReset_ = false;
    }
    if (level_ == 0) return;

    // Every average follows its sample as it came in, so they are all moved on first, in one
    // pass the compiler may widen; the reduction then reads each sample before it writes it.
    int32_t* averages = averages_;
    for (int i = 0; i < InterferenceColumnLength; ++i) FollowSample(averages[i], ping[i]);

    float gain = GainOfLevel[level_ - 1];
    const int span = std::min(surfaceRow + SpanPerLevel * level_, InterferenceColumnLength);
    const float step = span > 0 ? gain / static_cast<float>(span) : 0.0f;
    for (int i = 0; i < span; ++i) {
        const int16_t mean = static_cast<int16_t>(averages[i] >> AverageShift);
        const int32_t reduced = ping[i] - RoundFloatToShort(static_cast<float>(mean) * gain);
        gain -= step;
        // From the sample at which the gain falls below zero on, the samples keep their values.
        if (gain < 0.0f) break;
        ping[i] = static_cast<uint8_t>(std::clamp(reduced, 0, 254));
    }
}

int32_t InterferenceFilter::Average(int sample) const
{
    return sample >= 0 && sample < InterferenceColumnLength ? averages_[sample] : 0;
}
