// The sonar application: the default layout and the start once DataStorage, Graphics and the
// GroupManager are ready; the installation over stored layouts (kept, rebuilt, in the current
// language); the pane factory's table, its registration and its refusal; the views painting
// through DispatchEvent; the images of icon set 0; record 79; the neighbour duties; the texts.
// Each test boots its own kernel and runs as a script on its first task, with a fresh DataStorage
// and a recording mailbox registered as the GroupManager (server 11).
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "runtime/ArenaHeap.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "sonar/BlankView.h"
#include "sonar/ChoiceDialogImages.h"
#include "sonar/DepthView.h"
#include "sonar/DigitalReadoutView.h"
#include "sonar/FlasherView.h"
#include "sonar/SonarApplication.h"
#include "sonar/SonarChartView.h"
#include "sonar/SonarDefaultLayout.h"
#include "sonar/frmOverlayDataShown.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/runtime/HeapExhaustion.h"
#include "ui/AlarmPopup.h"
#include "ui/ControlGlyphs.h"
#include "ui/KeyServer.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuStack.h"
#include "ui/MenuWindow.h"
#include "ui/ModeList.h"
#include "ui/ModeWindow.h"
#include "ui/Screen.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/GroupManagerMessages.h"
#include "windowing/StandardColours.h"

namespace {

using Lines = std::vector<std::string>;

// The script and its completion flag are globals because BootKernel takes a plain task function.
// The flag is atomic because the test thread polls it while the kernel task sets it.
std::function<void()> pendingScript;
std::atomic<bool> scriptDone{false};

// Runs as the kernel's first task. It runs the script, sets the flag, then waits forever, so the
// task never returns.
void ScriptTask()
{
    pendingScript();
    scriptDone = true;
    WaitForever();
}

// Hands the script to ScriptTask, boots the kernel, and returns what WaitUntil gives for the flag;
// every test asserts that result.
bool RunScript(const std::function<void()>& script)
{
    pendingScript = script;
    BootKernel(ScriptTask);
    return WaitUntil([] { return scriptDone.load(); });
}

// A fresh store and a recording mailbox registered as the GroupManager.
Mailbox* FreshStoreAndGroupManager()
{
    // Gives each test or case a new store. The recording mailbox is returned so the caller can
    // take what was sent to the GroupManager.
    DataStorageReset();
    Mailbox* groupManager = new Mailbox;
    ComponentRegistry::Register(ServerGroupManager, RegistrationPriority, groupManager->Address(), RegistrationInfo());
    return groupManager;
}

// The commands that reached the GroupManager since the last take.
std::vector<int> TakeCommands(Mailbox& groupManager)
{
    // Takes messages until Get reports anything but KernelSuccess. One call empties the mailbox,
    // so a later call sees only newer commands.
    std::vector<int> commands;
    MessageRef message;
    while (groupManager.Get(message) == KernelSuccess) commands.push_back(message->command);
    return commands;
}

// "?" marks a text that ToCString could not convert, which it reports with a negative result.
std::string Text(const TextString& text)
{
    CharArrayRef bytes;
    return text.ToCString(bytes) >= 0 ? std::string(bytes.Get()) : std::string("?");
}

// Uses the same "type middle id" order as the pane lines of StoredLayout.
std::string Key(const ViewKey& key)
{
    return std::to_string(key.type) + " " + std::to_string(key.middle) + " " + std::to_string(key.id);
}

// The stored layout, one line for the current mode, each mode, group and pane.
Lines StoredLayout()
{
    // Lists the whole store as lines: the current mode, then each mode by index with its name, tag
    // and current group, then each group with its name and tag, then each pane with its key,
    // position, size and flags. Comparing these lists shows a whole layout in one failure message.
    Lines lines;
    int current = -1;
    // With no current mode stored, the list starts "no current mode"; a fresh store gives only
    // that line.
    lines.push_back(DataStorageGetCurrentMode(current) == DataStorageDone ? "current mode " + std::to_string(current)
                                                                          : "no current mode");
    int16_t modes = 0;
    DataStorageGetModeCount(modes);
    for (int m = 0; m < modes; ++m) {
        int mode = 0;
        DataStorageGetModeAt(m, mode);
        TextString name;
        int16_t tag = 0;
        DataStorageGetModeName(mode, name, tag);
        int currentGroup = -1;
        const bool hasCurrent = DataStorageGetCurrentGroup(mode, currentGroup) == DataStorageDone;
        lines.push_back("mode " + std::to_string(mode) + " \"" + Text(name) + "\" tag " + std::to_string(tag) +
                        " current group " + (hasCurrent ? std::to_string(currentGroup) : "none"));
        int16_t groups = 0;
        DataStorageGetGroupCount(mode, groups);
        for (int g = 0; g < groups; ++g) {
            int group = 0;
            DataStorageGetGroupAt(mode, g, group);
            DataStorageGetGroupName(mode, group, name, tag);
            lines.push_back("  group " + std::to_string(group) + " \"" + Text(name) + "\" tag " + std::to_string(tag));
            int16_t panes = 0;
            DataStorageGetPaneCount(mode, group, panes);
            for (int n = 0; n < panes; ++n) {
                ViewKey key;
                Point position, size;
                int16_t flags = 0;
                DataStorageGetPane(mode, group, n, key, position, size, flags);
                lines.push_back("    " + Key(key) + " at " + std::to_string(position.x) + "," +
                                std::to_string(position.y) + " size " + std::to_string(size.x) + "x" +
                                std::to_string(size.y) + " flags " + std::to_string(flags));
            }
        }
    }
    return lines;
}

// Menu rows are stored with type 4 and middle 8, at 0,0 with size 0x0, one line per item id.
Lines MenuRows(const std::vector<int>& items)
{
    Lines lines;
    for (int item : items) lines.push_back("    4 8 " + std::to_string(item) + " at 0,0 size 0x0 flags 0");
    return lines;
}

// Joins the parts in the order given.
Lines Concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The default layout as a fresh settings file holds it. The unnamed modes and groups keep the
// store's defaults (tag -1, no current group).
const Lines DefaultLayout = Concat({
    {"current mode 3", "mode 0 \"\" tag -1 current group none", "  group 1 \"\" tag -1"},
    MenuRows({2, 3, 1017, 1016, 1001, 1002, 1003, 1000, 4, 6, 8, 1}),
    {"  group 6 \"\" tag -1"},
    MenuRows({1001, 1002, 1003, 1000}),
    {
        "mode 3 \"Sonar\" tag 10 current group 0",
        "  group 0 \"Full Sonar Chart\" tag 10",
        "    0 8 1001 at 0,0 size 320x320 flags 0",
        "  group 1 \"Split Zoom Sonar Chart\" tag 20",
        "    0 8 1003 at 0,0 size 320x320 flags 0",
        "  group 3 \"Digital Data\" tag 40",
        "    0 8 1005 at 0,0 size 90x92 flags 0",
        "    0 8 2001 at 0,92 size 90x46 flags 0",
        "    0 8 2002 at 0,138 size 90x46 flags 0",
        "    0 8 2003 at 0,184 size 90x46 flags 0",
        "    0 8 2004 at 0,230 size 90x45 flags 0",
        "    0 8 2006 at 0,275 size 90x45 flags 0",
        "    0 8 1000 at 90,0 size 230x320 flags 0",
        "mode 6 \"\" tag -1 current group none",
        "  group 0 \"\" tag -1",
        "    0 8 1 at 0,0 size 320x320 flags 0",
        "mode 7 \"\" tag -1 current group none",
        "  group 0 \"\" tag -1",
        "    0 8 2 at 0,0 size 320x320 flags 0",
    },
});

// The lines of one mode (its own line and everything under it) in a layout.
Lines ModeLines(const Lines& layout, int mode)
{
    // A mode's block runs from its "mode N " line up to the next line starting "mode ". The
    // trailing space keeps mode 3 from matching mode 30, and a mode that is absent gives an empty
    // list.
    const std::string head = "mode " + std::to_string(mode) + " ";
    const auto startsMode = [&](const std::string& line) { return line.rfind(head, 0) == 0; };
    auto first = std::find_if(layout.begin(), layout.end(), startsMode);
    if (first == layout.end()) return {};
    auto last = std::find_if(first + 1, layout.end(), [](const std::string& l) { return l.rfind("mode ", 0) == 0; });
    return Lines(first, last);
}

// Adds a pane at 0,0 with middle 8 and flags 0, sized 320 × 320 unless a size is given. The index
// the store assigns is not used.
void AddPane(int mode, int group, int32_t type, int32_t id, Point size = Point(320, 320))
{
    int16_t index = 0;
    DataStorageAddPane(mode, group, ViewKey{type, 8, id}, Point(0, 0), size, 0, index);
}

// Reports server serverId as registered, with a placeholder address.
void Ready(SonarApplication& application, int serverId)
{
    application.ApplicationServerReady(serverId, MailboxAddress(1, 0), RegistrationInfo());
}

// A record of one short under LanguageRecordKey sets the language the installation names the
// layout in.
void StoreLanguage(int16_t language)
{
    RecordStream stream;
    stream.WriteShort(language);
    DataStorageWriteRecord(LanguageRecordKey, 0, stream);
}

// The display's level before anything paints: no standard colour draws it.
constexpr uint8_t Untouched = 5;

// A 320 x 320 display canvas in the standard colours.
SharedHandle MakeDisplay()
{
    SharedHandle display;
    GraphicsCreateSurface(Point(320, 320), 0, CanvasMemoryHost, display);
    // The Surface is used only to apply the standard colours to the new display.
    SurfaceRef surface = new Surface;
    surface->Attach(display);
    ApplyStandardColours(*surface);
    CanvasRef canvas = CanvasOfHandle(display);
    // Filling with Untouched means any pixel at another level was drawn by a view.
    if (canvas) canvas->FillRectWithLevel(0, 0, 319, 319, Untouched);
    return display;
}

// Gives nullptr when the handle holds no Screen.
Screen* ScreenOf(const ViewRecord& view) { return dynamic_cast<Screen*>(view.view.Object()); }

// A pane of key over the whole of display.
int CreateFull(SonarApplication& application, const ViewKey& key, const SharedHandle& display, ViewRecord& view,
               int32_t language = 0)
{
    // The pane bytes the factory fills are discarded, and the language defaults to 0.
    PaneBytes bytes;
    return application.CreatePane(key, display, Point(0, 0), Point(320, 320), language, bytes, view);
}

bool IsChartView(Screen* screen) { return dynamic_cast<SonarChartView*>(screen) != nullptr; }

// The class the factory builds for key: the chart, depth, readout, flasher and blank views, the
// alarm pop-up, the menu and mode windows, the overlay data list and the menu rows.
bool IsBuiltClass(const ViewKey& key, Screen* screen)
{
    // Any key without a branch gives false. A key the table builds but this list leaves out
    // therefore fails the factory test instead of passing.
    if (key.type == 0 && key.id >= 1000 && key.id <= 1004) return IsChartView(screen);
    if (key.type == 0 && key.id == 0) return dynamic_cast<BlankView*>(screen) != nullptr;
    if (key.type == 0 && key.id == 1005) return dynamic_cast<DepthView*>(screen) != nullptr;
    if (key.type == 0 && (key.id == 1006 || key.id == 1007)) return dynamic_cast<FlasherView*>(screen) != nullptr;
    if (key.type == 0 && key.id >= 2000 && key.id <= 2006) return dynamic_cast<DigitalReadoutView*>(screen) != nullptr;
    if (key.type == 2) return dynamic_cast<AlarmPopup*>(screen) != nullptr;
    if (key.type == 1 && key.id == 0) return dynamic_cast<MenuWindow*>(screen) != nullptr;
    if (key.type == 1 && key.id == 1) return dynamic_cast<ModeWindow*>(screen) != nullptr;
    if (key.type == 1 && key.id == 21) return dynamic_cast<frmOverlayDataShown*>(screen) != nullptr;
    if (key.type == 4) return dynamic_cast<MenuItemControl*>(screen) != nullptr;
    return false;
}

}  // namespace

