// The sonar engine through the real Sonar task in virtual time: the ping cycle and its chart
// rate, range changes and the range records it refuses, the sensitivity and its chart threshold,
// the samples listeners' widths, the column resampling, and the determinism of the simulated
// pings from a known Random state.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "runtime/Random.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "sonar/SonarMessages.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/sonar/SonarHarness.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Shortcut to the engine's shared state. The tests read it directly, but they write it, and read
// whole records, inside AsInterrupt so that the Sonar task cannot change it halfway.
SonarEngineState& Engine() { return SonarEngine::State(); }

// Compares the six range fields one by one. The refused-record cases use it to prove that the
// range in force is exactly as it was before the broken record arrived.
bool SameRange(const SonarRangeRecord& a, const SonarRangeRecord& b)
{
    return a.chartRunning == b.chartRunning && a.chartSpeed == b.chartSpeed && a.rangeStart == b.rangeStart &&
           a.rangeEnd == b.rangeEnd && a.autoRange == b.autoRange && a.pingSpeed == b.pingSpeed;
}

// Leaves autoRange and pingSpeed at the record's defaults. The default chart speed 8 is the one
// that charts every ping, which is the pattern the Settle baseline depends on.
SonarRangeRecord Range(float start, float end, int16_t speed = 8, bool running = true)
{
    SonarRangeRecord range;
    range.rangeStart = start;
    range.rangeEnd = end;
    range.chartSpeed = speed;
    range.chartRunning = running;
    return range;
}

// ASSERT_TRUE here returns only from this void helper. A failed OnTask is still recorded as a test
// failure, but the calling test goes on.
void SetRange(const SonarRangeRecord& range)
{
    ASSERT_TRUE(SonarHarness::OnTask([&] { SonarEngine::SetRange(range); }));
}

// An id below zero matches any id. For example, Of(notices, PingSamplesNoticeCode) finds the
// samples notice of every listener, and a given id finds only that listener's notice.
std::vector<SonarNotice> Of(const std::vector<SonarNotice>& notices, int code, int id = -1)
{
    std::vector<SonarNotice> out;
    for (const SonarNotice& n : notices) {
        if (n.code == code && (id < 0 || n.id == id)) out.push_back(n);
    }
    return out;
}

// What one ping told the listener: C charted (samples and chart-updated notices), . pinged but not
// charted (depth and temperatures only), s only a sensitivity notice, - nothing at all.
char Classify(const std::vector<SonarNotice>& notices)
{
    // Any mix not listed here, such as depth without temperature or samples without a chart
    // update, gives '?'. An unexpected notice set therefore shows up as a mismatched pattern
    // rather than passing unnoticed.
    if (notices.empty()) return '-';
    const bool charted = !Of(notices, PingSamplesNoticeCode).empty() && !Of(notices, SonarChartUpdatedNoticeCode).empty();
    if (charted) return 'C';
    if (!Of(notices, SonarDepthNoticeCode).empty() && !Of(notices, SonarTemperatureNoticeCode).empty()) return '.';
    if (notices.size() == 1 && notices[0].code == SonarSensitivityNoticeCode) return 's';
    return '?';
}

// Take runs after every ping, so each character describes that ping alone. A failed ping stops the
// run and adds "<no ping>", so the comparison fails and shows where it stopped.
std::string PingPattern(int pings)
{
    std::string pattern;
    for (int i = 0; i < pings; ++i) {
        if (!SonarHarness::Ping()) return pattern + "<no ping>";
        pattern += Classify(SonarHarness::Take());
    }
    return pattern;
}

// The next Random draws, taken from a copy, so that the shared generator is not moved.
std::vector<int32_t> NextDraws()
{
    // Eight draws are taken from the copy. If any code drew from the shared generator in between,
    // the next call returns a different sequence; the not-ready trigger case relies on this.
    std::vector<int32_t> draws;
    AsInterrupt([&] {
        Random copy = SystemRandom();
        for (int i = 0; i < 8; ++i) draws.push_back(copy.Next());
    });
    return draws;
}

// Returns no bytes when the read gives a nonzero status. The result of OnTask is not checked here,
// so a failed task call also shows up as an empty record.
Bytes Stored(int key)
{
    Bytes bytes;
    SonarHarness::OnTask([&] {
        RecordStream stream;
        if (DataStorageReadRecord(key, 0, stream) == 0) bytes.assign(stream.Data(), stream.Data() + stream.Length());
    });
    return bytes;
}

class SonarEngineCycle : public testing::Test {
protected:
    // Each test gets a started harness, which the cases below then settle again for every case.
    void SetUp() override { ASSERT_TRUE(SonarHarness::Start()); }

    // Default range at chart speed 8, the engine ready, one ping to settle, nothing recorded.
    static void Settle()
    {
        // Every case starts from this range at chart speed 8. A case's own SetRange is therefore
        // always a change from a known record.
        SetRange(Range(0.0f, 115.52347f));
        // Set through AsInterrupt because the task reads the flag. Without it, triggers are
        // ignored, as the "not ready" case shows.
        AsInterrupt([] { Engine().ready = true; });
        ASSERT_TRUE(SonarHarness::Ping());
        // Discards the settling ping's notices so that the first character of a pattern is the
        // first ping after the arrangement.
        SonarHarness::Take();
    }
};

