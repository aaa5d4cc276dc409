#include "host/ServerPlaceholders.h"

#include <span>

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "runtime/TextGroup.h"
#include "services/DataStorage.h"
#include "ui/KeyServer.h"
#include "ui/MenuStack.h"
#include "ui/PlaceholderView.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"

namespace {

void ReleaseMessage(MessageRef& message) { message.Release(); }

// A stackless server's mailbox, redirected to the shared one and registered under id.
void RegisterStackless(StacklessServerStart& start, int serverId, bool takesMessages)
{
    Mailbox* mailbox = new Mailbox;
    mailbox->Redirect(start.sharedMailbox->Address());
    ComponentRegistry::Register(serverId, RegistrationPriority, mailbox->Address(), {1, 0});
    if (takesMessages) {
        start.mailboxIndex = mailbox->Address().index;
        start.handler = ReleaseMessage;
    }
}


// CreatePane's result when no view was built.
constexpr int PaneNotBuilt = 4;

struct DefaultPane {
    int32_t viewId;
    int16_t flags;
    Point position;
    Point size;
};

struct DefaultGroup {
    int group;
    const TextGroup* name;
    int16_t tag;
    std::span<const DefaultPane> panes;
};

constexpr int SonarMode = 3;
constexpr int16_t SonarModeTag = 10;
constexpr int TestPageMode = 6;
constexpr int UpdatePageMode = 7;
constexpr int32_t TestPageViewId = 1;
constexpr int32_t UpdatePageViewId = 2;
constexpr Point FullDisplay{320, 320};

const TextGroup SonarModeName{{"Sonar"}};
const TextGroup FullChartName{{"Full Sonar Chart"}};
const TextGroup SplitZoomName{{"Split Zoom Sonar Chart"}};
const TextGroup DigitalDataName{{"Digital Data"}};

const DefaultPane FullChartPanes[] = {{1001, 0, {0, 0}, FullDisplay}};
const DefaultPane SplitZoomPanes[] = {{1003, 0, {0, 0}, FullDisplay}};
const DefaultPane DigitalDataPanes[] = {
    {1005, 0, {0, 0}, {90, 92}},   {2001, 0, {0, 92}, {90, 46}},  {2002, 0, {0, 138}, {90, 46}},
    {2003, 0, {0, 184}, {90, 46}}, {2004, 0, {0, 230}, {90, 45}}, {2006, 0, {0, 275}, {90, 45}},
    {1000, 0, {90, 0}, {230, 320}},
};

// Group 2 of the sonar mode is no default; a stored one is left as it is.
const DefaultGroup DefaultGroups[] = {
    {0, &FullChartName, 10, FullChartPanes},
    {1, &SplitZoomName, 20, SplitZoomPanes},
    {3, &DigitalDataName, 40, DigitalDataPanes},
};

void AddPane(int mode, int group, int32_t viewId, Point position, Point size, int16_t flags)
{
    int16_t index = 0;
    DataStorageAddPane(mode, group, ViewKey{ViewTypeView, ViewKeyMiddle, viewId}, position, size, flags, index);
}

// A mode of one full-screen pane in group 0, written anew.
void InstallSinglePageMode(int mode, int32_t viewId)
{
    DataStorageDeleteMode(mode);
    AddPane(mode, 0, viewId, Point(0, 0), FullDisplay, 0);
    DataStorageCloseGroup(mode, 0);
}

}  // namespace

void MenuServerPlaceholder(StacklessServerStart& start) { RegisterStackless(start, ServerMenuServer, false); }
void ModeServerPlaceholder(StacklessServerStart& start) { RegisterStackless(start, ServerModeServer, false); }
void AlarmsPlaceholder(StacklessServerStart& start) { RegisterStackless(start, ServerAlarms, true); }


