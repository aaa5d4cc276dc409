// The zone alarm screen: the zone put on the scale and clamped, and record 9 rewritten; held
// arrows stepping faster until the edge meets its limit with one tone; LEFT and RIGHT choosing
// the edge; Complete storing the zone, clearing the zone-adjust flag and popping itself and the
// chart; its texts in every language.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "screens/frmSonarZoneAlarm.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartViewRecords.h"
#include "tests/screens/AlarmScreensFixture.h"
#include "tests/screens/FormTextFit.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceControls.h"

namespace {

using ZoneScreenRef = CountedRef<frmSonarZoneAlarm, DestroyScreen>;

constexpr int CommandPop = 4;
constexpr int CommandRedraw = 10;
constexpr int CommandErrorTone = 12;

// The default range, 0 to 115.52347 ft, shows 0 to 100 ft on the 277 rows.
constexpr float FeetPerRow = 100.0f / 277.0f;

// Record 9 written as these bytes would be, with no getter or setter in between.
void StoreRawZone(float upper, float lower)
{
    SonarAlarmSettings settings;
    settings.zoneUpperDepth = upper;
    settings.zoneLowerDepth = lower;
    RecordStream stream;
    WriteSonarAlarmSettings(stream, settings);
    ASSERT_EQ(DataStorageWriteRecord(SonarAlarmSettingsKey, 0, stream), DataStorageDone);
}

ZoneScreenRef OpenZone(ScreenHarness& harness, int32_t language = 0)
{
    return OpenAlarmScreen<frmSonarZoneAlarm>(harness, SonarZoneAlarmKey, language);
}

bool Selected(const frmSonarZoneAlarm& screen, int slot)
{
    return static_cast<RadioButton*>(screen.ControlAt(slot))->selected != 0;
}

int Count(const std::vector<GroupManagerCall>& calls, int command)
{
    int n = 0;
    for (const GroupManagerCall& call : calls) n += call.command == command ? 1 : 0;
    return n;
}

TEST(ZoneAlarmScreen, TheZoneIsPutOnTheScaleAndAClampedZoneIsStoredAgain)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float Default = 115.52347f;
    const float Tiny = 0.001f * 0.865625f;
    struct Case {
        const char* name;
        float rangeStart;
        float rangeEnd;
        float upper;
        float lower;
        int upperRow;
        int lowerRow;
        // The depths record 9 holds after opening.
        float storedUpper;
        float storedLower;
    };
    const Case cases[] = {
        {"inside the chart", 0, Default, 10, 20, 28, 55, 10, 20},
        {"deeper than the chart", 0, Default, 100, 200, 267, 277, 267 * FeetPerRow, 100},
        {"edges too close", 0, Default, 30, 31, 83, 93, 30, 93 * FeetPerRow},
        {"upper edge above the range start", 50, 50 + Default, 40, 60, 0, 28, 50, 60},
        {"lower edge above the upper one", 0, Default, 51, 10, 141, 151, 51, 151 * FeetPerRow},
        // Record 9's reader takes the default for a depth that is not a number and the deepest
        // settable depth for a huge one; either way the edges end on the scale.
        {"upper limit not a number", 0, Default, nan, 40, 55, 111, 20, 40},
        {"huge limits", 0, Default, 1e30f, 1e30f, 267, 277, 267 * FeetPerRow, 100},
        // Rows far beyond a short: the nearest short, then the clamps.
        {"a chart of almost no depth", 0, 0.001f, 40, 80, 267, 277, 267 * Tiny / 277, Tiny},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SonarRangeRecord range;
            range.rangeStart = c.rangeStart;
            range.rangeEnd = c.rangeEnd;
            SonarSetRange(range);
            StoreRawZone(c.upper, c.lower);
            ZoneScreenRef screen = OpenZone(harness);
            const float span = (c.rangeEnd - c.rangeStart) * 0.865625f;
            EXPECT_NEAR(screen->span, span, 1e-5f * span);
            EXPECT_EQ(screen->upperPosition, c.upperRow);
            EXPECT_EQ(screen->lowerPosition, c.lowerRow);
            const SonarAlarmSettings stored = StoredAlarms();
            EXPECT_NEAR(stored.zoneUpperDepth, c.storedUpper, 1e-5f * span);
            EXPECT_NEAR(stored.zoneLowerDepth, c.storedLower, 1e-5f * span);
            EXPECT_TRUE(Selected(*screen, frmSonarZoneAlarm::UpperSlot));
            EXPECT_FALSE(Selected(*screen, frmSonarZoneAlarm::LowerSlot));

            // What was stored is already on the scale: a refresh moves nothing.
            screen->HandleEvent(ScreenEventRefresh);
            EXPECT_EQ(screen->upperPosition, c.upperRow);
            EXPECT_EQ(screen->lowerPosition, c.lowerRow);
        }
    }));
}

