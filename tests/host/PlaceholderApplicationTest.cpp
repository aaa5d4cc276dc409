// The application stand-in: the default layout and the start once DataStorage, Graphics and the
// GroupManager are ready, a stored layout kept, InstallDefaultGroups over stored layouts, the pane
// factory's views painting on the display through DispatchEvent, and the neighbour duties it
// does. Each test boots its own kernel and runs as a script on its first task, with a fresh
// DataStorage and a recording mailbox registered as the GroupManager (server 11).
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/GraphicsServer.h"
#include "host/ServerPlaceholders.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "tests/kernel/KernelHarness.h"
#include "ui/KeyServer.h"
#include "ui/MenuStack.h"
#include "ui/Screen.h"
#include "windowing/GroupManagerMessages.h"
#include "windowing/StandardColours.h"

namespace {

using Lines = std::vector<std::string>;

// The script the next booted kernel runs; ScriptTask takes no arguments, so RunScript leaves it
// here before BootKernel.
std::function<void()> pendingScript;
// Atomic because the script's task writes it while RunScript's WaitUntil reads it.
std::atomic<bool> scriptDone{false};

// First task of each booted kernel: it runs the pending script, raises the flag, and then parks
// instead of returning.
void ScriptTask()
{
    pendingScript();
    // A failed ASSERT inside the script only returns from the lambda, so the flag is still raised
    // and the failure is reported by gtest rather than as a hang.
    scriptDone = true;
    WaitForever();
}

bool RunScript(const std::function<void()>& script)
{
    pendingScript = script;
    BootKernel(ScriptTask);
    // RunScript is false only when the flag is not seen within the limit given to WaitUntil.
    return WaitUntil([] { return scriptDone.load(); }, 120000);
}

// A fresh store and a recording mailbox registered as the GroupManager.
Mailbox* FreshStoreAndGroupManager()
{
    // Clears the layout, so each case starts from "no current mode" with no modes, as the first
    // test checks.
    DataStorageReset();
    // Created with new and not freed here, so the address registered below keeps pointing at a
    // live mailbox for the rest of the script.
    Mailbox* groupManager = new Mailbox;
    // Registered as ServerGroupManager, so the messages the application sends to the GroupManager
    // land here, where TakeCommands drains them.
    ComponentRegistry::Register(ServerGroupManager, RegistrationPriority, groupManager->Address(), RegistrationInfo());
    return groupManager;
}

// The commands that reached the GroupManager since the last take.
std::vector<int> TakeCommands(Mailbox& groupManager)
{
    std::vector<int> commands;
    // Each Get that gives KernelSuccess adds one command; the first other result ends the drain,
    // so an empty mailbox gives an empty list.
    MessageRef message;
    while (groupManager.Get(message) == KernelSuccess) commands.push_back(message->command);
    return commands;
}

std::string Text(const TextString& text)
{
    CharArrayRef bytes;
    // A negative ToCString result becomes "?", so a failed conversion shows up in the compared
    // lines instead of reading bytes that were never filled.
    return text.ToCString(bytes) >= 0 ? std::string(bytes.Get()) : std::string("?");
}

std::string Key(const ViewKey& key)
{
    // Gives "type middle id", the form of the pane lines in DefaultLayout, such as "0 8 1001".
    return std::to_string(key.type) + " " + std::to_string(key.middle) + " " + std::to_string(key.id);
}

// The stored layout, one line for the current mode, each mode, group and pane.
Lines StoredLayout()
{
    Lines lines;
    int current = -1;
    // A fresh store has no modes either, so its whole layout is this single line.
    lines.push_back(DataStorageGetCurrentMode(current) == DataStorageDone ? "current mode " + std::to_string(current)
                                                                          : "no current mode");
    // The counts start at 0, so the loops run only as far as the store reports.
    int16_t modes = 0;
    DataStorageGetModeCount(modes);
    // Modes are listed in the store's index order; the expected layouts list them in ascending
    // order, for example 2 before 3, 6 and 7.
    for (int m = 0; m < modes; ++m) {
        int mode = 0;
        DataStorageGetModeAt(m, mode);
        TextString name;
        int16_t tag = 0;
        DataStorageGetModeName(mode, name, tag);
        int currentGroup = -1;
        // Only DataStorageDone counts as having a current group; any other result prints "none",
        // as modes 6 and 7 of DefaultLayout show.
        const bool hasCurrent = DataStorageGetCurrentGroup(mode, currentGroup) == DataStorageDone;
        lines.push_back("mode " + std::to_string(mode) + " \"" + Text(name) + "\" tag " + std::to_string(tag) +
                        " current group " + (hasCurrent ? std::to_string(currentGroup) : "none"));
        int16_t groups = 0;
        DataStorageGetGroupCount(mode, groups);
        for (int g = 0; g < groups; ++g) {
            int group = 0;
            DataStorageGetGroupAt(mode, g, group);
            // Reuses the mode's name and tag variables; this call overwrites them with the group's
            // own.
            DataStorageGetGroupName(mode, group, name, tag);
            lines.push_back("  group " + std::to_string(group) + " \"" + Text(name) + "\" tag " + std::to_string(tag));
            int16_t panes = 0;
            DataStorageGetPaneCount(mode, group, panes);
            for (int n = 0; n < panes; ++n) {
                ViewKey key;
                Point position, size;
                int16_t flags = 0;
                // Panes are read by position n, so their lines follow the store's order, for
                // example group 3's column from y 0 down to y 275.
                DataStorageGetPane(mode, group, n, key, position, size, flags);
                lines.push_back("    " + Key(key) + " at " + std::to_string(position.x) + "," +
                                std::to_string(position.y) + " size " + std::to_string(size.x) + "x" +
                                std::to_string(size.y) + " flags " + std::to_string(flags));
            }
        }
    }
    return lines;
}

// The default layout as a fresh settings file holds it. The unnamed modes and groups keep the
// store's defaults (tag -1, no current group).
const Lines DefaultLayout = {
    "current mode 3",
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
};

// Adds a full-display pane with key {0, 8, id} at 0,0, size 320x320, flags 0. The tests rely on
// the store creating the mode and group on demand, unnamed with tag -1, as mode 2 group 4 shows in
// AStoredLayoutIsKept.
void AddPane(int mode, int group, int32_t id)
{
    int16_t index = 0;
    // The index the store reports for the new pane is not used.
    DataStorageAddPane(mode, group, ViewKey{0, 8, id}, Point(0, 0), Point(320, 320), 0, index);
}

void Ready(ApplicationPlaceholder& application, int serverId)
{
    // Only the server id varies between reports; every report gives the address (1, 0) and an
    // empty RegistrationInfo.
    application.ApplicationServerReady(serverId, MailboxAddress(1, 0), RegistrationInfo());
}

// The display's level before anything paints: no standard colour draws it.
constexpr uint8_t Untouched = 5;

// A 320 x 320 display canvas in the standard colours.
SharedHandle MakeDisplay()
{
    SharedHandle display;
    // 320 x 320, the size of the full-display panes in DefaultLayout.
    GraphicsCreateSurface(Point(320, 320), 0, CanvasMemoryHost, display);
    SurfaceRef surface = new Surface;
    // The Surface is attached only so that ApplyStandardColours can set the display's colours.
    surface->Attach(display);
    ApplyStandardColours(*surface);
    CanvasRef canvas = CanvasOfHandle(display);
    // Every pixel is set to Untouched, so painted pixels can be told apart. If there is no canvas,
    // the fill is skipped and the tests' ASSERT_TRUE(canvas) reports it.
    if (canvas) canvas->FillRectWithLevel(0, 0, 319, 319, Untouched);
    return display;
}

}  // namespace

