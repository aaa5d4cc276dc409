// The interference filter: two independent stages that clean a column of echo strengths before
// it is charted.
//
// The minimum stage keeps the last four columns in a ring and replaces each sample by the
// minimum of itself and the same sample in up to three previous columns, so an echo that shows
// in one ping only (another sonar, an electrical spike) disappears. After a reset the ring is
// filled with 255, so the first column passes unchanged.
//
// The surface clarity stage keeps a running average of every sample in 1/16 units (a shift, no
// division) and subtracts it near the surface with a gain that falls linearly from 1.0, 1.5 or
// 2.0 at the first sample to nothing 20, 40 or 60 samples below the surface row (levels 1, 2,
// 3). The gain is a float that loses the same float step after each sample, so rounding may end
// it one sample before the span does; that sample is left as it is. Every average moves exactly
// once a ping, inside the span or not.
//
// Known limits: columns are at most 1280 samples; a longer count is cut to 1280 and a depth
// beyond the ring's three previous columns is taken as 3. A level outside
// 0..SonarChannelLevelLimit (sonar/SonarRecords.h; a stored surface clarity) is taken as 0, off.
#pragma once

#include <cstdint>

constexpr int InterferenceRingRows = 4;
constexpr int InterferenceColumnLength = 1280;

class InterferenceFilter {
public:
    // Every average 8 (a half in 1/16 units), ring index 0, level 0, both resets pending.
    InterferenceFilter();

    // Keeps the level (0..SonarChannelLevelLimit, anything else is 0) and resets the ring and the
    // averages; the range values are not used. Engine mutex held by the caller; no lock of its own.
    void SetLevel(float feetPerSample, float rangeStart, float rangeEnd, int32_t level);
    // The minimum stage over the first count bytes of column, in place (count bounded to
    // 0..1280, depth to 0..3). No lock, no heap: also on the tick's interrupt path.
    void MinOverPings(uint8_t* column, int count, int16_t depth);
    // The surface clarity stage over the 1280 ping samples, in place. Engine mutex held by the
    // caller; no lock of its own.
    void Apply(uint8_t* ping, int16_t surfaceRow);

    int32_t Level() const { return level_; }
    // The running average of a sample in 1/16 units; 0 for a sample outside 0..1279.
    int32_t Average(int sample) const;

private:
    uint8_t ring_[InterferenceRingRows][InterferenceColumnLength] = {};
    bool ringReset_ = true;
    int16_t ringIndex_ = 0;
    int32_t level_ = 0;
    int32_t averages_[InterferenceColumnLength];
    bool averagesReset_ = true;
};
