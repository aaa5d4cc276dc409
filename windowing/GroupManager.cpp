// The GroupManager's object, its task loop and dispatch, and the start: the servers it waits
// for, the display surface made once, the modes handed to the ModeServer and the start modes.
// The panes and overlays are in GroupManagerPanes.cpp, composition and settings in
// GroupManagerDisplay.cpp.
//
// A key or timer event is not copied into the local queue: the received message itself is
// queued, with its whole payload, once it has left the mailbox (its links are free then).
#include "windowing/GroupManager.h"

#include <new>

#include "graphics/DisplaySettings.h"
#include "graphics/GraphicsServer.h"
#include "kernel/KernelLock.h"
#include "kernel/MailboxRegistry.h"
#include "runtime/TextString.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorMessages.h"
#include "services/EventGeneratorServer.h"
#include "windowing/GroupManagerNeighbours.h"
#include "windowing/KeyEventMessage.h"

namespace {

// The one GroupManager; Instance hands out this object, and Rebuild destroys it and constructs a
// fresh one at the same address, so references taken earlier stay valid.
GroupManager groupManager;

constexpr uint8_t GroupManagerPriority = 128;
// The tag under which the GroupManager's mailbox subscribes to the keys and unsubscribes again
// when the KeyServer reports ready a second time.
constexpr int16_t KeySubscriptionTag = 0;
// A mode or group whose stored name comes with this id is left out of the announced modes.
constexpr int16_t NoStoredId = -1;

// Overlays pushed by start modes 2 and 3 after the stored group is loaded; start mode 1 loads
// FactoryTestGroup instead.
constexpr ViewKey DisplayTestKey{1, ViewKeyMiddle, 14};
constexpr ViewKey SonarTestKey{1, ViewKeyMiddle, 1015};
constexpr GroupKey FactoryTestGroup{FactoryTestMode, 0};

// Installed neighbours, or these, which do nothing and build no view.
class NoNeighbours : public GroupManagerNeighbours {
public:
    int CreatePane(const ViewKey&, const SharedHandle&, Point, Point, int32_t, PaneBytes&, ViewRecord&) override
    {
        return 1;
    }
    void DispatchEvent(const SharedHandle&, int32_t) override {}
    void ApplicationServerReady(int, const MailboxAddress&, const RegistrationInfo&) override {}
    void CloseAllMenus() override {}
    void ClearMenuEntries() override {}
    void RegisterMenuEntry(const ViewKey&, int32_t) override {}
    void ClearModes() override {}
    void AddMode(int32_t, const TextString&, int16_t) override {}
    void AddWindow(int32_t, int32_t, const TextString&, int16_t) override {}
    void SubscribeKeys(int16_t, const MailboxAddress&) override {}
    void UnsubscribeKeys(int16_t, const MailboxAddress&) override {}
    void InstallDefaultGroups(bool) override {}
};

NoNeighbours noNeighbours;
// Null until SetGroupManagerNeighbours runs; TheGroupManagerNeighbours then falls back to
// noNeighbours, so every call through it has a target.
GroupManagerNeighbours* installedNeighbours = nullptr;

using CommandHandler = void (*)(GroupManager& manager, Message& message);

// A plain downcast: the message must really be of type M, which Dispatch decides from the
// message's type and command before calling a handler.
template <class M>
M& As(Message& message)
{
    return static_cast<M&>(message);
}

// Indexed by the command number, so the order of the entries is the command numbering (entry 0 is
// Start, command 0); Dispatch checks the range before indexing.
const CommandHandler CommandHandlers[GroupManagerCommandCount] = {
    [](GroupManager& m, Message&) { m.Start(); },
    [](GroupManager& m, Message& msg) {
        const auto& load = As<GroupManagerLoadGroupMessage>(msg);
        m.LoadGroup(load.mode, load.group);
    },
    [](GroupManager& m, Message& msg) { m.PushOverlay(As<GroupManagerPushOverlayMessage>(msg).key); },
    [](GroupManager& m, Message& msg) {
        const auto& push = As<GroupManagerPushViewMessage>(msg);
        m.PushView(push.key, push.view, push.focusable);
    },
    [](GroupManager& m, Message& msg) { m.PopOverlay(As<GroupManagerPopOverlayMessage>(msg).key); },
    [](GroupManager& m, Message&) { m.CloseOverlays(); },
    [](GroupManager& m, Message& msg) {
        const auto& show = As<GroupManagerShowOverlayMessage>(msg);
        // Only the low byte of the value reaches ShowOverlay.
        m.ShowOverlay(show.key, static_cast<uint8_t>(show.value & 0xFF));
    },
    [](GroupManager& m, Message& msg) { m.ShowAllOverlays(As<GroupManagerShowAllOverlaysMessage>(msg).shown); },
    [](GroupManager& m, Message&) { m.ChoosePane(); },
    [](GroupManager& m, Message& msg) { m.ChooseCustomPane(As<GroupManagerChooseCustomPaneMessage>(msg).point); },
    [](GroupManager& m, Message& msg) { m.RequestRedraw(As<GroupManagerRedrawMessage>(msg).urgency); },
    [](GroupManager& m, Message& msg) { m.StoreAudioSettings(As<GroupManagerAudioSettingsMessage>(msg).settings); },
    [](GroupManager& m, Message&) { m.PlayErrorTone(); },
    [](GroupManager& m, Message&) { m.ReloadSettingsCommand(); },
    [](GroupManager& m, Message& msg) {
        const auto& repeat = As<GroupManagerKeyRepeatMessage>(msg);
        m.SetKeyRepeat(repeat.key, repeat.keyCode, repeat.on, repeat.period);
    },
    [](GroupManager& m, Message& msg) {
        const auto& set = As<GroupManagerSetViewByteMessage>(msg);
        m.SetViewByte(set.key, static_cast<uint8_t>(set.value & 0xFF));
    },
    [](GroupManager& m, Message& msg) { m.SetPopupHelp(As<GroupManagerPopupHelpMessage>(msg).on); },
    [](GroupManager& m, Message& msg) { m.HandleKeyCode(As<GroupManagerInjectKeyMessage>(msg).code); },
    [](GroupManager& m, Message&) { m.ShutdownSequence(); },
    [](GroupManager& m, Message& msg) { m.Restart(As<GroupManagerRestartMessage>(msg).language); },
    [](GroupManager& m, Message&) { m.PlayKeyClick(); },
    [](GroupManager& m, Message&) { m.FocusNextPane(); },
    [](GroupManager& m, Message& msg) {
        const auto& refresh = As<GroupManagerRefreshOverlayMessage>(msg);
        m.RefreshOverlay(refresh.sender, refresh.tag, refresh.urgency);
    },
    [](GroupManager& m, Message&) { m.RefreshFocus(); },
};

}  // namespace