int ApplicationPlaceholder::CreatePane(const ViewKey& key, const SharedHandle& display, Point position, Point size,
                                       int32_t language, PaneBytes& bytes, ViewRecord& view)
{
    MutexGuard guard(screenMutex_);
    // Screens keep the Surface they were built on, so another display gets a Surface of its own
    // rather than moving the old screens onto it.
    if (!surface_ || surface_->GetHandle() != display) {
        SurfaceRef surface = new Surface;
        if (!surface) return PaneNotBuilt;
        surface->Attach(display);
        surface_ = surface;
    }
    ScreenCreateParams params;
    params.viewKey = key;
    params.position = position;
    params.size = size;
    params.owner = MailboxAddress(0, 0);
    params.mutex = &screenMutex_;
    params.surface = surface_;
    params.factory = this;
    params.language = language;
    ScreenRef screen = new PlaceholderView(params);
    if (!screen) return PaneNotBuilt;
    bytes.choosable = screen->choosable;
    bytes.customisable = screen->customisable;
    bytes.focusable = screen->fullScreen;
    return RegisterView(*screen, view);
}

void ApplicationPlaceholder::DispatchEvent(const SharedHandle& view, int32_t event)
{
    SharedObjectRef object;
    HandleServerGetObject(object, view);
    if (auto* screen = dynamic_cast<Screen*>(object.Get())) screen->HandleEvent(event);
}

void ApplicationPlaceholder::ApplicationServerReady(int serverId, const MailboxAddress&, const RegistrationInfo&)
{
    if (serverId == ServerDataStorage) dataStorageReady_ = true;
    if (serverId == ServerGraphics) graphicsReady_ = true;
    if (serverId == ServerGroupManager) groupManagerReady_ = true;
    if (!dataStorageReady_ || !graphicsReady_ || !groupManagerReady_) return;
    groupManagerReady_ = false;
    int16_t modes = 0;
    DataStorageGetModeCount(modes);
    if (modes == 0) InstallDefaultGroups(false);
    GroupManagerClient().Start();
}

void ApplicationPlaceholder::CloseAllMenus() { MenuServerClient().CloseAll(); }

void ApplicationPlaceholder::SubscribeKeys(int16_t tag, const MailboxAddress& address)
{
    KeySubscriberRegistry::Subscribe(tag, address);
}

void ApplicationPlaceholder::UnsubscribeKeys(int16_t tag, const MailboxAddress& address)
{
    KeySubscriberRegistry::Unsubscribe(tag, address);
}

int ApplicationPlaceholder::RegisterView(Screen& screen, ViewRecord& view)
{
    MutexGuard guard(screenMutex_);
    if (HandleServerAcquire(&screen, view.view) != HandleServerDone) return ViewRegistrationRefused;
    view.owner = MailboxAddress(0, 0);
    view.tag = viewSerial_++;
    screen.overlayHandle = OverlayHandle{view.owner.index, view.owner.generation, view.tag};
    return ViewRegistered;
}

void ApplicationPlaceholder::InstallDefaultGroups(bool restore)
{
    if (restore) DataStorageDeleteAllModes();
    InstallSinglePageMode(TestPageMode, TestPageViewId);
    InstallSinglePageMode(UpdatePageMode, UpdatePageViewId);
    DataStorageSetModeName(SonarMode, SonarModeName.String(LanguageEnglish), SonarModeTag);
    for (const DefaultGroup& group : DefaultGroups) {
        DataStorageDeleteGroup(SonarMode, group.group);
        for (const DefaultPane& pane : group.panes)
            AddPane(SonarMode, group.group, pane.viewId, pane.position, pane.size, pane.flags);
        DataStorageSetGroupName(SonarMode, group.group, group.name->String(LanguageEnglish), group.tag);
        DataStorageCloseGroup(SonarMode, group.group);
    }
    int mode = 0;
    if (DataStorageGetCurrentMode(mode) != DataStorageDone || mode == UpdatePageMode)
        DataStorageSetCurrentMode(SonarMode);
    int group = 0;
    int16_t position = 0;
    if (DataStorageGetCurrentGroup(SonarMode, group) != DataStorageDone ||
        DataStorageGetGroupPosition(SonarMode, group, position) != DataStorageDone)
        DataStorageSetCurrentGroup(SonarMode, DefaultGroups[0].group);
}

GroupManagerNeighbours& PlaceholderApplication()
{
    static ApplicationPlaceholder application;
    return application;
}
