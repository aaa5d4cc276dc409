#include "sonar/SonarApplication.h"

#include "sonar/FlasherView.h"
#include "sonar/SonarChartView.h"
#include "sonar/frmOverlayDataShown.h"

#include <algorithm>
#include <span>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/GraphicsServer.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "sonar/BlankView.h"
#include "sonar/ChoiceDialogImages.h"
#include "sonar/DepthView.h"
#include "sonar/DigitalReadoutView.h"
#include "sonar/FishTracker.h"
#include "sonar/SonarDefaultLayout.h"
#include "ui/AlarmPopup.h"
#include "ui/ControlGlyphs.h"
#include "ui/KeyServer.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuStack.h"
#include "ui/MenuWindow.h"
#include "ui/ModeList.h"
#include "ui/ModeWindow.h"
#include "windowing/GroupManagerClient.h"

namespace {

// --- The pane factory ----------------------------------------------------------------------------

constexpr int32_t AnyFirst = INT32_MIN;
constexpr int32_t AnyLast = INT32_MAX;

// Every ViewKey the system opens, after the installed rows.
constexpr FactoryRow FactoryTable[] = {
    {ViewTypeView, 0, 0, BuildScreen<BlankView>},
    {ViewTypeView, 1000, 1004, BuildScreen<SonarChartView>},
    {ViewTypeView, 1005, 1005, BuildScreen<DepthView>},
    {ViewTypeView, 1006, 1007, BuildScreen<FlasherView>},
    {ViewTypeView, 2000, 2004, BuildScreen<DigitalReadoutView>},
    {ViewTypeView, 2006, 2006, BuildScreen<DigitalReadoutView>},
    {ViewTypeSetting, 0, 0, BuildScreen<MenuWindow>},
    {ViewTypeSetting, 1, 1, BuildScreen<ModeWindow>},
    {ViewTypeSetting, 21, 21, BuildScreen<frmOverlayDataShown>},
    {ViewTypePopup, AnyFirst, AnyLast, BuildScreen<AlarmPopup>},
    {ViewTypeMenuRow, AnyFirst, AnyLast, CreateMenuItemControl},
};

// The rows of the screens built above this library, looked at first.
std::span<const FactoryRow> InstalledRows;

// The builder of the first row of rows that holds key; null when none does.
ScreenBuilder RowBuilderOf(std::span<const FactoryRow> rows, const ViewKey& key)
{
    for (const FactoryRow& row : rows) {
        if (row.type == key.type && key.id >= row.firstId && key.id <= row.lastId) return row.build;
    }
    return nullptr;
}

// The builder of key, or null for a key outside both tables.
ScreenBuilder BuilderOf(const ViewKey& key)
{
    ScreenBuilder build = RowBuilderOf(InstalledRows, key);
    return build != nullptr ? build : RowBuilderOf(FactoryTable, key);
}

// The screen behind view, held by object; null when the handle holds none.
Screen* ScreenOf(const SharedHandle& view, SharedObjectRef& object)
{
    HandleServerGetObject(object, view);
    return dynamic_cast<Screen*>(object.Get());
}

// --- The default layout ------------------------------------------------------------------------

constexpr int32_t TestPageViewId = 1;
constexpr int32_t UpdatePageViewId = 2;
// Mode 0 holds the menus; with fewer groups than this it is taken to have none of its own.
constexpr int16_t MenuGroupsKept = 2;
constexpr int16_t SonarGroupsKept = 3;

void AddPane(int mode, int group, const ViewKey& key, Point position, Point size, int16_t flags)
{
    int16_t index = 0;
    DataStorageAddPane(mode, group, key, position, size, flags, index);
}

// A mode of one full-screen page in group 0, written anew.
void InstallPageMode(int mode, int32_t viewId)
{
    DataStorageDeleteMode(mode);
    AddPane(mode, 0, ViewKey{ViewTypeView, ViewKeyMiddle, viewId}, Point(0, 0), FullDisplay, 0);
}

void InstallMenus()
{
    int16_t groups = 0;
    DataStorageGetGroupCount(MenuMode, groups);
    if (groups >= MenuGroupsKept) return;
    for (const DefaultMenu& menu : DefaultMenuTable) {
        DataStorageDeleteGroup(MenuMode, menu.group);
        for (int32_t item : menu.items)
            AddPane(MenuMode, menu.group, ViewKey{menu.viewType, ViewKeyMiddle, item}, Point(0, 0), Point(0, 0), 0);
        DataStorageCloseGroup(MenuMode, menu.group);
    }
}

// A sonar mode of three groups or more under the name of the current language is the user's.
bool SonarModeKept(const DefaultGroupTable& table, int32_t language)
{
    int16_t groups = 0;
    DataStorageGetGroupCount(table.mode, groups);
    TextString name;
    int16_t tag = 0;
    if (groups < SonarGroupsKept || DataStorageGetModeName(table.mode, name, tag) != DataStorageDone) return false;
    return name.Equals(table.name->String(language));
}

// One default group of table, written anew under its name in language.
void InstallGroup(const DefaultGroupTable& table, const DefaultGroup& group, int32_t language)
{
    DataStorageDeleteGroup(table.mode, group.group);
    for (const DefaultPane& pane : group.panes)
        AddPane(table.mode, group.group, ViewKey{ViewTypeView, ViewKeyMiddle, pane.viewId}, pane.position, pane.size,
                pane.flags);
    DataStorageSetGroupName(table.mode, group.group, group.name->String(language), group.tag);
    DataStorageCloseGroup(table.mode, group.group);
}

void InstallSonarMode(const DefaultGroupTable& table, int32_t language)
{
    if (SonarModeKept(table, language)) return;
    DataStorageSetModeName(table.mode, table.name->String(language), table.tag);
    for (const DefaultGroup& group : table.groups) InstallGroup(table, group, language);
}

// The smallest width and the smallest height of the default groups' panes.
Point SmallestDefaultPane()
{
    Point smallest = FullDisplay;
    for (const DefaultGroup& group : SonarDefaultGroups.groups) {
        for (const DefaultPane& pane : group.panes) {
            smallest.x = std::min(smallest.x, pane.size.x);
            smallest.y = std::min(smallest.y, pane.size.y);
        }
    }
    return smallest;
}

// Whether the stored group holds a pane the factory builds, of at least the smallest default
// pane's width and height; false too when mode or group names none. A start on a group without
// one would leave the display without a picture (a view no factory row builds draws nothing, a
// pane a row high draws nothing to read).
bool ShowsAPane(int mode, int group)
{
    int16_t count = 0;
    if (DataStorageGetPaneCount(mode, group, count) != DataStorageDone) return false;
    const Point smallest = SmallestDefaultPane();
    for (int i = 0; i < count; ++i) {
        ViewKey key;
        Point position;
        Point size;
        int16_t flags = 0;
        if (DataStorageGetPane(mode, group, i, key, position, size, flags) == DataStorageDone &&
            BuilderOf(key) != nullptr && size.x >= smallest.x && size.y >= smallest.y)
            return true;
    }
    return false;
}

// --- The images --------------------------------------------------------------------------------

// The source images in the order they are stored.
constexpr int16_t SourceImageIds[] = {
    IconCheckBoxOn, IconCheckBoxOff, IconRadioOn, IconRadioOff, IconFillPatternA, IconFillPatternB,
    IconArrowUp, IconArrowDown, IconArrowLeft, IconArrowRight, IconArrowRightColour9, IconArrowRightColour13,
    IconKnobActive, IconKnobInactive, IconTick, IconSliderMark,
};

// The colour-code images stored after them: the dialog icons, then the 8 x 8 shapes.
constexpr int16_t HalfSizeImageIds[] = {
    ChoiceImageWarning, ChoiceImageInformation, ChoiceImageStop, ChoiceImageQuestion,
    IconRoundButtonFramed, IconRoundButtonSolid, IconPointerRightFramed, IconPointerRightSolid,
    IconPointerLeftFramed, IconPointerLeftSolid,
};

// The image stored at id: a control glyph, a dialog icon or a built-in image; null for none.
const Bitmap* ImageOf(int id)
{
    for (const ControlGlyph& glyph : ControlGlyphs)
        if (glyph.iconId == id) return &glyph.bitmap;
    for (const ChoiceDialogImage& image : ChoiceDialogImages)
        if (image.imageId == id) return &image.bitmap;
    for (const BuiltinBitmap& builtin : BuiltinBitmaps)
        if (builtin.column == id) return &builtin.bitmap;
    return nullptr;
}

// --- Record 79 -----------------------------------------------------------------------------------

void WriteRecord79(bool flag)
{
    RecordStream stream;
    stream.WriteBool(flag);
    DataStorageWriteRecord(ApplicationRecordKey, 0, stream);
}

}  // namespace

