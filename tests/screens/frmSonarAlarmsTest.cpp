// The sonar alarms screen: record 9 shown in each depth unit and stored back on Complete with only
// the flags and the two depths replaced; "Adjust Zone" and the zone screen together; the hidden
// sequence, whole and broken; its texts in every language.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmSonarAlarms.h"
#include "screens/frmSonarZoneAlarm.h"
#include "services/UnitsSettings.h"
#include "sonar/SonarChartViewRecords.h"
#include "tests/screens/AlarmScreensFixture.h"
#include "tests/screens/FormTextFit.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceControls.h"
#include "ui/Fields.h"

namespace {

using AlarmsScreenRef = CountedRef<frmSonarAlarms, DestroyScreen>;
using S = frmSonarAlarms;

// Command numbers as they appear in the calls the harness records; every expectation below
// compares against them, so they must match what the screens send.
constexpr int CommandPush = 2;
constexpr int CommandPop = 4;
constexpr int CommandErrorTone = 12;
// The call the alarms screen sends when it completes and closes; when the hidden sequence
// finishes, PushDebug follows it.
const GroupManagerCall PopAlarms{CommandPop, {ViewTypeSetting, ViewKeyMiddle, SonarAlarmsScreenId}};
const GroupManagerCall PushDebug{CommandPush, {ViewTypeSetting, ViewKeyMiddle, 1014}};

// Writes a units record at mailbox (0, 0) with the depth entry set. A failed ASSERT here ends only
// this helper, and the calling test goes on.
void StoreDepthUnit(int32_t unit)
{
    UnitsRecord units;
    units.values[UnitsDepth] = unit;
    ASSERT_EQ(SaveUnitsRecord(MailboxAddress(0, 0), units), 0);
}

AlarmsScreenRef OpenAlarms(ScreenHarness& harness, int32_t language = 0)
{
    // Opens through the alarm fixture with SonarAlarmsKey. Language 0 is the default, and the text
    // test passes every other language.
    return OpenAlarmScreen<frmSonarAlarms>(harness, SonarAlarmsKey, language);
}

// Unchecked cast: the slot must hold a check box, and Field's slot must hold a number field.
CheckBox& Box(const frmSonarAlarms& screen, int slot) { return *static_cast<CheckBox*>(screen.ControlAt(slot)); }

NumberField& Field(const frmSonarAlarms& screen, int slot)
{
    return *static_cast<NumberField*>(screen.ControlAt(slot));
}

// The commands sent other than screen redraws (10 and 22).
std::vector<GroupManagerCall> Commands(ScreenHarness& harness)
{
    // TakeCalls empties the harness's record, so each call here sees only the commands sent since
    // the previous take.
    std::vector<GroupManagerCall> commands;
    for (const GroupManagerCall& call : harness.TakeCalls())
        if (call.command != 10 && call.command != 22) commands.push_back(call);
    return commands;
}

// A depth left as shown keeps the feet it was stored with; one edited is stored from the field.
TEST(SonarAlarmsScreen, DepthsAreShownInTheDepthUnitAndStoredBackInFeet)
{
    // One depth unit per case: the unit caption it expects, the whole values the fields show for a
    // stored 10 ft and 100 ft, and the feet stored after the deep field is raised by one.
    struct Case {
        int32_t unit;
        const char* label;
        int shallowShown;
        int deepShown;
        float deepTyped;  // the deep field set to deepShown + 1
    };
    // Fathoms: 10 / 6 = 1.67 shows 2, 100 / 6 = 16.67 shows 17, and 18 fa stores 108 ft. Metres:
    // 10 × 0.3048 = 3.05 shows 3, 30.48 shows 30, and 31 m stores 31 / 0.3048 = 101.706 ft.
    const Case cases[] = {
        {0, "ft", 10, 100, 101.0f},
        {1, "fa", 2, 17, 108.0f},
        {2, "m", 3, 30, 101.70604f},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            // Failures inside the loop carry the unit's caption.
            SCOPED_TRACE(c.label);
            StoreDepthUnit(c.unit);
            // Record 9 is set again on every pass, so each unit starts from the same 10 ft and 100
            // ft, whatever the previous pass completed.
            SonarAlarmSettings settings;
            settings.shallowOn = true;
            settings.shallowDepth = 10;
            settings.deepDepth = 100;
            settings.fishOn = true;
            EventGeneratorSetSonarAlarms(settings);

            AlarmsScreenRef screen = OpenAlarms(harness);
            EXPECT_EQ(Field(*screen, S::ShallowDepthSlot).GetValue(), c.shallowShown);
            EXPECT_EQ(Field(*screen, S::DeepDepthSlot).GetValue(), c.deepShown);
            for (int slot : {S::ShallowUnitSlot, S::DeepUnitSlot})
                EXPECT_TRUE(screen->ControlAt(slot)->text.Equals(TextString::FromCString(c.label))) << slot;
            // Indexed by slot value, which relies on the shallow, deep, zone and fish boxes taking
            // slots 0 to 3 in that order.
            const bool ticked[] = {true, false, false, true};
            for (int slot : {S::ShallowOnSlot, S::DeepOnSlot, S::ZoneOnSlot, S::FishOnSlot})
                EXPECT_EQ(Box(*screen, slot).ticked != 0, ticked[slot]) << "slot " << slot;

            // EXIT completes the screen: among the commands other than redraws, only the pop is
            // sent.
            Press(*screen, ScreenEventExitPress);
            EXPECT_EQ(Commands(harness), std::vector<GroupManagerCall>{PopAlarms});
            // Exact equality proves untouched depths are written back as read. A round trip
            // through metres would turn 10 ft into 3 m and then 9.84 ft.
            SonarAlarmSettings stored = StoredAlarms();
            EXPECT_EQ(stored.shallowDepth, 10.0f);
            EXPECT_EQ(stored.deepDepth, 100.0f);
            EXPECT_TRUE(stored.shallowOn);
            EXPECT_TRUE(stored.fishOn);

            // A second screen opens on the record the first one just stored.
            screen = OpenAlarms(harness);
            // Only the deep depth is edited, so the shallow depth must still come back as exactly
            // 10 ft.
            Field(*screen, S::DeepDepthSlot).SetValue(c.deepShown + 1);
            Press(*screen, ScreenEventExitPress);
            harness.TakeCalls();
            stored = StoredAlarms();
            EXPECT_EQ(stored.shallowDepth, 10.0f);
            // A tolerance, because converting metres back to feet is not exact in float.
            EXPECT_NEAR(stored.deepDepth, c.deepTyped, 1e-4f);
        }
    }));
}

