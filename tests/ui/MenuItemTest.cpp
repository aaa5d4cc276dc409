// Menu rows and their actions: the item lookup, what each item does (records, notified keys,
// GroupManager commands, menus), the keys of a row, the two questions, and Resize Window's split
// step and its check of the group. Each test boots its own kernel and runs as a script on the
// harness's task; the sonar settings sit in a fake behind the menu action links.
#include <cstdint>
#include <cstring>
#include <utility>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/KernelResult.h"
#include "runtime/FontPage.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorServer.h"
#include "services/SharedHandle.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceControls.h"
#include "ui/ChoiceDialog.h"
#include "ui/MenuActions.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuStack.h"
#include "ui/ResizeWindow.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/GroupManagerMessages.h"

namespace {

using Commands = std::vector<GroupManagerCall>;
using Keys = std::vector<int>;

// A call with command n and an empty payload, for the commands the harness records without
// arguments.
GroupManagerCall Command(int n) { return {n, {}}; }
// The pane selection for customising, started at the top-left corner.
const GroupManagerCall ChooseCustomPane{9, {0, 0}};
// Differs from PushMenu only in its last payload value, so the id alone tells a screen push from a
// menu push.
GroupManagerCall PushScreen(int id) { return {2, {1, ViewKeyMiddle, id}}; }
const GroupManagerCall PushMenu{2, {1, ViewKeyMiddle, 0}};
// Same payload as PushMenu, a different command; items that leave the menu before acting expect it
// first.
const GroupManagerCall PopMenu{4, {1, ViewKeyMiddle, 0}};
// A refresh of a row that was never registered: overlay handle {-1, 0, 0}, urgency 0.
const GroupManagerCall Refresh{22, {-1, 0, 0, 0}};
const GroupManagerCall Redraw{10, {0}};
// Expected alone when a greyed row is pressed; the Customize test checks it once per key however
// often the key repeats.
const GroupManagerCall Tone{12, {}};
// Expected after the items whose action changes sonar or system settings: Sonar Simulator, Depth
// Cursor, Auto Depth Range, Stop Chart and a confirmed Reset Options.
const GroupManagerCall ReloadSettings = Command(13);

// The sonar settings and the service calls as the links see them.
struct Fake {
    // The defaults are what InstallFake() starts from unless a test passes its own start. The
    // simulator is off with chart -1, so a set to chart 0 is visible.
    bool simulatorOn = false;
    int32_t simulatorChart = -1;
    bool simulatePosition = true;
    // The setter writes both entries while the getter reads only the first, so a test that checks
    // both proves the setter ran.
    bool autoSensitivity[2] = {true, true};
    bool autoRange = true;
    bool chartRunning = true;
    bool automaticFeatures = true;
    bool fishSymbols = true;
    bool fishDepths = true;
    // One entry per showDepthCursor call, holding the slot it was given.
    Keys cursorSlots;
    // The keys passed to notifyChange, in call order; the second argument is dropped.
    Keys notified;
    int distanceResets = 0;
    int generatorReloads = 0;
};
// The link lambdas capture nothing and reach the settings only through this global, so each case
// must call InstallFake to clear what earlier cases left.
Fake fake;

// Copies start into the global and installs links that read and write it. It must run before a row
// is opened, because opening reads the settings, as the tick of the Auto Depth Range box shows.
void InstallFake(const Fake& start = Fake())
{
    fake = start;
    MenuActionLinks links;
    links.notifyChange = [](int key, int) {
        fake.notified.push_back(key);
        // A notification always reports success to the row.
        return 0;
    };
    links.resetDistance = [] { ++fake.distanceResets; };
    links.reloadEventGenerator = [] { ++fake.generatorReloads; };
    links.getSimulatorOn = [] { return fake.simulatorOn; };
    links.setSimulator = [](bool on, int32_t chart, bool simulatePosition) {
        fake.simulatorOn = on;
        fake.simulatorChart = chart;
        fake.simulatePosition = simulatePosition;
    };
    links.getAutoSensitivity = [] { return fake.autoSensitivity[0]; };
    links.setAutoSensitivity = [](bool on) { fake.autoSensitivity[0] = fake.autoSensitivity[1] = on; };
    links.getRangeFlags = [](bool& autoRange, bool& chartRunning) {
        autoRange = fake.autoRange;
        chartRunning = fake.chartRunning;
    };
    links.setRangeFlags = [](bool autoRange, bool chartRunning) {
        fake.autoRange = autoRange;
        fake.chartRunning = chartRunning;
    };
    links.getFeatureFlags = [](bool& automatic, bool& fish, bool& depths) {
        automatic = fake.automaticFeatures;
        fish = fake.fishSymbols;
        depths = fake.fishDepths;
    };
    links.setFeatureFlags = [](bool automatic, bool fish, bool depths) {
        fake.automaticFeatures = automatic;
        fake.fishSymbols = fish;
        fake.fishDepths = depths;
    };
    // The mailbox address is ignored; only the slot is kept.
    links.showDepthCursor = [](const MailboxAddress&, int slot) { fake.cursorSlots.push_back(slot); };
    // The whole set of links is installed in one call, replacing the one installed before.
    SetMenuActionLinks(links);
}

using RowRef = CountedRef<MenuItemControl, DestroyScreen>;

// A row of item as the menu window places its first one, opened.
RowRef OpenRow(ScreenHarness& harness, int32_t item)
{
    // The key is the menu-row type with the item as id; position (3, 3) and size (234, 19) are
    // those of a menu window's first row.
    const ViewKey key{ViewTypeMenuRow, ViewKeyMiddle, item};
    // The factory gives null for an id without a record, so row can be empty; a non-null result is
    // taken to be a MenuItemControl.
    RowRef row = static_cast<MenuItemControl*>(CreateMenuItemControl(harness.Params(key, Point(3, 3), Point(234, 19))));
    // The open event is only sent to a row that exists; callers then assert the row.
    if (row) row->HandleEvent(ScreenEventOpen);
    return row;
}

// One menu open, as when a row acts inside a menu window; its push is taken.
void OpenOneMenu(ScreenHarness& harness)
{
    // Closing all first leaves exactly one menu on the stack whatever earlier cases left. The take
    // that follows drops the commands of both calls, so the expected commands begin at the press.
    MenuServerClient().CloseAll();
    MenuServerClient().ShowMenu(MenuMain);
    harness.TakeCalls();
}

// Writes the GroupManager singleton directly. The first count panes are marked customisable and
// panes past count are left as they were. A count of zero greys the Customize row.
void SetCustomisablePanes(int count)
{
    GroupManager& groupManager = GroupManager::Instance();
    groupManager.paneCount = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i) groupManager.panes[i].customisable = 1;
}

