// SonarApplication: the one object that knows every screen class. Its pane factory builds the
// Screen a ViewKey names on the display's Surface, registers it for a SharedHandle, and hands it
// the ScreenEvents the GroupManager routes; it owns the screen Mutex all screens share, stores the
// application's images in icon set 0, and installs the default modes, groups and menus.
//
// The GroupManager drives it through GroupManagerNeighbours: it reports DataStorage (6), Graphics
// (10) and itself (11) ready, and once all three are in, the defaults are installed and the
// GroupManager is started; it asks for panes; on a restart it has the defaults installed again.
// The factory is a table of {view type, id range, builder}, after the rows the host installs for
// the setup screens of the library above. The neighbour duties of the MenuServer, the ModeServer
// and the KeyServer are handed to them: the menu stack's close-all and page-menu
// entries, the mode list, and the key subscriptions.
//
// Only the primary object (the one the program installs) watches servers. The application's own
// server (id 24) never runs, so its mailbox address stays {0, 0}, and every view it registers is
// owned by {0, 0}.
//
// The pool keeps the Surfaces of the last two display handles: a pane built on another display
// gets a Surface of its own, so the screens built before keep drawing where they were built.
//
// Locks: the factory Mutex, then the screen Mutex (CreatePane); OnServerReady holds the factory
// Mutex. So no one may ask for a pane with the screen Mutex held; a screen opening a child
// registers it through RegisterView, which takes the screen Mutex only. Everything here runs on a
// task (the GroupManager's, or a screen's when a child registers), may switch tasks and is never
// called on an interrupt path.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/Surface.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/MailboxAddress.h"
#include "kernel/Mutex.h"
#include "services/SharedHandle.h"
#include "services/ViewKey.h"
#include "ui/Screen.h"
#include "ui/ViewFactory.h"
#include "windowing/GroupManagerNeighbours.h"

// CreatePane's results besides ViewRegistered (0) and ViewRegistrationRefused (5): no screen was
// built, for a ViewKey outside the factory table or a heap without room.
constexpr int PaneNotBuilt = 4;

// Record 79, a flag of the application's own (one bool byte, default true).
constexpr int ApplicationRecordKey = 79;

// The icon set the application's images go to, and its size.
constexpr int ApplicationIconSet = 0;
constexpr int ApplicationImageEntries = 208;
constexpr int ApplicationImageAliases = 44;
// Alias i (icon id 10000 + i) gives image column ApplicationAliasFirstColumn + i.
constexpr int ApplicationAliasFirstColumn = 54;

// A row of the pane factory: the screens of type with ids firstId to lastId are made by build.
using ScreenBuilder = Screen* (*)(const ScreenCreateParams& params);
struct FactoryRow {
    int32_t type;
    int32_t firstId;
    int32_t lastId;
    ScreenBuilder build;
};

// The builder of a FactoryRow for a screen class made from the pane factory's parameters.
template <class View>
Screen* BuildScreen(const ScreenCreateParams& params)
{
    return new View(params);
}

// Rows the pane factory looks at before its own table: the screens of the libraries built on
// this one, which it cannot name itself. Not locked: set before the tasks start, by whoever
// starts the kernel (the host, or a test), or later by a task (a test's) before it asks for a
// pane of the new rows, which orders the two; rows must outlive every later pane.
void SonarApplicationInstallFactoryRows(std::span<const FactoryRow> rows);

class SonarApplication final : public GroupManagerNeighbours, public ViewFactory {
public:
    // primary: whether this object watches servers (OnServerReady does nothing otherwise).
    explicit SonarApplication(bool primary);

    // Marks DataStorage (6), Graphics (10, which also stores the images: RegisterIcons) and the
    // GroupManager (11) ready. When all three are marked, the GroupManager mark is cleared, the
    // defaults are installed (InstallDefaultGroups without restore) and the GroupManager is sent
    // command 0 (start); so a GroupManager that registers again is started again. Nothing on an
    // object that is not primary. Takes the factory Mutex; task only; may switch tasks.
    void OnServerReady(int serverId);

    // Builds the screen of key on the Surface of display at position with size in language, with
    // the owner {0, 0}, and registers it (RegisterView): bytes = its choosable, customisable and
    // full-screen bytes. ViewRegistered; PaneNotBuilt for a key outside the factory table or no
    // room on the heap; ViewRegistrationRefused when no handle could be made (the screen is
    // released again). Takes the factory Mutex, then the screen Mutex; task only; may switch
    // tasks.
    int CreatePane(const ViewKey& key, const SharedHandle& display, Point position, Point size, int32_t language,
                   PaneBytes& bytes, ViewRecord& view) override;