// Record 9 holds depths to 6000 ft, more than the fields show in feet or metres, and between their
// whole units: opening and closing the screen changes none of them.
TEST(SonarAlarmsScreen, OpeningAndClosingChangesNoStoredDepth)
{
    struct Case {
        int32_t unit;
        float shallow;
        float deep;
    };
    // Depths far beyond the fields (1500, 4000, 6000 ft) and between whole units (0.4, 99.9) would
    // be clamped or rounded if the fields' values were written back.
    const Case cases[] = {
        {0, 1500.0f, 4000.0f}, {0, 0.4f, 6000.0f}, {2, 3500.0f, 4000.0f}, {2, 10.0f, 99.9f}, {1, 7.0f, 5999.0f},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "unit " << c.unit << ", deep " << c.deep);
            StoreDepthUnit(c.unit);
            SonarAlarmSettings settings;
            // Only deepOn is set, so the flag is checked to survive the round trip along with the
            // depths.
            settings.deepOn = true;
            settings.shallowDepth = c.shallow;
            settings.deepDepth = c.deep;
            EventGeneratorSetSonarAlarms(settings);
            AlarmsScreenRef screen = OpenAlarms(harness);
            Press(*screen, ScreenEventExitPress);
            harness.TakeCalls();
            const SonarAlarmSettings stored = StoredAlarms();
            // Compared exactly: any conversion through the field would change these values.
            EXPECT_EQ(stored.shallowDepth, c.shallow);
            EXPECT_EQ(stored.deepDepth, c.deep);
            EXPECT_TRUE(stored.deepOn);
        }
    }));
}