// A one-byte record under key, sub-key 0, used to fill the store before a reset.
void WriteByteRecord(int key, uint8_t value)
{
    RecordStream stream;
    stream.WriteByte(value);
    DataStorageWriteRecord(key, 0, stream);
}

// Any read result other than DataStorageDone counts as no record.
bool HasRecord(int key)
{
    RecordStream stream;
    return DataStorageReadRecord(key, 0, stream) == DataStorageDone;
}

// -1 when the record cannot be read, otherwise the first short in it.
int ShortRecord(int key)
{
    RecordStream stream;
    if (DataStorageReadRecord(key, 0, stream) != DataStorageDone) return -1;
    int16_t value = -1;
    stream.ReadShort(value);
    return value;
}

// The dialog the row pushed (command 3 with {1, 8, 2}), held by holder; null when none was
// pushed. Every other command sent meanwhile is dropped.
ChoiceDialog* TakeDialog(ScreenHarness& harness, SharedObjectRef& holder)
{
    ChoiceDialog* dialog = nullptr;
    MessageRef message;
    // Drains every queued message, so commands other than the dialog push are lost to later takes.
    // When several dialogs are pushed, the last one found is returned.
    while (harness.groupManager.Get(message) == KernelSuccess) {
        // Messages from other servers and commands other than a view push are skipped.
        if (message->type != ServerGroupManager || message->command != GroupManagerPushViewCommand) continue;
        const auto& push = static_cast<const GroupManagerPushViewMessage&>(*message);
        if (!(push.key == ChoiceDialogKey)) continue;
        // The holder keeps the dialog referenced after the loop, so the returned raw pointer stays
        // usable only as long as holder lives.
        HandleServerGetObject(holder, push.view.view);
        // Null when the pushed view is not a ChoiceDialog.
        dialog = dynamic_cast<ChoiceDialog*>(holder.Get());
    }
    return dialog;
}

