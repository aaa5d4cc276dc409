// Bottom detection and noise estimation: the bottom tracker of the sonar engine.
//
// The tracker works in three depth regimes (shallow, middle, deep), each a BottomChannel with its
// own parameter row. Every charted ping runs DetectBottom over the 2000-row digital column: it
// walks the surface clutter down from the top and holds its end (rising at once, receding at most
// 0.3 ft a ping), searches a window of rows for the first row above the regime's threshold and
// adapts that threshold to the strongest echoes in and below the window. Searching, it scans the
// regime's whole search span and steps to the next regime after a ping without an echo; a bottom
// seen three times locks it; a locked bottom is followed in a window around its last depth, and
// after 16 pings without it the tracker acquires again in a widening window. Locked depths fill an
// 8-ping history whose mean is the reported depth, and the top edge of the bottom echo (the fourth
// weak row in a row above it) fills a 5-entry ring whose mean is the bottom depth. A bottom that
// crosses a regime's depth limit moves the tracking into the next regime, which takes a copy of
// the one it leaves. Every 60 ms UpdateNoise grades the noise window, sets the discrimination
// levels and derives the chart threshold, the energy level and the automatic sensitivity.
//
// Bounds: every row read stays in 0..1999 and every ping sample in 0..1279, whatever the column
// span m (0, negative, NaN or huge spans turn into rows that are clamped before any read); the
// bottom-edge scan starts at row 1999 at the deepest. A noise rejection outside
// 0..SonarChannelLevelLimit counts as 0; the chart threshold is kept in 0..255 and the shorts set by
// the noise step in their range; a noise average far below 0 starts the edge scan at its first
// level that can find a row. The miss count stops at 2^20, so no product of it overflows.
//
// Known limits: only the parameter rows of the first frequency exist, and every channel uses
// them. The regime's own searching flag is kept for display only; nothing reads it. The averages
// take their slots from the heap when the tracker is built; without room they stay 0 (as every
// RunningAverage does).
//
// Locks: the tracker has none. DetectBottom, GetSearchDepth, ResetRegimes and StartAcquiring run
// under the engine mutex; UpdateNoise runs inside the tick thread's interrupt section, without the
// mutex and without the heap, while no task runs, so the two never overlap.
#pragma once

#include <cstdint>

#include "runtime/RunningAverage.h"

// What the noise step reads and sets: the engine's settings and its tuning fields. Every pointer
// must be set.
struct NoiseStepFields {
    int16_t storedSensitivity = 0;
    bool autoSensitivity = false;
    int16_t automaticOffset = 0;
    int32_t noiseRejection = 0;
    uint8_t automaticFeatures = 0;
    uint8_t debugFlag = 0;
    int16_t channel = 0;
    int32_t columnEnergy = 0;
    int32_t* chartDisc = nullptr;
    int32_t* noiseDisc = nullptr;
    uint8_t* chartLine = nullptr;
    uint8_t* maxNoiseValue = nullptr;
    RunningAverage* noiseAverage = nullptr;
    int16_t* rs = nullptr;
    int16_t* pos = nullptr;
    int16_t* sensitivity = nullptr;
    int16_t* automaticFloor = nullptr;
};

constexpr int BottomRegimeCount = 3;

// The parameter row of one regime: thresholds, then depths in feet.
struct BottomRegime {
    uint8_t baseThreshold;
    uint8_t minThreshold;
    uint8_t maxThreshold;
    uint8_t strongStep;
    float startDepth;
    float searchStart;
    float searchEnd;
    float clutterMin;
    float clutterMax;
    float resetSurface;
    float lowerLimit;
    float upperLimit;
};

// The rows of the first frequency: shallow, middle, deep. Constant data; any context.
extern const BottomRegime BottomRegimeTable[BottomRegimeCount];

// The state of one regime. Guarded by the tracker's owner.
struct BottomChannel {
    float depth = 0.0f;        // the tracked bottom depth
    float surface = 0.0f;      // the held end of the surface clutter
    uint8_t threshold = 0;     // the adaptive bottom threshold
    bool searching = true;     // no bottom locked in this regime
    int32_t misses = 0;        // pings in a row without a bottom
    int32_t hits = 0;          // pings in a row with a bottom while acquiring
    int32_t trend = 0;         // +1 after the threshold last rose, -1 after it last fell
    int32_t noiseCount = 0;    // the noise grade counter, 0..381
    int32_t lost = 0;          // pings searched without success
    RunningAverage maxNoiseAverage;   // smoothed noise maximum, 10 samples
    RunningAverage noisePeakAverage;  // noise maxima, 10 samples