TEST(PlaceholderApplication, FreshSettingsGetTheDefaultLayoutAndTheStartOnceAllThreeServersAreReady)
{
    ASSERT_TRUE(RunScript([] {
        // Each order makes a different server the last of 6, 10 and 11 to report. Server 12 is
        // reported before that last one, so the checks below show it does not trigger the start.
        const std::vector<std::vector<int>> orders = {{6, 10, 11}, {11, 6, 10}, {10, 11, 6}};
        for (const std::vector<int>& order : orders) {
            const std::string name = std::to_string(order[0]) + " " + std::to_string(order[1]) + " " +
                                     std::to_string(order[2]);
            Mailbox* groupManager = FreshStoreAndGroupManager();
            ApplicationPlaceholder application;
            Ready(application, order[0]);
            Ready(application, order[1]);
            Ready(application, 12);
            // With two of the three servers and 12 ready, nothing has been written and nothing has
            // been sent.
            EXPECT_EQ(StoredLayout(), Lines{"no current mode"}) << name;
            EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{}) << name;

            // The last of the three writes DefaultLayout and sends exactly one start.
            Ready(application, order[2]);
            // Group 3 fills the display: a column 90 wide whose panes are 92+46+46+46+45+45 = 320
            // high, beside pane 1000 at x 90 and 230 wide, and 90+230 = 320.
            EXPECT_EQ(StoredLayout(), DefaultLayout) << name;
            EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{GroupManagerStartCommand}) << name;

            // DataStorage and Graphics again change nothing; the GroupManager registering anew
            // is started again over the layout it already has.
            Ready(application, 6);
            Ready(application, 10);
            EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{}) << name;
            // The group is renamed before the new registration, so the check at the end shows that
            // the second start leaves the stored layout as it is.
            DataStorageSetGroupName(3, 0, TextString::FromCString("Renamed"), 11);
            Ready(application, 11);
            EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{GroupManagerStartCommand}) << name;
            TextString groupName;
            int16_t tag = 0;
            DataStorageGetGroupName(3, 0, groupName, tag);
            EXPECT_EQ(Text(groupName), "Renamed") << name;
        }
    }));
}