TEST(SonarApplication, FreshSettingsGetTheDefaultLayoutAndOneStartOnceAllThreeServersAreReady)
{
    ASSERT_TRUE(RunScript([] {
        // Only the primary object watches the servers.
        Mailbox* watched = FreshStoreAndGroupManager();
        // An object built with false does not react to readiness. With servers 6, 10 and 11 all
        // ready, the store stays empty, nothing reaches the GroupManager and no icons are stored.
        SonarApplication second(false);
        for (int id : {6, 10, 11}) Ready(second, id);
        EXPECT_EQ(StoredLayout(), Lines{"no current mode"});
        EXPECT_EQ(TakeCommands(*watched), std::vector<int>{});
        Point size;
        EXPECT_EQ(GraphicsGetImageSize(0, ChoiceImageWarning, size), GraphicsNoImage) << "no images stored";

        // Starting from sorted order, next_permutation visits all six orders of the three servers,
        // each with a fresh store and application.
        std::vector<int> order = {6, 10, 11};
        do {
            const std::string name = std::to_string(order[0]) + " " + std::to_string(order[1]) + " " +
                                     std::to_string(order[2]);
            Mailbox* groupManager = FreshStoreAndGroupManager();
            SonarApplication application(true);
            Ready(application, order[0]);
            Ready(application, order[1]);
            // Server 12 is none of the three, so after two of them nothing is installed and no
            // command is sent.
            Ready(application, 12);
            EXPECT_EQ(StoredLayout(), Lines{"no current mode"}) << name;
            EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{}) << name;

            // The third server triggers the installation of DefaultLayout and exactly one start
            // command. In Digital Data, the 90-wide column's six panes are 92+46+46+46+45+45 = 320
            // high, and the chart beside them covers x 90 to 319.
            Ready(application, order[2]);
            EXPECT_EQ(StoredLayout(), DefaultLayout) << name;
            EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{GroupManagerStartCommand}) << name;

            // DataStorage and Graphics again change nothing; the GroupManager registering anew
            // is started again over the layout it already has, which stays as the user left it.
            Ready(application, 6);
            Ready(application, 10);
            EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{}) << name;
            // Renaming a group before the GroupManager registers again shows that the restart does
            // not reinstall: the new name survives.
            DataStorageSetGroupName(3, 0, TextString::FromCString("Renamed"), 11);
            Ready(application, 11);
            EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{GroupManagerStartCommand}) << name;
            TextString groupName;
            int16_t tag = 0;
            DataStorageGetGroupName(3, 0, groupName, tag);
            EXPECT_EQ(Text(groupName), "Renamed") << name;
        } while (std::next_permutation(order.begin(), order.end()));

    }));
}