void SetGroupManagerNeighbours(GroupManagerNeighbours* neighbours) { installedNeighbours = neighbours; }

GroupManagerNeighbours& TheGroupManagerNeighbours()
{
    return installedNeighbours != nullptr ? *installedNeighbours : noNeighbours;
}

GroupManager& GroupManager::Instance() { return groupManager; }

void GroupManager::Rebuild()
{
    // The local queue is kernel state, so the queued messages are released under the kernel lock
    // before the object holding the queue is destroyed.
    KernelLock();
    MessageRef event;
    while (groupManager.localEvents.PopHead(event)) event.Release();
    KernelUnlock();
    groupManager.~GroupManager();
    new (&groupManager) GroupManager();
}

void GroupManager::PostRedraw(int urgency)
{
    KernelLock();
    // The address is copied under the kernel lock and used after it, as this may run on an
    // interrupt path while the task is still writing it.
    const MailboxAddress to = groupManager.ownAddress;
    KernelUnlock();
    // A negative index means the task has not made its mailbox yet; the request is dropped, as it
    // is when the message cannot be allocated.
    if (to.index < 0) return;
    MessageRef message = new GroupManagerRedrawMessage(urgency);
    if (!message) return;
    MailboxRegistry::Send(to, message, 0);
}

void GroupManager::Task()
{
    GroupManager& manager = Instance();
    Mailbox* mailbox = new Mailbox;
    const MailboxAddress address = mailbox->Address();
    // Published under the kernel lock for PostRedraw, which reads it from other contexts.
    KernelLock();
    manager.ownAddress = address;
    KernelUnlock();
    // Ready notices of these five servers arrive later as PrimaryServerChangedNotice messages and
    // end up in OnServerReady.
    for (int id : {ServerKeyServer, ServerDataStorage, ServerMenuServer, ServerModeServer, ServerEventGenerator})
        ComponentRegistry::WatchPrimary(id, address);
    ComponentRegistry::Register(ServerGroupManager, GroupManagerPriority, address, {1, 0});
    // Mailbox messages are drained first; only when none is left does IdleStep compose and handle
    // one local event, and the task waits again only after an idle step that took no event.
    for (;;) {
        mailbox->Wait(-1);
        for (;;) {
            MessageRef message;
            if (mailbox->Get(message) == 0 && message) {
                manager.Dispatch(message);
                continue;
            }
            if (manager.IdleStep()) break;
        }
    }
}