TEST_F(SonarEngineCycle, ChartRateFollowsTheSpeedAndEveryTriggerWaitsForTheReadyFlag)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string expected;
        bool randomUntouched;
    };
    // The expected patterns give one charted ping in 9 − speed. Speed 8 charts every ping, speed 4
    // charts one in 5, and speed 0 charts one in 9.
    const std::vector<Case> cases = {
        {"speed 8 charts every ping", [] {}, "CCCCCCCCC", false},
        {"8 to 0 restarts the column, then one in 9", [] { SetRange(Range(0.0f, 115.52347f, 0)); },
         "........C........C", false},
        {"0 to 4 lowers a higher skip counter",
         [] {
             SetRange(Range(0.0f, 115.52347f, 0));
             SetRange(Range(0.0f, 115.52347f, 4));
         },
         "....C....C", false},
        {"0 to 4 keeps a lower skip counter",
         [] {
             // Seven uncharted pings at speed 0 leave two pings to go in the cycle. Speed 4 would
             // allow five, so the lower counter is kept: one '.' then 'C', and then one in 5.
             SetRange(Range(0.0f, 115.52347f, 0));
             PingPattern(7);
             SetRange(Range(0.0f, 115.52347f, 4));
         },
         ".C....C", false},
        {"a stopped chart gives only the sensitivity", [] { SetRange(Range(0.0f, 115.52347f, 8, false)); }, "sss",
         false},
        {"a trigger while not ready does nothing", [] { AsInterrupt([] { Engine().ready = false; }); }, "--", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settle();
        c.arrange();
        // Drops whatever the arrangement itself sent, such as the depth notice from stopping the
        // chart. The pattern then holds only the pings that follow.
        SonarHarness::Take();
        const std::vector<int32_t> before = NextDraws();
        std::string pattern;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // Only the not-ready case uses a bare Trigger. A Ping would fail when no ping runs,
            // while this case expects a '-' for each trigger.
            const bool ran = c.randomUntouched ? SonarHarness::Trigger() : SonarHarness::Ping();
            ASSERT_TRUE(ran) << "ping " << i;
            pattern += Classify(SonarHarness::Take());
        }
        EXPECT_EQ(pattern, c.expected);
        if (c.randomUntouched) {
            // A trigger refused for not being ready must not draw from the shared Random, so its
            // next eight draws are unchanged.
            EXPECT_EQ(NextDraws(), before);
        }
    }
}

TEST_F(SonarEngineCycle, AChartedPingSendsItsNoticesInStepOrder)
{
    Settle();
    ASSERT_TRUE(SonarHarness::Ping());
    const std::vector<SonarNotice> notices = SonarHarness::Take();
    std::vector<int> codes;
    for (const SonarNotice& n : notices) codes.push_back(n.code);
    // This is the simulator path's order: sensitivity, depth, temperatures, samples, chart update.
    // The hardware test below expects a different order.
    EXPECT_EQ(codes, (std::vector<int>{SonarSensitivityNoticeCode, SonarDepthNoticeCode, SonarTemperatureNoticeCode,
                                       PingSamplesNoticeCode, SonarChartUpdatedNoticeCode}));
    ASSERT_EQ(notices.size(), 5u);
    // The simulator's depth is both depths, valid, on the first frequency.
    const SonarNotice& depth = notices[1];
    EXPECT_EQ(depth.id, DepthListenerId);
    // Per the checks below, values 0 and 2 carry the same depth and values 1, 3 and 4 are flags
    // all set to 1. A stopped chart reports 0 in values 1 and 3.
    ASSERT_EQ(depth.values.size(), 5u);
    EXPECT_GT(depth.values[0], 14.0);
    EXPECT_LT(depth.values[0], 56.0);
    EXPECT_EQ(depth.values[2], depth.values[0]);
    EXPECT_EQ(depth.values[1], 1.0);
    EXPECT_EQ(depth.values[3], 1.0);
    EXPECT_EQ(depth.values[4], 1.0);
    const SonarNotice& samples = notices[3];
    EXPECT_EQ(samples.id, SamplesListenerId);
    // values[5] is the sample count of the column, which matches the length of the samples vector.
    EXPECT_EQ(samples.values[5], 1280.0);
    EXPECT_EQ(samples.samples.size(), 1280u);
    // The surface is held at 6.8 ft while the simulator runs.
    EXPECT_EQ(samples.values[2], std::round(6.8f / (115.52347f * 0.00078125f)));
    EXPECT_EQ(notices[4].id, ChartListenerId);
}