    // ViewFactory: a first SharedHandle of screen; view = {that handle, the application's
    // address {0, 0}, the next view serial (from 0)}, and the screen's overlay handle takes the
    // address and the serial. A refused handle leaves view empty and uses no serial. Takes the
    // screen Mutex (recursive: its callers hold it already); task only; may switch tasks.
    int RegisterView(Screen& screen, ViewRecord& view) override;

    // Writes the default layout in the current language (record 64), every mode deleted first
    // when restore is set: modes 6 (the factory test page {0, 8, 1}) and 7 (the software update
    // page {0, 8, 2}) anew; the menu groups 1 and 6 of mode 0 when mode 0 has fewer than two
    // groups; mode 3 "Sonar" with its groups 0, 1 and 3 unless it already has three groups or
    // more and the name "Sonar" of the current language. The current mode becomes 3 when it
    // cannot be read, is 6 or 7 (the pages), or its current group (0 when it has none) names no
    // stored group or one without a pane the factory builds, as wide and as high as the smallest
    // pane of the default groups (90 and 45); mode 3's current group becomes 0 when it has none
    // or names such a group, and group 0 is written anew from the defaults when it is one too.
    // So a start always shows a picture. Reads (and so writes when missing) record 79 first.
    // Store results are not looked at. DataStorage's Mutex for each call; task only; may switch
    // tasks.
    void InstallDefaultGroups(bool restore) override;

    // Reserves the 208 images and 44 aliases of icon set 0, stores the 16 source images (colour
    // numbers: the control glyphs, fill patterns, arrows and slider mark), the 10 colour-code
    // images (the dialog icons and the 8 x 8 round buttons and pointers), each with its hot spot
    // at half its width and height, and points alias i at column 54 + i. Results are not looked
    // at. Takes the graphics resource lock for each call; task only; may switch tasks.
    void RegisterIcons();

    // Record 79: the stored flag over the default true, which the application keeps; a missing
    // or unreadable record is written as the default. Nothing but the application reads it.
    // DataStorage's Mutex; task only; may switch tasks.
    bool LoadRecord79();
    // Writes flag as record 79, keeps it and sends the change notice for key 79. DataStorage's
    // Mutex; task only; may switch tasks.
    void StoreRecord79(bool flag);

    // GroupManagerNeighbours, the application's part.
    // SonarApplicationDispatchEvent.
    void DispatchEvent(const SharedHandle& view, int32_t event) override;
    // OnServerReady of serverId.
    void ApplicationServerReady(int serverId, const MailboxAddress& address, const RegistrationInfo& info) override;

    // The MenuServer's part: the menu stack's close-all (one GroupManager pop for each open menu)
    // and its page-menu entries. Each takes the stack's Mutex.
    void CloseAllMenus() override;
    void ClearMenuEntries() override;
    void RegisterMenuEntry(const ViewKey& key, int32_t priority) override;

    // The ModeServer's part: the mode list the mode window shows (ModeServerClient).
    void ClearModes() override;
    void AddMode(int32_t mode, const TextString& name, int16_t id) override;
    void AddWindow(int32_t mode, int32_t group, const TextString& name, int16_t id) override;

    // The KeyServer's part: KeySubscriberRegistry; each takes the kernel lock itself.
    void SubscribeKeys(int16_t tag, const MailboxAddress& address) override;
    void UnsubscribeKeys(int16_t tag, const MailboxAddress& address) override;

private:
    // The pooled Surface attached to display: one already in the pool, or a new one that takes
    // the place of the oldest when the pool is full; null when the heap has no room. Screen
    // Mutex held.
    SurfaceRef PoolSurface(const SharedHandle& display);

    static constexpr int SurfacePoolSize = 2;

    const bool primary_;
    SurfaceRef surfaces_[SurfacePoolSize];
    int16_t surfaceCount_ = 0;
    MailboxAddress address_{0, 0};
    bool dataStorageReady_ = false;
    bool graphicsReady_ = false;
    bool groupManagerReady_ = false;
    Mutex factoryMutex_;
    Mutex screenMutex_;
    int32_t viewSerial_ = 0;
    bool record79_ = true;
};

// The primary application, which the program's start installs as the GroupManager's neighbours.
SonarApplication& TheSonarApplication();

// The screen behind view takes event (0..39) through Screen::HandleEvent, which takes the screen
// Mutex; nothing when the handle holds no screen. Task only; may switch tasks.
void SonarApplicationDispatchEvent(const SharedHandle& view, int32_t event);
// The same with Screen::DeliverEvent (a generator event, delivered while the screen subscribes).
void SonarApplicationDeliverEvent(const SharedHandle& view, int32_t event);
// InstallDefaultGroups of the primary application (the GroupManager's restart gives restore 1).
void SonarApplicationInstallDefaultGroups(int restore);