// The pages of modes 6 and 7, which the program's own rows build.
class PageScreen : public Screen {
public:
    explicit PageScreen(const ScreenCreateParams& params) : Screen(params) {}
};

// Each case starts from a layout the user changed, or left as installed, and installs over it.
TEST(SonarApplication, TheInstallationKeepsAnIntactSonarModeAndRebuildsAnyOther)
{
    // Rows for ids 1 and 2, so the panes of modes 6 and 7 count as views that build.
    static constexpr FactoryRow PageRows[] = {{ViewTypeView, 1, 2, BuildScreen<PageScreen>}};
    // prepare edits the installed default layout, restore is passed to the second installation,
    // and expected gives the layout that must result.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool restore;
        // The layout after the installation, from the default one.
        std::function<Lines()> expected;
    };
    // A user's group 2 of the sonar mode and a mode 2 of its own, over the installed layout.
    const auto userExtras = [] {
        // A user's group 2 of mode 3, named "Flasher" with tag 30, and a mode 2 holding one chart
        // pane.
        AddPane(3, 2, 0, 1006);
        DataStorageSetGroupName(3, 2, TextString::FromCString("Flasher"), 30);
        AddPane(2, 0, 0, 1004);
    };
    const auto withExtras = [] {
        // Modes and groups are listed in ascending order, so mode 2 goes before mode 3 and group 2
        // before group 3. Because insert returns the first inserted line, the search for group 3
        // starts at mode 2's block.
        Lines expected = DefaultLayout;
        auto mode3 = std::find(expected.begin(), expected.end(), "mode 3 \"Sonar\" tag 10 current group 0");
        mode3 = expected.insert(mode3, {"mode 2 \"\" tag -1 current group none", "  group 0 \"\" tag -1",
                                        "    0 8 1004 at 0,0 size 320x320 flags 0"});
        auto group3 = std::find(mode3, expected.end(), "  group 3 \"Digital Data\" tag 40");
        expected.insert(group3, {"  group 2 \"Flasher\" tag 30", "    0 8 1006 at 0,0 size 320x320 flags 0"});
        return expected;
    };
    const std::vector<Case> cases = {
        {"an intact sonar mode with changed groups is kept",
         [&] {
             userExtras();
             // A pane added to Digital Data and a renamed group 1 still leave the sonar mode
             // intact, so all of it is kept. The new pane is listed last in group 3.
             AddPane(3, 3, 0, 1007);
             DataStorageSetGroupName(3, 1, TextString::FromCString("Mine"), 21);
         },
         false,
         [&] {
             Lines expected = withExtras();
             auto chart = std::find(expected.begin(), expected.end(), "    0 8 1000 at 90,0 size 230x320 flags 0");
             expected.insert(chart + 1, "    0 8 1007 at 0,0 size 320x320 flags 0");
             *std::find(expected.begin(), expected.end(), "  group 1 \"Split Zoom Sonar Chart\" tag 20") =
                 "  group 1 \"Mine\" tag 21";
             return expected;
         }},
        {"a renamed sonar mode is rebuilt, its other groups kept",
         [&] {
             userExtras();
             // Renaming the sonar mode and replacing its first pane makes it no longer intact.
             // Groups 0, 1 and 3 are installed afresh, while the user's group 2 and mode 2 stay.
             DataStorageSetModeName(3, TextString::FromCString("Mine"), 1);
             DataStorageDeletePane(3, 0, 0);
             AddPane(3, 0, 0, 2000);
         },
         false, withExtras},
        {"a sonar mode of two groups is rebuilt",
         [] {
             // With group 1 deleted, the rebuild restores exactly the default layout.
             DataStorageDeleteGroup(3, 1);
             AddPane(3, 0, 0, 2000);
         },
         false, [] { return DefaultLayout; }},
        {"restore drops every other mode",
         [&] {
             userExtras();
             // Restore removes mode 2 even though it is the current mode.
             DataStorageSetCurrentMode(2);
         },
         true, [] { return DefaultLayout; }},
        {"the update page's mode becomes the sonar mode", [] { DataStorageSetCurrentMode(7); }, false,
         [] { return DefaultLayout; }},
        // Only the switch opens the test page (the GroupManager's start): a stored mode never does.
        {"the test page's mode becomes the sonar mode", [] { DataStorageSetCurrentMode(6); }, false,
         [] { return DefaultLayout; }},
        {"a current group that names no group becomes the first",
         [] { DataStorageSetCurrentGroup(3, 5); }, false, [] { return DefaultLayout; }},
        {"a current mode that names no mode becomes the sonar mode", [] { DataStorageSetCurrentMode(42); }, false,
         [] { return DefaultLayout; }},
        {"the menu mode, whose rows have no size, becomes the sonar mode",
         [] {
             // The menu mode's rows have size 0x0, so it cannot stay current. Its own current
             // group 1 stays as stored.
             DataStorageSetCurrentMode(0);
             DataStorageSetCurrentGroup(0, 1);
         },
         false,
         [] {
             Lines expected = DefaultLayout;
             expected[1] = "mode 0 \"\" tag -1 current group 1";
             return expected;
         }},
        {"another mode's current group without a pane of some size leaves that mode",
         [] {
             // Mode 2 holds a pane of height 0. The mode stays stored but cannot be current, so
             // the current mode returns to 3.
             AddPane(2, 0, 0, 1004, Point(320, 0));
             DataStorageSetCurrentMode(2);
         },
         false,
         [] {
             Lines expected = DefaultLayout;
             auto mode3 = std::find(expected.begin(), expected.end(), "mode 3 \"Sonar\" tag 10 current group 0");
             expected.insert(mode3, {"mode 2 \"\" tag -1 current group none", "  group 0 \"\" tag -1",
                                     "    0 8 1004 at 0,0 size 320x0 flags 0"});
             return expected;
         }},
        {"a current sonar group of panes without size, a row high or of a view nothing builds becomes the first",
         [] {
             // Four panes and none usable: 0x0, 0x320 with no width, 320x1 one row high, and id
             // 4242 that no row builds. The group stays stored, and the current group falls back
             // to 0.
             AddPane(3, 2, 0, 1006, Point(0, 0));
             AddPane(3, 2, 0, 1006, Point(0, 320));
             AddPane(3, 2, 0, 1001, Point(320, 1));
             AddPane(3, 2, 0, 4242);
             DataStorageSetCurrentGroup(3, 2);
         },
         false,
         [] {
             Lines expected = DefaultLayout;
             auto group3 = std::find(expected.begin(), expected.end(), "  group 3 \"Digital Data\" tag 40");
             expected.insert(group3, {"  group 2 \"\" tag -1", "    0 8 1006 at 0,0 size 0x0 flags 0",
                                      "    0 8 1006 at 0,0 size 0x320 flags 0",
                                      "    0 8 1001 at 0,0 size 320x1 flags 0",
                                      "    0 8 4242 at 0,0 size 320x320 flags 0"});
             return expected;
         }},
        {"a first sonar group without a pane of some size is written anew when it is fallen back to",
         [] {
             // Group 0's only pane is replaced by one of width 0, and the current mode names
             // nothing. Falling back to group 0 rewrites it with its default chart pane.
             DataStorageDeletePane(3, 0, 0);
             AddPane(3, 0, 0, 2000, Point(0, 320));
             DataStorageSetCurrentMode(42);
         },
         false, [] { return DefaultLayout; }},
        {"a stored current group stays", [&] {
             userExtras();
             // A usable user group chosen as current stays current.
             DataStorageSetCurrentGroup(3, 2);
         },
         false,
         [&] {
             Lines expected = withExtras();
             *std::find(expected.begin(), expected.end(), "mode 3 \"Sonar\" tag 10 current group 0") =
                 "mode 3 \"Sonar\" tag 10 current group 2";
             return expected;
         }},
        {"menus of two groups are the user's",
         [] {
             // The user rebuilds the menu mode with groups 1 and 4. Having two groups, it is kept
             // in place of the default groups 1 and 6.
             DataStorageDeleteMode(0);
             AddPane(0, 1, 4, 2);
             AddPane(0, 4, 4, 3);
         },
         false,
         [] {
             Lines expected = DefaultLayout;
             auto mode3 = std::find(expected.begin(), expected.end(), "mode 3 \"Sonar\" tag 10 current group 0");
             expected.erase(expected.begin() + 1, mode3);
             expected.insert(expected.begin() + 1,
                             {"mode 0 \"\" tag -1 current group none", "  group 1 \"\" tag -1",
                              "    4 8 2 at 0,0 size 320x320 flags 0", "  group 4 \"\" tag -1",
                              "    4 8 3 at 0,0 size 320x320 flags 0"});
             return expected;
         }},
        {"menus of one group get both default groups",
         [] {
             // A menu mode of one group is replaced by both default groups and their rows.
             DataStorageDeleteMode(0);
             AddPane(0, 1, 4, 99);
             AddPane(0, 1, 4, 98);
         },
         false, [] { return DefaultLayout; }},
    };
    // The rows are installed once for all cases. Each case starts from a fresh store, installs the
    // default layout and checks it before making its own edits.
    ASSERT_TRUE(RunScript([&] {
        SonarApplicationInstallFactoryRows(PageRows);
        for (const Case& c : cases) {
            FreshStoreAndGroupManager();
            SonarApplication application(true);
            application.InstallDefaultGroups(false);
            ASSERT_EQ(StoredLayout(), DefaultLayout);
            c.prepare();
            application.InstallDefaultGroups(c.restore);
            EXPECT_EQ(StoredLayout(), c.expected()) << c.name;
        }
        // Clears the installed rows so later tests build with the own table only.
        SonarApplicationInstallFactoryRows({});
    }));
}

