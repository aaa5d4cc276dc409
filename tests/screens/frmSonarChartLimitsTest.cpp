// The chart limits screen: the limits Load shows (stored values of any size included), the
// "Error" dialog with its answers, what a change stores with the automatic range and the fish
// symbols, limits left as they were, and its texts in every language.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "screens/frmSonarChartLimits.h"
#include "sonar/DepthUnitTexts.h"
#include "tests/screens/SonarRangeWorld.h"
#include "ui/ChoiceDialog.h"

namespace {

using ChartLimitsRef = CountedRef<frmSonarChartLimits, DestroyScreen>;

// Command 3 is the push of the "Error" dialog; 13 is the reload after a store.
constexpr int CommandPushView = 3;
constexpr int CommandReloadSettings = 13;
// Pops of the limits screen and of the dialog, matched exactly by Contains.
const GroupManagerCall PopLimits{4, {ViewTypeSetting, ViewKeyMiddle, SonarChartLimitsScreenId}};
const GroupManagerCall PopDialog{4, {ViewTypeSetting, ViewKeyMiddle, ChoiceDialogId}};
// For the case whose stored limits are not numbers.
constexpr float Nan = NAN;
// The feet message naming the 5 ft minimum span.
constexpr const char* FeetMessage = "The lower limit must be\nat least 5 ft\nbelow the upper limit.";

ChartLimitsRef OpenLimits(ScreenHarness& harness, RecordingViewFactory& factory, const RangeWorld& world,
                          int32_t language = LanguageEnglish)
{
    // The range world is stored first, so Load reads it when the screen opens.
    StoreRangeWorld(world);
    // The recording factory in the params lets a test reach the dialog the screen opens.
    ScreenCreateParams params = RangeScreenParams(harness, factory, SonarChartLimitsScreenId);
    params.language = language;
    ChartLimitsRef screen = new frmSonarChartLimits(params);
    screen->HandleEvent(ScreenEventOpen);
    // Drops the calls sent while opening, so a test sees only what its own keys cause.
    harness.TakeCalls();
    return screen;
}

// What the user typed into the two fields.
void TypeLimits(frmSonarChartLimits& screen, int32_t upper, int32_t lower)
{
    // Sets the values directly, with no key presses and no edit mode.
    screen.Field(ChartLimitsUpperSlot)->SetValue(upper);
    screen.Field(ChartLimitsLowerSlot)->SetValue(lower);
}

int Contains(const std::vector<GroupManagerCall>& calls, const GroupManagerCall& call)
{
    // Counts exact matches of command and view key, not just of the command.
    int n = 0;
    for (const GroupManagerCall& c : calls) n += c == call ? 1 : 0;
    return n;
}

TEST(ChartLimits, IsCentredAndLabelsTheDepthUnit)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        RecordingViewFactory factory;
        RangeWorld world;
        // Metres, so the captions read "m" and the minimum span is 2, as in the metres error
        // message.
        world.depthUnit = 2;
        ChartLimitsRef screen = OpenLimits(harness, factory, world);
        EXPECT_EQ(screen->position, Point(58, 91));
        EXPECT_EQ(screen->size, Point(203, 137));
        EXPECT_EQ(Plain(screen->ControlAt(ChartLimitsUpperUnitSlot)->text), "m");
        EXPECT_EQ(Plain(screen->ControlAt(ChartLimitsLowerUnitSlot)->text), "m");
        EXPECT_EQ(screen->minimumSpan, 2);
        // The form opens browsing, not editing a field.
        EXPECT_FALSE(screen->editMode) << "two fields: the form opens browsing";
    }));
}

// The stored range as the fields show it: whole units, the span kept between the unit's smallest
// range and 999, both limits within the fields' 0 to 999; a value the rounding takes to the end
// of the int range still arrives as a field value.
struct LoadCase {
    // A stored world and the whole-unit limits Load must show for it.
    const char* name;
    RangeWorld world;
    int32_t upper;
    int32_t lower;
};