std::string Plain(const TextString& text)
{
    std::string out;
    // Each cell's character is narrowed to char, which keeps only its low byte.
    for (int i = 0; i < text.Length(); ++i) out.push_back(static_cast<char>(CellCharacter(*text.CellAt(i))));
    return out;
}

}  // namespace

TEST(MenuItem, TheLookupKnowsExactlyTheTitledItems)
{
    // The ids include both ends of each titled run (0 to 12 and 1000 to 1020), so the lookup is
    // checked at its edges.
    for (int32_t id : {0, 1, 8, 11, 12, 1000, 1014, 1016, 1020})
        EXPECT_NE(FindMenuItemRecord(id), nullptr) << id;
    // Gaps inside the runs (9, 10, 13, 1015), ids just outside them and the int32 extremes must
    // all find nothing.
    for (int32_t id : {-1, 9, 10, 13, 999, 1015, 1021, 4000, INT32_MIN, INT32_MAX})
        EXPECT_EQ(FindMenuItemRecord(id), nullptr) << id;
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // The factory builds no row for an id without a record, so the menu window skips it.
        for (int32_t id : {9, 1015, 5000}) {
            Screen* none = CreateMenuItemControl(harness.Params(ViewKey{ViewTypeMenuRow, ViewKeyMiddle, id}));
            EXPECT_EQ(none, nullptr) << id;
        }
    }));
}

TEST(MenuItem, EveryItemHasItsTitleAndATextInEachLanguage)
{
    const std::pair<int32_t, const char*> titles[] = {
        {0, "Help"}, {1, "Software Information"}, {2, "Screen"}, {3, "Sounds"}, {4, "Reset Options"},
        {5, "System Setup"}, {6, "Popup Help"}, {7, "Customize"}, {8, "Set Language"}, {11, "Overlay Data"},
        {12, "Resize Window"}, {1000, "Sonar Simulator"}, {1001, "Set Keel Offset"},
        {1002, "Calibrate Water Speed"}, {1003, "Reset Water Distance"}, {1004, "Sonar Features"},
        {1005, "Chart Data Shown"}, {1006, "Depth Cursor"}, {1007, "Sensitivity"}, {1008, "Auto Sensitivity"},
        {1009, "Shadeband"}, {1010, "Depth Range"}, {1011, "Auto Depth Range"}, {1012, "Upper And Lower Limits"},
        {1013, "Stop Chart"}, {1014, "Chart Speed"}, {1016, "Units of Measure"}, {1017, "Sonar Alarms"},
        {1018, "Transducer Type"}, {1019, "Sonar Setup"}, {1020, "Ping Speed"},
    };
    for (const auto& [id, title] : titles) {
        const MenuItemRecord* record = FindMenuItemRecord(id);
        ASSERT_NE(record, nullptr) << id;
        // Only the English title is compared word for word; every other language is only required
        // to be present and non-empty.
        EXPECT_STREQ(record->title->Text(LanguageEnglish), title) << id;
        ASSERT_NE(record->help, nullptr) << id;
        // Both the title and the help group must have a non-null, non-empty text at every language
        // index from 0 to LanguageCount - 1.
        for (const TextGroup* group : {record->title, record->help}) {
            for (int language = 0; language < LanguageCount; ++language) {
                ASSERT_NE(group->texts[language], nullptr) << id << " language " << language;
                EXPECT_GT(std::strlen(group->texts[language]), 0u) << id << " language " << language;
            }
        }
    }
}