TEST(SonarApplication, TheLayoutIsNamedInTheCurrentLanguage)
{
    ASSERT_TRUE(RunScript([] {
        FreshStoreAndGroupManager();
        SonarApplication application(true);
        application.InstallDefaultGroups(false);
        // The English installation comes first, for comparison.
        ASSERT_EQ(ModeLines(StoredLayout(), 3)[0], "mode 3 \"Sonar\" tag 10 current group 0");

        // The GroupManager's restart: the language stored first, then the installation with
        // restore.
        StoreLanguage(LanguageGerman);
        // A user mode is added so the restore below can be seen to drop it.
        AddPane(2, 0, 0, 1004);
        // The free function, with restore set.
        SonarApplicationInstallDefaultGroups(1);
        // Only the mode and group names change with the language. In mode 3's lines these are
        // entries 0, 1, 3 and 5; the pane lines between them stay the same.
        Lines german = ModeLines(DefaultLayout, 3);
        german[0] = "mode 3 \"Echolot\" tag 10 current group 0";
        german[1] = "  group 0 \"Echolot Vollbild\" tag 10";
        german[3] = "  group 1 \"Echolot geteilter Zoom\" tag 20";
        german[5] = "  group 3 \"Digitale Daten\" tag 40";
        const Lines stored = StoredLayout();
        EXPECT_EQ(ModeLines(stored, 3), german);
        EXPECT_EQ(ModeLines(stored, 2), Lines{}) << "restore drops the user's mode";

        // The German layout is intact in German, and no longer in English.
        application.InstallDefaultGroups(false);
        EXPECT_EQ(ModeLines(StoredLayout(), 3), german);
        StoreLanguage(LanguageEnglish);
        application.InstallDefaultGroups(false);
        EXPECT_EQ(ModeLines(StoredLayout(), 3), ModeLines(DefaultLayout, 3));
    }));
}

