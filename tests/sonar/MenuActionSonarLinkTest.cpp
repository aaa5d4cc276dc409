// The sonar rows of the menu through the links the program installs, over the real record store
// and a fresh engine: each row pressed on the screen harness from stored settings of its own,
// what it must change read back from the records and the engine, its check box read from the
// same records before and after.
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "services/DataStorageServer.h"
#include "services/EventGeneratorServer.h"
#include "sonar/MenuActionSonarLink.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartViewRecords.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceControls.h"
#include "ui/MenuActions.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuStack.h"

namespace {

// Each check reads the engine through this after the press, and Rebuild runs before every case, so
// what it holds comes only from the current case.
SonarEngineState& Engine() { return SonarEngine::State(); }

// A frequency of 0 reads the first frequency's record, and any other value reads the second's; the
// record is read into a fresh value each time.
SonarChannelSettings Channel(int frequency)
{
    SonarChannelSettings settings;
    if (frequency == 0) SonarGetChannelSettings(settings);
    else SonarGetChannel2Settings(settings);
    return settings;
}

// Reads the stored record rather than the engine's copy, so a check can tell a row that wrote the
// record apart from one that only changed the engine.
SonarRangeRecord Range()
{
    SonarRangeRecord range;
    SonarGetRange(range);
    return range;
}

SonarFeatureFlags Features()
{
    SonarFeatureFlags flags;
    SonarGetFeatureFlags(flags);
    return flags;
}

SimulatorSettings Simulator()
{
    SimulatorSettings settings;
    SonarGetSimulator(settings);
    return settings;
}

// Range 0 to 60 ft at chart speed 5, so that a row that rewrites the record shows whether it kept
// the values it does not change.
SonarRangeRecord RangeWith(bool autoRange, bool chartRunning) { return {chartRunning, 5, 0.0f, 60.0f, autoRange, 0.5f}; }

// Checks only the values RangeWith sets that no row is meant to touch; autoRange and chartRunning
// are left to each case, since those are what the rows change.
void ExpectRangeKept(const SonarRangeRecord& range)
{
    EXPECT_EQ(range.chartSpeed, 5);
    EXPECT_EQ(range.rangeEnd, 60.0f);
    EXPECT_EQ(range.pingSpeed, 0.5f);
}

// Compares only these four fields, so a case's expected value need only get them right; the trace
// names the frequency that failed.
void ExpectChannel(int frequency, const SonarChannelSettings& expected)
{
    SCOPED_TRACE(frequency == 0 ? "first frequency" : "second frequency");
    const SonarChannelSettings stored = Channel(frequency);
    EXPECT_EQ(stored.autoSensitivity, expected.autoSensitivity);
    EXPECT_EQ(stored.shadeband, expected.shadeband);
    EXPECT_EQ(stored.noiseRejection, expected.noiseRejection);
    EXPECT_EQ(stored.surfaceClarity, expected.surfaceClarity);
}

using RowRef = CountedRef<MenuItemControl, DestroyScreen>;

constexpr int NoCheckBox = -1;

// The menu item id in the row's ViewKey, the stored settings written before the row opens, the
// checks run after ENTER, and the check box state expected before and after the press.
struct Case {
    const char* name;
    int32_t item;
    std::function<void()> store;
    std::function<void(ScreenHarness&)> check;
    int tickedBefore;
    int tickedAfter;
};

}  // namespace