TEST_F(SonarEngineCycle, ARangeChangeSkipsOneColumnAndBrokenRecordsChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        SonarRangeRecord record;
        bool applied;
        float start;
        float end;
    };
    // The refused records cover a non-finite start or end, an end not above the start, and a chart
    // speed outside 0..8. For "start 10000, end 12000", the end kept at 10000 would equal the
    // start, which is also a refused case.
    const std::vector<Case> cases = {
        {"new end", Range(0.0f, 50.0f), true, 0.0f, 50.0f},
        {"new start", Range(10.0f, 115.52347f), true, 10.0f, 115.52347f},
        {"an end of 12000 is kept as 10000", Range(0.0f, 12000.0f), true, 0.0f, 10000.0f},
        {"NaN start", Range(nan, 50.0f), false, 0, 0},
        {"NaN end", Range(0.0f, nan), false, 0, 0},
        {"infinite end", Range(0.0f, inf), false, 0, 0},
        {"end equal to the start", Range(30.0f, 30.0f), false, 0, 0},
        {"end below the start", Range(60.0f, 20.0f), false, 0, 0},
        {"start 10000, end 12000", Range(10000.0f, 12000.0f), false, 0, 0},
        {"chart speed 9", Range(0.0f, 115.52347f, 9), false, 0, 0},
        {"chart speed -1", Range(0.0f, 50.0f, -1), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settle();
        SonarRangeRecord before;
        AsInterrupt([&] { before = Engine().range; });
        const float feetPerSample = Engine().feetPerSample;
        SetRange(c.record);
        // An applied change gives ".C": the first ping after it skips its column. A refused record
        // gives "CC", as at speed 8 with no change.
        const std::string pattern = PingPattern(2);
        SonarRangeRecord after;
        AsInterrupt([&] { after = Engine().range; });
        if (c.applied) {
            EXPECT_EQ(pattern, ".C");
            EXPECT_EQ(after.rangeStart, c.start);
            EXPECT_EQ(after.rangeEnd, c.end);
            // Feet per sample is the span divided over 1280 samples. For example, 0 to 50 gives 50
            // × 0.00078125 = 0.0390625. The 12000 case expects 10000 × 0.00078125, not the span it
            // was given.
            EXPECT_EQ(Engine().feetPerSample, (c.end - c.start) * 0.00078125f);
            // A third ping is needed because the two in PingPattern were already taken. Its
            // samples notice carries the range in force in values 3 and 4.
            SonarHarness::Ping();
            const std::vector<SonarNotice> samples = Of(SonarHarness::Take(), PingSamplesNoticeCode);
            ASSERT_EQ(samples.size(), 1u);
            EXPECT_EQ(samples[0].values[3], c.start);
            EXPECT_EQ(samples[0].values[4], c.end);
        } else {
            EXPECT_EQ(pattern, "CC");
            EXPECT_TRUE(SameRange(after, before));
            EXPECT_EQ(Engine().feetPerSample, feetPerSample);
        }
    }
}

// The end in force is the limit, so the same record given again is no change: no column skipped.
TEST_F(SonarEngineCycle, AnEndBeyondTheLimitGivenAgainChangesNothing)
{
    Settle();
    // The first 12000 is clamped to 10000 and counts as a change. Giving it again, or giving 10000
    // directly, matches the clamped end, so no column is skipped.
    SetRange(Range(0.0f, 12000.0f));
    EXPECT_EQ(PingPattern(2), ".C");
    SetRange(Range(0.0f, 12000.0f));
    EXPECT_EQ(PingPattern(2), "CC");
    SetRange(Range(0.0f, 10000.0f));
    EXPECT_EQ(PingPattern(2), "CC");
}

TEST_F(SonarEngineCycle, StoppingTheChartReportsTheDepthInvalidAtOnce)
{
    Settle();
    SetRange(Range(0.0f, 115.52347f, 8, false));
    // The depth notice comes straight from SetRange, without a ping, with both validity flags at 0
    // where a charted ping has 1.
    const std::vector<SonarNotice> depth = Of(SonarHarness::Take(), SonarDepthNoticeCode);
    ASSERT_EQ(depth.size(), 1u);
    EXPECT_EQ(depth[0].values[1], 0.0);
    EXPECT_EQ(depth[0].values[3], 0.0);
}