void GroupManager::Dispatch(MessageRef& message)
{
    Message& m = *message.Get();
    switch (m.type) {
    case ServerGroupManager:
        if (m.command >= 0 && m.command < GroupManagerCommandCount) CommandHandlers[m.command](*this, m);
        break;
    case ServerKeyServer:
        if (m.command == KeyPressMessage || m.command == KeyReleaseMessage) QueueLocalEvent(message);
        break;
    case ServerEventGenerator:
        if (m.command == EventGeneratorTimerExpiredCommand) {
            QueueLocalEvent(message);
        } else if (m.command == EventGeneratorTimerTickCommand && periodicRedraw) {
            // The periodic tick asks for a debounced redraw, and only after TryStart turned
            // periodicRedraw on.
            RequestRedraw(2);
        }
        break;
    case ServerComponentServer:
        if (m.command == PrimaryServerChangedNotice) {
            const auto& notice = As<RegistryNotice>(m);
            OnServerReady(notice.serverId, notice.address, notice.info);
        }
        break;
    default:
        break;
    }
}

void GroupManager::QueueLocalEvent(MessageRef& message)
{
    KernelLock();
    // The message itself is linked into the queue. Example: with 64 events queued, a release of a
    // key whose last queued event is its press is still appended (65), and a second release of
    // that key is then dropped.
    if (localEvents.Count() < LocalEventLimit || EndsAPress(*message.Get())) localEvents.Append(message.Get());
    KernelUnlock();
}

bool GroupManager::EndsAPress(const Message& event) const
{
    // Only releases of keys in KeyMapTable can pass the limit; an unmapped key's release is
    // dropped like any other event.
    if (event.type != ServerKeyServer || event.command != KeyReleaseMessage) return false;
    const int32_t key = static_cast<const KeyEventMessage&>(event).keyCode;
    if (KeyRow(key) < 0) return false;
    // The last queued event of the key decides; with none queued its press may already have
    // been taken, so the release is owed.
    const Message* last = nullptr;
    // The whole queue is walked so the latest event of the key, not the first, decides.
    for (const Message* m = localEvents.Head(); m != nullptr; m = m->next.Get()) {
        if (m->type == ServerKeyServer && static_cast<const KeyEventMessage*>(m)->keyCode == key) last = m;
    }
    return last == nullptr || last->command == KeyPressMessage;
}

bool GroupManager::IdleStep()
{
    KernelLock();
    // Sampled before this step takes an event, so urgency 1 composes only when the queue was
    // already empty.
    const bool queueEmpty = localEvents.Count() == 0;
    KernelUnlock();
    // With urgency 2 (redrawState 2) nothing composes here; that path waits on the debounce.
    if (redrawPending && (redrawState == 0 || (redrawState == 1 && queueEmpty))) Compose();
    MessageRef event;
    KernelLock();
    const bool taken = localEvents.PopHead(event);
    KernelUnlock();
    if (taken) HandleLocalEvent(*event.Get());
    if (shutdownRequested) ShutdownSequence();
    // True ends the task's inner loop and sends it back to waiting on the mailbox.
    return !taken;
}

void GroupManager::HandleLocalEvent(const Message& event)
{
    if (event.type == ServerKeyServer) {
        const auto& key = static_cast<const KeyEventMessage&>(event);
        if (event.command == KeyPressMessage) {
            KeyPress(key.keyCode);
        } else {
            KeyRelease(key.keyCode);
        }
    } else if (event.type == ServerEventGenerator) {
        TimerExpired(static_cast<const TimerExpiredNotice&>(event).id);
    }
}

void GroupManager::OnServerReady(int serverId, const MailboxAddress& address, const RegistrationInfo& info)
{
    GroupManagerNeighbours& neighbours = TheGroupManagerNeighbours();
    switch (serverId) {
    case ServerDataStorage:
        ReloadSettingsCommand();
        dataReady = 1;
        break;
    case ServerKeyServer:
        // A second ready notice of the KeyServer drops the earlier subscription before subscribing
        // again.
        if (keyServerClient) neighbours.UnsubscribeKeys(KeySubscriptionTag, ownAddress);
        keyServerClient = 1;
        neighbours.SubscribeKeys(KeySubscriptionTag, ownAddress);
        break;
    case ServerModeServer:
        modesReady = 1;
        break;
    case ServerMenuServer:
        menuServerClient = 1;
        break;
    case ServerEventGenerator:
        // A second notice (the EventGenerator registered again) must not double the tick.
        EventGeneratorCancelPeriodicTimer(PeriodicRedrawMs, ownAddress);
        EventGeneratorStartPeriodicTimer(PeriodicRedrawMs, ownAddress);
        break;
    default:
        break;
    }
    // The application's start-up runs once, on the notice that completed both conditions, and
    // every ApplicationServerReady call receives that notice's address and info.
    if (modesReady && dataReady && !applicationStarted) {
        applicationStarted = 1;
        for (int id : {ServerGraphics, ServerDataStorage, ServerGroupManager})
            neighbours.ApplicationServerReady(id, address, info);
    }
    // Called on every notice so that a Start that arrived before the servers were ready runs as
    // soon as they are.
    TryStart();
}