    // Every field from the row; the noise count and the averages are kept. No heap.
    void ResetFrom(const BottomRegime& row);
    // Takes every field of other, the samples of both averages included. No heap.
    void CopyFrom(const BottomChannel& other);
};

class BottomTracker {
public:
    // The averages (from the heap) and the three regimes, searching in the shallow one.
    BottomTracker();
    BottomTracker(const BottomTracker&) = delete;
    BottomTracker& operator=(const BottomTracker&) = delete;

    // Every regime from its row (noise counts kept), the shallow one current, searching. Engine
    // mutex held by the caller; no heap.
    void ResetRegimes(int16_t channel);
    // From a lost lock to acquiring: the current regime's hits, lost count and trend start over.
    // Engine mutex held by the caller.
    void StartAcquiring();

    // Follows the bottom in the 2000-row digital column (rows feetPerRow deep) and the 1280 ping
    // samples; returns whether a bottom was found (always true while one is locked) and gives the
    // depth to report, the surface depth and the bottom depth in feet. The chart threshold and the
    // debug flag are not used. Engine mutex held by the caller; no lock of its own, no heap.
    bool DetectBottom(const uint8_t* ping, float feetPerSample, float rangeStart, float rangeEnd, int16_t channel,
                      const uint8_t* digitalColumn, float feetPerRow, int32_t noiseAverage, uint8_t noiseMaximum,
                      uint8_t chartThreshold, uint8_t debugFlag, float& reportedDepth, float& surfaceDepth,
                      float& bottomDepth);
    // Grades the 200-sample noise window and sets the tuning fields. Interrupt path (the tick's
    // noise step): no lock, no heap, never switches tasks.
    void UpdateNoise(const uint8_t* noiseWindow, const NoiseStepFields& fields);
    // The depth the gain selection plans for, in feet, at most 1000. Engine mutex held by the
    // caller.
    float GetSearchDepth(int16_t channel) const;

    // Fills ping samples R(factor x min(a, b) / divisor) to R(factor x max(a, b) / divisor), each
    // kept in 0..1279, with value. Plain computation: any context.
    static void FillPingRange(int32_t a, int32_t b, uint8_t value, uint8_t* ping, float divisor, float factor);

    // What the chart view's parameter list shows. No lock: a diagnostic snapshot.
    uint8_t CurrentThreshold() const { return regimes_[regime_].threshold; }
    float CurrentDepth() const { return regimes_[regime_].depth; }
    float CurrentSurface() const { return regimes_[regime_].surface; }
    int32_t CurrentMisses() const { return regimes_[regime_].misses; }
    int32_t CurrentHits() const { return regimes_[regime_].hits; }
    bool RegimeSearching() const { return regimes_[regime_].searching; }
    int32_t NoiseCount() const { return regimes_[regime_].noiseCount; }
    int32_t NoiseHitCount() const { return noiseHitCount_; }
    int32_t EnergyTrend() const { return energyTrend_; }
    int RegimeIndex() const { return regime_; }
    bool Searching() const { return searching_; }
    bool Acquiring() const { return acquiring_; }
    float WindowStartDepth() const { return windowStart_; }
    float WindowEndDepth() const { return windowEnd_; }

private:
    static constexpr int HistoryLength = 8;
    static constexpr int EdgeLength = 5;

    float history_[HistoryLength] = {};
    int historyIndex_ = 0;
    float edges_[EdgeLength] = {};
    int edgeIndex_ = 0;
    RunningAverage rsAverage_ = RunningAverage::FromSize(20, 100.0f);
    RunningAverage floorAverage_ = RunningAverage::FromSize(20, 100.0f);
    RunningAverage energyAverage_ = RunningAverage::FromSize(160, 100.0f);
    RunningAverage thresholdAverage_ = RunningAverage::FromSize(10, 100.0f);
    float windowStart_ = 0.0f;
    float windowEnd_ = 0.0f;
    BottomChannel regimes_[BottomRegimeCount];
    int regime_ = 0;
    bool acquiring_ = false;
    bool searching_ = true;
    int32_t switchCounter_ = 0;
    int32_t noiseHitCount_ = 0;
    int32_t energyTrend_ = 0;
};