// Every key of the factory table builds a registered view; every other key gives 4.
TEST(SonarApplication, ThePaneFactoryBuildsEveryViewKeyOfItsTableAndNoOther)
{
    // Inclusive id ranges for one view type.
    struct Range {
        int32_t type;
        int32_t first;
        int32_t last;
    };
    // For example, {0, 1000, 1007} covers the chart views 1000 to 1004, the depth view 1005 and
    // the flashers 1006 and 1007, as IsBuiltClass checks.
    const std::vector<Range> built = {
        {0, 0, 0},       {0, 1000, 1007}, {0, 2000, 2004}, {0, 2006, 2006}, {1, 0, 1},       {1, 21, 21},
        {2, -1, 2},      {2, 9999, 9999}, {4, 0, 8},       {4, 11, 12},     {4, 1000, 1014}, {4, 1016, 1020},
    };
    const std::vector<ViewKey> refused = {
        {0, 8, 3},    {0, 8, 999},  {0, 8, 1008}, {0, 8, 1999}, {0, 8, 2005}, {0, 8, 2007}, {0, 8, -1},
        {1, 8, 2},    {1, 8, 3},    {1, 8, 8},    {1, 8, 9},    {1, 8, 10},   {1, 8, 12},   {1, 8, 13},
        {1, 8, 15},   {1, 8, 20},   {1, 8, 22},   {1, 8, 999},  {1, 8, 1011}, {1, 8, 1013}, {1, 8, 1019},
        // Built by the screens library's rows, which this test does not install.
        {0, 8, 1},    {0, 8, 2},    {1, 8, 14},   {1, 8, 1015},
        {1, 8, 1001}, {1, 8, 1002}, {1, 8, 1003}, {1, 8, 1004}, {1, 8, 1005}, {1, 8, 1006}, {1, 8, 1007},
        {1, 8, 1010}, {1, 8, 1012}, {1, 8, 1018}, {1, 8, 1000}, {1, 8, 1008}, {1, 8, 1009}, {1, 8, 1016},
        {1, 8, 6},    {1, 8, 1014}, {1, 8, 1017}, {1, 8, 4},    {1, 8, 5},    {1, 8, 7},    {1, 8, 11},
        {3, 8, 0},    {3, 8, 1001}, {5, 8, 0},    {-1, 8, 0},
        // Menu items come from the settings file: ids without a titled row build nothing.
        {4, 8, -1},   {4, 8, 9},    {4, 8, 10},   {4, 8, 13},   {4, 8, 999},  {4, 8, 1015}, {4, 8, 1021},
        {4, 8, INT32_MIN}, {4, 8, INT32_MAX},
    };
    ASSERT_TRUE(RunScript([&] {
        FreshStoreAndGroupManager();
        SharedHandle display = MakeDisplay();
        SonarApplication application(true);
        // Registration numbers the views in order: the nth view built has tag n and overlay serial
        // n, counting from 0.
        int32_t serial = 0;
        for (const Range& range : built) {
            for (int32_t id = range.first; id <= range.last; ++id) {
                const ViewKey key{range.type, 8, id};
                ViewRecord view;
                // Language 3 is passed through to the screen.
                ASSERT_EQ(CreateFull(application, key, display, view, 3), 0) << Key(key);
                Screen* screen = ScreenOf(view);
                ASSERT_NE(screen, nullptr) << Key(key);
                EXPECT_TRUE(IsBuiltClass(key, screen)) << Key(key);
                EXPECT_EQ(screen->viewKey, key);
                EXPECT_EQ(screen->language, 3);
                EXPECT_EQ(view.tag, serial) << Key(key);
                EXPECT_EQ(screen->overlayHandle.serial, serial);
                ++serial;
            }
        }
        for (const ViewKey& key : refused) {
            ViewRecord view;
            // A refused key gives PaneNotBuilt and leaves the view empty.
            EXPECT_EQ(CreateFull(application, key, display, view), PaneNotBuilt) << Key(key);
            EXPECT_TRUE(view.view.IsEmpty()) << Key(key);
        }
        ViewRecord view;
        // One more build after all the refusals takes the next serial, showing that the refusals
        // used none.
        ASSERT_EQ(CreateFull(application, ViewKey{0, 8, 1001}, display, view), 0);
        EXPECT_EQ(view.tag, serial) << "refused keys use no serial";
    }));
}

// A screen of the libraries above the sonar one, made through installed rows.
class InstalledScreen : public Screen {
public:
    explicit InstalledScreen(const ScreenCreateParams& params) : Screen(params) {}
};

TEST(SonarApplication, InstalledRowsComeBeforeTheOwnTableAndMayAddKeys)
{
    // Key (1,8,1010) is refused by the own table in the previous test, so the installed rows add
    // all three keys here. Id 3002 lies past their range.
    static constexpr FactoryRow Rows[] = {
        {ViewTypeSetting, 1010, 1010, BuildScreen<InstalledScreen>},
        {ViewTypeSetting, 3000, 3001, BuildScreen<InstalledScreen>},
    };
    ASSERT_TRUE(RunScript([&] {
        FreshStoreAndGroupManager();
        SharedHandle display = MakeDisplay();
        SonarApplication application(true);
        // Installed after construction; CreatePane uses them from then on.
        SonarApplicationInstallFactoryRows(Rows);
        for (const ViewKey& key : {ViewKey{1, 8, 1010}, ViewKey{1, 8, 3000}, ViewKey{1, 8, 3001}}) {
            ViewRecord view;
            ASSERT_EQ(CreateFull(application, key, display, view), 0) << Key(key);
            EXPECT_NE(dynamic_cast<InstalledScreen*>(ScreenOf(view)), nullptr) << Key(key);
        }
        ViewRecord view;
        // Key (1,8,21) matches no installed row and is still built by the own table.
        ASSERT_EQ(CreateFull(application, ViewKey{1, 8, 21}, display, view), 0);
        EXPECT_NE(dynamic_cast<frmOverlayDataShown*>(ScreenOf(view)), nullptr) << "keys of no installed row keep the own table";
        EXPECT_EQ(CreateFull(application, ViewKey{1, 8, 3002}, display, view), PaneNotBuilt);
        SonarApplicationInstallFactoryRows({});
    }));
}

// A view of an installed row that paints its rectangle as an outlined box, with a second outline
// inside while the paint is an active one: what the display shows tells which view painted and how.
class BoxView : public Screen {
public:
    // The choosable and customisable values set here show up in the PaneBytes that CreatePane
    // fills.
    explicit BoxView(const ScreenCreateParams& params) : Screen(params)
    {
        choosable = 1;
        customisable = 0;
    }

protected:
    // The clip keeps the paint inside the pane. The outer box frames the whole rectangle, and the
    // inner one, 2 pixels in, is drawn only while the pane is active.
    void Paint() override
    {
        Surface& s = *surface;
        s.SetClip(ClipRect{position.x, position.y, bottomRight.x, bottomRight.y});
        s.SetColour(ColourRoleForeground, 7);
        s.DrawFramedBox(position.x, position.y, bottomRight.x, bottomRight.y, BoxStyleOutlineFilled);
        if (active)
            s.DrawFramedBox(position.x + 2, position.y + 2, bottomRight.x - 2, bottomRight.y - 2, BoxStyleOutline);
    }
};

// An id that no own-table row builds, so it is built only through Rows.
constexpr ViewKey BoxViewKey{ViewTypeView, 8, 3000};