TEST_F(SonarEngineCycle, SensitivitySetsTheChartThresholdAndIsStored)
{
    struct Case {
        const char* name;
        bool autoSensitivity;
        int target;
        int expected;
        int chartLine;
        bool clamped;
    };
    // Under auto sensitivity the floor is the sensitivity at which the chart threshold meets the
    // bottom threshold, which the simulator's pings have raised from 150 to 184: a floor of 8.
    const std::vector<Case> cases = {
        {"95", true, 95, 95, 12, false},
        {"100", true, 100, 100, 3, false},
        {"above 100", true, 130, 100, 3, true},
        {"below the automatic floor", true, 0, 8, 184, true},
        {"0 without auto sensitivity", false, 0, 0, 200, false},
        {"below 0 without auto sensitivity", false, -20, 0, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Auto sensitivity is chosen before Settle, so the settling ping already runs under the
        // case's mode and raises the bottom threshold that sets the automatic floor.
        ASSERT_TRUE(SonarHarness::OnTask([&] {
            SonarChannelSettings settings;
            settings.autoSensitivity = c.autoSensitivity;
            SonarEngine::SetChannelSettings(settings);
        }));
        Settle();
        bool clamped = false;
        int stored = 0;
        ASSERT_TRUE(SonarHarness::OnTask([&] {
            stored = Engine().sensitivity.sensitivity;
            // Adjusting by target minus the stored sensitivity reaches the target from any start.
            // For example, a stored 50 and a target 130 give +80, and the result is kept at 100
            // with clamped set.
            SonarEngine::AdjustSensitivity(0, static_cast<int16_t>(c.target - stored), clamped);
        }));
        EXPECT_EQ(clamped, c.clamped);
        EXPECT_EQ(Engine().tuning[0].ChartLine, c.chartLine);
        const std::vector<SonarNotice> notices = Of(SonarHarness::Take(), SonarSensitivityNoticeCode);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].values[0], c.expected);
        const int16_t offset = Engine().sensitivity.automaticOffset;
        // The stored record is four bytes: the sensitivity, a zero byte, then the automatic offset
        // low byte first. For example, an offset of 0x0102 stores 2, 1. expected fits a byte
        // because every case lies in 0..100.
        EXPECT_EQ(Stored(SonarSensitivityStateKey),
                  (Bytes{uint8_t(c.expected), 0, uint8_t(offset & 0xFF), uint8_t((offset >> 8) & 0xFF)}));
        // The next charted ping carries the same threshold.
        ASSERT_TRUE(SonarHarness::Ping());
        const std::vector<SonarNotice> samples = Of(SonarHarness::Take(), PingSamplesNoticeCode);
        ASSERT_EQ(samples.size(), 1u);
        // values[0] of the samples notice is the chart threshold, so the stored sensitivity and
        // the charted line agree.
        EXPECT_EQ(samples[0].values[0], c.chartLine);
    }
}

// The factory test's sensitivity is kept inside 0..100, as a stored one is: beyond it the chart
// threshold would wrap through its byte.
TEST_F(SonarEngineCycle, ATestSensitivityOutsideItsRangeChartsAsItsNearestEnd)
{
    // The sensitivity kept and the threshold of the next charted ping.
    const auto charted = [](int16_t sensitivity) {
        EXPECT_TRUE(SonarHarness::OnTask([&] {
            SonarChannelSettings settings;
            settings.autoSensitivity = false;
            SonarEngine::SetChannelSettings(settings);
            SonarEngine::SetTestParameters(false, false, 100, 300, 5, 60, 2, 30, sensitivity);
        }));
        std::vector<SonarNotice> samples;
        // Up to three pings are tried until one carries samples. The pair's second value is −1
        // when none did, and the size check above then fails.
        for (int i = 0; i < 3 && samples.empty(); ++i) {
            EXPECT_TRUE(SonarHarness::Ping());
            samples = Of(SonarHarness::Take(), PingSamplesNoticeCode);
        }
        EXPECT_EQ(samples.size(), 1u);
        // Returns the sensitivity the engine kept together with the threshold of that charted
        // ping, so one comparison checks both.
        return std::pair<int, double>(Engine().sensitivity.sensitivity, samples.empty() ? -1.0 : samples[0].values[0]);
    };
    struct Case {
        int16_t given;
        int16_t kept;
    };
    const Case cases[] = {{150, 100}, {1000, 100}, {-20, 0}, {40, 40}};
    Settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // The in-range value is charted first to learn its threshold. The out-of-range given value
        // must then keep the same sensitivity and chart the same threshold. The case 40 is in
        // range and stands for itself.
        const auto expected = charted(c.kept);
        EXPECT_EQ(expected.first, c.kept);
        EXPECT_EQ(charted(c.given), expected);
    }
}

TEST_F(SonarEngineCycle, TheSecondFrequencyLeavesTheSensitivityAlone)
{
    Settle();
    const SonarSensitivityState before = Engine().sensitivity;
    // Starting at true shows that the call on the second frequency clears clamped rather than
    // leaving it untouched.
    bool clamped = true;
    ASSERT_TRUE(SonarHarness::OnTask([&] { SonarEngine::AdjustSensitivity(1, -50, clamped); }));
    EXPECT_FALSE(clamped);
    EXPECT_EQ(Engine().sensitivity.sensitivity, before.sensitivity);
    // No sensitivity notice is sent, and the shared sensitivity stays as it was, when frequency 1
    // is adjusted.
    EXPECT_TRUE(Of(SonarHarness::Take(), SonarSensitivityNoticeCode).empty());
}

