// The transducer type and units of measure screens driven through Screen::HandleEvent on the
// harness task: the notice of a fixed transducer selection and its EXIT, the form of the
// automatic selection, a new type stored and the same one not, stored values that name no type;
// the units each radio group gives, stored only at completion with the other values kept; the
// texts of both in every language.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "screens/frmSonarTransducerType.h"
#include "screens/frmUnitsOfMeasure.h"
#include "services/DataStorage.h"
#include "services/UnitsSettings.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarRecords.h"
#include "tests/screens/FormTextFit.h"
#include "tests/screens/SetupScreenFixture.h"
#include "tests/screens/SonarRangeWorld.h"
#include "ui/ChoiceControls.h"
#include "ui/ChoiceDialog.h"

namespace {

using TransducerRef = CountedRef<frmSonarTransducerType, DestroyScreen>;
using T = frmSonarTransducerType;
using U = frmUnitsOfMeasure;

// Command number counted among the harness calls: a fixed selection opens its notice with exactly
// one push, and the form opens with none.
constexpr int CommandPush = 3;
// Command number counted after ENTER and EXIT. It is zero for the type already in use, two when
// the engine's type in use changes as well, one when only the screen reloads, and one when the
// units screen completes.
constexpr int CommandReloadSettings = 13;
// Pop of the transducer screen itself. It is expected once at opening when a fixed selection
// completes the screen, and as the only call when EXIT closes the form.
const GroupManagerCall PopTransducer{4, {ViewTypeSetting, ViewKeyMiddle, SonarTransducerTypeScreenId}};
// Pop of the notice, which the test expects as the only call after EXIT is pressed on it.
const GroupManagerCall PopDialog{4, {ViewTypeSetting, ViewKeyMiddle, ChoiceDialogId}};
// Pop of the units screen. It is the first of the two calls the units EXIT gives, ahead of the
// settings reload.
const GroupManagerCall PopUnits{4, {ViewTypeSetting, ViewKeyMiddle, UnitsOfMeasureScreenId}};

// Keys 70 and 72 as stored, values outside the known ones included.
void StoreTransducer(int32_t selection, int32_t automatic)
{
    // Each record is written from a fresh stream, so neither carries bytes of the other, and a raw
    // value such as -7 or 9 reaches storage as given.
    for (auto [key, value] : {std::pair{TransducerTypeKey, selection}, std::pair{AutoTransducerTypeKey, automatic}}) {
        RecordStream stream;
        WriteSonarInt(stream, value);
        DataStorageWriteRecord(key, 0, stream);
    }
}

int32_t StoredAutomaticType()
{
    // The -1 is what comes back unless the getter writes the value, and it matches none of the
    // types the tests expect.
    int32_t type = -1;
    SonarGetAutoTransducerType(type);
    return type;
}

TransducerRef OpenTransducer(ScreenHarness& harness, RecordingViewFactory& factory, int32_t language = LanguageEnglish)
{
    // The factory handed in records the views the screen opens, which is how OpenShown later finds
    // the notice.
    ScreenCreateParams params = RangeScreenParams(harness, factory, SonarTransducerTypeScreenId);
    params.language = language;
    TransducerRef screen = new frmSonarTransducerType(params);
    // The tests show that opening is where the screen chooses between the notice, which completes
    // it at once, and the form.
    screen->HandleEvent(ScreenEventOpen);
    return screen;
}

int Count(const std::vector<GroupManagerCall>& calls, const GroupManagerCall& call)
{
    // Counts by GroupManagerCall equality and converts to int so the result compares directly with
    // literal counts.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// A fixed selection shows only the notice naming its type; the screen completes at once, and
// EXIT closes the notice.
struct NoticeCase {
    // Label printed for the case through PrintTo below.
    const char* name;
    // Raw value stored under the selection key; 0, 1 and 2 each give a notice.
    int32_t selection;
    // Expected message after its line breaks are turned into spaces.
    const char* message;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const NoticeCase& c, std::ostream* out) { *out << c.name; }

class TransducerNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(TransducerNotice, NamesTheSelectedTypeAndCompletes)
{
    const NoticeCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // The automatic type is stored as FirstOnly so the last check can show the notice path
        // writes nothing.
        StoreTransducer(c.selection, TransducerFirstOnly);
        RecordingViewFactory factory;
        TransducerRef screen = OpenTransducer(harness, factory);
        // Draining the calls here leaves only those caused by EXIT for the check further down.
        auto calls = harness.TakeCalls();
        EXPECT_EQ(CountCommand(calls, CommandPush), 1);
        EXPECT_EQ(Count(calls, PopTransducer), 1);
        // Both flags are already set before any key, so the notice outlives the screen that opened
        // it.
        EXPECT_EQ(screen->completed, 1);
        EXPECT_EQ(screen->formHidden, 1);

        auto* dialog = OpenShown<ChoiceDialog>(factory);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Plain(dialog->title), "Transducer AutoDetect");
        std::string message = Plain(dialog->message);
        // The dialog wraps the text with newlines; flattening them checks the words without
        // depending on where the wrap falls.
        std::replace(message.begin(), message.end(), '\n', ' ');
        EXPECT_EQ(message, c.message) << "as wrapped for the dialog";
        EXPECT_EQ(dialog->imageId, ChoiceImageWarning);
        // With no buttons and no timer, only EXIT can close the notice.
        EXPECT_EQ(dialog->ButtonCount(), 0);
        EXPECT_EQ(dialog->awaitedTimerMs, 0);
        Press(*dialog, ScreenEventExitPress);
        // Only the dialog pops here, because the transducer screen was popped at opening.
        EXPECT_EQ(harness.TakeCalls(), std::vector<GroupManagerCall>{PopDialog});
        EXPECT_EQ(StoredAutomaticType(), TransducerFirstOnly) << "nothing is stored";
    }));
}