TEST(PlaceholderApplication, AStoredLayoutIsKept)
{
    ASSERT_TRUE(RunScript([] {
        Mailbox* groupManager = FreshStoreAndGroupManager();
        // The store is not empty before the servers report, and mode 3 is missing altogether.
        DataStorageSetModeName(2, TextString::FromCString("Chart"), 5);
        AddPane(2, 4, 1004);
        DataStorageSetCurrentMode(2);
        DataStorageSetCurrentGroup(2, 4);
        const Lines stored = StoredLayout();
        ASSERT_EQ(stored, (Lines{"current mode 2", "mode 2 \"Chart\" tag 5 current group 4", "  group 4 \"\" tag -1",
                                 "    0 8 1004 at 0,0 size 320x320 flags 0"}));
        ApplicationPlaceholder application;
        // The servers report in yet another order. One start still goes out, but no defaults are
        // written over the stored layout.
        for (int id : {10, 6, 11}) Ready(application, id);
        EXPECT_EQ(StoredLayout(), stored);
        EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{GroupManagerStartCommand});
    }));
}

TEST(PlaceholderApplication, InstallDefaultGroupsRewritesTheDefaultsAndKeepsOrReplacesTheCurrentMode)
{
    struct Case {
        const char* name;
        bool restore;
        // The mode made current before the installation.
        int currentMode;
        // Mode 3's current group before the installation; 5 names a group the layout never holds.
        int currentSonarGroup;
        // After the installation.
        int expectedMode;
        int expectedSonarGroup;
        // Whether mode 2 and mode 3's group 2 are still listed afterwards.
        bool extrasKept;
    };
    // Traced through the cases: with restore, mode 2 becomes 3 with group 0 and every extra goes.
    // Without restore, mode 7 becomes 3, while 6 and 3 stay current. The current group is kept
    // only where it still exists, so 2 and 3 stay and 5 falls to 0.
    const std::vector<Case> cases = {
        {"restore drops every other mode and group", true, 2, 2, 3, 0, false},
        {"the update page's mode becomes the sonar mode", false, 7, 2, 3, 2, true},
        {"the test page's mode stays", false, 6, 2, 6, 2, true},
        {"the sonar mode stays", false, 3, 3, 3, 3, true},
        {"a current group not stored becomes the first default", false, 3, 5, 3, 0, true},
    };
    ASSERT_TRUE(RunScript([&] {
        for (const Case& c : cases) {
            // The mailbox is not drained; this test checks only the store.
            FreshStoreAndGroupManager();
            // A layout the user changed: mode 3 renamed with an extra group 2 and a group 0 of
            // other panes, group 1 renamed, and a mode 2 of its own.
            DataStorageSetModeName(3, TextString::FromCString("Mine"), 1);
            // Group 0's extra panes and group 1's new name are rewritten: the expected lines hold
            // only pane 1001 in group 0 and the default name for group 1.
            AddPane(3, 0, 1004);
            AddPane(3, 0, 2000);
            DataStorageSetGroupName(3, 1, TextString::FromCString("Renamed"), 2);
            AddPane(3, 2, 1006);
            DataStorageSetGroupName(3, 2, TextString::FromCString("Flasher"), 30);
            AddPane(2, 0, 1004);
            // Mode 6's extra group 1 is not in any expected layout, even where extras are kept;
            // only mode 6's default group 0 remains.
            AddPane(6, 1, 1000);
            DataStorageSetCurrentMode(c.currentMode);
            DataStorageSetCurrentGroup(3, c.currentSonarGroup);

            ApplicationPlaceholder application;
            // Called directly, without any ready report.
            application.InstallDefaultGroups(c.restore);

            Lines expected = DefaultLayout;
            // The current-mode and mode 3 lines are overwritten before the insertions, because
            // inserting at begin() + 1 first would shift index 1 onto mode 2's line.
            expected[0] = "current mode " + std::to_string(c.expectedMode);
            expected[1] = "mode 3 \"Sonar\" tag 10 current group " + std::to_string(c.expectedSonarGroup);
            if (c.extrasKept) {
                // Mode 2 ahead of mode 3; the sonar mode's group 2 between groups 1 and 3.
                expected.insert(expected.begin() + 1, {"mode 2 \"\" tag -1 current group none", "  group 0 \"\" tag -1",
                                                        "    0 8 1004 at 0,0 size 320x320 flags 0"});
                // Found by its text, so the insert lands before group 3 wherever mode 2's three
                // added lines have moved it.
                auto group3 = std::find(expected.begin(), expected.end(), "  group 3 \"Digital Data\" tag 40");
                expected.insert(group3, {"  group 2 \"Flasher\" tag 30", "    0 8 1006 at 0,0 size 320x320 flags 0"});
            }
            EXPECT_EQ(StoredLayout(), expected) << c.name;
        }
    }));
}