void GroupManager::Start()
{
    startRequested = 1;
    TryStart();
}

void GroupManager::TryStart()
{
    // startRequested is cleared below, so one Start command starts the display once, however many
    // notices follow.
    if (!startRequested || !modesReady || !dataReady) return;
    periodicRedraw = 1;
    startRequested = 0;
    ClearPanes();
    // The surface is made on the first start only; if it could not be allocated, the next start
    // tries again.
    if (!displaySurface) MakeDisplaySurface();
    AnnounceModes();
    while (overlayCount > 0) PopOverlay(overlays[overlayCount - 1].key);
    switch (startMode) {
    case 0:
        ReloadSettings();
        LoadStoredGroup();
        break;
    case 1: {
        int mode = 0;
        int group = 0;
        // The current mode and group are read before the factory test group is loaded and written
        // back after it, so the stored ones stay what they were before the test page.
        DataStorageGetCurrentMode(mode);
        DataStorageGetCurrentGroup(mode, group);
        ReloadSettings();
        LoadGroup(FactoryTestGroup.mode, FactoryTestGroup.group);
        DataStorageSetCurrentMode(mode);
        DataStorageSetCurrentGroup(mode, group);
        break;
    }
    case 2:
        ReloadSettings();
        LoadStoredGroup();
        PushOverlay(DisplayTestKey);
        break;
    case 3:
        ReloadSettings();
        LoadStoredGroup();
        PushOverlay(SonarTestKey);
        break;
    // Any other start mode loads no group and pushes no overlay.
    default:
        break;
    }
}

void GroupManager::LoadStoredGroup()
{
    // If DataStorage leaves an output unset, 0 is loaded in its place.
    int mode = 0;
    int group = 0;
    DataStorageGetCurrentMode(mode);
    DataStorageGetCurrentGroup(mode, group);
    LoadGroup(mode, group);
}

void GroupManager::MakeDisplaySurface()
{
    SurfaceRef surface = new Surface;
    if (!surface) return;
    // Kept before ReloadDisplaySettings, which applies the settings only when a display surface
    // exists.
    displaySurface = surface;
    ReloadDisplaySettings();
    GraphicsSetBacklight(1);
    SharedHandle handle;
    // A square DisplaySide by DisplaySide canvas; its handle is attached to the surface and kept
    // for building the views on it.
    GraphicsCreateSurface(Point(DisplaySide, DisplaySide), 0, 1, handle);
    surface->Attach(handle);
    displayHandle = handle;
}

void GroupManager::AnnounceModes()
{
    GroupManagerNeighbours& neighbours = TheGroupManagerNeighbours();
    // The neighbours' list is emptied first, so a second start announces each mode once.
    neighbours.ClearModes();
    int16_t modeCount = 0;
    // A failed count leaves 0 and announces no mode.
    DataStorageGetModeCount(modeCount);
    for (int m = 0; m < modeCount; ++m) {
        int mode = 0;
        TextString name;
        int16_t id = NoStoredId;
        if (DataStorageGetModeAt(m, mode) != DataStorageDone) continue;
        // A mode that cannot be read or has no stored name id is skipped together with all its
        // groups.
        if (DataStorageGetModeName(mode, name, id) != DataStorageDone || id == NoStoredId) continue;
        neighbours.AddMode(mode, name, id);
        int16_t groupCount = 0;
        DataStorageGetGroupCount(mode, groupCount);
        for (int g = 0; g < groupCount; ++g) {
            int group = 0;
            if (DataStorageGetGroupAt(mode, g, group) != DataStorageDone) continue;
            // A group is skipped the same way; name and id are reused from the mode's read and
            // overwritten by this one.
            if (DataStorageGetGroupName(mode, group, name, id) != DataStorageDone || id == NoStoredId) continue;
            neighbours.AddWindow(mode, group, name, id);
        }
    }
}