// For example, selection 0 gives the 200 kHz text and 2 the dual text; any other selection shows
// the form instead (see TransducerForm).
INSTANTIATE_TEST_SUITE_P(
    Selections, TransducerNotice,
    testing::Values(NoticeCase{"FirstOnly", 0, "The transducer currently connected is 200 kHz Only"},
                    NoticeCase{"SecondOnly", 1, "The transducer currently connected is 50 kHz Only"},
                    NoticeCase{"Dual", 2, "The transducer currently connected is 50 kHz and 200 kHz"}),
    CaseName());

// The automatic selection shows the form with key 72's button; stored values that name no type
// show it with none.
struct FormCase {
    // Label printed for the case through PrintTo below.
    const char* name;
    // Stored selection. Here 3 brings up the form, and so do the out-of-range values 4 and -7.
    int32_t selection;
    // Stored automatic type; 0, 1 and 2 each select a button.
    int32_t automatic;
    // Slot expected to be selected, or -1 when no button should be.
    int selectedSlot;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class TransducerForm : public testing::TestWithParam<FormCase> {};

TEST_P(TransducerForm, SelectsTheAutomaticType)
{
    const FormCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // Both raw values go straight into storage, so the screen reads exactly what the case
        // names.
        StoreTransducer(c.selection, c.automatic);
        RecordingViewFactory factory;
        TransducerRef screen = OpenTransducer(harness, factory);
        // Opening the form pushes nothing, unlike the notice.
        EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandPush), 0);
        EXPECT_EQ(screen->formHidden, 0);
        EXPECT_EQ(screen->completed, 0);
        EXPECT_EQ(screen->size, Point(233, 97));
        EXPECT_EQ(screen->position, Point(43, 111));
        EXPECT_EQ(Plain(screen->title), "Transducer Type");
        // SelectedSlot must agree with the buttons' own flags, which the loop below checks one by
        // one.
        EXPECT_EQ(screen->SelectedSlot(), c.selectedSlot);
        // Every slot below TitleSlot is taken to be a radio button. Exactly the expected one is
        // selected, and none is when selectedSlot is -1.
        for (int slot = 0; slot < T::TitleSlot; ++slot)
            EXPECT_EQ(dynamic_cast<RadioButton*>(screen->ControlAt(slot))->selected, slot == c.selectedSlot ? 1 : 0)
                << "slot " << slot;
    }));
}