TEST(SonarApplication, CreatePaneBuildsRegisteredViewsThatPaintOnTheDisplay)
{
    static constexpr FactoryRow Rows[] = {{ViewTypeView, BoxViewKey.id, BoxViewKey.id, BuildScreen<BoxView>}};
    ASSERT_TRUE(RunScript([] {
        FreshStoreAndGroupManager();
        SharedHandle display = MakeDisplay();
        CanvasRef canvas = CanvasOfHandle(display);
        ASSERT_TRUE(canvas);
        SonarApplication application(true);
        SonarApplicationInstallFactoryRows(Rows);

        PaneBytes full;
        ViewRecord fullView;
        // Two boxes, to see their painting on the display.
        ASSERT_EQ(application.CreatePane(BoxViewKey, display, Point(0, 0), Point(320, 320), 2, full, fullView), 0);
        // Both panes report choosable 1 and customisable 0 from BoxView. Focusable is 1 for the
        // full-display pane and 0 for the 90 × 46 one.
        EXPECT_EQ((std::vector<int>{full.choosable, full.customisable, full.focusable}), (std::vector<int>{1, 0, 1}));
        EXPECT_FALSE(fullView.view.IsEmpty());
        EXPECT_TRUE(fullView.owner.Equals(MailboxAddress(0, 0)));
        EXPECT_EQ(fullView.tag, 0);

        PaneBytes small;
        ViewRecord smallView;
        ASSERT_EQ(application.CreatePane(BoxViewKey, display, Point(0, 92), Point(90, 46), 2, small, smallView), 0);
        EXPECT_EQ((std::vector<int>{small.choosable, small.customisable, small.focusable}),
                  (std::vector<int>{1, 0, 0}));
        EXPECT_EQ(smallView.tag, 1);

        Screen* fullScreen = ScreenOf(fullView);
        Screen* smallScreen = ScreenOf(smallView);
        ASSERT_NE(fullScreen, nullptr);
        ASSERT_NE(smallScreen, nullptr);
        EXPECT_EQ(fullScreen->overlayHandle.index, 0);
        EXPECT_EQ(fullScreen->overlayHandle.generation, 0);
        // The two panes share one Surface for their display and one screen Mutex.
        EXPECT_EQ(fullScreen->surface.Get(), smallScreen->surface.Get()) << "one Surface for one display";
        EXPECT_TRUE(fullScreen->owner.Equals(MailboxAddress(0, 0)));
        EXPECT_EQ(fullScreen->factory, &application);
        EXPECT_NE(fullScreen->mutex, nullptr);
        EXPECT_EQ(fullScreen->mutex, smallScreen->mutex) << "one screen Mutex for all";

        // The GroupManager's opening events draw nothing; a paint draws the box.
        application.DispatchEvent(fullView.view, ScreenEventOpen);
        application.DispatchEvent(fullView.view, ScreenEventRegisterMenuEntries);
        EXPECT_EQ(canvas->PixelAt(0, 0), Untouched);
        application.DispatchEvent(fullView.view, ScreenEventPaintActive);
        // The corners (0,0) and (319,319) take the outline level, and (2,2) shows the inner active
        // outline.
        const uint8_t outline = canvas->PixelAt(0, 0);
        EXPECT_NE(outline, Untouched);
        EXPECT_EQ(canvas->PixelAt(319, 319), outline);
        EXPECT_EQ(canvas->PixelAt(2, 2), outline) << "the active outline";

        // The free dispatch function sends an inactive paint. The small pane's far corner is
        // (0+90-1, 92+46-1) = (89,137), and 2 pixels in, at (2,94), there is no second outline.
        SonarApplicationDispatchEvent(smallView.view, ScreenEventPaintInactive);
        EXPECT_EQ(canvas->PixelAt(0, 92), outline);
        EXPECT_EQ(canvas->PixelAt(89, 137), outline);
        EXPECT_NE(canvas->PixelAt(2, 94), outline) << "no active outline";

        // Handles that hold no screen are passed over: an empty one, and the display's own; so
        // are events outside 0..39.
        canvas->FillRectWithLevel(0, 0, 319, 319, Untouched);
        application.DispatchEvent(SharedHandle(), ScreenEventPaintActive);
        application.DispatchEvent(display, ScreenEventPaintActive);
        // The free delivery function with the display's own handle is passed over as well.
        SonarApplicationDeliverEvent(display, 2);
        application.DispatchEvent(fullView.view, -1);
        // ScreenEventCount is one past the last event that is dispatched.
        application.DispatchEvent(fullView.view, ScreenEventCount);
        EXPECT_EQ(canvas->PixelAt(0, 0), Untouched);

        // Another display gets a Surface of its own; the views already built keep theirs, and a
        // third display takes the oldest one's place in the pool.
        SharedHandle second = MakeDisplay();
        ViewRecord secondView;
        // The second display's view takes tag 2, continuing the serial count.
        ASSERT_EQ(CreateFull(application, BoxViewKey, second, secondView), 0);
        Screen* secondScreen = ScreenOf(secondView);
        ASSERT_NE(secondScreen, nullptr);
        EXPECT_NE(secondScreen->surface.Get(), fullScreen->surface.Get());
        EXPECT_TRUE(fullScreen->surface->GetHandle() == display);
        EXPECT_EQ(secondView.tag, 2);
        // The first view still paints through the first display's Surface, so the second display
        // stays untouched.
        application.DispatchEvent(fullView.view, ScreenEventPaintActive);
        EXPECT_EQ(canvas->PixelAt(0, 0), outline);
        EXPECT_EQ(CanvasOfHandle(second)->PixelAt(0, 0), Untouched);

        SharedHandle third = MakeDisplay();
        ViewRecord thirdView;
        // A blank view on a third display. After it, a view on the second display still shares
        // that display's Surface, while a new view on the first display gets a new Surface bound
        // to the same handle.
        ASSERT_EQ(CreateFull(application, ViewKey{0, 8, 0}, third, thirdView), 0);
        ViewRecord onSecond;
        ASSERT_EQ(CreateFull(application, BoxViewKey, second, onSecond), 0);
        EXPECT_EQ(ScreenOf(onSecond)->surface.Get(), secondScreen->surface.Get()) << "the second is still pooled";
        ViewRecord onFirst;
        ASSERT_EQ(CreateFull(application, ViewKey{0, 8, 0}, display, onFirst), 0);
        EXPECT_NE(ScreenOf(onFirst)->surface.Get(), fullScreen->surface.Get()) << "the first left the pool";
        EXPECT_TRUE(ScreenOf(onFirst)->surface->GetHandle() == display);
        SonarApplicationInstallFactoryRows({});
    }));
}