TEST_F(SonarEngineCycle, SamplesListenersGetTheWidthTheyAskFor)
{
    constexpr int16_t secondId = 20;
    struct Case {
        int16_t width;
        int count;
    };
    // Widths that are not 1..1279 take all the samples.
    const std::vector<Case> cases = {{320, 320}, {-1, 1280}, {2000, 1280}, {1279, 1279}, {0, 1280}, {-7, 1280}};
    // A range the bottom reaches, so that the bottom row is the last sample and scales too.
    SetRange(Range(0.0f, 20.0f));
    ASSERT_TRUE(SonarHarness::Ping());
    SonarHarness::Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The second listener uses the harness's mailbox, so its notices arrive in the same Take
        // as the full-width listener's.
        const MailboxAddress address = SonarHarness::ListenerAddress();
        ASSERT_TRUE(SonarHarness::OnTask([&] { SonarEngine::AddSamplesListener(secondId, c.width, address); }));
        ASSERT_TRUE(SonarHarness::Ping());
        const std::vector<SonarNotice> notices = SonarHarness::Take();
        const std::vector<SonarNotice> all = Of(notices, PingSamplesNoticeCode, SamplesListenerId);
        const std::vector<SonarNotice> wanted = Of(notices, PingSamplesNoticeCode, secondId);
        ASSERT_EQ(all.size(), 1u);
        ASSERT_EQ(wanted.size(), 1u);
        const SonarNotice& full = all[0];
        const SonarNotice& part = wanted[0];
        ASSERT_EQ(part.samples.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(part.values[5], c.count);
        // The surface and bottom rows scale with the width and are truncated. For example, at
        // width 320 a row of 75 becomes 75 × 320 / 1280 = 18.75, which is truncated to 18.
        EXPECT_EQ(part.values[1], std::trunc(full.values[1] * c.count / 1280));
        EXPECT_EQ(part.values[2], std::trunc(full.values[2] * c.count / 1280));
        if (c.count == 1280) {
            EXPECT_EQ(part.samples, full.samples);
        }
        if (c.count == 320) {
            for (int i = 0; i < 320; ++i) {
                uint8_t largest = 0;
                // At width 320 each part sample is the largest of the four full samples it covers,
                // 1280 / 320 = 4. For example, part sample 2 covers full samples 8 to 11.
                for (int k = 0; k < 4; ++k) largest = std::max(largest, full.samples[4 * i + k]);
                ASSERT_EQ(part.samples[i], largest) << "sample " << i;
            }
        }
        // Removing the second listener frees its place, so the next case's add goes into a list
        // holding only the harness's listener.
        ASSERT_TRUE(SonarHarness::OnTask([&] { SonarEngine::RemoveSamplesListener(secondId, address); }));
    }
}

TEST_F(SonarEngineCycle, EachListenerListHoldsTwo)
{
    const MailboxAddress address = SonarHarness::ListenerAddress();
    ASSERT_TRUE(SonarHarness::OnTask([&] {
        SonarEngine::AddSensitivityListener(21, address);
        SonarEngine::AddSensitivityListener(22, address);
        SonarEngine::AddSamplesListener(21, 320, address);
        SonarEngine::AddSamplesListener(22, 320, address);
    }));
    // Both counts stay at 2 and listener 22 gets no sensitivity notice below, so the second of the
    // two adds found the list full.
    EXPECT_EQ(Engine().sensitivityListeners.Count(), 2);
    EXPECT_EQ(Engine().samplesListeners.Count(), 2);
    ASSERT_TRUE(SonarHarness::Ping());
    const std::vector<SonarNotice> notices = SonarHarness::Take();
    EXPECT_EQ(Of(notices, SonarSensitivityNoticeCode, 21).size(), 1u);
    EXPECT_TRUE(Of(notices, SonarSensitivityNoticeCode, 22).empty());

    // Removing by address clears the harness's own depth, samples, sensitivity and chart listeners
    // too, since they share the address. The next ping then sends nothing.
    ASSERT_TRUE(SonarHarness::OnTask([&] { SonarEngine::RemoveListenerEverywhere(address); }));
    EXPECT_EQ(Engine().sensitivityListeners.Count(), 0);
    EXPECT_EQ(Engine().samplesListeners.Count(), 0);
    EXPECT_EQ(Engine().depthListeners.Count(), 0);
    EXPECT_EQ(Engine().chartListeners.Count(), 0);
    ASSERT_TRUE(SonarHarness::Ping());
    EXPECT_TRUE(SonarHarness::Take().empty());
}

// The ping samples of count pings, back to back.
Bytes SampleRun(int count)
{
    // Samples from every listener are appended in order. A failed ping returns no bytes at all, so
    // a partial run never compares equal to a whole one.
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        if (!SonarHarness::Ping()) return {};
        for (const SonarNotice& n : Of(SonarHarness::Take(), PingSamplesNoticeCode)) {
            bytes.insert(bytes.end(), n.samples.begin(), n.samples.end());
        }
    }
    return bytes;
}

TEST_F(SonarEngineCycle, PingsRepeatFromTheSameRandomState)
{
    constexpr int pings = 600;
    ASSERT_TRUE(SonarHarness::Restart());
    const Bytes first = SampleRun(pings);
    ASSERT_TRUE(SonarHarness::Restart());
    const Bytes second = SampleRun(pings);
    // Only pings − 1 pings chart after a restart. For example, 599 × 1280 = 766720 bytes for 600
    // pings.
    ASSERT_EQ(first.size(), static_cast<size_t>((pings - 1) * 1280));
    EXPECT_TRUE(first == second);

    auto seeded = [&] {
        EXPECT_TRUE(SonarHarness::Restart());
        // Seeding after Restart gives the same draws to both seeded runs. The seeded runs must
        // differ from the unseeded ones, so the samples depend on the Random state.
        AsInterrupt([] { SystemRandom().Seed(12345); });
        return SampleRun(pings);
    };
    const Bytes third = seeded();
    const Bytes fourth = seeded();
    EXPECT_TRUE(third == fourth);
    EXPECT_FALSE(third == first);
}