TEST(MenuItem, EachItemDoesWhatItsRowSays)
{
    // One item's press: the commands it sends, the keys it notifies, and an optional check of
    // state run afterwards.
    struct Case {
        int32_t item;
        Commands commands;
        Keys notified;
        std::function<void()> check;
    };
    // Every item that acts ends its commands with Refresh; Help (0) sends nothing and notifies
    // nothing.
    const std::vector<Case> cases = {
        {0, {}, {}, nullptr},
        {2, {PushScreen(4), Refresh}, {}, nullptr},
        {3, {PushScreen(5), Refresh}, {}, nullptr},
        {5, {PushMenu, Refresh}, {}, [] { EXPECT_EQ(MenuStack::GetTop(), 2); }},
        {6, {Command(16), Refresh}, {PopupHelpRecordKey}, [] {
             // Preset to 1, so the check fails unless the load writes 0, meaning the press
             // switched popup help off.
             uint8_t on = 1;
             LoadPopupHelpSetting(on);
             EXPECT_EQ(on, 0);
         }},
        {7, {PopMenu, ChooseCustomPane, Refresh}, {}, nullptr},
        {8, {PushScreen(11), Refresh}, {}, nullptr},
        {11, {PushScreen(21), Refresh}, {}, nullptr},
        {12, {PopMenu, Refresh}, {}, [] { EXPECT_EQ(ResizeWindowMode, 1); }},
        {1000, {ReloadSettings, Refresh}, {}, [] {
             // From the fake's defaults (off, chart -1, position simulated), the press turns the
             // simulator on with chart 0 and without position simulation.
             EXPECT_TRUE(fake.simulatorOn);
             EXPECT_EQ(fake.simulatorChart, 0);
             EXPECT_FALSE(fake.simulatePosition);
         }},
        {1001, {PopMenu, PushScreen(1008), Refresh}, {}, nullptr},
        {1002, {PopMenu, PushScreen(1009), Refresh}, {}, nullptr},
        {1003, {PopMenu, Refresh}, {}, [] { EXPECT_EQ(fake.distanceResets, 1); }},
        {1004, {PushScreen(1001), Refresh}, {}, nullptr},
        {1005, {PushScreen(1002), Refresh}, {}, nullptr},
        {1006, {ReloadSettings, PopMenu, Refresh}, {}, [] { EXPECT_EQ(fake.cursorSlots, Keys{1}); }},
        {1007, {PopMenu, PushScreen(1003), Refresh}, {}, nullptr},
        {1008, {Redraw, Refresh}, {6, 71}, [] {
             EXPECT_FALSE(fake.autoSensitivity[0]);
             EXPECT_FALSE(fake.autoSensitivity[1]);
         }},
        {1009, {PopMenu, PushScreen(1004), Refresh}, {}, nullptr},
        {1010, {PopMenu, PushScreen(1005), Refresh}, {}, nullptr},
        // Automatic range off takes the fish symbols and depths with it.
        {1011, {ReloadSettings, Refresh}, {5, 7}, [] {
             EXPECT_FALSE(fake.autoRange);
             EXPECT_FALSE(fake.fishSymbols);
             EXPECT_FALSE(fake.fishDepths);
             EXPECT_TRUE(fake.automaticFeatures);
         }},
        {1012, {PushScreen(1007), Refresh}, {}, nullptr},
        {1013, {ReloadSettings, Refresh}, {7}, [] {
             EXPECT_FALSE(fake.chartRunning);
             EXPECT_TRUE(fake.autoRange);
         }},
        {1014, {PopMenu, PushScreen(1006), Refresh}, {}, nullptr},
        {1016, {PushScreen(1000), Refresh}, {}, nullptr},
        {1017, {PushScreen(1010), Refresh}, {}, nullptr},
        {1018, {PushScreen(1016), Refresh}, {}, nullptr},
        {1019, {PushMenu, Refresh}, {}, [] { EXPECT_EQ(MenuStack::GetTop(), 6); }},
        {1020, {PopMenu, PushScreen(1018), Refresh}, {}, nullptr},
    };
    ASSERT_TRUE(RunScreenScript([&cases](ScreenHarness& harness) {
        // One customisable pane keeps Customize (7) enabled, so it chooses a pane instead of
        // sounding a tone.
        SetCustomisablePanes(1);
        for (const Case& c : cases) {
            SCOPED_TRACE("item " + std::to_string(c.item));
            // Each case starts from an empty store, fresh settings and resize mode 0, so no
            // earlier case leaks into it.
            DataStorageReset();
            InstallFake();
            ResizeWindowMode = 0;
            {
                EventGeneratorServer& generator = EventGeneratorServer::Instance();
                // The chart slot is set under the generator's mutex; Depth Cursor (1006) is then
                // expected to show its cursor at slot 1.
                MutexGuard guard(generator.mutex);
                generator.chartSlot = 1;
            }
            // The row is opened before the menu, so the take inside OpenOneMenu also drops
            // whatever opening the row sent.
            RowRef row = OpenRow(harness, c.item);
            ASSERT_TRUE(row);
            OpenOneMenu(harness);
            Press(*row, ScreenEventEnterPress);
            EXPECT_EQ(harness.TakeCalls(), c.commands);
            EXPECT_EQ(fake.notified, c.notified);
            if (c.check) c.check();
        }
        // No menu is left open when the script ends.
        MenuServerClient().CloseAll();
    }));
}