// The last four rows stay unselected for two reasons. Automatic values 3 and -1 name no type.
// Selections 4 and -7 show the form with no button even though their automatic values are valid.
INSTANTIATE_TEST_SUITE_P(Stored, TransducerForm,
                         testing::Values(FormCase{"Dual", 3, 2, T::DualSlot}, FormCase{"SecondOnly", 3, 1, T::SecondOnlySlot},
                                         FormCase{"FirstOnly", 3, 0, T::FirstOnlySlot},
                                         FormCase{"AutomaticTypeTooHigh", 3, 3, -1},
                                         FormCase{"AutomaticTypeNegative", 3, -1, -1},
                                         FormCase{"SelectionTooHigh", 4, 0, -1},
                                         FormCase{"SelectionNegative", -7, 1, -1}),
                         CaseName());

// DOWN walks the buttons; ENTER on a new type stores and applies it and reloads the views, on the
// type in use nothing; EXIT completes.
TEST(TransducerForm, ANewTypeIsStoredAtOnceAndTheSameTypeNot)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Dual is stored as the type in use, so ENTER on its button at opening changes nothing.
        StoreTransducer(TransducerAutomatic, TransducerDual);
        RecordingViewFactory factory;
        TransducerRef screen = OpenTransducer(harness, factory);
        // Discards the opening calls so the reload counts below cover only the presses.
        harness.TakeCalls();
        // ENTER on the button that opens focused, which is the dual one in use.
        Press(*screen, ScreenEventEnterPress);
        EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandReloadSettings), 0) << "the type in use";
        EXPECT_EQ(StoredAutomaticType(), TransducerDual);

        // Two DOWN presses from the opening focus reach the FirstOnly button, as the focus check
        // shows.
        Press(*screen, ScreenEventDownPress);
        Press(*screen, ScreenEventDownPress);
        EXPECT_EQ(screen->focus, T::FirstOnlySlot);
        EXPECT_EQ(StoredAutomaticType(), TransducerDual) << "moving the focus stores nothing";
        Press(*screen, ScreenEventEnterPress);
        // Going from dual to FirstOnly triggers two reloads, one from the screen and one from the
        // engine.
        EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandReloadSettings), 2)
            << "the screen's, and the engine's as its type in use changes from the dual one";
        EXPECT_EQ(StoredAutomaticType(), TransducerFirstOnly);
        EXPECT_EQ(screen->SelectedSlot(), T::FirstOnlySlot);
        // FirstOnly is now in use, so a second ENTER on it reloads nothing.
        Press(*screen, ScreenEventEnterPress);
        EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandReloadSettings), 0);

        Press(*screen, ScreenEventExitPress);
        // EXIT from the form gives only its own pop, with no reload, since ENTER already stored
        // the type.
        EXPECT_EQ(harness.TakeCalls(), std::vector<GroupManagerCall>{PopTransducer});
        EXPECT_EQ(StoredAutomaticType(), TransducerFirstOnly);
    }));
}

TEST(TransducerForm, AnyChoiceStoresWhenTheStoredTypeNamesNone)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // The engine's type in use stays the dual one, so only the screen reloads the views.
        StoreTransducer(TransducerAutomatic, 9);
        RecordingViewFactory factory;
        TransducerRef screen = OpenTransducer(harness, factory);
        harness.TakeCalls();
        // The opening focus stores dual here. The count is one because the engine's type in use
        // was dual already.
        Press(*screen, ScreenEventEnterPress);
        EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandReloadSettings), 1);
        EXPECT_EQ(StoredAutomaticType(), TransducerDual);
    }));
}

// --- Units of measure --------------------------------------------------------------------------

// Record 4 as stored, the three values no screen edits set apart from their defaults.
UnitsRecord StoredWorld(int32_t speed, int32_t temperature, int32_t depth)
{
    // Returns the record exactly as saved, so tests can compare it value by value with what the
    // screen writes.
    UnitsRecord units;
    units.values[UnitsSpeedDistance] = speed;
    units.values[1] = 7;
    units.values[2] = -3;
    units.values[UnitsTemperature] = temperature;
    units.values[UnitsDepth] = depth;
    units.values[5] = 12;
    // Saved at the same MailboxAddress(0, 0) that StoredUnits reads back.
    SaveUnitsRecord(MailboxAddress(0, 0), units);
    return units;
}

