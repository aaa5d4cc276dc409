// The display follows the sonar and the blink in the headless virtual-time run of the whole
// firmware, from a fresh settings file:
// - the sonar chart, charting at the default speed, is composed at nearly every ping and moves in
//   each of those frames;
// - "Digital Data" (PAGES, DOWN, DOWN, ENTER) shows each phase of the blink: the water speed,
//   invalid since the simulator sends none, is drawn and blanked in turn, in step with every
//   toggle;
// - a long run keeps no dead messages: the arena holds as much after 3,000 pings as after 300;
// - a zoom key held half a second, past its wait for the other, zooms the chart one step, as a
//   tap does.
// Each case boots the kernel once, so runs in its own process.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sonar/SonarDefaultLayout.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/TopScreen.h"
#include "tests/host/ViewPaths.h"
#include "windowing/KeyEventMessage.h"

namespace {

constexpr int DigitalDataGroup = 3;
constexpr int32_t WaterSpeedView = 2001;

// The pixels of the pane of view in group of the default sonar layout, rows top first; empty when
// the layout has no such pane.
std::vector<uint8_t> PanePixels(const GreyImage& frame, int group, int32_t view)
{
    std::vector<uint8_t> pixels;
    for (const DefaultGroup& defaults : SonarDefaultGroups.groups) {
        if (defaults.group != group) continue;
        for (const DefaultPane& pane : defaults.panes) {
            if (pane.viewId != view) continue;
            for (int y = pane.position.y; y < pane.position.y + pane.size.y; ++y) {
                const auto row = frame.levels.begin() + y * frame.width;
                pixels.insert(pixels.end(), row + pane.position.x, row + pane.position.x + pane.size.x);
            }
        }
    }
    return pixels;
}

TEST(LiveDisplayRun, TheChartIsComposedAndMovesAtNearlyEveryPing)
{
    constexpr uint32_t SettlePings = 20;
    constexpr uint32_t Pings = 60;
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    ASSERT_TRUE(RunHeadlessPings(SettlePings));
    const uint32_t framesBefore = HeadlessFramesShown();
    GreyImage last = HeadlessFrame();
    int moved = 0;
    bool ran = true;
    for (uint32_t ping = SettlePings + 1; ping <= SettlePings + Pings && ran; ++ping) {
        ran = RunHeadlessPings(ping);
        GreyImage frame = HeadlessFrame();
        if (CountDifferences(last, frame) != 0) ++moved;
        last = std::move(frame);
    }
    const uint32_t composed = HeadlessFramesShown() - framesBefore;
    RemoveHeadlessFiles();

    ASSERT_TRUE(ran) << "stopped at " << HeadlessTime() << " ms of virtual time";
    EXPECT_GE(composed, 55u);
    EXPECT_GE(moved, 55);
}

TEST(LiveDisplayRun, DigitalDataShowsTheBlinkingSpeedInEachPhaseItToggles)
{
    constexpr uint32_t SettlePings = 40;
    // Five blink cycles of 62 ticks.
    constexpr uint32_t Ticks = 5 * 62;
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    const HeadlessKeyStep keys[] = {{KeyPages}, {KeyDownArrow}, {KeyDownArrow}, {KeyEnter}};
    ASSERT_TRUE(RunHeadlessKeys(keys));
    ASSERT_TRUE(RunHeadlessPings(SettlePings));

    // The speed pane of each composition that a tick's step ended with, and the toggles.
    std::vector<std::vector<uint8_t>> pictures;
    int toggles = 0;
    bool on = false;
    bool ran = ReadBlinkState(on);
    uint32_t frames = HeadlessFramesShown();
    const uint32_t first = HeadlessEventTicks();
    for (uint32_t tick = first + 1; tick <= first + Ticks && ran; ++tick) {
        bool state = on;
        ran = RunHeadlessTicks(tick) && ReadBlinkState(state);
        if (state != on) ++toggles;
        on = state;
        if (HeadlessFramesShown() == frames) continue;
        frames = HeadlessFramesShown();
        pictures.push_back(PanePixels(HeadlessFrame(), DigitalDataGroup, WaterSpeedView));
    }
    RemoveHeadlessFiles();

    ASSERT_TRUE(ran) << "stopped at " << HeadlessTime() << " ms of virtual time";
    ASSERT_FALSE(pictures.empty());
    ASSERT_FALSE(pictures.front().empty());
    std::vector<std::vector<uint8_t>> distinct;
    int changes = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        bool known = false;
        for (const auto& picture : distinct) known = known || picture == pictures[i];
        if (!known) distinct.push_back(pictures[i]);
        if (i > 0 && pictures[i] != pictures[i - 1]) ++changes;
    }
    EXPECT_EQ(distinct.size(), 2u) << "the speed shown and blank, nothing else";
    EXPECT_EQ(toggles, 10);
    EXPECT_EQ(changes, toggles) << "a phase the display never showed";
}