TEST(PlaceholderApplication, CreatePaneBuildsRegisteredPlaceholdersThatPaintOnTheDisplay)
{
    ASSERT_TRUE(RunScript([] {
        FreshStoreAndGroupManager();
        SharedHandle display = MakeDisplay();
        CanvasRef canvas = CanvasOfHandle(display);
        ASSERT_TRUE(canvas);
        ApplicationPlaceholder application;

        PaneBytes full;
        ViewRecord fullView;
        // The argument 2 reaches the screen as its language, as the check on fullScreen->language
        // shows; a result of 0 is the success the test requires.
        ASSERT_EQ(application.CreatePane(ViewKey{0, 8, 1001}, display, Point(0, 0), Point(320, 320), 2, full, fullView),
                  0);
        // Pane 1001 is focusable and pane 2001 is not; both are choosable and neither is
        // customisable.
        EXPECT_EQ((std::vector<int>{full.choosable, full.customisable, full.focusable}),
                  (std::vector<int>{1, 0, 1}));
        EXPECT_FALSE(fullView.view.IsEmpty());
        EXPECT_TRUE(fullView.owner.Equals(MailboxAddress(0, 0)));
        // The tag counts views as they are built: 0, then 1, then 2 for the view on the second
        // display. overlayHandle.serial follows the same count.
        EXPECT_EQ(fullView.tag, 0);

        PaneBytes small;
        ViewRecord smallView;
        ASSERT_EQ(
            application.CreatePane(ViewKey{0, 8, 2001}, display, Point(0, 92), Point(90, 46), 2, small, smallView), 0);
        EXPECT_EQ((std::vector<int>{small.choosable, small.customisable, small.focusable}),
                  (std::vector<int>{1, 0, 0}));
        EXPECT_EQ(smallView.tag, 1);

        auto* fullScreen = dynamic_cast<Screen*>(fullView.view.Object());
        auto* smallScreen = dynamic_cast<Screen*>(smallView.view.Object());
        ASSERT_NE(fullScreen, nullptr);
        ASSERT_NE(smallScreen, nullptr);
        EXPECT_EQ(fullScreen->viewKey, (ViewKey{0, 8, 1001}));
        EXPECT_EQ(fullScreen->language, 2);
        EXPECT_EQ(fullScreen->overlayHandle.serial, 0);
        EXPECT_EQ(smallScreen->overlayHandle.serial, 1);
        // Both views are on one display, so they share one Surface.
        EXPECT_EQ(fullScreen->surface.Get(), smallScreen->surface.Get()) << "one Surface for one display";
        EXPECT_NE(fullScreen->mutex, nullptr);
        EXPECT_EQ(fullScreen->mutex, smallScreen->mutex) << "one screen Mutex for all";

        // The GroupManager's opening events draw nothing; a paint draws the box and its label.
        application.DispatchEvent(fullView.view, ScreenEventOpen);
        application.DispatchEvent(fullView.view, ScreenEventRegisterMenuEntries);
        EXPECT_EQ(canvas->PixelAt(0, 0), Untouched);
        application.DispatchEvent(fullView.view, ScreenEventPaintActive);
        // The outline level is read from a corner rather than assumed, then checked at the far
        // corner and at (2,2), which the inactive paint leaves different.
        const uint8_t outline = canvas->PixelAt(0, 0);
        EXPECT_NE(outline, Untouched);
        EXPECT_EQ(canvas->PixelAt(319, 319), outline);
        EXPECT_EQ(canvas->PixelAt(2, 2), outline) << "the active outline";
        int label = 0;
        // The label is sought in an 80 x 40 window around the centre (160,160), compared with the
        // background at (1,1); more than 20 differing pixels means text was drawn.
        for (int y = 140; y < 180; ++y)
            for (int x = 120; x < 200; ++x) label += canvas->PixelAt(x, y) != canvas->PixelAt(1, 1) ? 1 : 0;
        EXPECT_GT(label, 20) << "\"0 8 1001\" in the middle";

        application.DispatchEvent(smallView.view, ScreenEventPaintInactive);
        // The small pane's corners are its origin and its origin plus size minus one: 0+90-1 = 89
        // and 92+46-1 = 137.
        EXPECT_EQ(canvas->PixelAt(0, 92), outline);
        EXPECT_EQ(canvas->PixelAt(89, 137), outline);
        EXPECT_NE(canvas->PixelAt(2, 94), outline) << "no active outline";

        // Handles that hold no screen are passed over: an empty one, and the display's own.
        canvas->FillRectWithLevel(0, 0, 319, 319, Untouched);
        application.DispatchEvent(SharedHandle(), ScreenEventPaintActive);
        application.DispatchEvent(display, ScreenEventPaintActive);
        EXPECT_EQ(canvas->PixelAt(0, 0), Untouched);

        // Another display gets a Surface of its own; the views already built keep theirs.
        SharedHandle second = MakeDisplay();
        PaneBytes bytes;
        ViewRecord secondView;
        ASSERT_EQ(
            application.CreatePane(ViewKey{1, 8, 1015}, second, Point(0, 0), Point(320, 320), 0, bytes, secondView), 0);
        auto* secondScreen = dynamic_cast<Screen*>(secondView.view.Object());
        ASSERT_NE(secondScreen, nullptr);
        EXPECT_NE(secondScreen->surface.Get(), fullScreen->surface.Get());
        // The first view's Surface still holds the first display's handle.
        EXPECT_TRUE(fullScreen->surface->GetHandle() == display);
        EXPECT_EQ(secondView.tag, 2);
        // Repainting the first view draws on the first canvas only; the second canvas keeps
        // Untouched.
        application.DispatchEvent(fullView.view, ScreenEventPaintActive);
        EXPECT_EQ(canvas->PixelAt(0, 0), outline);
        EXPECT_EQ(CanvasOfHandle(second)->PixelAt(0, 0), Untouched);
    }));
}