// Names each parameter in failure output.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class ChartLimitsLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(ChartLimitsLoad, ShowsTheClampedLimits)
{
    const LoadCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        RecordingViewFactory factory;
        ChartLimitsRef screen = OpenLimits(harness, factory, c.world);
        EXPECT_EQ(screen->Field(ChartLimitsUpperSlot)->GetValue(), c.upper);
        EXPECT_EQ(screen->Field(ChartLimitsLowerSlot)->GetValue(), c.lower);
        // Load also keeps the limits it showed. The untouched cases rely on this to store nothing
        // when the fields still hold them.
        EXPECT_EQ(screen->loadedUpper, c.upper);
        EXPECT_EQ(screen->loadedLower, c.lower);
    }));
}

// Feet: an end of 115.52 ft is shown as a lower limit of 100, and in fathoms 100 / 6 = 16.67 shows
// as 17. Metres: 10 ft and 100 ft show as 3 and 30. A 2 ft span widens to 10–15. A range past 999
// slides up (980 + 30 → 969–999, 995 + 5 → 994–999) or clamps to 0–999.
INSTANTIATE_TEST_SUITE_P(
    Stored, ChartLimitsLoad,
    testing::Values(LoadCase{"Feet", World(0, 0.0f, 115.52347f), 0, 100},
                    LoadCase{"Fathoms", World(1, 0.0f, 115.52347f), 0, 17},
                    LoadCase{"Metres", World(2, 10.0f, 10.0f + EndForLimit(90.0f)), 3, 30},
                    LoadCase{"SpanBelowTheMinimum", World(0, 10.0f, 10.0f + EndForLimit(2.0f)), 10, 15},
                    LoadCase{"SpanAboveTheMaximum", World(0, 20.0f, 9000.0f), 0, 999},
                    LoadCase{"LowerBeyondTheMaximum", World(0, 980.0f, 980.0f + EndForLimit(30.0f)), 969, 999},
                    LoadCase{"SmallestSpanAtTheBottom", World(0, 995.0f, 995.0f + EndForLimit(5.0f)), 994, 999},
                    LoadCase{"HugeNegativeStart", World(0, -1e30f, 100.0f), 0, 5},
                    LoadCase{"NegativeStart", World(0, -3.0f, -3.0f + EndForLimit(5.0f)), 0, 5},
                    LoadCase{"HugeEnd", World(0, 0.0f, 1e30f), 0, 999},
                    LoadCase{"NotANumber", World(0, Nan, Nan), 0, 100}),
    CaseName());

// Too small a span opens the "Error" dialog naming the unit's minimum; "Change" keeps the screen
// open as it was, "Cancel" and EXIT close it; nothing is stored either way.
struct ErrorCase {
    // A depth unit, the typed limits, the message expected, the keys pressed in the dialog, and
    // whether the screen then closes.
    const char* name;
    int32_t depthUnit;
    int32_t upper;
    int32_t lower;
    const char* message;
    std::vector<int> dialogKeys;
    bool closes;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ChartLimitsError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ChartLimitsError, AsksAndStoresNothing)
{
    // Every case starts from the default world in its own unit.
    const ErrorCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        RecordingViewFactory factory;
        RangeWorld world;
        world.depthUnit = c.depthUnit;
        ChartLimitsRef screen = OpenLimits(harness, factory, world);
        // A byte snapshot of the stored range, so any write at all shows.
        const std::vector<uint8_t> before = StoredRangeBytes();
        TypeLimits(*screen, c.upper, c.lower);
        Press(*screen, ScreenEventExitPress);
        auto calls = harness.TakeCalls();
        // EXIT with too small a span pushes the dialog instead of completing, so no pop of the
        // limits screen is sent.
        EXPECT_EQ(CountCommand(calls, CommandPushView), 1);
        EXPECT_EQ(Contains(calls, PopLimits), 0);
        auto* dialog = OpenShown<ChoiceDialog>(factory);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Plain(dialog->title), "Error");
        EXPECT_EQ(Plain(dialog->message), c.message);
        EXPECT_EQ(dialog->imageId, ChoiceImageStop);
        ASSERT_EQ(dialog->ButtonCount(), 2);
        EXPECT_EQ(Plain(dialog->ControlAt(0)->text), "Change");
        EXPECT_EQ(Plain(dialog->ControlAt(1)->text), "Cancel");
        // Focus starts on "Change", so a bare ENTER picks it.
        EXPECT_EQ(dialog->focus, 0) << "\"Change\" is the default";

        for (int key : c.dialogKeys) Press(*dialog, key);
        calls = harness.TakeCalls();
        // The dialog always closes. Only "Cancel" or EXIT also closes the limits screen, and
        // neither answer stores or reloads.
        EXPECT_EQ(Contains(calls, PopDialog), 1);
        EXPECT_EQ(Contains(calls, PopLimits), c.closes ? 1 : 0);
        EXPECT_EQ(CountCommand(calls, CommandReloadSettings), 0);
        EXPECT_EQ(screen->completed, c.closes ? 1 : 0);
        EXPECT_EQ(StoredRangeBytes(), before);
        // After "Change" the fields keep what was typed.
        if (!c.closes) {
            EXPECT_EQ(screen->Field(ChartLimitsUpperSlot)->GetValue(), c.upper);
            EXPECT_EQ(screen->Field(ChartLimitsLowerSlot)->GetValue(), c.lower);
            // Mended, the limits complete the screen.
            screen->Field(ChartLimitsLowerSlot)->SetValue(c.upper + screen->minimumSpan);
            // Raised to exactly the minimum span, the limits are accepted: the screen completes
            // and stores.
            Press(*screen, ScreenEventExitPress);
            EXPECT_EQ(Contains(harness.TakeCalls(), PopLimits), 1);
            EXPECT_NE(StoredRangeBytes(), before);
        }
    }));
}