UnitsRecord StoredUnits()
{
    UnitsRecord units;
    // Reads from the address StoredWorld and StoreUnits save to, so it shows whatever the screen
    // last wrote there.
    LoadUnitsRecord(MailboxAddress(0, 0), units);
    return units;
}

// Copies every value into a vector so EXPECT_EQ compares the whole record and prints it on
// failure.
std::vector<int32_t> Values(const UnitsRecord& units) { return {std::begin(units.values), std::end(units.values)}; }

std::vector<int> SelectedButtons(const frmUnitsOfMeasure& screen)
{
    std::vector<int> selected;
    // Every slot below ButtonCount is taken to be a radio button; selected slots are collected in
    // slot order.
    for (int slot = 0; slot < U::ButtonCount; ++slot)
        if (dynamic_cast<RadioButton*>(screen.ControlAt(slot))->selected) selected.push_back(slot);
    return selected;
}

CountedRef<frmUnitsOfMeasure, DestroyScreen> OpenUnits(ScreenHarness& harness, int32_t language = LanguageEnglish)
{
    // The view key here is the one PopUnits expects on EXIT.
    auto screen = OpenScreen<frmUnitsOfMeasure>(harness, {ViewTypeSetting, ViewKeyMiddle, UnitsOfMeasureScreenId},
                                                language);
    // Discards the opening calls so each test sees only those its own presses cause.
    harness.TakeCalls();
    return screen;
}

TEST(UnitsOfMeasure, SelectsTheStoredUnitsAndStoresThemUnchangedOnExit)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Per the button table below, 1, 1, 2 selects Nautical, Celsius and Metres.
        const UnitsRecord stored = StoredWorld(1, 1, 2);
        auto screen = OpenUnits(harness);
        EXPECT_EQ(screen->size, Point(320, 184));
        EXPECT_EQ(screen->position, Point(0, 68));
        EXPECT_EQ(SelectedButtons(*screen), (std::vector<int>{U::NauticalSlot, U::MetresSlot, U::CelsiusSlot}));
        // Completing writes the record even when it is as stored: a record deleted since comes back.
        DataStorageDeleteRecord(UnitsRecordKey);
        Press(*screen, ScreenEventExitPress);
        // The pop comes first and then a reload with no arguments, in exactly this order.
        const std::vector<GroupManagerCall> expected = {PopUnits, {CommandReloadSettings, {}}};
        EXPECT_EQ(harness.TakeCalls(), expected);
        RecordStream stream;
        // DataStorageDone shows the deleted record was written again on EXIT.
        EXPECT_EQ(DataStorageReadRecord(UnitsRecordKey, 0, stream), DataStorageDone);
        EXPECT_EQ(Values(StoredUnits()), Values(stored));
    }));
}

// Each radio button gives its group's value; the other values are kept, and nothing is stored
// before the screen completes.
struct ChoiceCase {
    const char* name;
    int slot;
    int index;
    int32_t value;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class UnitsChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(UnitsChoice, StoresTheValueOfTheButtonAtCompletion)
{
    const ChoiceCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // Each value away from what the buttons of the case give.
        const int32_t other = c.value == 0 ? 1 : 0;
        const UnitsRecord stored = StoredWorld(other, other, other);
        auto screen = OpenUnits(harness);
        // Focus moves straight to the case's button, and ENTER selects it.
        FocusOn(*screen, c.slot);
        Press(*screen, ScreenEventEnterPress);
        EXPECT_EQ(Values(StoredUnits()), Values(stored)) << "nothing is stored while the screen is open";
        // A second ENTER on the same button keeps its value, as the expected record shows.
        Press(*screen, ScreenEventEnterPress);
        Press(*screen, ScreenEventExitPress);
        UnitsRecord expected = stored;
        // Only the value of the button's own group may differ from the stored record.
        expected.values[c.index] = c.value;
        EXPECT_EQ(Values(StoredUnits()), Values(expected));
        // Completion gives exactly one reload, however many ENTERs came before.
        EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandReloadSettings), 1);
    }));
}