TEST(LiveDisplayRun, TheArenaHoldsAsMuchAfter3000PingsAsAfter300)
{
    // A few message blocks' worth.
    constexpr int Slack = 256;
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessPings(300));
    const int after300 = HeadlessHeapBytesInUse();
    const bool ran = RunHeadlessPings(3000);
    const int after3000 = HeadlessHeapBytesInUse();
    RemoveHeadlessFiles();

    ASSERT_TRUE(ran) << "stopped at " << HeadlessTime() << " ms of virtual time";
    EXPECT_NEAR(after3000, after300, Slack);
}

// The chart's zoom level after each step, from the full chart at level 0; -1 where no chart
// showed or the run stopped going quiet.
TEST(LiveDisplayRun, AZoomKeyHeldHalfASecondZoomsOneStepAsATapDoes)
{
    constexpr uint32_t HeldMs = 450;
    const struct {
        HeadlessKeyStep step;
        int level;
    } steps[] = {
        {{KeyZoomIn, HeldMs}, 1},
        {{KeyZoomIn, HeldMs}, 2},
        {{KeyZoomOut, HeldMs}, 1},
        {{KeyZoomOut}, 0},
        {{KeyZoomIn}, 1},
    };
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    std::vector<int> levels;
    std::vector<int> expected;
    for (const auto& s : steps) {
        int level = -1;
        const bool ran = RunHeadlessKeys({&s.step, 1}) && RunOnHeadlessTask([&level] {
            WithFirstChartView([&level](SonarChartView& chart) { level = chart.EffectiveLevel(); });
        });
        levels.push_back(ran ? level : -1);
        expected.push_back(s.level);
    }
    RemoveHeadlessFiles();
    EXPECT_EQ(levels, expected);
}

// UP is held from before ZIN's press until after its wait, or past its release; the chart takes
// no second key, so the press comes at ZIN's release. UP is pressed at level 0 only and let go
// before its repeat: at level 1, under the automatic range, UP asks whether to switch it off.
TEST(LiveDisplayRun, AZoomKeyHeldHalfASecondWhileUpIsHeldZoomsOneStep)
{
    const struct {
        bool upHeld;
        bool upLetGoFirst;
        int level;
    } steps[] = {
        {true, false, 1},
        {false, false, 0},
        {true, true, 1},
    };
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    std::vector<int> levels;
    std::vector<int> expected;
    for (const auto& s : steps) {
        bool ran = true;
        if (!s.upHeld) {
            const HeadlessKeyStep zoomOut[] = {{KeyZoomOut}};
            ran = RunHeadlessKeys(zoomOut);
        } else if (s.upLetGoFirst) {
            ran = PressHeadlessKey(KeyUpArrow) && RunHeadlessFor(60) && PressHeadlessKey(KeyZoomIn) &&
                  RunHeadlessFor(350) && ReleaseHeadlessKey(KeyUpArrow) && RunHeadlessFor(100) &&
                  ReleaseHeadlessKey(KeyZoomIn);
        } else {
            ran = PressHeadlessKey(KeyUpArrow) && RunHeadlessFor(20) && PressHeadlessKey(KeyZoomIn) &&
                  RunHeadlessFor(440) && ReleaseHeadlessKey(KeyZoomIn) && ReleaseHeadlessKey(KeyUpArrow);
        }
        int level = -1;
        ran = ran && RunHeadlessFor(60) && RunOnHeadlessTask([&level] {
                  WithFirstChartView([&level](SonarChartView& chart) { level = chart.EffectiveLevel(); });
              });
        levels.push_back(ran ? level : -1);
        expected.push_back(s.level);
    }
    EXPECT_TRUE(HeadlessOverlayKeys().empty());
    RemoveHeadlessFiles();
    EXPECT_EQ(levels, expected);
}

}  // namespace