// Feet 10–12 spans 2 < 5. In fathoms the lower limit 9 lies above the upper 10. In metres 10–11
// spans 1 < 2. RIGHT then ENTER picks "Cancel".
INSTANTIATE_TEST_SUITE_P(
    Spans, ChartLimitsError,
    testing::Values(
        ErrorCase{"Change", 0, 10, 12, FeetMessage, {ScreenEventEnterPress}, false},
        ErrorCase{"Cancel", 0, 10, 12, FeetMessage, {ScreenEventRightPress, ScreenEventEnterPress}, true},
        ErrorCase{"Exit", 0, 10, 12, FeetMessage, {ScreenEventExitPress}, true},
        ErrorCase{"LowerAboveUpperInFathoms", 1, 10, 9, "The lower limit must be\nat least 1 fa\nbelow the upper limit.",
                  {ScreenEventExitPress}, true},
        ErrorCase{"MetresOneShort", 2, 10, 11, "The lower limit must be\nat least 2 m\nbelow the upper limit.",
                  {ScreenEventEnterPress}, false}),
    CaseName());

// Changed limits are stored in feet; the automatic range stays on only from the surface with the
// depth between 40 and 95 per cent of the new range end, and fish symbols go off with it.
struct StoreCase {
    const char* name;
    int32_t depthUnit;
    int32_t upper;
    int32_t lower;
    // The bottom depth in feet, and whether fish symbols are on before the change.
    float depth;
    bool fishId;
    float start;
    float end;
    bool autoRange;
};

void PrintTo(const StoreCase& c, std::ostream* out) { *out << c.name; }

class ChartLimitsStore : public testing::TestWithParam<StoreCase> {};

TEST_P(ChartLimitsStore, StoresTheRangeAndJudgesTheAutomaticRange)
{
    const StoreCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        RecordingViewFactory factory;
        RangeWorld world;
        world.depthUnit = c.depthUnit;
        world.depth = c.depth;
        world.fishId = c.fishId;
        ChartLimitsRef screen = OpenLimits(harness, factory, world);
        TypeLimits(*screen, c.upper, c.lower);
        Press(*screen, ScreenEventExitPress);
        const auto calls = harness.TakeCalls();
        // A valid change opens no dialog; it stores once and closes.
        EXPECT_EQ(CountCommand(calls, CommandPushView), 0);
        EXPECT_EQ(CountCommand(calls, CommandReloadSettings), 1);
        EXPECT_EQ(Contains(calls, PopLimits), 1);
        const SonarRangeRecord range = StoredRange();
        EXPECT_NEAR(range.rangeStart, c.start, 1e-3f);
        EXPECT_NEAR(range.rangeEnd, c.end, 1e-3f);
        EXPECT_EQ(range.autoRange, c.autoRange);
        SonarFeatureFlags flags;
        SonarGetFeatureFlags(flags);
        // Both fish flags end as they started only when the automatic range survives, and are off
        // otherwise.
        EXPECT_EQ(flags.fishId, c.fishId && c.autoRange);
        EXPECT_EQ(flags.fishDepths, c.fishId && c.autoRange);
    }));
}