// Steps of a held key: each press (an auto-repeat is a press) moves one row more than the last,
// up to 20; an edge that would pass its limit stops there with one tone for the whole hold.
TEST(ZoneAlarmScreen, HeldArrowsStepFasterAndStopAtTheirLimitWithOneTone)
{
    struct Case {
        const char* name;
        bool lowerEdge;
        int pressEvent;
        int presses;
        std::vector<int> rows;  // the moved edge after each press, or after the last one only
        int tones;
        // Whether the edge ends on its limit, so that the press after the release is refused.
        bool onLimit;
        float zoneUpper = 40;
        float zoneLower = 80;
    };
    // The zone 40 to 80 ft sits at rows 111 and 222, the zone 0 to 100 ft at rows 0 and 277.
    const Case cases[] = {
        {"upper edge up", false, ScreenEventUpPress, 5, {110, 108, 105, 101, 96}, 0, false},
        {"upper edge up to the top", false, ScreenEventUpPress, 20, {0}, 1, true},
        {"upper edge down to the lower one", false, ScreenEventDownPress, 20, {212}, 1, true},
        {"lower edge up to the upper one", true, ScreenEventUpPress, 20, {121}, 1, true},
        {"lower edge down", true, ScreenEventDownPress, 3, {223, 225, 228}, 0, false},
        {"lower edge down to the bottom", true, ScreenEventDownPress, 20, {277}, 1, true},
        // 1 + 2 + ... + 10 = 55 rows: the last step lands on the bottom itself, which is allowed.
        {"lower edge down exactly onto the bottom", true, ScreenEventDownPress, 10,
         {223, 225, 228, 232, 237, 243, 250, 258, 267, 277}, 0, true},
        // Twenty presses move 1 + ... + 20 = 210 rows; the step then stays at 20.
        {"lower edge up a long way", true, ScreenEventUpPress, 22, {27}, 0, false, 0, 100},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            StoreRawZone(c.zoneUpper, c.zoneLower);
            ZoneScreenRef screen = OpenZone(harness);
            if (c.lowerEdge) Press(*screen, ScreenEventRightPress);
            harness.TakeCalls();
            const int16_t& edge = c.lowerEdge ? screen->lowerPosition : screen->upperPosition;
            const int16_t other = c.lowerEdge ? screen->upperPosition : screen->lowerPosition;
            const bool eachPress = static_cast<int>(c.rows.size()) == c.presses;
            for (int i = 0; i < c.presses; ++i) {
                screen->HandleEvent(c.pressEvent);
                if (eachPress) {
                    EXPECT_EQ(edge, c.rows[i]) << "press " << i;
                }
            }
            EXPECT_EQ(edge, c.rows.back());
            const std::vector<GroupManagerCall> calls = harness.TakeCalls();
            EXPECT_EQ(Count(calls, CommandErrorTone), c.tones);
            EXPECT_EQ(Count(calls, CommandRedraw), c.presses) << "each step asks for a redraw";
            EXPECT_EQ(c.lowerEdge ? screen->upperPosition : screen->lowerPosition, other) << "the other edge stays";

            // Each step stored the moved edge's depth at once.
            const SonarAlarmSettings stored = StoredAlarms();
            EXPECT_NEAR(c.lowerEdge ? stored.zoneLowerDepth : stored.zoneUpperDepth, edge * FeetPerRow, 1e-3f);
            EXPECT_NEAR(c.lowerEdge ? stored.zoneUpperDepth : stored.zoneLowerDepth, c.lowerEdge ? c.zoneUpper : c.zoneLower,
                        1e-3f);

            // After the release the next press steps one row again, or is refused again with a
            // tone of its own.
            screen->HandleEvent(c.pressEvent + 1);
            EXPECT_EQ(screen->step, 1);
            const int before = edge;
            screen->HandleEvent(c.pressEvent);
            const int direction = c.pressEvent == ScreenEventUpPress ? -1 : 1;
            EXPECT_EQ(edge, c.onLimit ? before : before + direction);
            EXPECT_EQ(harness.TakeTones(), c.onLimit ? 1 : 0);
            screen->HandleEvent(c.pressEvent + 1);
        }
    }));
}