TEST(MenuItem, AutoDepthRangeOnSwitchesTheAutomaticChartFeaturesOnOnlyWhenOff)
{
    struct Case {
        bool automaticFeatures;
        Keys notified;
    };
    // With the automatic features already on, the press notifies 7 only; with them off it notifies
    // 5 as well.
    const Case cases[] = {{false, {5, 7}}, {true, {7}}};
    ASSERT_TRUE(RunScreenScript([&cases](ScreenHarness& harness) {
        for (const Case& c : cases) {
            Fake start;
            start.autoRange = false;
            start.fishSymbols = false;
            start.fishDepths = false;
            start.automaticFeatures = c.automaticFeatures;
            InstallFake(start);
            RowRef row = OpenRow(harness, 1011);
            ASSERT_TRUE(row);
            // The box is read at open; it starts unticked because the fake starts with automatic
            // range off.
            auto* box = static_cast<CheckBox*>(row->checkBox.Get());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->ticked, 0);
            Press(*row, ScreenEventEnterPress);
            EXPECT_TRUE(fake.autoRange);
            EXPECT_TRUE(fake.automaticFeatures);
            // Switching automatic range on leaves fish symbols off; only the automatic features
            // are switched on.
            EXPECT_FALSE(fake.fishSymbols);
            EXPECT_EQ(fake.notified, c.notified);
            EXPECT_EQ(box->ticked, 1);
            // Drops this case's commands so the next case starts with an empty record.
            harness.TakeCalls();
        }
    }));
}

TEST(MenuItem, RowsActOnLeftAndEnterPressesAndOnTheRightRelease)
{
    struct Step {
        int event;
        bool acts;
    };
    // LEFT and ENTER act on their press, RIGHT acts on its release; every other event must send
    // nothing.
    const Step steps[] = {
        {ScreenEventLeftPress, true},   {ScreenEventLeftRelease, false}, {ScreenEventRightPress, false},
        {ScreenEventRightRelease, true}, {ScreenEventEnterPress, true},  {ScreenEventEnterRelease, false},
    };
    ASSERT_TRUE(RunScreenScript([&steps](ScreenHarness& harness) {
        InstallFake();
        RowRef row = OpenRow(harness, 2);
        ASSERT_TRUE(row);
        // Drops what opening sent, so each step's take holds only that event's commands.
        harness.TakeCalls();
        for (const Step& step : steps) {
            row->HandleEvent(step.event);
            // An acting Screen row pushes screen 4 and refreshes, as in the table of items.
            const Commands expected = step.acts ? Commands{PushScreen(4), Refresh} : Commands{};
            EXPECT_EQ(harness.TakeCalls(), expected) << "event " << step.event;
        }
    }));
}

