/*
 * Tracks the seabed from each ping's digitised column across three depth regimes, each with a row
 * of limits in BottomRegimeTable and its own saved channel state. DetectBottom finds the surface
 * clutter and searches a window around the tracked depth, or the regime's whole span while
 * searching, for the first row above the threshold. It adapts the threshold and confirms a bottom
 * after repeated hits before locking; misses return a locked track to acquiring and, while
 * searching, rotate through the regimes. Recent depths and echo top edges are averaged into the
 * reported and bottom depths. UpdateNoise turns the noise samples into noise counts, averages and
 * the sensitivity and chart-threshold outputs.
 */
#include "sonar/BottomTracker.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "runtime/Rounding.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarRecords.h"

const BottomRegime BottomRegimeTable[BottomRegimeCount] = {
    {150, 30, 255, 3, 15.0f, 0.4f, 30.0f, 0.4f, 10.0f, 0.75f, 0.0f, 25.0f},
    {150, 10, 230, 16, 80.0f, 20.0f, 300.0f, 4.0f, 20.0f, 5.0f, 25.0f, 135.0f},
    {40, 3, 200, 16, 460.0f, 275.0f, 800.0f, 5.0f, 25.0f, 5.0f, 135.0f, 1000.0f},
};

namespace {

// The last valid row and sample, used to clamp indices before reading.
constexpr int64_t LastRow = SonarDigitalRows - 1;
constexpr int64_t LastSample = SonarPingSamples - 1;
constexpr int FirstNoiseSample = 2;

// The engine's threshold pair of the first frequency and the span between them.
constexpr int32_t ThresholdLow = 3;
constexpr int32_t ThresholdHigh = 200;
// The span maps thresholds onto a 0 to 100 scale used by UpdateNoise.
constexpr int32_t ThresholdSpan = ThresholdHigh - ThresholdLow + 1;

constexpr int32_t EnergyReference = 853;
constexpr int32_t EnergyStrong = 1279;
constexpr int32_t EnergyWeak = 256;

constexpr int32_t ConfirmingHits = 3;
constexpr int32_t LockedMissLimit = 16;
constexpr int32_t LostLimit = 50;
// The cap keeps CountUp from overflowing on a long run of misses.
constexpr int32_t MissCountLimit = 1 << 20;
constexpr int32_t NoiseCountLimit = 381;
constexpr int32_t EdgeScanRows = 900;
constexpr int32_t EdgeLevelStep = 15;

// Feet to the nearest row; e.g. 15 ft at 0.5 ft per row is row 30.
int64_t RowOf(float feet, float feetPerRow) { return RoundFloatToInt(feet / feetPerRow); }

int32_t CountUp(int32_t misses) { return std::min(misses + 1, MissCountLimit); }

// Narrows to 16 bits, saturating instead of wrapping.
int16_t ToShort(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// The noise grade of a noise count.
int32_t NoiseGrade(int32_t count)
{
    // E.g. count 250 is grade 3, 300 is grade 4, and 381 (the cap) is grade 5.
    if (count > 320) return 5;
    if (count > 288) return 4;
    if (count >= 220) return 3;
    if (count >= 147) return 2;
    if (count >= 2) return 1;
    return 0;
}

// The discrimination that automatic features ask for, from the samples near the bottom threshold.
int32_t NearThresholdGrade(int32_t count)
{
    // E.g. 26 or more samples near the threshold ask for grade 5, 16 to 20 for grade 3.
    if (count >= 26) return 5;
    if (count > 20) return 4;
    if (count >= 16) return 3;
    if (count > 10) return 2;
    if (count >= 6) return 1;
    return 0;
}

}  // namespace

// Starts the channel over from its table row: searching from the start depth, with no hits, misses
// or trend. noiseCount and the noise averages are kept.
void BottomChannel::ResetFrom(const BottomRegime& row)
{
    depth = row.startDepth;
    surface = row.resetSurface;
    threshold = row.baseThreshold;
    searching = true;
    misses = 0;
    hits = 0;
    trend = 0;
    lost = 0;
}

void BottomChannel::CopyFrom(const BottomChannel& other)
{
    // The noise averages are copied with the rest, so a regime switch carries the whole track
    // across.
    if (&other == this) return;
    depth = other.depth;
    surface = other.surface;
    threshold = other.threshold;
    searching = other.searching;
    misses = other.misses;
    hits = other.hits;
    trend = other.trend;
    noiseCount = other.noiseCount;
    lost = other.lost;
    maxNoiseAverage.CopyFrom(other.maxNoiseAverage);
    noisePeakAverage.CopyFrom(other.noisePeakAverage);
}

BottomTracker::BottomTracker()
{
    // The energy average is seeded at the reference, so the energy level starts at 10.
    ResetRegimes(0);
    energyAverage_.Reset(EnergyReference);
}

// Every regime returns to its table start, and the search begins again in regime 0.
void BottomTracker::ResetRegimes(int16_t)
{
    regime_ = 0;
    for (int i = 0; i < BottomRegimeCount; ++i) regimes_[i].ResetFrom(BottomRegimeTable[i]);
    searching_ = true;
    acquiring_ = false;
    switchCounter_ = 0;
}

// misses is kept, so the acquiring window goes on widening with it.
void BottomTracker::StartAcquiring()
{
    searching_ = false;
    acquiring_ = true;
    BottomChannel& r = regimes_[regime_];
    r.hits = 0;
    r.lost = 0;
    r.trend = 0;
}

bool BottomTracker::DetectBottom(const uint8_t* ping, float feetPerSample, float rangeStart, float rangeEnd,
                                 int16_t channel, const uint8_t* column, float m, int32_t noiseAverage,
                                 uint8_t noiseMaximum, uint8_t, uint8_t, float& reportedDepth, float& surfaceDepth,
                                 float& bottomDepth)
{
    // The regime's values are worked on here and kept at the end, in the regime current then.
    BottomChannel* r = &regimes_[regime_];
    const BottomRegime* p = &BottomRegimeTable[regime_];
    float depth = 0.0f;
    int32_t misses = 0;
    int32_t hits = 0;
    int32_t u = 0;
    // r and p follow regime_, so the working copies are re-read whenever the regime changes.
    auto reload = [&] {
        r = &regimes_[regime_];
        p = &BottomRegimeTable[regime_];
        depth = r->depth;
        misses = r->misses;
        hits = r->hits;
        u = r->threshold;
    };
    reload();

    // Rows are computed in 64 bits and may lie outside the column until they are used to read.
    int64_t len = RowOf(depth, m);
    const int32_t hi = p->maxThreshold;
    const int32_t lo = p->minThreshold;
    // The noise level gets a margin: 2 below 48, a sixteenth above; e.g. 40 gives 42 and 96 gives
    // 102.
    const int32_t noiseLevel = noiseMaximum < 48 ? noiseMaximum + 2 : noiseMaximum + (noiseMaximum >> 4);
    bool found = false;
    int32_t g = u;

    // The column is searched only while the noise stays below the threshold.
    if (noiseLevel < u) {
        const int32_t strong = std::min(255, u + p->strongStep);
        // n is the run of weak rows that ends the clutter: 12 or 25 while not locked; when locked,
        // 9 per foot of depth (at least 3), and 90 from 10 ft. E.g. 5 ft gives 45.
        int64_t n = regime_ == 0 ? 12 : 25;
        if (!searching_ && !acquiring_) n = depth >= 10.0f ? 90 : std::max(3, RoundFloatToInt(depth * 9.0f));

        // The surface clutter: from its first row near the top down to the first run of more
        // than n weak rows, within the regime's clutter span and above the tracked depth.
        const int32_t clutterLevel = std::max(u - 15, 3);
        // The clutter starts at the first of rows 1 to 10 at the clutter level, or at row 11 when
        // none is.
        int64_t i = 11;
        for (int row = 1; row <= 10; ++row) {
            if (column[row] >= clutterLevel) {
                i = row;
                break;
            }
        }
        int64_t k = RowOf(p->clutterMax, m);
        if (k > SonarDigitalRows) k = LastRow;
        i = std::max(i, RowOf(p->clutterMin, m));
        int64_t gaps = 0;
        while (i < len && i < k) {
            if (column[i] < clutterLevel) {
                if (++gaps > n) break;
            } else {
                gaps = 0;
            }
            ++i;
        }
        // The clutter end in feet, never above the regime's clutterMin.
        const float clutterEnd = std::max(m * static_cast<float>(i), p->clutterMin);
        // Clutter reaching clutterMax resets the surface and marks the channel searching.
        // Otherwise the surface moves deeper at once, but shallower by at most 0.3 ft a ping.
        if (clutterEnd >= p->clutterMax) {
            r->surface = p->resetSurface;
            r->searching = true;
        } else {
            r->surface = std::max(clutterEnd, r->surface - 0.3f);
        }
        surfaceDepth = r->surface;
        const int64_t surfaceRow = RowOf(r->surface, m);

        // A locked track with more than 16 misses drops to acquiring.
        if (!searching_ && !acquiring_ && misses > LockedMissLimit) {
            StartAcquiring();
            reload();
        }

        // The search window around the tracked row, or the regime's whole search span.
        int64_t start = 0;
        int64_t end = 0;
        if (!searching_ || hits > 0) {
            float shift = 0.0f;
            int64_t w = 0;
            // E.g. 17 misses at 100 ft: min(50, 78 * 100 * 0.01 + 3 = 81) + 10 gives a shift of 60
            // ft.
            if (acquiring_ && misses > LockedMissLimit - 1) {
                shift = std::min(50.0f, static_cast<float>(misses * 4 + 10) * depth * 0.01f + 3.0f) +
                        static_cast<float>(misses - LockedMissLimit) * 10.0f;
                w = RowOf(shift, m);
            } else {
                // 3 ft plus (4 * misses + 10) percent of the tracked row, capped at 50 ft; e.g. no
                // misses at row 400 with 0.5 ft rows gives 6 + 40 = 46 rows.
                w = RowOf(3.0f, m) + (int64_t{misses} * 4 + 10) * len / 100;
                const int64_t limit = RowOf(50.0f, m);
                if (limit < w) {
                    w = limit;
                    shift = 50.0f;
                }
            }
            // A window that spans the whole useful depth gives up: search again from the shallow
            // regime. This ping keeps the limits (hi, lo, strong, n, surface row) it started with.
            if (acquiring_ && depth - shift < 10.0f && depth + 2.0f * shift > 750.0f) {
                ResetRegimes(channel);
                reload();
            }
            // The window runs from w rows above the tracked row to 2w below it.
            start = len - w;
            end = len + 2 * w;
        }
        // With no hits while searching, the regime's whole search span is used, and len 0 means no
        // tracked row.
        if (searching_ && hits == 0) {
            start = RowOf(p->searchStart, m);
            end = RowOf(p->searchEnd, m);
            len = 0;
        }
        // The window never starts above the surface row, and both ends stay within the column.
        start = std::clamp(std::max(start, surfaceRow), int64_t{0}, LastRow);
        end = std::clamp(end, int64_t{0}, LastRow);
        windowStart_ = m * static_cast<float>(start);
        windowEnd_ = m * static_cast<float>(end);

        g = u;
        bool strongEcho = false;
        // The first row above the threshold is the bottom; the scan goes on only to see whether a
        // row passes the strong level.
        for (int64_t row = start; row <= end; ++row) {
            if (column[row] <= u) continue;
            if (!found) {
                found = true;
                len = row;
                r->searching = false;
            }
            if (column[row] > strong) {
                strongEcho = true;
                r->searching = false;
                break;
            }
        }

        // An echo just below the clutter is more clutter: raise the threshold well above it.
        if (found && n + surfaceRow >= len) {
            g = hi - 50 < u ? hi : u + 50;
            if (searching_ || acquiring_) {
                r->searching = true;
                hits = 0;
            }
            found = false;
        }

        // An echo at half the window's depth: the window holds the second bottom echo.
        const int64_t halfFrom = std::max({start / 2, surfaceRow, int64_t{0}});
        const int64_t halfTo = start < end / 2 ? start - 1 : end / 2;
        for (int64_t row = halfFrom; row <= halfTo; ++row) {
            if (column[row] > g) {
                strongEcho = true;
                break;
            }
        }

        // A strong echo raises the threshold by 4, or by 8 when it was already rising, up to hi.
        // Otherwise it drops by 12, or by 4 after a drop when not searching, never below lo.
        if (strongEcho) {
            g = std::min(g + (r->trend < 1 ? 4 : 8), hi);
            r->trend = 1;
            r->searching = false;
        } else {
            if (searching_) {
                g -= 12;
            } else {
                g -= r->trend < 0 ? 4 : 12;
            }
            r->trend = -1;
            g = std::max(g, lo);
        }

        // Nothing below the window may stand above the threshold.
        for (int64_t row = end; row <= LastRow; ++row) {
            if (column[row] > g) {
                g = column[row];
                r->trend = 1;
                r->searching = false;
            }
        }
        // The same for the raw ping, from the sample at the window's end measured from rangeStart.
        const int64_t firstSample = std::max(int64_t{0}, RowOf(windowEnd_ - rangeStart, feetPerSample));
        for (int64_t sample = firstSample; sample <= LastSample; ++sample) {
            if (ping[sample] > g) {
                g = ping[sample];
                r->trend = 1;
                r->searching = false;
            }
        }

        // While searching, a strong echo below the window rejects the hit found above it.
        if (searching_ && found) {
            for (int64_t row = end; row <= LastRow; ++row) {
                if (column[row] > strong) {
                    g = std::min(g + (r->trend < 1 ? 4 : 8), hi);
                    r->trend = 1;
                    r->searching = false;
                    found = false;
                    break;
                }
            }
        }
    } else {
        // Noise at or above the threshold: the column is not searched, the threshold rises by 6
        // (capped at hi), and no bottom is found.
        r->searching = false;
        g = hi - 6 < u ? hi : u + 6;
        len = 0;
        found = false;
        surfaceDepth = r->surface;
    }

    // After the search too, a threshold the noise reaches rises by 6 more and drops this ping's
    // hit.
    if (noiseLevel >= g) {
        r->searching = false;
        g = hi - 6 < g ? hi : g + 6;
        found = false;
    }

    if (found) {
        if (searching_ || acquiring_) {
            // While not locked, a first hit sets misses to 1 and later hits count it up; the
            // bottom is accepted only once hits reaches ConfirmingHits.
            misses = hits > 0 ? CountUp(misses) : 1;
            ++hits;
            found = hits >= ConfirmingHits;
        }
        // The depth in feet of the first row above the threshold.
        depth = m * static_cast<float>(len);
        if (found) {
            if (searching_ || acquiring_) {
                // Locking fills both histories with this depth, so the averages start from it
                // rather than from old values.
                r->lost = 0;
                searching_ = false;
                acquiring_ = false;
                std::fill_n(history_, HistoryLength, depth);
                std::fill_n(edges_, EdgeLength, depth);
            } else {
                // Once locked, each accepted depth goes into the ring of recent depths.
                history_[historyIndex_] = depth;
                historyIndex_ = (historyIndex_ + 1) % HistoryLength;
            }
            // The regime moves one step when the depth leaves its limits, carrying the channel
            // state across.
            if (regime_ > 0 && depth < p->lowerLimit) {
                --regime_;
                regimes_[regime_].CopyFrom(*r);
                r = &regimes_[regime_];
                p = &BottomRegimeTable[regime_];
            }
            if (regime_ < BottomRegimeCount - 1 && depth > p->upperLimit) {
                ++regime_;
                regimes_[regime_].CopyFrom(*r);
                r = &regimes_[regime_];
                p = &BottomRegimeTable[regime_];
            }
            misses = 0;
        }
    }

    // A confirming hit that has not locked yet counts here as a ping without a bottom too.
    if (!found) {
        // In regime 0 while searching, a threshold that has fallen to lo restarts at hi.
        if (searching_ && regime_ == 0 && g == lo) g = hi;
        bool restarted = false;
        if (searching_) {
            const int32_t lostBefore = r->lost;
            r->lost = lostBefore + 1;
            // Once lost has reached 50 without a bottom, the regime starts over from its table
            // row.
            if (lostBefore >= LostLimit) {
                r->lost = 0;
                r->surface = p->resetSurface;
                r->searching = true;
                g = p->baseThreshold;
                hits = 0;
                misses = 0;
                depth = p->startDepth;
                restarted = true;
            }
        }
        if (!restarted) {
            misses = CountUp(misses);
            // A search is given up when there are no hits or too few pings remain to confirm; e.g.
            // 1 hit and 7 misses leave 8 - 7 = 1, fewer than the 2 needed.
            if (searching_ && (hits == 0 || 8 - misses < ConfirmingHits - hits)) {
                // The threshold is saved first, so the regime resumes from it next time round.
                r->threshold = static_cast<uint8_t>(g);
                // Regimes rotate 0, 1, 2, 0; one whose lowerLimit is 1000 ft or more is skipped in
                // favour of 0.
                int next = regime_ == BottomRegimeCount - 1 ? 0 : regime_ + 1;
                if (BottomRegimeTable[next].lowerLimit >= 1000.0f) next = 0;
                // On a shallow range the deep regime is searched only every fourth time round.
                if (history_[0] < 80.0f && rangeEnd < 200.0f && next > 1) {
                    // One turn in four goes on to the deep regime; the others return to regime 0.
                    if (++switchCounter_ == 4) {
                        switchCounter_ = 0;
                    } else {
                        next = 0;
                    }
                }
                regime_ = next;
                r = &regimes_[regime_];
                p = &BottomRegimeTable[regime_];
                misses = 0;
                hits = 0;
                g = r->threshold;
                depth = p->startDepth;
            }
        }
    }

    // The values are stored in the regime current now, which may differ from the one they were
    // read from.
    r->depth = depth;
    r->misses = misses;
    r->hits = hits;
    r->threshold = static_cast<uint8_t>(g);

    float sum = 0.0f;
    for (float entry : history_) sum += entry;
    // The reported depth is the mean of the history ring, which changes only with accepted
    // bottoms.
    reportedDepth = sum / HistoryLength;

    // The top edge of the bottom echo: the fourth weak row in a row above the reported depth,
    // with the weak level raised until one is found.
    const int64_t k = std::clamp(RowOf(reportedDepth, m), int64_t{0}, LastRow);
    const int64_t l = std::max(int64_t{0}, k - EdgeScanRows);
    int64_t weak = int64_t{noiseAverage} + EdgeLevelStep;
    // No row is below a level of 0 or less; start at the first level of the series that is not.
    if (weak <= 0) weak += (-weak / EdgeLevelStep + 1) * EdgeLevelStep;
    int64_t edgeRow = -1;
    // Each failed pass raises the weak level by 15 and scans again, until a run of 4 rows below it
    // is found.
    while (edgeRow < 0 && l < k - 4) {
        int run = 0;
        for (int64_t row = k; row > l; --row) {
            if (column[row] >= weak) {
                run = 0;
            } else if (++run == 4) {
                edgeRow = row;
                break;
            }
        }
        weak += EdgeLevelStep;
    }
    // With no edge found, the edge ring keeps its old entries.
    if (edgeRow >= 0) {
        edges_[edgeIndex_] = m * static_cast<float>(edgeRow);
        edgeIndex_ = (edgeIndex_ + 1) % EdgeLength;
    }
    sum = 0.0f;
    for (float entry : edges_) sum += entry;
    bottomDepth = sum / EdgeLength;

    // True when a bottom was accepted this ping, or when the track is locked.
    return found || (!searching_ && !acquiring_);
}

void BottomTracker::UpdateNoise(const uint8_t* window, const NoiseStepFields& fields)
{
    BottomChannel& r = regimes_[regime_];
    const int32_t t = r.threshold;
    const int32_t rejection = SonarRunLevel(fields.noiseRejection);
    constexpr int32_t RejectionOffsets[] = {0, 9, 3, -3};
    static_assert(std::size(RejectionOffsets) == SonarChannelLevelLimit + 1, "a margin for each level");
    const int32_t u = std::min(*fields.chartLine + RejectionOffsets[rejection], 255);
    const int32_t hitLevel = std::max(u, 3);
    // Near means within 15 below the threshold; e.g. threshold 60 counts samples above 45.
    const int32_t nearLevel = t < 16 ? 0 : t - 15;

    noiseHitCount_ = 0;
    int32_t near = 0;
    int32_t sum = 0;
    int32_t maximum = 0;
    for (int i = FirstNoiseSample; i < SonarNoiseSamples; ++i) {
        const int32_t v = window[i];
        maximum = std::max(maximum, v);
        if (v > hitLevel) ++noiseHitCount_;
        if (v > nearLevel) ++near;
        sum += v;
    }
    // The first two samples are left out of the average.
    fields.noiseAverage->Add(sum / (SonarNoiseSamples - FirstNoiseSample));
    r.noisePeakAverage.Add(maximum);
    // A maximum above the running average resets it, so the maximum rises at once but falls
    // slowly; otherwise the average is reported.
    if (r.maxNoiseAverage.Average() < maximum) {
        r.maxNoiseAverage.Reset(maximum);
    } else {
        r.maxNoiseAverage.Add(maximum);
        maximum = r.maxNoiseAverage.Average();
    }
    *fields.maxNoiseValue = static_cast<uint8_t>(maximum);

    int32_t count = r.noiseCount;
    // At most 10 hits count per ping, halved above count 190, and the count loses 1 each ping: it
    // grows only with 2 or more hits, or 4 or more above 190.
    noiseHitCount_ = std::min(noiseHitCount_, 10);
    const int32_t hits = count > 190 ? noiseHitCount_ / 2 : noiseHitCount_;
    // With rejection off, the count and the threshold average both return to 0.
    if (rejection == 0) {
        thresholdAverage_.Reset(0);
        count = 0;
    } else {
        count += hits - 1;
    }
    count = std::clamp(count, 0, NoiseCountLimit);
    r.noiseCount = count;

    const int32_t grade = NoiseGrade(count);
    *fields.noiseDisc = grade;
    // The noise grade is shifted by the rejection level, up to 5; e.g. grade 3 at level 2 gives 4.
    // Automatic features may raise it to the near-threshold grade.
    if (fields.debugFlag == 0) *fields.chartDisc = rejection == 0 ? 0 : std::min(grade + rejection - 1, 5);
    if (fields.automaticFeatures != 0) *fields.chartDisc = std::max(*fields.chartDisc, NearThresholdGrade(near));

    // E.g. threshold 102 gives (3 - 102) * 100 / 198 = -50, so the floor is 50.
    const int32_t thresholdShare = (ThresholdLow - t) * 100 / ThresholdSpan;
    const int64_t peak = r.noisePeakAverage.Average();
    const int64_t noise = fields.noiseAverage->Average();
    energyAverage_.Add(fields.columnEnergy);
    // 10 means the average energy equals the reference.
    const int64_t energyLevel = int64_t{energyAverage_.Average()} * 10 / EnergyReference;
    int64_t pos = fields.automaticOffset / -2;
    int32_t floor = thresholdShare < -100 ? 0 : thresholdShare + 100;

    // The energy trend counts in fives; a fifth step up or down moves it a whole step at once.
    const int32_t energy = fields.columnEnergy;
    int32_t trend = energyTrend_;
    if (energyLevel > 10) {
        if (energy > EnergyReference) ++trend;
    } else {
        if (energy < EnergyReference) --trend;
        if (energyLevel == 10 && energy > EnergyReference) ++trend;
    }
    if (energy >= EnergyStrong && trend % 5 == 4) trend += 4;
    if (energy <= EnergyWeak && trend % 5 == 1) trend -= 5;
    // Five counts per threshold level, up to 200.
    trend = std::clamp(trend, 0, ThresholdHigh * 5);
    energyTrend_ = trend;

    int64_t level = (peak + noise) / 2;
    // Below the trend's level, the trend stands in, and its position within the step nudges pos:
    // fifths 0 and 1 down, 3 and 4 up.
    if (level < trend / 5) {
        if (trend % 5 <= 1) {
            --pos;
        } else if (trend % 5 > 2) {
            ++pos;
        }
        level = trend / 5;
    }
    // The level on the 0 to 100 scale; e.g. level 102 gives 50.
    const int64_t reference = (ThresholdLow - level) * 100 / ThresholdSpan + 100;
    // No floor while searching or acquiring.
    if (searching_ || acquiring_) floor = 0;
    floorAverage_.Add(floor);
    const int16_t automaticFloor = ToShort(floorAverage_.Average());
    *fields.automaticFloor = automaticFloor;
    rsAverage_.Add(static_cast<int32_t>(std::clamp<int64_t>(reference, INT32_MIN, INT32_MAX)));
    const int16_t rs = ToShort(rsAverage_.Average());
    *fields.rs = rs;

    // v maps back to a threshold: 100 gives 3 and 0 gives 201.
    const int64_t v = std::clamp<int64_t>(fields.automaticOffset + rs + pos, 0, 100);
    *fields.pos = ToShort(ThresholdLow + (100 - v) * ThresholdSpan / 100);

    int64_t sensitivity = fields.storedSensitivity;
    if (fields.autoSensitivity) {
        // Automatic sensitivity is the offset plus rs, at most 100 but never below the floor.
        sensitivity = std::max<int64_t>(std::min<int64_t>(fields.automaticOffset + rs, 100), automaticFloor);
    }
    *fields.sensitivity = ToShort(sensitivity);

    // A stored sensitivity outside 0..100 would put the threshold outside a byte.
    int32_t chartLine =
        static_cast<int32_t>(std::clamp<int64_t>(ThresholdLow + (100 - sensitivity) * ThresholdSpan / 100, 0, 255));
    // The chart line rises with counts above 100 (half the excess, averaged); when locked, by no
    // more than the current threshold.
    if (rejection != 0 && fields.automaticFeatures != 0 && fields.debugFlag == 0) {
        thresholdAverage_.Add(count <= 100 ? 0 : (count - 100) / 2);
        int32_t raised = thresholdAverage_.Average();
        if (!searching_ && !acquiring_) raised = std::min(raised, t);
        chartLine = std::max(chartLine, raised);
    }
    *fields.chartLine = static_cast<uint8_t>(chartLine);
}

// The depth a ping must reach: the search span's end while searching, and the window's far edge
// while acquiring (tracked depth + 100 past 750 ft). Otherwise it is the tracked depth, at most
// 1000 ft throughout.
float BottomTracker::GetSearchDepth(int16_t) const
{
    const BottomChannel& r = regimes_[regime_];
    float depth = r.depth;
    if (searching_) {
        depth = BottomRegimeTable[regime_].searchEnd;
    } else if (acquiring_) {
        float d = std::min(50.0f, static_cast<float>(r.misses * 4 + 10) * r.depth * 0.01f + 3.0f);
        if (r.misses > LockedMissLimit) d += static_cast<float>(r.misses - LockedMissLimit) * 10.0f;
        depth = r.depth + 2.0f * d;
        if (depth > 750.0f) depth = r.depth + 100.0f;
    }
    return std::min(depth, 1000.0f);
}

void BottomTracker::FillPingRange(int32_t a, int32_t b, uint8_t value, uint8_t* ping, float divisor, float factor)
{
    // a and b may come in either order; both are scaled by factor / divisor and clamped to the
    // ping.
    const int64_t from =
        std::clamp<int64_t>(RoundFloatToInt(factor * static_cast<float>(std::min(a, b)) / divisor), 0, LastSample);
    const int64_t to =
        std::clamp<int64_t>(RoundFloatToInt(factor * static_cast<float>(std::max(a, b)) / divisor), 0, LastSample);
    for (int64_t i = from; i <= to; ++i) ping[i] = value;
}