TEST(PlaceholderApplication, ClosesEveryMenuSubscribesKeysAndIsOneObject)
{
    ASSERT_TRUE(RunScript([] {
        Mailbox* groupManager = FreshStoreAndGroupManager();
        ApplicationPlaceholder application;
        // Each ShowMenu sends one push-overlay command to the GroupManager, so two are drained
        // before the close.
        MenuServerClient().ShowMenu(MenuMain);
        MenuServerClient().ShowMenu(MenuPage);
        ASSERT_EQ(TakeCommands(*groupManager),
                  (std::vector<int>{GroupManagerPushOverlayCommand, GroupManagerPushOverlayCommand}));
        // The close sends one pop per open menu and leaves the stack depth at 0; a second close
        // with no menu open sends nothing.
        application.CloseAllMenus();
        EXPECT_EQ(MenuStack::Depth(), 0);
        EXPECT_EQ(TakeCommands(*groupManager),
                  (std::vector<int>{GroupManagerPopOverlayCommand, GroupManagerPopOverlayCommand}));
        application.CloseAllMenus();
        EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{});

        // Menu entries and modes are not kept anywhere yet.
        application.ClearMenuEntries();
        application.RegisterMenuEntry(ViewKey{0, 8, 1001}, 3);
        application.ClearModes();
        application.AddMode(3, TextString::FromCString("Sonar"), 10);
        application.AddWindow(3, 0, TextString::FromCString("Full Sonar Chart"), 10);
        EXPECT_EQ(TakeCommands(*groupManager), std::vector<int>{});

        // The registry is cleared first, so the counts reflect only this subscription.
        KeySubscriberRegistry::Clear();
        application.SubscribeKeys(4, groupManager->Address());
        EXPECT_EQ(KeySubscriberRegistry::Count(), 1);
        // Unsubscribing with the same id and address brings the count back to 0.
        application.UnsubscribeKeys(4, groupManager->Address());
        EXPECT_EQ(KeySubscriberRegistry::Count(), 0);

        // PlaceholderApplication() gives the same object on each call; it is a different object
        // from the local `application` built in this test.
        EXPECT_EQ(&PlaceholderApplication(), &PlaceholderApplication());
    }));
}