TEST_F(SonarEngineCycle, TheHardwarePathPingsThroughTheTaskAndChecksTheTransducer)
{
    // A fresh engine that nothing has switched to the simulator.
    ASSERT_TRUE(SonarHarness::OnTask([] {
        // The mailbox is read before Rebuild and set again afterwards. The engine is rebuilt from
        // scratch here, and setting the mailbox again keeps its notices going through the
        // harness's task.
        const MailboxAddress sonar = SonarEngine::GetMailbox();
        const MailboxAddress address = SonarHarness::ListenerAddress();
        SonarEngine::Rebuild();
        SonarEngine::SetMailbox(sonar);
        SonarEngine::Reset();
        SonarEngine::AddDepthListener(DepthListenerId, address);
        // A width of −1 asks for the full 1280-sample column, as the widths test shows.
        SonarEngine::AddSamplesListener(SamplesListenerId, -1, address);
        SonarEngine::AddSensitivityListener(SensitivityListenerId, address);
    }));
    SonarHarness::Take();
    // Like the simulator, the first ping after the reset charts nothing and gives only the
    // sensitivity notice.
    EXPECT_EQ(PingPattern(1), "s");
    ASSERT_TRUE(SonarHarness::Ping());
    const std::vector<SonarNotice> charted = SonarHarness::Take();
    std::vector<int> codes;
    for (const SonarNotice& n : charted) codes.push_back(n.code);
    // On this path the samples come before the depth, and no temperature or chart-update notice is
    // sent.
    EXPECT_EQ(codes, (std::vector<int>{SonarSensitivityNoticeCode, PingSamplesNoticeCode, SonarDepthNoticeCode}));
    ASSERT_EQ(charted.size(), 3u);
    EXPECT_EQ(charted[1].values[1], 2000.0);  // no bottom found
    // No bottom was found, so the depth notice's first flag is 0.
    EXPECT_EQ(charted[2].values[1], 0.0);

    // A pending transducer check takes the trigger instead of a ping.
    AsInterrupt([] {
        Engine().transducerCheckPending = true;
        // Writes 80 bytes of 166 after the first 1280 of the second column so that the check finds
        // an echo, which transducerEchoSeen confirms afterwards.
        std::fill_n(Engine().digitalColumn[1] + 1280, 80, uint8_t{166});
    });
    EXPECT_EQ(PingPattern(1), "s");
    EXPECT_FALSE(Engine().transducerCheckPending);
    EXPECT_TRUE(Engine().transducerEchoSeen);
    // Seeing an echo also sets demoSwitchOffPending, and the next ping charts normally with one
    // samples notice.
    EXPECT_TRUE(Engine().demoSwitchOffPending);
    ASSERT_TRUE(SonarHarness::Ping());
    EXPECT_EQ(Of(SonarHarness::Take(), PingSamplesNoticeCode).size(), 1u);
}

class SonarEngineSettings : public testing::Test {
protected:
    // Before the kernel runs the engine mutex lets the test thread through.
    void SetUp() override
    {
        // No harness is started in this fixture: the engine's functions are called straight from
        // the test thread.
        SonarEngine::Rebuild();
        SonarEngine::Reset();
    }
};