SonarApplication::SonarApplication(bool primary) : primary_(primary) {}

void SonarApplication::OnServerReady(int serverId)
{
    if (!primary_) return;
    MutexGuard guard(factoryMutex_);
    switch (serverId) {
    case ServerDataStorage:
        dataStorageReady_ = true;
        break;
    case ServerGraphics:
        graphicsReady_ = true;
        RegisterIcons();
        break;
    case ServerGroupManager:
        groupManagerReady_ = true;
        break;
    default:
        break;
    }
    if (!dataStorageReady_ || !graphicsReady_ || !groupManagerReady_) return;
    groupManagerReady_ = false;
    InstallDefaultGroups(false);
    GroupManagerClient().Start();
}

int SonarApplication::CreatePane(const ViewKey& key, const SharedHandle& display, Point position, Point size,
                                 int32_t language, PaneBytes& bytes, ViewRecord& view)
{
    MutexGuard factoryGuard(factoryMutex_);
    MutexGuard screenGuard(screenMutex_);
    const ScreenBuilder build = BuilderOf(key);
    if (build == nullptr) return PaneNotBuilt;
    SurfaceRef surface = PoolSurface(display);
    if (!surface) return PaneNotBuilt;
    ScreenCreateParams params;
    params.viewKey = key;
    params.position = position;
    params.size = size;
    params.owner = MailboxAddress(0, 0);
    params.mutex = &screenMutex_;
    params.surface = surface;
    params.factory = this;
    params.language = language;
    ScreenRef screen = build(params);
    if (!screen) return PaneNotBuilt;
    bytes.choosable = screen->choosable;
    bytes.customisable = screen->customisable;
    bytes.focusable = screen->fullScreen;
    return RegisterView(*screen, view);
}