// The automatic range changes the chart under the open screen (event 7): the zone 40 to 80 ft is
// put on the new scale, clamped and stored as on opening, "Lower" stays the edge the keys move, and
// it steps no deeper than the chart now shows.
TEST(ZoneAlarmScreen, ARangeChangedUnderTheScreenRescalesTheZoneAndKeepsTheEdge)
{
    struct Case {
        const char* name;
        float shownLimit;  // the chart's new lower limit, from a range starting at 0
        int upperRow;
        int lowerRow;
        float storedUpper;
        float storedLower;
    };
    const Case cases[] = {
        {"deeper", 200, 55, 111, 40, 80},
        {"shallower than the lower edge", 60, 185, 277, 40, 60},
        {"shallower than the whole zone", 40, 267, 277, 267 * 40.0f / 277, 40},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SonarSetRange(SonarRangeRecord{});
            StoreRawZone(40, 80);
            ZoneScreenRef screen = OpenZone(harness);
            Press(*screen, ScreenEventRightPress);
            harness.TakeCalls();

            SonarRangeRecord range;
            range.rangeEnd = ComputeRangeEndFromLimit(0.0f, c.shownLimit);
            SonarSetRange(range);
            screen->DeliverEvent(EventAutoRange);
            EXPECT_NEAR(screen->span, c.shownLimit, 1e-4f * c.shownLimit);
            EXPECT_EQ(screen->upperPosition, c.upperRow);
            EXPECT_EQ(screen->lowerPosition, c.lowerRow);
            EXPECT_NEAR(StoredAlarms().zoneUpperDepth, c.storedUpper, 1e-3f);
            EXPECT_NEAR(StoredAlarms().zoneLowerDepth, c.storedLower, 1e-3f);
            EXPECT_TRUE(Selected(*screen, frmSonarZoneAlarm::LowerSlot));
            EXPECT_EQ(Count(harness.TakeCalls(), CommandRedraw), 1);

            const bool onBottom = c.lowerRow == ZoneScaleHeight;
            Press(*screen, ScreenEventDownPress);
            EXPECT_EQ(screen->lowerPosition, onBottom ? c.lowerRow : c.lowerRow + 1);
            EXPECT_EQ(harness.TakeTones(), onBottom ? 1 : 0);
            EXPECT_LE(StoredAlarms().zoneLowerDepth, c.shownLimit * 1.0001f) << "never below the chart";
        }
    }));
}

TEST(ZoneAlarmScreen, LeftAndRightChooseTheEdge)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        StoreRawZone(40, 80);
        ZoneScreenRef screen = OpenZone(harness);
        struct Step {
            int pressEvent;
            bool lowerSelected;
            int tones;
        };
        const Step steps[] = {
            {ScreenEventRightPress, true, 0}, {ScreenEventRightPress, true, 1}, {ScreenEventLeftPress, false, 0},
            {ScreenEventLeftPress, false, 1}, {ScreenEventRightPress, true, 0},
        };
        for (const Step& step : steps) {
            Press(*screen, step.pressEvent);
            EXPECT_EQ(screen->focus, step.lowerSelected ? frmSonarZoneAlarm::LowerSlot : frmSonarZoneAlarm::UpperSlot);
            EXPECT_EQ(Selected(*screen, frmSonarZoneAlarm::LowerSlot), step.lowerSelected);
            EXPECT_EQ(Selected(*screen, frmSonarZoneAlarm::UpperSlot), !step.lowerSelected);
            EXPECT_EQ(harness.TakeTones(), step.tones);
        }
        // The lower edge is the one that moves now.
        Press(*screen, ScreenEventDownPress);
        EXPECT_EQ(screen->upperPosition, 111);
        EXPECT_EQ(screen->lowerPosition, 223);
    }));
}

TEST(ZoneAlarmScreen, CompleteStoresTheZoneClearsZoneAdjustAndPopsTheChartToo)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        StoreRawZone(40, 80);
        SetZoneAdjustFlag(MailboxAddress(0, 0), true);
        ZoneScreenRef screen = OpenZone(harness);
        Press(*screen, ScreenEventUpPress);
        // Something else rewrites record 9 meanwhile; the screen's zone is what it leaves.
        SonarAlarmSettings other = StoredAlarms();
        other.zoneUpperDepth = 5;
        EventGeneratorSetSonarAlarms(other);
        harness.TakeCalls();

        Press(*screen, ScreenEventExitPress);
        const std::vector<GroupManagerCall> expected = {
            {CommandPop, {ViewTypeSetting, ViewKeyMiddle, SonarZoneAlarmScreenId}},
            {CommandPop, {ViewTypeView, ViewKeyMiddle, 1001}},
        };
        EXPECT_EQ(harness.TakeCalls(), expected);
        EXPECT_NEAR(StoredAlarms().zoneUpperDepth, 110 * FeetPerRow, 1e-3f);
        EXPECT_NEAR(StoredAlarms().zoneLowerDepth, 80, 1e-3f);
        ChartOverlayOptions options;
        LoadChartOverlayOptions(MailboxAddress(0, 0), 0, options);
        EXPECT_FALSE(options.flags[ChartFlagZoneAdjust]);
        EXPECT_TRUE(options.flags[ChartFlagZoneAlarmBar]) << "the other flags are kept";

        // Only once.
        Press(*screen, ScreenEventExitPress);
        EXPECT_EQ(harness.TakeCalls(), std::vector<GroupManagerCall>{});
    }));
}

TEST(ZoneAlarmScreen, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        for (int language = 0; language < LanguageCount; ++language) {
            ZoneScreenRef screen = OpenZone(harness, language);
            EXPECT_EQ(UnfittedCaptions(*screen, frmSonarZoneAlarm::Form, frmSonarZoneAlarm::SlotCount),
                      std::vector<std::string>{});
            for (int slot : {frmSonarZoneAlarm::UpperSlot, frmSonarZoneAlarm::LowerSlot}) {
                const SelectableControl* control = screen->ControlAt(slot)->AsSelectable();
                EXPECT_GT(control->helpText.Length(), 0) << "language " << language << " slot " << slot;
            }
        }
    }));
}

}  // namespace