// Edits stay on the screen until it completes; then record 9 is read again and only the four
// flags and the two depths are replaced, so a zone stored meanwhile is kept.
TEST(SonarAlarmsScreen, CompleteReplacesOnlyTheFlagsAndTheTwoDepths)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        StoreDepthUnit(0);
        AlarmsScreenRef screen = OpenAlarms(harness);
        // Deep alarm on, and its depth (the field shows 0100) edited to 0200 through the keys:
        // ENTER, RIGHT to the hundreds, UP, ENTER.
        Press(*screen, ScreenEventDownPress);
        // DOWN has moved focus to the deep box, so this ENTER ticks the deep alarm on, and RIGHT
        // then moves to the deep depth field.
        Press(*screen, ScreenEventEnterPress);
        Press(*screen, ScreenEventRightPress);
        Press(*screen, ScreenEventEnterPress);
        // On a number field ENTER starts digit editing instead of acting at once.
        EXPECT_EQ(screen->editMode, 1);
        Press(*screen, ScreenEventRightPress);
        Press(*screen, ScreenEventUpPress);
        Press(*screen, ScreenEventEnterPress);
        // The closing ENTER leaves editing with the hundreds digit raised: 0100 becomes 0200.
        EXPECT_EQ(screen->editMode, 0);
        EXPECT_EQ(Field(*screen, S::DeepDepthSlot).GetValue(), 200);
        EXPECT_EQ(StoredAlarms().deepOn, false) << "nothing is stored while the screen is open";
        EXPECT_EQ(StoredAlarms().deepDepth, 100.0f);

        // Another writer changes record 9 while the screen is open: both zone edges and the
        // shallow depth.
        SonarAlarmSettings meanwhile = StoredAlarms();
        meanwhile.zoneUpperDepth = 33;
        meanwhile.zoneLowerDepth = 44;
        meanwhile.shallowDepth = 7;
        EventGeneratorSetSonarAlarms(meanwhile);
        // Drops whatever that write sent, so the next check sees only what EXIT causes.
        harness.TakeCalls();

        Press(*screen, ScreenEventExitPress);
        EXPECT_EQ(Commands(harness), std::vector<GroupManagerCall>{PopAlarms});
        const SonarAlarmSettings stored = StoredAlarms();
        EXPECT_TRUE(stored.deepOn);
        EXPECT_EQ(stored.deepDepth, 200.0f);
        // The shallow field was never edited, so its loaded value is written: the 1 ft read when
        // the screen opened, not the 7 stored meanwhile.
        EXPECT_EQ(stored.shallowDepth, 1.0f) << "the field's value, not the one stored meanwhile";
        // The zone edges come from the record read again at Complete, so the 33 and 44 stored
        // meanwhile survive.
        EXPECT_EQ(stored.zoneUpperDepth, 33.0f);
        EXPECT_EQ(stored.zoneLowerDepth, 44.0f);

        // Complete runs once.
        Press(*screen, ScreenEventExitPress);
        // The screen is already complete, so a second EXIT sends nothing.
        EXPECT_EQ(Commands(harness), std::vector<GroupManagerCall>{});
    }));
}

TEST(SonarAlarmsScreen, AdjustZoneOpensTheChartAndTheZoneScreenWhoseZoneIsKept)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        StoreDepthUnit(0);
        SonarAlarmSettings settings;
        settings.zoneUpperDepth = 40;
        settings.zoneLowerDepth = 80;
        EventGeneratorSetSonarAlarms(settings);
        AlarmsScreenRef alarms = OpenAlarms(harness);
        // DOWN, DOWN, RIGHT leads from the first box to the "Adjust Zone" button.
        for (int key : {ScreenEventDownPress, ScreenEventDownPress, ScreenEventRightPress}) Press(*alarms, key);
        EXPECT_EQ(alarms->focus, S::AdjustZoneSlot);
        Press(*alarms, ScreenEventEnterPress);
        // ENTER pushes two views in this order: view 1001 first, then the zone screen on top of
        // it.
        const std::vector<GroupManagerCall> pushes = {
            {CommandPush, {ViewTypeView, ViewKeyMiddle, 1001}},
            {CommandPush, {ViewTypeSetting, ViewKeyMiddle, SonarZoneAlarmScreenId}},
        };
        EXPECT_EQ(Commands(harness), pushes);
        // The screen has also set the zone-adjust flag in chart slot 0's overlay options.
        ChartOverlayOptions options;
        LoadChartOverlayOptions(MailboxAddress(0, 0), 0, options);
        EXPECT_TRUE(options.flags[ChartFlagZoneAdjust]);

        // The zone screen the GroupManager opens: the upper edge up one row, then EXIT.
        CountedRef<frmSonarZoneAlarm, DestroyScreen> zone = new frmSonarZoneAlarm(harness.Params(SonarZoneAlarmKey));
        // The harness does not open the zone screen itself, so the test builds the screen the
        // pushed key would open.
        zone->HandleEvent(ScreenEventOpen);
        // Moving the upper edge up one row makes it shallower, so the stored value drops below 40.
        Press(*zone, ScreenEventUpPress);
        Press(*zone, ScreenEventExitPress);
        // Kept to show that the alarms screen's later Complete leaves the zone screen's edge
        // alone.
        const float upper = StoredAlarms().zoneUpperDepth;
        EXPECT_LT(upper, 40.0f);
        harness.TakeCalls();

        // The box is ticked directly, without keys, so focus stays where it was.
        Box(*alarms, S::ZoneOnSlot).ticked = 1;
        Press(*alarms, ScreenEventExitPress);
        EXPECT_EQ(Commands(harness), std::vector<GroupManagerCall>{PopAlarms});
        EXPECT_TRUE(StoredAlarms().zoneOn);
        // The alarms screen replaces only the flags and the two depths, so the edge stored by the
        // zone screen and the lower 80 are kept.
        EXPECT_EQ(StoredAlarms().zoneUpperDepth, upper);
        EXPECT_EQ(StoredAlarms().zoneLowerDepth, 80.0f);
    }));
}