SurfaceRef SonarApplication::PoolSurface(const SharedHandle& display)
{
    for (int i = 0; i < surfaceCount_; ++i) {
        if (surfaces_[i]->GetHandle() == display) return surfaces_[i];
    }
    SurfaceRef surface = new Surface;
    if (!surface) return surface;
    surface->Attach(display);
    if (surfaceCount_ == SurfacePoolSize) {
        for (int i = 1; i < SurfacePoolSize; ++i) surfaces_[i - 1] = surfaces_[i];
        --surfaceCount_;
    }
    surfaces_[surfaceCount_++] = surface;
    return surface;
}

int SonarApplication::RegisterView(Screen& screen, ViewRecord& view)
{
    MutexGuard guard(screenMutex_);
    if (HandleServerAcquire(&screen, view.view) != HandleServerDone) return ViewRegistrationRefused;
    view.owner = address_;
    view.tag = viewSerial_++;
    screen.overlayHandle = OverlayHandle{address_.index, address_.generation, view.tag};
    return ViewRegistered;
}

void SonarApplication::InstallDefaultGroups(bool restore)
{
    LoadRecord79();
    if (restore) DataStorageDeleteAllModes();
    int32_t language = 0;
    LoadLanguage(language);
    InstallPageMode(TestPageMode, TestPageViewId);
    InstallPageMode(UpdatePageMode, UpdatePageViewId);
    InstallMenus();
    InstallSonarMode(SonarDefaultGroups, language);
    int mode = 0;
    int group = 0;
    const bool modeRead = DataStorageGetCurrentMode(mode) == DataStorageDone;
    // A mode without a current group reads as group 0, and the GroupManager starts on that.
    DataStorageGetCurrentGroup(mode, group);
    // The pages' modes are opened by what they serve, an upload or the test switch, never by a
    // start from the stored mode: a file that stores one would open the page at every start.
    const bool pageMode = mode == UpdatePageMode || mode == TestPageMode;
    if (!modeRead || pageMode || !ShowsAPane(mode, group)) DataStorageSetCurrentMode(SonarMode);
    // The sonar mode is where every start without a picture goes, so its current group must show
    // one: else its default group, which is written anew when even that shows none.
    const DefaultGroup& fallback = SonarDefaultGroups.groups.front();
    if (DataStorageGetCurrentGroup(SonarMode, group) != DataStorageDone || !ShowsAPane(SonarMode, group)) {
        if (!ShowsAPane(SonarMode, fallback.group)) InstallGroup(SonarDefaultGroups, fallback, language);
        DataStorageSetCurrentGroup(SonarMode, fallback.group);
    }
}