TEST_F(SonarEngineSettings, TheGainSelectionReadsItsTables)
{
    struct Case {
        const char* name;
        std::function<void(SonarEngineState&)> arrange;
        int16_t period;
        int16_t noiseWindow;
        float digitalLL;
        int32_t band;
        int16_t bLen;
        int16_t gain;
    };
    // A fresh bottom tracker searches the shallow regime, whose search window ends at 30 ft: the
    // depth every case plans for.
    const std::vector<Case> cases = {
        {"default range, ping speed 0", [](SonarEngineState&) {}, 220, 20, 40.0f, 3, 100, 12},
        {"fastest ping speed outside the Sonar mode", [](SonarEngineState& s) { s.range.pingSpeed = 1.0f; }, 150, 20,
         40.0f, 3, 100, 12},
        {"slowest ping speed", [](SonarEngineState& s) { s.range.pingSpeed = -1.0f; }, 440, 20, 40.0f, 3, 100, 12},
        {"ping speed beyond 1 is taken as 1", [](SonarEngineState& s) { s.range.pingSpeed = 7.0f; }, 150, 20, 40.0f, 3,
         100, 12},
        {"deepest range", [](SonarEngineState& s) { s.range.rangeEnd = 10000.0f; }, 7000, 1250, 40.0f, 3, 100, 12},
        {"without automatic features the band follows the range",
         [](SonarEngineState& s) {
             s.featureFlags.automaticChartFeatures = false;
             s.tuning[0].ChartDisc = 3;
         },
         220, 20, 40.0f, 4, 400, 12},
        {"simulator", [](SonarEngineState& s) { s.simulatorMode = true; }, 100, 20, 40.0f, 3, 100, 12},
        {"override period", [](SonarEngineState& s) { s.debug.flags[SonarDebugOverridePeriod] = true; }, 200, 20, 40.0f,
         3, 100, 12},
        {"gain ceiling", [](SonarEngineState& s) { s.gainCeilingSelected = true; }, 220, 20, 40.0f, 3, 100, 84},
        {"a discrimination index past the table reads its last level",
         [](SonarEngineState& s) {
             s.featureFlags.automaticChartFeatures = false;
             s.tuning[0].ChartDisc = 9;
         },
         220, 20, 40.0f, 4, 800, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a rebuilt, reset engine, so one case's arrangement never carries
        // into the next case's selection.
        SonarEngine::Rebuild();
        SonarEngine::Reset();
        c.arrange(Engine());
        SonarEngine::SelectGainRow();
        const ChannelTuning& t = Engine().tuning[0];
        EXPECT_EQ(t.pingPeriod, c.period);
        EXPECT_EQ(t.NoiseWindowLength, c.noiseWindow);
        EXPECT_EQ(t.DigitalLL, c.digitalLL);
        EXPECT_EQ(t.depthBand, c.band);
        EXPECT_EQ(t.BLen, c.bLen);
        EXPECT_EQ(Engine().gain, c.gain);
    }

    SonarEngine::Rebuild();
    SonarEngine::Reset();
    // Test mode alone, with no other arrangement, sets DigitalLL to 115.52347 and the period to
    // 200.
    SonarEngine::SetTestMode(true);
    SonarEngine::SelectGainRow();
    EXPECT_EQ(Engine().tuning[0].DigitalLL, 115.52347f);
    EXPECT_EQ(Engine().tuning[0].pingPeriod, 200);
}

TEST_F(SonarEngineSettings, TestParametersAreKeptAndGivenBack)
{
    // The gain ceiling given is 150, but 12 is read back below. With a ceiling of 5 in the second
    // call, 5 is read back.
    SonarEngine::SetTestParameters(false, true, 100, 300, 150, 60, 2, 30, 40);
    bool hardware = true;
    uint8_t zero = 9;
    int16_t bLen = 0, period = 0, ceiling = 0, rcvInt = 0, cCor = 0;
    SonarEngine::GetTestValues(hardware, zero, bLen, period, ceiling, rcvInt, cCor);
    EXPECT_FALSE(hardware);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(bLen, 100);
    EXPECT_EQ(period, 300);
    EXPECT_EQ(ceiling, 12);  // a gain above the ceiling leaves it
    EXPECT_EQ(rcvInt, 60);
    EXPECT_EQ(cCor, 2);
    EXPECT_EQ(Engine().gain, 99);
    EXPECT_EQ(Engine().tuning[0].NoiseWindowLength, 30);
    EXPECT_EQ(Engine().sensitivity.sensitivity, 40);
    EXPECT_FALSE(Engine().range.chartRunning);
    // Setting test parameters stops the chart, and noChartUntil is set to the current ping count.
    EXPECT_EQ(Engine().noChartUntil, Engine().pingCounter);

    SonarEngine::SetTestParameters(true, false, 100, 300, 5, 60, 2, 30, 40);
    SonarEngine::GetTestValues(hardware, zero, bLen, period, ceiling, rcvInt, cCor);
    EXPECT_TRUE(hardware);
    EXPECT_EQ(ceiling, 5);
}

TEST_F(SonarEngineSettings, TheSimulatorCannotBeSwitchedOff)
{
    SimulatorSettings off;
    // A fresh engine receiving off switches the simulator on and marks it forced. A second off
    // leaves both flags set.
    SonarEngine::SetSimulator(off);
    EXPECT_TRUE(Engine().simulatorMode);
    EXPECT_TRUE(Engine().simulatorForced);
    EXPECT_TRUE(Engine().demoChecked);
    SonarEngine::SetSimulator(off);
    EXPECT_TRUE(Engine().simulatorMode);
    EXPECT_TRUE(Engine().simulatorForced);

    SimulatorSettings on;
    on.on = true;
    on.chart = 3;
    // A real on request clears forced and keeps the chart number. The off request that follows
    // forces the simulator on again and resets the chart to −1.
    SonarEngine::SetSimulator(on);
    EXPECT_TRUE(Engine().simulatorMode);
    EXPECT_FALSE(Engine().simulatorForced);
    EXPECT_EQ(Engine().simulatorChart, 3);
    // Off once more: the request goes through and the simulator is forced on again.
    SonarEngine::SetSimulator(off);
    EXPECT_TRUE(Engine().simulatorMode);
    EXPECT_TRUE(Engine().simulatorForced);
    EXPECT_EQ(Engine().simulatorChart, -1);
}

TEST_F(SonarEngineSettings, FeatureAndChannelSettingsReachTheirFilters)
{
    SonarFeatureFlags second;
    second.secondFrequency = true;
    second.fishId = false;
    SonarEngine::ApplyFeatureFlags(second);
    // Asking for the second frequency stops the chart, and fishId reads true even though false was
    // given.
    EXPECT_FALSE(Engine().range.chartRunning);
    EXPECT_TRUE(Engine().featureFlags.fishId);

    struct Case {
        int16_t shadeband;
        bool fishDepths;
        int32_t clarity;
        int16_t ramp;
        int32_t level;
    };
    // Each case sets the shadeband (read back as a ramp width), the fish-depths flag and the
    // surface clarity (read back as the ping filter level). For example, 20, true, 2 gives ramp
    // 140 and level 3.
    for (const Case& c : std::vector<Case>{{20, true, 2, 140, 3}, {50, false, 2, 20, 2}, {0, false, 0, 220, 0}}) {
        SCOPED_TRACE(c.shadeband);
        SonarFeatureFlags flags;
        flags.fishDepths = c.fishDepths;
        SonarEngine::ApplyFeatureFlags(flags);
        SonarChannelSettings settings;
        settings.shadeband = c.shadeband;
        settings.surfaceClarity = c.clarity;
        SonarEngine::SetChannelSettings(settings);
        EXPECT_EQ(Engine().palette.RampWidth(), c.ramp);
        EXPECT_EQ(Engine().pingFilter.Level(), c.level);
    }
    SonarChannelSettings other;
    other.shadeband = 7;
    // Indices 2, 3 and −1 are given. The check below shows that the out-of-range ones do not land
    // on channel 0, whose shadeband stays 0.
    SonarEngine::SetChannelSettingsAt(2, other);
    EXPECT_EQ(Engine().channelSettings[2].shadeband, 7);
    SonarEngine::SetChannelSettingsAt(3, other);
    SonarEngine::SetChannelSettingsAt(-1, other);
    EXPECT_EQ(Engine().channelSettings[0].shadeband, 0);
}

TEST(SonarResampleColumn, ShrinksByTheLargestAndGrowsByRepeating)
{
    struct Case {
        const char* name;
        int n;
        int m;
    };
    const std::vector<Case> cases = {{"1280 to 320", 1280, 320}, {"400 to 1280", 400, 1280}, {"equal", 300, 300},
                                     {"1280 to 2000", 1280, 2000}, {"2000 to 7", 2000, 7},
                                     {"960 to 1280", 960, 1280},   {"1279 to 1280", 1279, 1280},
                                     {"1 to 1", 1, 1},             {"1 to 2", 1, 2},
                                     {"2 to 3", 2, 3},             {"7 to 13", 7, 13},
                                     {"639 to 1280", 639, 1280},   {"640 to 1280", 640, 1280},
                                     {"641 to 1280", 641, 1280},   {"1000 to 1999", 1000, 1999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes source(c.n);
        // Values mod 251 vary from byte to byte, so the largest of a span differs from its first
        // byte and a wrong pick is caught.
        for (int i = 0; i < c.n; ++i) source[i] = static_cast<uint8_t>((i * 37 + i / 3) % 251);
        // Guard bytes after the target: nothing may be written past its length.
        Bytes target(c.m + 4, 0xEE);
        ResampleColumn(c.n, source.data(), static_cast<int16_t>(c.m), target.data());
        for (int t = c.m; t < c.m + 4; ++t) ASSERT_EQ(target[t], 0xEE) << "guard " << t;
        // Shrinking, target t is the largest of source bytes t x n / m up to (t + 1) x n / m;
        // growing, it is a copy of the source byte whose share of the target holds it.
        std::vector<int> copies(c.n, 0);
        for (int t = 0; t < c.m; ++t) {
            if (c.m <= c.n) {
                // Shrinking target t covers source bytes t × n / m up to, but not including, (t +
                // 1) × n / m. For example, 1280 to 320 gives target 0 the bytes 0 to 3. When
                // lengths are equal, each target byte is its own source byte.
                const int first = t * c.n / c.m;
                const int last = (t + 1) * c.n / c.m;
                uint8_t largest = 0;
                for (int s = first; s < last; ++s) largest = std::max(largest, source[s]);
                ASSERT_EQ(target[t], largest) << "target " << t;
            } else {
                // Growing, target t copies source ((t + 1) × n − 1) / m. For example, 2 to 3 gives
                // t = 0 source 0, t = 1 source 1, and t = 2 source 1.
                const int s = ((t + 1) * c.n - 1) / c.m;
                ASSERT_EQ(target[t], source[s]) << "target " << t;
                ++copies[s];
            }
        }
        if (c.n == 400 && c.m == 1280) {
            // 1280 / 400 = 3.2, so every source byte of the 400 to 1280 case must be repeated
            // three or four times.
            for (int s = 0; s < c.n; ++s) ASSERT_TRUE(copies[s] == 3 || copies[s] == 4) << "source " << s;
        }
    }
}

TEST(SonarResampleColumn, LeavesTheTargetAloneForLengthsNotPositive)
{
    const Bytes source(16, 7);
    // A zero or negative length on either side must leave all eight target bytes at their 0xEE
    // fill.
    for (const auto& [n, m] : std::vector<std::pair<int, int>>{{0, 8}, {-3, 8}, {16, 0}, {16, -1}}) {
        Bytes target(8, 0xEE);
        ResampleColumn(n, source.data(), static_cast<int16_t>(m), target.data());
        EXPECT_EQ(target, Bytes(8, 0xEE)) << n << " to " << m;
    }
}

}  // namespace