// The end stored is start + span × 1.15523: 0–50 ft gives 57.76. The automatic range stays for
// depth 40 (69 % of the end), but not for 10 (17 %) or 55 (95.2 %), nor from a 10 ft start. 20 m =
// 65.62 ft gives 75.80, and 2–12 fa gives 12 + 60 × 1.15523 = 81.31.
INSTANTIATE_TEST_SUITE_P(
    Limits, ChartLimitsStore,
    testing::Values(StoreCase{"BottomInRange", 0, 0, 50, 40.0f, true, 0.0f, 57.76174f, true},
                    StoreCase{"BottomTooShallow", 0, 0, 50, 10.0f, true, 0.0f, 57.76174f, false},
                    StoreCase{"BottomTooDeep", 0, 0, 50, 55.0f, true, 0.0f, 57.76174f, false},
                    StoreCase{"NotFromTheSurface", 0, 10, 60, 40.0f, true, 10.0f, 67.76174f, false},
                    StoreCase{"FishAlreadyOff", 0, 0, 50, 10.0f, false, 0.0f, 57.76174f, false},
                    StoreCase{"Metres", 2, 0, 20, 50.0f, true, 0.0f, 75.80280f, true},
                    StoreCase{"Fathoms", 1, 2, 12, 40.0f, true, 12.0f, 81.31408f, false}),
    CaseName());

// Limits left as Load showed them store nothing, even after the fields were edited without a
// change: in fathoms the round trip would move 115.52 ft to 117.8 ft and drop the automatic range.
// Nor does a range whose limits the fields cannot hold as stored raise the span's error.
struct UntouchedCase {
    // Only the stored world; the test itself derives what untouched means.
    const char* name;
    RangeWorld world;
};

void PrintTo(const UntouchedCase& c, std::ostream* out) { *out << c.name; }

class ChartLimitsUntouched : public testing::TestWithParam<UntouchedCase> {};

TEST_P(ChartLimitsUntouched, StoreNothing)
{
    const UntouchedCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        RecordingViewFactory factory;
        ChartLimitsRef screen = OpenLimits(harness, factory, c.world);
        const std::vector<uint8_t> before = StoredRangeBytes();
        // ENTER twice on each field enters and leaves edit mode without changing the value. DOWN
        // moves to the lower field first.
        for (int field : {ChartLimitsUpperSlot, ChartLimitsLowerSlot}) {
            if (field == ChartLimitsLowerSlot) Press(*screen, ScreenEventDownPress);
            Press(*screen, ScreenEventEnterPress);
            EXPECT_TRUE(screen->editMode);
            Press(*screen, ScreenEventEnterPress);
            EXPECT_FALSE(screen->editMode);
        }
        harness.TakeCalls();
        Press(*screen, ScreenEventExitPress);
        const auto calls = harness.TakeCalls();
        // Only the pop is sent: no reload and no dialog, and the stored bytes are unchanged.
        EXPECT_EQ(calls, std::vector<GroupManagerCall>{PopLimits});
        EXPECT_EQ(StoredRangeBytes(), before);
        SonarFeatureFlags flags;
        SonarGetFeatureFlags(flags);
        // Because nothing was stored, the fish symbols stay as the world set them.
        EXPECT_TRUE(flags.fishId);
    }));
}

// ClampedByLoad shows a 2 ft span as 10–15 and must not raise the span's error.
// SmallestSpanAtTheBottom and HugeNegativeStart hold limits the fields cannot show as stored.
INSTANTIATE_TEST_SUITE_P(Ranges, ChartLimitsUntouched,
                         testing::Values(UntouchedCase{"Feet", World(0, 0.0f, 115.52347f)},
                                         UntouchedCase{"Fathoms", World(1, 0.0f, 115.52347f)},
                                         UntouchedCase{"Metres", World(2, 7.0f, 80.0f)},
                                         UntouchedCase{"ClampedByLoad",
                                                       World(0, 10.0f, 10.0f + EndForLimit(2.0f), true, 12.0f)},
                                         UntouchedCase{"SmallestSpanAtTheBottom",
                                                       World(0, 995.0f, 995.0f + EndForLimit(5.0f))},
                                         UntouchedCase{"HugeNegativeStart", World(0, -1e30f, 100.0f)}),
                         CaseName());