void SonarApplication::RegisterIcons()
{
    GraphicsReserveImages(ApplicationIconSet, ApplicationImageEntries, ApplicationImageAliases);
    for (int16_t id : SourceImageIds) {
        if (const Bitmap* bitmap = ImageOf(id))
            GraphicsStoreSourceImage(ApplicationIconSet, id, *bitmap, HalfSizeHotSpot(*bitmap));
    }
    for (int16_t id : HalfSizeImageIds) {
        if (const Bitmap* bitmap = ImageOf(id)) StoreHalfSizeImage(ApplicationIconSet, id, *bitmap);
    }
    for (int i = 0; i < ApplicationImageAliases; ++i)
        GraphicsSetImageAlias(ApplicationIconSet, ApplicationAliasFirstColumn + i, IconAliasBase + i);
}

bool SonarApplication::LoadRecord79()
{
    record79_ = true;
    RecordStream stream;
    bool flag = true;
    if (DataStorageReadRecord(ApplicationRecordKey, 0, stream) == DataStorageDone) stream.ReadBool(flag);
    if (stream.Length() == 0 || stream.EndOfData()) {
        WriteRecord79(record79_);
        return record79_;
    }
    record79_ = flag;
    return record79_;
}

void SonarApplication::StoreRecord79(bool flag)
{
    WriteRecord79(flag);
    record79_ = flag;
    DataStorageNotifyChange(ApplicationRecordKey, 0);
}

void SonarApplication::DispatchEvent(const SharedHandle& view, int32_t event)
{
    SonarApplicationDispatchEvent(view, event);
}

void SonarApplication::ApplicationServerReady(int serverId, const MailboxAddress&, const RegistrationInfo&)
{
    OnServerReady(serverId);
}

void SonarApplication::CloseAllMenus() { MenuServerClient().CloseAll(); }

void SonarApplication::ClearMenuEntries() { MenuServerClient().ClearEntries(); }

void SonarApplication::RegisterMenuEntry(const ViewKey& key, int32_t priority)
{
    MenuServerClient().AddEntry(key, static_cast<int16_t>(priority));
}

void SonarApplication::ClearModes() { ModeServerClient().ClearModes(); }

void SonarApplication::AddMode(int32_t mode, const TextString& name, int16_t id)
{
    ModeServerClient().AddMode(mode, name, id);
}

void SonarApplication::AddWindow(int32_t mode, int32_t group, const TextString& name, int16_t id)
{
    ModeServerClient().AddWindow(mode, group, name, id);
}

void SonarApplication::SubscribeKeys(int16_t tag, const MailboxAddress& address)
{
    KeySubscriberRegistry::Subscribe(tag, address);
}

void SonarApplication::UnsubscribeKeys(int16_t tag, const MailboxAddress& address)
{
    KeySubscriberRegistry::Unsubscribe(tag, address);
}

SonarApplication& TheSonarApplication()
{
    static SonarApplication application(true);
    return application;
}

void SonarApplicationDispatchEvent(const SharedHandle& view, int32_t event)
{
    SharedObjectRef object;
    if (Screen* screen = ScreenOf(view, object)) screen->HandleEvent(event);
}

void SonarApplicationDeliverEvent(const SharedHandle& view, int32_t event)
{
    SharedObjectRef object;
    if (Screen* screen = ScreenOf(view, object)) screen->DeliverEvent(event);
}

void SonarApplicationInstallFactoryRows(std::span<const FactoryRow> rows) { InstalledRows = rows; }

void SonarApplicationInstallDefaultGroups(int restore) { TheSonarApplication().InstallDefaultGroups(restore != 0); }