TEST(MenuItem, CustomizeIsGreyedAndRefusedWithoutACustomisablePane)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallFake();
        SetCustomisablePanes(0);
        RowRef row = OpenRow(harness, 7);
        ASSERT_TRUE(row);
        // Zero customisable panes grey the row as soon as it is opened.
        EXPECT_EQ(row->disabled, 1);
        OpenOneMenu(harness);
        // A tone at each press (LEFT's and ENTER's press, RIGHT's release), once however often
        // the key repeats, and nothing else.
        for (int press : {ScreenEventEnterPress, ScreenEventLeftPress}) {
            row->HandleEvent(press);
            row->HandleEvent(press);
            // press + 1 is taken to be the matching release event.
            row->HandleEvent(press + 1);
            EXPECT_EQ(harness.TakeCalls(), Commands{Tone}) << press;
        }
        row->HandleEvent(ScreenEventRightRelease);
        row->HandleEvent(ScreenEventRightRelease);
        EXPECT_EQ(harness.TakeCalls(), Commands{Tone});
        // A depth of 1 means no press popped the open menu.
        EXPECT_EQ(MenuStack::Depth(), 1);
        // A pane that becomes customisable enables the row at the next refresh.
        SetCustomisablePanes(1);
        row->HandleEvent(ScreenEventRefresh);
        EXPECT_EQ(row->disabled, 0);
        Press(*row, ScreenEventEnterPress);
        EXPECT_EQ(harness.TakeCalls(), (Commands{PopMenu, ChooseCustomPane, Refresh}));
        // The count is set back to zero before the script ends.
        SetCustomisablePanes(0);
    }));
}

TEST(MenuItem, ResetOptionsAsksAndOnlyYesResets)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Answers 2 and 0 must both keep all hundred records; only 1 (Yes) resets, and it is tried
        // last.
        for (int answer : {2, 0, 1}) {
            SCOPED_TRACE("answer " + std::to_string(answer));
            InstallFake();
            DataStorageReset();
            // Filling keys 0 to 99 makes a reset show up as missing records.
            for (int key = 0; key < 100; ++key) WriteByteRecord(key, 5);
            RowRef row = OpenRow(harness, 4);
            ASSERT_TRUE(row);
            OpenOneMenu(harness);
            Press(*row, ScreenEventEnterPress);
            SharedObjectRef holder;
            ChoiceDialog* dialog = TakeDialog(harness, holder);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(Plain(dialog->title), "Warning");
            EXPECT_EQ(Plain(dialog->message), "Reset all the options?");
            EXPECT_EQ(dialog->imageId, ChoiceImageQuestion);
            EXPECT_EQ(dialog->ButtonCount(), 2);
            EXPECT_EQ(Plain(dialog->captions[0]), "Yes");
            EXPECT_EQ(Plain(dialog->captions[1]), "No");

            // The answer is given to the row directly, without pressing the dialog's buttons.
            row->NotifyDialogResult(answer);
            if (answer != 1) {
                // A refusal sends nothing, erases nothing and does not reload the event generator.
                EXPECT_EQ(harness.TakeCalls(), Commands{});
                for (int key = 0; key < 100; ++key) EXPECT_TRUE(HasRecord(key)) << key;
                EXPECT_EQ(fake.generatorReloads, 0);
                continue;
            }
            EXPECT_EQ(harness.TakeCalls(), (Commands{PopMenu, GroupManagerCall{19, {LanguageEnglish}}, ReloadSettings}));
            EXPECT_EQ(fake.generatorReloads, 1);
            for (int key = 0; key < 100; ++key) {
                // The keys a reset keeps; every other key below 100 must be erased.
                const bool kept = key == 0 || key == 25 || (key >= 33 && key <= 36) || key == 85 || key == 86 ||
                                  key >= 90;
                // The restart writes the language back, as English.
                if (key == LanguageRecordKey) continue;
                EXPECT_EQ(HasRecord(key), kept) << key;
            }
            EXPECT_EQ(ShortRecord(LanguageRecordKey), 0);
        }
        MenuServerClient().CloseAll();
    }));
}

