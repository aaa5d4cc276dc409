// Chart Data Shown driven through its events on the screen harness: the options of the active
// chart shown and stored on every change (also while the size list is browsed), the "Digital
// Data" group where only the bars can be changed, and every text fitting its control in every
// language.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmSonarChartData.h"
#include "services/DataStorage.h"
#include "tests/screens/SetupScreenFixture.h"

namespace {

using ChartData = frmSonarChartData;
using ChartDataRef = CountedRef<frmSonarChartData, DestroyScreen>;

// Command numbers as the harness records them: the error tone for a refused key, and a settings
// reload after each stored change.
constexpr int CommandErrorTone = 12;
constexpr int CommandReloadSettings = 13;
// The view key these tests open the screen with.
constexpr ViewKey ChartDataKey{ViewTypeSetting, ViewKeyMiddle, 1002};

// Counts the recorded calls with one command, so the number of refusals and of stores can be
// checked apart.
int Count(const std::vector<GroupManagerCall>& calls, int command)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [command](const GroupManagerCall& call) { return call.command == command; }));
}

// Mode and group current in the stored layout.
void ShowGroup(int mode, int group)
{
    // The mode is named before it is made current and given its group, and each step must report
    // DataStorageDone. A failed ASSERT ends only this helper.
    ASSERT_EQ(DataStorageSetModeName(mode, TextString::FromCString("Mode"), 0), DataStorageDone);
    ASSERT_EQ(DataStorageSetCurrentMode(mode), DataStorageDone);
    ASSERT_EQ(DataStorageSetCurrentGroup(mode, group), DataStorageDone);
}

// English unless the text test passes another language.
ChartDataRef Open(ScreenHarness& harness, int32_t language = LanguageEnglish)
{
    return OpenScreen<frmSonarChartData>(harness, ChartDataKey, language);
}

// Unchecked casts: the slot must hold a check box, and SlotDepthSize a drop-down list.
CheckBox& Box(Screen& screen, int slot) { return *static_cast<CheckBox*>(screen.ControlAt(slot)); }
DropDownList& SizeList(Screen& screen) { return *static_cast<DropDownList*>(screen.ControlAt(ChartData::SlotDepthSize)); }

// Reads chart slot options from mailbox (0, 0), as the screen stores them.
ChartOverlayOptions Stored(int slot)
{
    ChartOverlayOptions options;
    LoadChartOverlayOptions(MailboxAddress(0, 0), slot, options);
    return options;
}

void ExpectOptions(const ChartOverlayOptions& actual, const ChartOverlayOptions& expected)
{
    // Every flag is compared, including those without a box, so a store that dropped or changed
    // them fails here.
    EXPECT_EQ(actual.depthSize, expected.depthSize);
    for (int i = 0; i < ChartOverlayFlagCount; ++i) EXPECT_EQ(actual.flags[i], expected.flags[i]) << "flag " << i;
}

// Flags 7 and 8 are no boxes here: they must come back as they were stored.
ChartOverlayOptions StartOptions()
{
    // Depth size 2, and a pattern where neighbouring flags differ. Flags 7 and 8 are both on, so a
    // store that reset them would show.
    ChartOverlayOptions options;
    options.depthSize = 2;
    const bool flags[ChartOverlayFlagCount] = {true, false, true, false, false, true, false, true, true};
    std::copy(std::begin(flags), std::end(flags), options.flags);
    return options;
}