TEST(MenuActionSonarLink, EachSonarRowChangesItsStoredSettingAndTheEngine)
{
    const Case cases[] = {
        {"Sonar Simulator on", 1000, [] { SonarSetSimulator({false, -1, true}); },
         [](ScreenHarness&) {
             // The press rewrites the whole record: the chart falls from -1 to 0 and
             // simulatePosition is cleared, not kept from the stored value.
             const SimulatorSettings stored = Simulator();
             EXPECT_TRUE(stored.on);
             EXPECT_EQ(stored.chart, 0);
             EXPECT_FALSE(stored.simulatePosition);
             EXPECT_EQ(Engine().simulatorChart, 0);
         },
         0, 1},
        {"Sonar Simulator off", 1000, [] { SonarSetSimulator({true, 3, true}); },
         [](ScreenHarness&) {
             // Switching off also resets chart 3 to 0 and clears simulatePosition.
             const SimulatorSettings stored = Simulator();
             EXPECT_FALSE(stored.on);
             EXPECT_EQ(stored.chart, 0);
             EXPECT_FALSE(stored.simulatePosition);
         },
         1, 0},
        {"Auto Sensitivity off in both frequencies", 1008,
         [] {
             // Both frequencies start with auto sensitivity on, so one press turns it off in both
             // while their other values stay.
             SonarSetChannelSettings({30, true, 2, 3});
             SonarSetChannel2Settings({40, true, 0, 1});
         },
         [](ScreenHarness&) {
             // Only autoSensitivity differs from what was stored.
             ExpectChannel(0, {30, false, 2, 3});
             ExpectChannel(1, {40, false, 0, 1});
             EXPECT_FALSE(Engine().channelSettings[0].autoSensitivity);
         },
         1, 0},
        // The first frequency decides, whatever the second holds.
        {"Auto Sensitivity on in both frequencies", 1008,
         [] {
             SonarSetChannelSettings({30, false, 2, 3});
             SonarSetChannel2Settings({40, true, 0, 1});
         },
         [](ScreenHarness&) {
             // The second frequency was already on and stays on; the box started unticked because
             // the first frequency was off.
             ExpectChannel(0, {30, true, 2, 3});
             ExpectChannel(1, {40, true, 0, 1});
             EXPECT_TRUE(Engine().channelSettings[0].autoSensitivity);
         },
         0, 1},
        {"Auto Depth Range off, and the fish symbols with it", 1011,
         [] {
             // Turning auto range off also clears fishId and fishDepths, while
             // automaticChartFeatures stays set and the chart keeps running.
             SonarSetRange(RangeWith(true, true));
             SonarSetFeatureFlags({true, false, true, true});
         },
         [](ScreenHarness&) {
             const SonarRangeRecord range = Range();
             EXPECT_FALSE(range.autoRange);
             EXPECT_TRUE(range.chartRunning);
             ExpectRangeKept(range);
             const SonarFeatureFlags flags = Features();
             EXPECT_TRUE(flags.automaticChartFeatures);
             EXPECT_FALSE(flags.fishId);
             EXPECT_FALSE(flags.fishDepths);
             EXPECT_FALSE(Engine().range.autoRange);
             EXPECT_FALSE(Engine().featureFlags.fishId);
         },
         1, 0},
        {"Auto Depth Range on, and the automatic chart features with it", 1011,
         [] {
             // Turning auto range on sets automaticChartFeatures; fishId stays cleared and
             // fishDepths stays set.
             SonarSetRange(RangeWith(false, true));
             SonarSetFeatureFlags({false, false, false, true});
         },
         [](ScreenHarness&) {
             const SonarRangeRecord range = Range();
             EXPECT_TRUE(range.autoRange);
             ExpectRangeKept(range);
             const SonarFeatureFlags flags = Features();
             EXPECT_TRUE(flags.automaticChartFeatures);
             EXPECT_FALSE(flags.fishId);
             EXPECT_TRUE(flags.fishDepths);
             EXPECT_TRUE(Engine().range.autoRange);
             EXPECT_TRUE(Engine().featureFlags.automaticChartFeatures);
         },
         0, 1},
        {"Stop Chart", 1013, [] { SonarSetRange(RangeWith(false, true)); },
         [](ScreenHarness&) {
             // The box is ticked when the chart is stopped, so it goes from 0 to 1 as the chart
             // stops.
             const SonarRangeRecord range = Range();
             EXPECT_FALSE(range.chartRunning);
             EXPECT_FALSE(range.autoRange);
             ExpectRangeKept(range);
             EXPECT_FALSE(Engine().range.chartRunning);
         },
         0, 1},
        {"Stop Chart pressed on a stopped chart", 1013, [] { SonarSetRange(RangeWith(true, false)); },
         [](ScreenHarness&) {
             // Pressed on a stopped chart, the row starts it again and leaves autoRange as stored.
             const SonarRangeRecord range = Range();
             EXPECT_TRUE(range.chartRunning);
             EXPECT_TRUE(range.autoRange);
             ExpectRangeKept(range);
             EXPECT_TRUE(Engine().range.chartRunning);
         },
         1, 0},
        {"Depth Cursor in the current chart slot", 1006, [] {},
         [](ScreenHarness& harness) {
             for (int slot : {0, 1}) {
                 ChartZoomState state;
                 LoadChartZoomState(harness.groupManager.Address(), slot, state);
                 EXPECT_EQ(state.cursorShown, slot == 1) << "slot " << slot;
             }
         },
         NoCheckBox, NoCheckBox},
    };
    ASSERT_TRUE(RunScreenScript([&cases](ScreenHarness& harness) {
        // The links filled by the sonar code are installed before any row is created, so a row's
        // ENTER reaches the sonar action.
        MenuActionLinks links;
        SonarFillMenuActionLinks(links);
        SetMenuActionLinks(links);
        {
            // The generator's chart slot is set under its mutex; the Depth Cursor case expects the
            // cursor in this slot.
            EventGeneratorServer& generator = EventGeneratorServer::Instance();
            MutexGuard guard(generator.mutex);
            generator.chartSlot = 1;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Storage and the engine are reset before each case, so one case's writes cannot
            // become the next case's starting settings.
            DataStorageReset();
            SonarEngine::Rebuild();
            c.store();
            const ViewKey key{ViewTypeMenuRow, ViewKeyMiddle, c.item};
            RowRef row = static_cast<MenuItemControl*>(
                CreateMenuItemControl(harness.Params(key, Point(3, 3), Point(234, 19))));
            ASSERT_TRUE(row);
            // Opening builds the check box from the records just stored, so tickedBefore is read
            // here, before the press.
            row->HandleEvent(ScreenEventOpen);
            // The box is taken once and read again after the press, so the row must update this
            // same box in place.
            auto* box = static_cast<CheckBox*>(row->checkBox.Get());
            ASSERT_EQ(box != nullptr, c.tickedBefore != NoCheckBox);
            if (box != nullptr) {
                EXPECT_EQ(box->ticked, c.tickedBefore);
            }
            Press(*row, ScreenEventEnterPress);
            c.check(harness);
            if (box != nullptr) {
                EXPECT_EQ(box->ticked, c.tickedAfter);
            }
            // The calls the harness recorded for this case are drained, so they do not pile into
            // the next case.
            harness.TakeCalls();
        }
        // Closes the menus the presses left open before the script ends.
        MenuServerClient().CloseAll();
    }));
}