TEST(MenuItem, SoftwareInformationShowsTheProductAndItsVersion)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallFake();
        RowRef row = OpenRow(harness, 1);
        ASSERT_TRUE(row);
        Press(*row, ScreenEventEnterPress);
        SharedObjectRef holder;
        ChoiceDialog* dialog = TakeDialog(harness, holder);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Plain(dialog->title), "Software Information");
        EXPECT_EQ(Plain(dialog->message), "Tarnwell T7\nVersion 1.1.0\nBuild: PC-Win32");
        EXPECT_EQ(dialog->imageId, ChoiceImageInformation);
        // No buttons, so cancel is the only way to close the dialog.
        EXPECT_EQ(dialog->ButtonCount(), 0);
        EXPECT_EQ(dialog->cancelAllowed, 1);
    }));
}

TEST(MenuItem, RowsSwitchResizeWindowModeOff)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallFake();
        RowRef resize = OpenRow(harness, 12);
        ASSERT_TRUE(resize);
        Press(*resize, ScreenEventEnterPress);
        // Pressing Resize Window switches the mode on.
        EXPECT_EQ(ResizeWindowMode, 1);
        RowRef another = OpenRow(harness, 2);
        // Merely opening another row switches the mode back off, before any press.
        EXPECT_EQ(ResizeWindowMode, 0);
        harness.TakeCalls();
    }));
}

namespace {

// One pane as the store keeps it for a group: key, position, size and flags.
struct PaneLayout {
    ViewKey key;
    Point position;
    Point size;
    int16_t flags;
};

// Every split test stores its group under mode 3, group 4.
constexpr int LayoutMode = 3;
constexpr int LayoutGroup = 4;

// Empties the store, then adds the panes in vector order, sets the focus, names the group "Split"
// with tag 7, and makes the group current so ResizeWindowSplit acts on it.
void StoreGroup(const std::vector<PaneLayout>& panes, int16_t focused)
{
    DataStorageReset();
    for (const PaneLayout& pane : panes) {
        int16_t index = 0;
        // The index the store assigns is not used.
        DataStorageAddPane(LayoutMode, LayoutGroup, pane.key, pane.position, pane.size, pane.flags, index);
    }
    DataStorageSetFocusedPane(LayoutMode, LayoutGroup, focused);
    DataStorageSetGroupName(LayoutMode, LayoutGroup, TextString::FromCString("Split"), 7);
    DataStorageSetCurrentMode(LayoutMode);
    DataStorageSetCurrentGroup(LayoutMode, LayoutGroup);
}

// Reads the panes back in stored order; a missing group yields an empty vector.
std::vector<PaneLayout> StoredPanes()
{
    std::vector<PaneLayout> panes;
    int16_t count = 0;
    DataStorageGetPaneCount(LayoutMode, LayoutGroup, count);
    for (int n = 0; n < count; ++n) {
        PaneLayout pane{};
        DataStorageGetPane(LayoutMode, LayoutGroup, n, pane.key, pane.position, pane.size, pane.flags);
        panes.push_back(pane);
    }
    return panes;
}

// Compares every stored field, so a change of flags also counts as a change of layout.
bool operator==(const PaneLayout& a, const PaneLayout& b)
{
    return a.key == b.key && a.position == b.position && a.size == b.size && a.flags == b.flags;
}

constexpr ViewKey ChartKey{ViewTypeView, ViewKeyMiddle, 1001};
constexpr ViewKey DigitalKey{ViewTypeView, ViewKeyMiddle, 2000};

}  // namespace