// The handle the registration makes is the last thing the factory allocates, so a heap with room
// for the screen but not for the handle's use count refuses the registration. The search shrinks
// a hole in an exhausted heap until it is that small.
TEST(SonarApplication, ARefusedRegistrationGivesFiveAndReleasesTheScreen)
{
    ASSERT_TRUE(RunScript([] {
        FreshStoreAndGroupManager();
        SharedHandle display = MakeDisplay();
        SonarApplication application(true);
        ViewRecord first;
        // The first view built takes serial 0.
        ASSERT_EQ(CreateFull(application, ViewKey{0, 8, 1001}, display, first), 0);
        ASSERT_EQ(first.tag, 0);

        // A block taken before exhaustion. Freeing it after HeapExhaustion has used up the rest
        // leaves this block as the only free room.
        constexpr int HoleBlock = 8192;
        void* hole = HeapNew(HoleBlock);
        ASSERT_NE(hole, nullptr);
        std::vector<int> results;
        int32_t nextSerial = 1;
        {
            HeapExhaustion full;
            HeapDelete(hole);
            // Each round places a filler block at the front of the hole. As the filler shrinks by
            // 8 bytes per round, the room left grows. The first round has no room for the screen,
            // later ones fit the screen but not the registration, and the loop stops at the first
            // registered view.
            for (int filler = HoleBlock - 16; filler >= 0; filler -= 8) {
                void* front = filler > 0 ? HeapNew(filler) : nullptr;
                // Heap use before the attempt; a refusal must return to exactly this.
                const int before = HeapBytesInUse();
                ViewRecord view;
                const int result = CreateFull(application, ViewKey{0, 8, 1003}, display, view);
                results.push_back(result);
                if (result == ViewRegistrationRefused) {
                    EXPECT_TRUE(view.view.IsEmpty());
                    EXPECT_EQ(HeapBytesInUse(), before) << "the screen is released";
                } else if (result == ViewRegistered) {
                    // The first registered view takes serial 1, after the first view's 0.
                    EXPECT_EQ(view.tag, nextSerial) << "a refusal uses no serial";
                    ++nextSerial;
                }
                // Releasing the view and the filler restores the hole for the next round.
                view.view.Release();
                if (front != nullptr) HeapDelete(front);
                if (result == ViewRegistered) break;
            }
            // With no room at all, RegisterView itself refuses and leaves the screen unregistered.
            Screen* screen = ScreenOf(first);
            ASSERT_NE(screen, nullptr);
            HeapExhaustion rest;
            ViewRecord again;
            EXPECT_EQ(application.RegisterView(*screen, again), ViewRegistrationRefused);
            EXPECT_TRUE(again.view.IsEmpty());
            EXPECT_EQ(screen->overlayHandle.serial, 0);
        }
        // Across the rounds, at least one refusal occurred, the first round had no room for the
        // screen, and the last round registered.
        EXPECT_NE(std::find(results.begin(), results.end(), ViewRegistrationRefused), results.end());
        EXPECT_EQ(results.front(), PaneNotBuilt) << "no room for the screen";
        EXPECT_EQ(results.back(), ViewRegistered);
    }));
}

TEST(SonarApplication, RegisterIconsFillsIconSetZero)
{
    ASSERT_TRUE(RunScript([] {
        SonarApplication application(true);
        application.RegisterIcons();
        // Icon set 0 is image row 0.
        ImageRow* row = GraphicsResourceServer::Instance().ImageRowAt(0);
        ASSERT_NE(row, nullptr);
        // The row has 208 entries, 26 of which hold images, and 44 aliases.
        EXPECT_EQ(row->entryCount, 208);
        EXPECT_EQ(row->aliasCount, 44);

        struct Image {
            int id;
            int width;
            int height;
            bool source;
        };
        // The stored images, with their sizes. The first sixteen also keep a source image; the
        // last ten do not.
        const std::vector<Image> images = {
            {37, 13, 13, true}, {36, 13, 13, true}, {35, 13, 13, true}, {34, 13, 13, true},  {0, 2, 2, true},
            {1, 4, 4, true},    {14, 9, 5, true},   {15, 9, 5, true},   {17, 5, 9, true},    {16, 5, 9, true},
            {18, 5, 9, true},   {19, 5, 9, true},   {46, 11, 19, true}, {45, 11, 19, true},  {47, 5, 3, true},
            {188, 7, 3, true},  {48, 31, 31, false}, {49, 31, 31, false}, {50, 31, 31, false}, {51, 31, 31, false},
            {189, 8, 8, false}, {190, 8, 8, false}, {195, 8, 8, false}, {196, 8, 8, false},  {201, 8, 8, false},
            {202, 8, 8, false},
        };
        int stored = 0;
        // Counts the columns holding packed pixels, which must be exactly the 26 listed.
        for (int column = 0; column < row->entryCount; ++column) stored += row->Entry(column).packed ? 1 : 0;
        EXPECT_EQ(stored, static_cast<int>(images.size())) << "nothing else is stored";
        for (const Image& image : images) {
            Point size;
            ASSERT_EQ(GraphicsGetImageSize(0, image.id, size), GraphicsDone) << image.id;
            EXPECT_EQ(size.x, image.width) << image.id;
            EXPECT_EQ(size.y, image.height) << image.id;
            const ImageEntry& entry = row->Entry(image.id);
            // The hot spot is half the size by integer division: 13 × 13 gives 6,6, and 9 × 5
            // gives 4,2.
            EXPECT_EQ(entry.hotSpot.x, image.width / 2) << image.id << ": the half size is the hot spot";
            EXPECT_EQ(entry.hotSpot.y, image.height / 2) << image.id;
            BitmapRef source;
            EXPECT_EQ(GraphicsGetSourceImage(0, image.id, source) == GraphicsDone, image.source) << image.id;
        }
        // The dialog icons are stored as they are drawn: their codes, not scaled copies.
        for (const ChoiceDialogImage& image : ChoiceDialogImages) {
            // Compares every pixel of the 31 × 31 stored image with LevelOfCode of the matching
            // code.
            const PixelBuffer& packed = *row->Entry(image.imageId).packed;
            int differ = 0;
            for (int y = 0; y < 31; ++y)
                for (int x = 0; x < 31; ++x)
                    differ += packed.PixelAt(x, y) != LevelOfCode(image.bitmap.Bytes()[y * 31 + x]) ? 1 : 0;
            EXPECT_EQ(differ, 0) << image.imageId;
        }
        // Aliases 10000 to 10043 map to columns 54 to 97 in order; 10044, one past the end, maps
        // to -1.
        for (int i = 0; i < 44; ++i) EXPECT_EQ(row->ColumnOf(10000 + i), 54 + i) << i;
        EXPECT_EQ(row->ColumnOf(10044), -1);
    }));
}