// Every caption stays whole on its line, the fields' and buttons' in their own font; every title
// fits its bar and the "Error" dialog fits the display, in each language.
TEST(ChartLimits, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Titles of both the screen and the dialog are measured in font 9.
        const Font& titleFont = *FontByNumber(9);
        for (int language = 0; language < LanguageCount; ++language) {
            for (int32_t unit = 0; unit < 3; ++unit) {
                RecordingViewFactory factory;
                RangeWorld world;
                world.depthUnit = unit;
                ChartLimitsRef screen = OpenLimits(harness, factory, world, language);
                const std::string where = "language " + std::to_string(language) + " unit " + std::to_string(unit);
                // The unit labels are 22 pixels wide: a longer abbreviation takes a smaller font,
                // but stays whole on its line.
                const struct {
                    // The control's slot, its expected caption, and whether it must use font 11.
                    int slot;
                    TextString caption;
                    bool ownFont;
                } captions[] = {
                    {ChartLimitsUpperSlot, ChartLimitsTexts[ChartLimitsTextUpper].String(language), true},
                    {ChartLimitsLowerSlot, ChartLimitsTexts[ChartLimitsTextLower].String(language), true},
                    {ChartLimitsUpperUnitSlot, DepthUnitAbbreviation(unit).String(language), false},
                    {ChartLimitsLowerUnitSlot, DepthUnitAbbreviation(unit).String(language), false},
                };
                for (const auto& caption : captions) {
                    const Control* control = screen->ControlAt(caption.slot);
                    ASSERT_NE(control, nullptr);
                    if (caption.ownFont) {
                        // Only the two fields are checked for font 11; a unit label may fall back
                        // to a smaller font.
                        EXPECT_EQ(control->fontId, 11) << where << " slot " << caption.slot;
                    }
                    EXPECT_TRUE(control->text.Equals(caption.caption)) << where << " slot " << caption.slot;
                }
                // Seven pixels of the width are left out of the title bar's room.
                EXPECT_LE(MeasureText(titleFont, screen->title).x, screen->size.x - 7) << where;

                // Equal limits make a zero span, which always raises the "Error" dialog.
                TypeLimits(*screen, 10, 10);
                Press(*screen, ScreenEventExitPress);
                harness.TakeCalls();
                auto* dialog = OpenShown<ChoiceDialog>(factory);
                ASSERT_NE(dialog, nullptr) << where;
                // The whole dialog must lie within the canvas, whatever the language's message
                // width.
                EXPECT_GE(dialog->position.x, 0) << where;
                EXPECT_GE(dialog->position.y, 0) << where;
                EXPECT_LE(dialog->bottomRight.x, HarnessCanvasSize - 1) << where;
                EXPECT_LE(dialog->bottomRight.y, HarnessCanvasSize - 1) << where;
                EXPECT_LE(MeasureText(titleFont, dialog->title).x, dialog->size.x - 7) << where;
                for (int slot = 0; slot < dialog->ButtonCount(); ++slot) {
                    // The first button must read "Change" and the other "Cancel".
                    const TextString caption = ChartLimitsTexts[slot == 0 ? ChartLimitsTextChange
                                                                          : ChartLimitsTextCancel].String(language);
                    EXPECT_EQ(dialog->ControlAt(slot)->fontId, 11) << where;
                    EXPECT_TRUE(dialog->ControlAt(slot)->text.Equals(caption)) << where << " button " << slot;
                }
                // The message keeps its three lines: each fits the wrapping width as it is.
                int lines = 1;
                // One line plus one per newline cell: three lines means the message is not
                // re-wrapped.
                for (int i = 0; i < dialog->message.Length(); ++i)
                    lines += CellCharacter(*dialog->message.CellAt(i)) == '\n' ? 1 : 0;
                EXPECT_EQ(lines, 3) << where;
                // EXIT closes the dialog, so the next iteration starts with none open.
                Press(*dialog, ScreenEventExitPress);
                harness.TakeCalls();
            }
        }
    }));
}

}  // namespace