// The value of each button is its position within its group: speed 0 to 2, temperature 0 to 1,
// depth 0 to 2.
INSTANTIATE_TEST_SUITE_P(Buttons, UnitsChoice,
                         testing::Values(ChoiceCase{"Statute", U::StatuteSlot, UnitsSpeedDistance, 0},
                                         ChoiceCase{"Nautical", U::NauticalSlot, UnitsSpeedDistance, 1},
                                         ChoiceCase{"Metric", U::MetricSlot, UnitsSpeedDistance, 2},
                                         ChoiceCase{"Fahrenheit", U::FahrenheitSlot, UnitsTemperature, 0},
                                         ChoiceCase{"Celsius", U::CelsiusSlot, UnitsTemperature, 1},
                                         ChoiceCase{"Feet", U::FeetSlot, UnitsDepth, 0},
                                         ChoiceCase{"Fathoms", U::FathomsSlot, UnitsDepth, 1},
                                         ChoiceCase{"Metres", U::MetresSlot, UnitsDepth, 2}),
                         CaseName());

// The arrows walk the two columns and the temperature row as the form lays them out.
TEST(UnitsOfMeasure, TheArrowsWalkTheColumns)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // All zeros selects Statute, Fahrenheit and Feet. The first DOWN landing on Nautical means
        // the walk begins at the top of the speed column.
        StoredWorld(0, 0, 0);
        auto screen = OpenUnits(harness);
        std::vector<int> visited;
        // The route goes down the speed column into the temperature row, across to Celsius, and up
        // into the depth column. It then goes left back to the speed column and right again,
        // ending one step up at Fathoms.
        for (int key : {ScreenEventDownPress, ScreenEventDownPress, ScreenEventDownPress, ScreenEventRightPress,
                        ScreenEventUpPress, ScreenEventLeftPress, ScreenEventRightPress, ScreenEventUpPress}) {
            Press(*screen, key);
            visited.push_back(screen->focus);
        }
        EXPECT_EQ(visited, (std::vector<int>{U::NauticalSlot, U::MetricSlot, U::FahrenheitSlot, U::CelsiusSlot,
                                             U::MetresSlot, U::MetricSlot, U::MetresSlot, U::FathomsSlot}));
        // No move along the route is refused with an error tone.
        EXPECT_EQ(harness.TakeTones(), 0);
    }));
}

TEST(TransducerUnitsScreens, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Automatic selection with dual stored, so the loop opens the form rather than the notice.
        StoreTransducer(TransducerAutomatic, TransducerDual);
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            RecordingViewFactory factory;
            TransducerRef transducer = OpenTransducer(harness, factory, language);
            // UnfittedCaptions lists the captions that do not fit, so an empty list passes.
            EXPECT_EQ(UnfittedCaptions(*transducer, T::Form, T::SlotCount), std::vector<std::string>{});
            auto units = OpenUnits(harness, language);
            EXPECT_EQ(UnfittedCaptions(*units, U::Form, U::SlotCount), std::vector<std::string>{});
            // Each units button must have help text in every language.
            for (int slot = 0; slot < U::ButtonCount; ++slot)
                EXPECT_GT(units->ControlAt(slot)->AsSelectable()->helpText.Length(), 0);
        }
        // The notice's title inside its bar, for the longest of the three messages.
        StoreTransducer(TransducerDual, TransducerDual);
        // A new factory each time, so OpenShown finds this language's notice.
        for (int language = 0; language < LanguageCount; ++language) {
            RecordingViewFactory factory;
            TransducerRef transducer = OpenTransducer(harness, factory, language);
            auto* dialog = OpenShown<ChoiceDialog>(factory);
            ASSERT_NE(dialog, nullptr);
            // The title's measured width in its own font may not exceed the dialog width less 7.
            EXPECT_LE(MeasureText(*FontByNumber(dialog->titleFont), dialog->title).x, dialog->size.x - 7)
                << "language " << language;
            // Drains this language's calls so they do not pile up across the loop.
            harness.TakeCalls();
        }
    }));
}

}  // namespace
