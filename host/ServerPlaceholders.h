// Stand-ins for the servers whose own code has not been written yet. Each registers its server id
// as the server will, so that the start order and the registry work as in the finished system;
// the task ones wait on their mailbox and release what arrives, the stackless ones that will take
// messages install a handler that releases them. Each server's own code replaces its stand-in
// here, and nothing else may use them.
//
// The application stand-in is the GroupManager's neighbour set until the sonar application and
// the MenuServer, ModeServer and KeyServer clients are written: its pane factory builds a
// PlaceholderView for every ViewKey, its start-up duty installs the default layout into a
// settings file that has none and starts the GroupManager, and of the neighbours' duties it does
// only the menu stack's close-all and the key subscriptions (menu entries and modes do nothing).
// Known limits: a stored layout is never checked against the defaults, and the names are English
// whatever the language.
#pragma once

#include <cstdint>

#include "graphics/Surface.h"
#include "kernel/Initialization.h"
#include "kernel/Mutex.h"
#include "ui/ViewFactory.h"
#include "windowing/GroupManagerNeighbours.h"

void MenuServerPlaceholder(StacklessServerStart& start);
void ModeServerPlaceholder(StacklessServerStart& start);
void AlarmsPlaceholder(StacklessServerStart& start);

// The application stand-in. Every GroupManagerNeighbours operation runs on the GroupManager's
// task and may switch tasks; none is for an interrupt path.
class ApplicationPlaceholder final : public GroupManagerNeighbours, public ViewFactory {
public:
    // Takes the screen Mutex, then builds the PlaceholderView of key at position with size on the
    // pool Surface attached to display (a new one when display is another handle), owner {0, 0},
    // and registers it: bytes choosable 1, customisable 0, focusable the view's full-screen flag.
    // 0 when built and registered; 4 when the heap had no room for it; 5 when registration was
    // refused (the view is gone again).
    int CreatePane(const ViewKey& key, const SharedHandle& display, Point position, Point size, int32_t language,
                   PaneBytes& bytes, ViewRecord& view) override;
    // The screen behind handle takes event (Screen::HandleEvent takes the screen Mutex); nothing
    // when the handle holds no screen.
    void DispatchEvent(const SharedHandle& view, int32_t event) override;
    // Marks DataStorage (6), Graphics (10) and the GroupManager (11) ready; when all three are
    // marked the GroupManager mark is cleared, the default layout is installed into a settings
    // file without modes, and the GroupManager is sent command 0 (start).
    void ApplicationServerReady(int serverId, const MailboxAddress& address, const RegistrationInfo& info) override;

    // The menu stack's close-all: one GroupManager pop for each open menu. Takes the stack's
    // Mutex.
    void CloseAllMenus() override;
    void ClearMenuEntries() override {}
    void RegisterMenuEntry(const ViewKey&, int32_t) override {}

    void ClearModes() override {}
    void AddMode(int32_t, const TextString&, int16_t) override {}
    void AddWindow(int32_t, int32_t, const TextString&, int16_t) override {}

    // KeySubscriberRegistry; each takes the kernel lock itself.
    void SubscribeKeys(int16_t tag, const MailboxAddress& address) override;
    void UnsubscribeKeys(int16_t tag, const MailboxAddress& address) override;

    // ViewFactory: a first SharedHandle of screen, the owner {0, 0} and the next serial (from 0).
    // Takes the screen Mutex (recursive: the callers hold it already).
    int RegisterView(Screen& screen, ViewRecord& view) override;

    // Writes the default layout, every mode deleted first when restore is set: mode 3 "Sonar"
    // (tag 10) with the groups 0 "Full Sonar Chart" (tag 10), 1 "Split Zoom Sonar Chart" (20)
    // and 3 "Digital Data" (40), each group deleted and written anew; mode 6 the factory test
    // page {0, 8, 1} and mode 7 the software update page {0, 8, 2}, each full screen in group 0.
    // The current mode becomes 3 when it cannot be read or is the update page's 7, and the
    // current group of mode 3 becomes 0 when it names no stored group. Store results are not
    // looked at. DataStorage calls: task only; may switch tasks.
    void InstallDefaultGroups(bool restore) override;

private:
    Mutex screenMutex_;
    SurfaceRef surface_;
    int32_t viewSerial_ = 0;
    bool dataStorageReady_ = false;
    bool graphicsReady_ = false;
    bool groupManagerReady_ = false;
};

// The one application stand-in, which the program's start installs as the GroupManager's
// neighbours.
GroupManagerNeighbours& PlaceholderApplication();