TEST(ChartDataShown, ShowsAndStoresTheActiveChartsOptionsOnEveryChange)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Mode 3 group 0 is an ordinary group, so every box is active.
        ShowGroup(3, 0);
        const ChartOverlayOptions start = StartOptions();
        // The options of slot 4 differ from the defaults in slot 0, and slot 4 is published as the
        // active chart. The check at the end shows that only the active chart is written.
        SaveChartOverlayOptions(MailboxAddress(0, 0), 4, start);
        SaveChartOverlayOptions(MailboxAddress(0, 0), 0, ChartOverlayOptions());
        PublishChartSlot(4);
        ChartDataRef screen = Open(harness);
        // The list shows the stored depthSize 2 as its index, among four entries.
        EXPECT_EQ(SizeList(*screen).GetIndex(), 2);
        EXPECT_EQ(SizeList(*screen).list.itemCount, 4);
        // The boxes follow the flags in order from SlotFirstFlag.
        for (int flag = 0; flag < ChartData::FlagBoxCount; ++flag)
            EXPECT_EQ(Box(*screen, ChartData::SlotFirstFlag + flag).ticked, start.flags[flag] ? 1 : 0) << flag;
        harness.TakeCalls();

        // Each box is its own flag.
        ChartOverlayOptions expected = start;
        // Each ENTER flips one flag and stores it at once with one reload, before the next box is
        // touched.
        for (int flag = 0; flag < ChartData::FlagBoxCount; ++flag) {
            FocusOn(*screen, ChartData::SlotFirstFlag + flag);
            Press(*screen, ScreenEventEnterPress);
            expected.flags[flag] = !expected.flags[flag];
            ExpectOptions(Stored(4), expected);
            EXPECT_EQ(Count(harness.TakeCalls(), CommandReloadSettings), 1) << "flag " << flag;
        }

        // The size is stored at every step of the browse, and once more when the list closes.
        FocusOn(*screen, ChartData::SlotDepthSize);
        // ENTER opens the list, and each UP moves the size one step (2 → 1 → off), storing at
        // every step. The closing ENTER stores once more, giving three reloads in all.
        Press(*screen, ScreenEventEnterPress);
        Press(*screen, ScreenEventUpPress);
        expected.depthSize = 1;
        ExpectOptions(Stored(4), expected);
        Press(*screen, ScreenEventUpPress);
        expected.depthSize = ChartDepthSizeOff;
        ExpectOptions(Stored(4), expected);
        Press(*screen, ScreenEventEnterPress);
        ExpectOptions(Stored(4), expected);
        EXPECT_EQ(Count(harness.TakeCalls(), CommandReloadSettings), 3);

        // The inactive chart's slot 0 keeps its defaults throughout.
        ExpectOptions(Stored(0), ChartOverlayOptions());
    }));
}

TEST(ChartDataShown, InTheDigitalDataGroupOnlyTheBarsCanBeChanged)
{
    struct Case {
        int mode;
        int group;
        bool readoutsActive;
    };
    // Only mode 3 with group 3 greys the readouts. Group 3 in mode 2, and other groups in mode 3,
    // keep them active, so both the mode and the group decide.
    const Case cases[] = {{3, 3, false}, {3, 0, true}, {2, 3, true}, {0, 1, true}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " group " + std::to_string(c.group));
            ShowGroup(c.mode, c.group);
            const ChartOverlayOptions start = StartOptions();
            SaveChartOverlayOptions(MailboxAddress(0, 0), 0, start);
            PublishChartSlot(0);
            ChartDataRef screen = Open(harness);
            // From the size list to the zone alarm bar, the two bars stay active in every case,
            // and the rest follow the group.
            for (int slot = ChartData::SlotDepthSize; slot <= ChartData::SlotZoneAlarmBar; ++slot) {
                const bool bar = slot == ChartData::SlotZoomBar || slot == ChartData::SlotZoneAlarmBar;
                EXPECT_EQ(screen->ControlAt(slot)->active, bar || c.readoutsActive ? 1 : 0) << "slot " << slot;
            }
            harness.TakeCalls();

            // ENTER on an inactive box or list is refused and stores nothing.
            for (int slot : {ChartData::SlotDepthSize, ChartData::SlotWaterSpeed, ChartData::SlotTemperature3}) {
                // Either refused with a tone, or, when active, the list opens and the two boxes
                // flip.
                FocusOn(*screen, slot);
                Press(*screen, ScreenEventEnterPress);
                // An open list closes again unchanged.
                if (c.readoutsActive && slot == ChartData::SlotDepthSize) Press(*screen, ScreenEventEnterPress);
            }
            // When active there are three reloads: one as the list closes unchanged, and one for
            // each of the two flipped boxes. When inactive there are three tones and no store.
            const std::vector<GroupManagerCall> calls = harness.TakeCalls();
            EXPECT_EQ(Count(calls, CommandErrorTone), c.readoutsActive ? 0 : 3);
            EXPECT_EQ(Count(calls, CommandReloadSettings), c.readoutsActive ? 3 : 0);
            ChartOverlayOptions expected = start;
            if (c.readoutsActive) {
                expected.flags[ChartFlagWaterSpeed] = !expected.flags[ChartFlagWaterSpeed];
                expected.flags[ChartFlagTemperature3] = !expected.flags[ChartFlagTemperature3];
            }
            ExpectOptions(Stored(0), expected);

            // The zone alarm bar can be changed in either case.
            FocusOn(*screen, ChartData::SlotZoneAlarmBar);
            Press(*screen, ScreenEventEnterPress);
            expected.flags[ChartFlagZoneAlarmBar] = !expected.flags[ChartFlagZoneAlarmBar];
            ExpectOptions(Stored(0), expected);
        }
    }));
}

TEST(ChartDataShown, EveryTextFitsItsControlInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            // ExpectTextsFit checks every text of the screen opened in this language.
            ExpectTextsFit(*Open(harness, language));
        }
    }));
}

}  // namespace