// Each icon is 31 x 31 of the four codes, transparent in its corners and drawn in its middle.
TEST(SonarApplication, TheDialogIconsAreShapesOfTheFourCodes)
{
    for (const ChoiceDialogImage& image : ChoiceDialogImages) {
        ASSERT_EQ(image.bitmap.Width(), 31);
        ASSERT_EQ(image.bitmap.Height(), 31);
        const uint8_t* pixels = image.bitmap.Bytes();
        int black = 0;
        for (int i = 0; i < 31 * 31; ++i) {
            // Each pixel must be one of the four codes 0, 7, 15 and 255, and the zeros are
            // counted.
            EXPECT_TRUE(pixels[i] == 0 || pixels[i] == 7 || pixels[i] == 15 || pixels[i] == 255) << image.imageId;
            black += pixels[i] == 0 ? 1 : 0;
        }
        // The four corner indices of a 31 × 31 grid are 0, 30, 930 and 960.
        for (int corner : {0, 30, 30 * 31, 31 * 31 - 1}) EXPECT_EQ(pixels[corner], 255) << image.imageId;
        // Index 15*31+15 = 480 is the centre pixel, which must be 0.
        EXPECT_EQ(pixels[15 * 31 + 15], 0) << image.imageId << ": the sign crosses the middle";
        EXPECT_GT(black, 100) << image.imageId;
        // The warning is symmetric about its middle column.
        if (image.imageId == ChoiceImageWarning) {
            // Columns x and 30-x mirror each other: 0 pairs with 30, and 15 with itself.
            for (int y = 0; y < 31; ++y)
                for (int x = 0; x < 31; ++x) EXPECT_EQ(pixels[y * 31 + x], pixels[y * 31 + 30 - x]) << x << "," << y;
        }
    }
    // Each icon must differ from every other.
    std::vector<std::vector<uint8_t>> all;
    for (const ChoiceDialogImage& image : ChoiceDialogImages)
        all.emplace_back(image.bitmap.Bytes(), image.bitmap.Bytes() + 31 * 31);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]) << i << " " << j;
}

TEST(SonarApplication, Record79IsABoolByteDefaultTrue)
{
    ASSERT_TRUE(RunScript([] {
        FreshStoreAndGroupManager();
        SonarApplication application(true);
        // Reads the record as a list of ints, or {-1} when the read fails, so a missing record is
        // told apart from any stored byte.
        const auto storedBytes = [] {
            RecordStream stream;
            if (DataStorageReadRecord(ApplicationRecordKey, 0, stream) != DataStorageDone) return std::vector<int>{-1};
            std::vector<int> bytes(stream.RecordData(), stream.RecordData() + stream.RecordSize());
            return bytes;
        };
        application.InstallDefaultGroups(false);
        EXPECT_EQ(storedBytes(), std::vector<int>{1}) << "the installation writes the default";

        // Storing false writes one zero byte, and loading then gives false.
        application.StoreRecord79(false);
        EXPECT_EQ(storedBytes(), std::vector<int>{0});
        EXPECT_FALSE(application.LoadRecord79());

        // A missing record gets the default back.
        DataStorageDeleteRecord(ApplicationRecordKey);
        // After the delete, loading gives the default true and writes it back as one byte 1.
        EXPECT_TRUE(application.LoadRecord79());
        EXPECT_EQ(storedBytes(), std::vector<int>{1});
    }));
}

TEST(SonarApplication, ClosesEveryMenuSubscribesKeysAndIsOneObject)
{
    ASSERT_TRUE(RunScript([] {
        Mailbox* groupManager = FreshStoreAndGroupManager();
        SonarApplication application(true);
        // Each ShowMenu pushes an overlay through the GroupManager.
        MenuServerClient().ShowMenu(MenuMain);
        MenuServerClient().ShowMenu(MenuPage);
        ASSERT_EQ(TakeCommands(*groupManager),
                  (std::vector<int>{GroupManagerPushOverlayCommand, GroupManagerPushOverlayCommand}));
        // Closing empties the menu stack with one pop per pushed menu. A second call finds nothing
        // and sends nothing.
        application.CloseAllMenus();
        EXPECT_EQ(MenuStack::Depth(), 0);
        EXPECT_EQ(TakeCommands(*groupManager),
                  (std::vector<int>{GroupManagerPopOverlayCommand, GroupManagerPopOverlayCommand}));
        application.CloseAllMenus();
        EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{});

        // Page-menu entries go to the menu stack, modes and windows to the mode list; none of it
        // is a GroupManager command.
        application.ClearMenuEntries();
        // Registered with 201 and then 200, the entries come back with 1001 first, not in
        // registration order.
        application.RegisterMenuEntry(ViewKey{4, 8, 1006}, 201);
        application.RegisterMenuEntry(ViewKey{4, 8, 1001}, 200);
        ViewKey entries[4];
        ASSERT_EQ(MenuStack::EntryKeys(entries, 4), 2);
        EXPECT_EQ(entries[0], (ViewKey{4, 8, 1001}));
        EXPECT_EQ(entries[1], (ViewKey{4, 8, 1006}));
        application.ClearMenuEntries();
        EXPECT_EQ(MenuStack::EntryCount(), 0);
        application.ClearModes();
        // One mode with one window in the mode list.
        application.AddMode(3, TextString::FromCString("Sonar"), 10);
        application.AddWindow(3, 0, TextString::FromCString("Full Sonar Chart"), 10);
        ASSERT_EQ(ModeList::Instance().Count(), 1);
        EXPECT_EQ(ModeList::Instance().Next(nullptr)->windowCount, 1);
        application.ClearModes();
        EXPECT_EQ(ModeList::Instance().Count(), 0);
        EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{});

        // Clears the registry so the counts below reflect only this subscription.
        KeySubscriberRegistry::Clear();
        application.SubscribeKeys(4, groupManager->Address());
        EXPECT_EQ(KeySubscriberRegistry::Count(), 1);
        application.UnsubscribeKeys(4, groupManager->Address());
        EXPECT_EQ(KeySubscriberRegistry::Count(), 0);

        // Every call gives the same object.
        EXPECT_EQ(&TheSonarApplication(), &TheSonarApplication());
    }));
}

TEST(SonarApplication, EveryTextHasElevenLanguages)
{
    // For each text group: a non-null, non-empty text in each language, a German text that differs
    // from the English, and a Russian text beginning "|1|".
    for (int t = 0; t < AppTextCount; ++t) {
        const TextGroup& group = SonarApplicationTexts[t];
        for (int language = 0; language < LanguageCount; ++language) {
            ASSERT_NE(group.texts[language], nullptr) << t << " " << language;
            EXPECT_GT(group.String(language).Length(), 0) << t << " " << language;
        }
        EXPECT_STRNE(group.texts[LanguageGerman], group.texts[LanguageEnglish]) << t;
        EXPECT_EQ(std::string(group.texts[LanguageRussian]).rfind("|1|", 0), 0u) << t << ": Cyrillic on page 1";
    }
}