TEST(MenuItem, TheSplitMovesInFivesUpToTheMinimumAndKeepsTheGroup)
{
    struct Case {
        int split;
        int delta;
        int moved;
    };
    // The right pane is stored first, so the order kept is not the left-to-right one.
    const Case cases[] = {{85, -5, 80}, {235, 5, 240}};
    ASSERT_TRUE(RunScreenScript([&cases](ScreenHarness& harness) {
        const MailboxAddress owner(0, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE("split " + std::to_string(c.split));
            // The right pane (x = split, width 320 - split, flags 2) comes before the left one
            // (width split, flags 1). For split 85 that is the digital pane at x 85, width 235,
            // then the chart, width 85.
            const auto pair = [](int split) {
                const auto x = static_cast<int16_t>(split);
                return std::vector<PaneLayout>{{DigitalKey, Point(x, 0), Point(static_cast<int16_t>(320 - x), 320), 2},
                                               {ChartKey, Point(0, 0), Point(x, 320), 1}};
            };
            // The focused index 1 is the chart, the second pane stored.
            StoreGroup(pair(c.split), 1);
            // True means the split moved; the minimum pane width is 80.
            EXPECT_TRUE(ResizeWindowSplit(owner, c.delta, 80));
            // One group command carrying the mode and group, and nothing else.
            EXPECT_EQ(harness.TakeCalls(), (Commands{{1, {LayoutMode, LayoutGroup}}}));
            EXPECT_TRUE(StoredPanes() == pair(c.moved));
            // The rewrite keeps the focus, the group name and its tag.
            int16_t focused = -1;
            DataStorageGetFocusedPane(LayoutMode, LayoutGroup, focused);
            EXPECT_EQ(focused, 1);
            TextString name;
            int16_t tag = 0;
            DataStorageGetGroupName(LayoutMode, LayoutGroup, name, tag);
            EXPECT_EQ(Plain(name), "Split");
            EXPECT_EQ(tag, 7);

            // At the minimum a further step in the same direction is refused: it returns false,
            // sends nothing, and leaves the layout as it was.
            EXPECT_FALSE(ResizeWindowSplit(owner, c.delta, 80));
            EXPECT_EQ(harness.TakeCalls(), Commands{});
            EXPECT_TRUE(StoredPanes() == pair(c.moved));
            // The other way it still moves.
            EXPECT_TRUE(ResizeWindowSplit(owner, -c.delta, 80));
            EXPECT_TRUE(StoredPanes() == pair(c.split));
            harness.TakeCalls();
        }
    }));
}

TEST(MenuItem, OnlyTwoPanesSideBySideFromTheOriginSplit)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const MailboxAddress owner(0, 0);
        // Three panes are refused because a split needs exactly two.
        const std::vector<PaneLayout> three = {{ChartKey, Point(0, 0), Point(100, 320), 0},
                                             {DigitalKey, Point(100, 0), Point(100, 320), 0},
                                             {DigitalKey, Point(200, 0), Point(120, 320), 0}};
        // Both panes start at y = 10 rather than at the origin.
        const std::vector<PaneLayout> offOrigin = {{ChartKey, Point(0, 10), Point(160, 310), 0},
                                                 {DigitalKey, Point(160, 10), Point(160, 310), 0}};
        const std::vector<PaneLayout> two = {{ChartKey, Point(0, 0), Point(160, 320), 0},
                                           {DigitalKey, Point(160, 0), Point(160, 320), 0}};
        // One pane above the other, not side by side.
        const std::vector<PaneLayout> stacked = {{ChartKey, Point(0, 0), Point(160, 160), 0},
                                               {DigitalKey, Point(0, 160), Point(160, 160), 0}};
        for (const auto* layout : {&three, &offOrigin, &stacked}) {
            StoreGroup(*layout, 0);
            EXPECT_FALSE(ResizeWindowSplit(owner, -5, 80));
            EXPECT_FALSE(ResizeWindowSplit(owner, 5, 80));
            EXPECT_TRUE(StoredPanes() == *layout);
            // GroupHasTwoWindows is false only for the three-pane layout; the off-origin and
            // stacked pairs still count.
            EXPECT_EQ(GroupHasTwoWindows(Point(100, 320), owner), layout != &three);
        }
        StoreGroup(two, 0);
        // A step of 0 is refused even for a valid pair.
        EXPECT_FALSE(ResizeWindowSplit(owner, 0, 80));
        EXPECT_TRUE(GroupHasTwoWindows(Point(160, 320), owner));
        // With the same pair, the answer depends on the size passed: true for (160, 320), false
        // for (320, 320).
        EXPECT_FALSE(GroupHasTwoWindows(Point(320, 320), owner));
        DataStorageReset();
        // An empty store has no group, so the answer is false and no split is made.
        EXPECT_FALSE(GroupHasTwoWindows(Point(160, 320), owner));
        EXPECT_FALSE(ResizeWindowSplit(owner, -5, 80));
        // None of the refused calls in this test sent a command.
        EXPECT_EQ(harness.TakeCalls(), Commands{});
    }));
}