// The hidden sequence is ZIN, WAYPOINT, ZOUT; each of them only gives its error tone here.
TEST(SonarAlarmsScreen, TheHiddenSequenceCompletesAndOpensTheDebugScreen)
{
    constexpr int ZoomIn = ScreenEventZoomInPress;
    constexpr int Waypoint = ScreenEventWaypointPress;
    constexpr int ZoomOut = ScreenEventZoomOutPress;
    struct Case {
        const char* name;
        std::vector<int> presses;
        bool opens;
    };
    // A ZIN always starts the sequence again: after a wrong start, or after "ZIN WAYPOINT ZIN",
    // the following ZIN WAYPOINT ZOUT still completes it. Any other key breaks it, and so does an
    // order other than ZIN, WAYPOINT, ZOUT.
    const Case cases[] = {
        {"the sequence", {ZoomIn, Waypoint, ZoomOut}, true},
        {"after a wrong start", {ZoomOut, ZoomIn, ZoomIn, Waypoint, ZoomOut}, true},
        {"broken by an arrow", {ZoomIn, Waypoint, ScreenEventLeftPress, ZoomOut}, false},
        {"broken by MENU", {ZoomIn, ScreenEventMenuPress, Waypoint, ZoomOut}, false},
        {"out of order", {Waypoint, ZoomIn, ZoomOut}, false},
        {"broken, then whole", {ZoomIn, Waypoint, ZoomIn, ZoomIn, Waypoint, ZoomOut}, true},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case starts from default settings, so fishOn is stored only if that case
            // completes the screen.
            EventGeneratorSetSonarAlarms(SonarAlarmSettings());
            AlarmsScreenRef screen = OpenAlarms(harness);
            // Ticked on the screen only; the tick reaches record 9 only when the sequence
            // completes the screen.
            Box(*screen, S::FishOnSlot).ticked = 1;
            for (int press : c.presses) Press(*screen, press);
            // Every key here has no use on the form's first check box: one tone each.
            std::vector<GroupManagerCall> expected(c.presses.size(), GroupManagerCall{CommandErrorTone, {}});
            // Even the completing ZOUT gives its tone first; only then come the pop and the debug
            // screen's push.
            if (c.opens) expected.insert(expected.end(), {PopAlarms, PushDebug});
            EXPECT_EQ(Commands(harness), expected);
            EXPECT_EQ(StoredAlarms().fishOn, c.opens) << "completing stores the settings";
        }
    }));
}

TEST(SonarAlarmsScreen, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Every one of the three depth units in every language, since the unit captions change
        // with both.
        for (int unit = 0; unit < 3; ++unit) {
            StoreDepthUnit(unit);
            for (int language = 0; language < LanguageCount; ++language) {
                AlarmsScreenRef screen = OpenAlarms(harness, language);
                // UnfittedCaptions lists the form's captions that do not fit; an empty list means
                // they all do.
                EXPECT_EQ(UnfittedCaptions(*screen, S::Form, S::SlotCount), std::vector<std::string>{});
                for (int slot : {S::ShallowUnitSlot, S::DeepUnitSlot}) {
                    const Control& label = *screen->ControlAt(slot);
                    EXPECT_LE(label.textWidth, label.width) << "unit " << unit << " language " << language;
                }
                // Relies on every slot up to AdjustZoneSlot being selectable, since the
                // AsSelectable result is used directly; each such slot must have help text.
                for (int slot = 0; slot <= S::AdjustZoneSlot; ++slot) {
                    const SelectableControl* control = screen->ControlAt(slot)->AsSelectable();
                    EXPECT_GT(control->helpText.Length(), 0) << "language " << language << " slot " << slot;
                }
            }
        }
    }));
}

}  // namespace
