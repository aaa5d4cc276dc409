// The GroupManager's composition and settings: the redraw scheduling, the composition that hands
// each view its paint event and flushes the display surface, the ScreenEvents to the views, the
// reloading of the settings the views show, the shutdown and the restart.
//
// A composition paints only what is due: the dirty views, or every one on a full redraw (which
// every request sets unless the group is one focused pane with no overlay). An opaque overlay
// (its focusable byte) hides the panes, which then get only the covered event; the top overlay
// gets the active paint, the others the inactive one. The first composition after an opaque
// overlay went repaints the focused pane in full.
#include "windowing/GroupManager.h"

#include "graphics/DisplaySettings.h"
#include "kernel/MailboxRegistry.h"
#include "runtime/TextString.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/GroupManagerNeighbours.h"
#include "windowing/StandardColours.h"

namespace {

constexpr int32_t DebounceMs = 200;
constexpr int LowBatteryFont = 8;
constexpr int LowBatteryFlags = 0x440;
constexpr int16_t LowBatteryX = DisplaySide - 1;
constexpr int16_t LowBatteryY = 2;
constexpr int32_t LastLanguage = 10;

// An overlay of this ViewKey type leaves the focused pane active below it.
constexpr int32_t PassThroughOverlayType = 3;

}  // namespace

void GroupManager::RequestRedraw(int urgency)
{
    if (paneCount == 1 && focusedPane == 0 && overlayCount == 0) {
        panes[0].dirty = 1;
    } else {
        fullRedraw = 1;
    }
    if (urgency == 0 || redrawState == 0) {
        redrawState = 0;
    } else if ((overlayCount < 2 && urgency == 1) || redrawState == 1) {
        redrawState = 1;
    } else {
        redrawState = 2;
        if (!debounceRunning) {
            StartTimer(debounceTimerId, DebounceMs);
            debounceRunning = debounceTimerId != -1 ? 1 : 0;
        }
    }
    redrawPending = 1;
}

void GroupManager::RefreshOverlay(const MailboxAddress& owner, int32_t tag, int urgency)
{
    if (urgency == 0 && (!redrawPending || redrawState == 2) && overlayCount > 0) {
        Pane& top = overlays[overlayCount - 1];
        const ViewHolder* holder = top.holder.Get();
        if (holder != nullptr && holder->owner.Equals(owner) && holder->tag == tag) {
            top.dirty = 1;
            fullRedraw = 0;
            Compose();
            urgency = 2;
        }
    }
    RequestRedraw(urgency);
}

void GroupManager::Compose()
{
    if (!displaySurface) return;
    if (settingsChanged) {
        ReloadSettings();
        SetStandardColours();
        BroadcastSettingsChanged();
        settingsChanged = 0;
    }
    PaintViews();
    // Read without a lock: a stale value only delays the blink by one composition.
    if (SystemMonitor::LowBattery() && EventGeneratorServer::Instance().blinkState == 0) {
        displaySurface->SetFont(LowBatteryFont);
        displaySurface->SetClip(ClipRect{0, 0, DisplaySide - 1, DisplaySide - 1});
        displaySurface->DrawText(LowBatteryX, LowBatteryY, TextString::FromCString("LOW BATT"), LowBatteryFlags, 0);
    }
    displaySurface->Flush();
    CancelTimer(debounceTimerId);
    redrawState = 2;
    redrawPending = 0;
    debounceRunning = 0;
}

void GroupManager::PaintViews()
{
    if (!fullRedraw && overlayCount > 0) GraphicsDisplayHook();
    int opaque = -1;
    for (int i = overlayCount - 1; i >= 0; --i) {
        if (!overlays[i].shown || !overlays[i].focusable) continue;
        opaque = i;
        covered = 1;
        break;
    }
    int32_t active = PaneEventPaintActive;
    if (helpShown) active = fullRedraw || (opaque < 0 && covered) ? PaneEventPaintHelpFull : PaneEventPaintHelp;

    int first = 0;
    if (opaque < 0) {
        bool otherPainted = false;
        for (int i = 0; i < paneCount; ++i) {
            if (i == focusedPane || !(panes[i].dirty || fullRedraw)) continue;
            panes[i].dirty = 0;
            SendScreenEvent(i, PaneEventPaintHidden);
            otherPainted = true;
        }
        if (focusedPane >= 0 && focusedPane < paneCount && (panes[focusedPane].dirty || fullRedraw)) {
            panes[focusedPane].dirty = 0;
            bool belowOverlay = false;
            for (int i = 0; i < overlayCount; ++i)
                belowOverlay = belowOverlay || (overlays[i].shown && overlays[i].key.type != PassThroughOverlayType);
            int32_t event = active;
            if (belowOverlay) {
                event = PaneEventPaintInactive;
            } else if (selectionMode) {
                event = blinkPhase ? PaneEventSelectionOn : PaneEventSelectionOff;
            } else if (active == PaneEventPaintActive && overlayCount == 0 && !otherPainted && !fullRedraw &&
                       !covered) {
                event = PaneEventPaintActiveErase;
            }
            SendScreenEvent(focusedPane, event);
        }
        covered = 0;
    } else {
        for (int i = 0; i < paneCount; ++i) SendScreenEvent(i, PaneEventCovered);
        first = opaque;
    }
    const int top = overlayCount - 1;
    for (int i = first; i <= top; ++i) {
        Pane& overlay = overlays[i];
        if (!overlay.shown || !(overlay.dirty || fullRedraw)) continue;
        overlay.dirty = 0;
        SendOverlayEvent(i, i == top ? active : PaneEventPaintInactive);
    }
    fullRedraw = 0;
}

void GroupManager::SendEvent(const Pane& pane, int32_t event)
{
    const ViewHolder* holder = pane.holder.Get();
    if (holder == nullptr || holder->view.IsEmpty()) return;
    TheGroupManagerNeighbours().DispatchEvent(holder->view, event);
}

void GroupManager::SendScreenEvent(int pane, int32_t event)
{
    if (pane >= 0 && pane < paneCount) SendEvent(panes[pane], event);
}

void GroupManager::SendOverlayEvent(int overlay, int32_t event)
{
    if (overlay >= 0 && overlay < overlayCount) SendEvent(overlays[overlay], event);
}

void GroupManager::OpenAllPanes()
{
    for (int i = 0; i < paneCount; ++i) SendScreenEvent(i, PaneEventOpen);
}

void GroupManager::SetStandardColours()
{
    if (displaySurface) ApplyStandardColours(*displaySurface);
}

void GroupManager::ReloadSettings()
{
    AudioGetSettings(audioSettings);
    LoadPopupHelpSetting(popupHelp);
    LoadLanguage(language);
}

void GroupManager::ReloadDisplaySettings()
{
    if (!displaySurface) return;
    DisplaySettings settings;
    GraphicsLoadDisplaySettings(settings);
    GraphicsSaveDisplaySettings(settings);
    ColourCodeList colours;
    GraphicsLoadUserColours(colours);
    GraphicsSetUserColours(colours);
}

void GroupManager::ReloadSettingsCommand()
{
    if (displaySurface) RequestRedraw(0);
    settingsChanged = 1;
    ReloadDisplaySettings();
}

void GroupManager::BroadcastSettingsChanged()
{
    fullRedraw = 1;
    for (int i = 0; i < paneCount; ++i) SendScreenEvent(i, PaneEventSettingsChanged);
    for (int i = 0; i < overlayCount; ++i) SendOverlayEvent(i, PaneEventSettingsChanged);
    RefreshFocus();
}

void GroupManager::ShutdownSequence()
{
    shutdownRequested = 0;
    TheGroupManagerNeighbours().CloseAllMenus();
    CloseOverlays();
    links.saveRunTime();
    links.saveSettings();
    shutdownDone = 1;
    links.powerOff();
    for (uint8_t& held : keyHeld) held = 0;
    // A shutdown by command while POWER is held must not run again when the hold comes round.
    CancelTimer(powerHoldTimerId);
}

void GroupManager::Restart(int32_t newLanguage)
{
    language = newLanguage >= 0 && newLanguage <= LastLanguage ? newLanguage : 0;
    DataStorageNotifyChange(LanguageRecordKey, 0);
    GroupManagerNeighbours& neighbours = TheGroupManagerNeighbours();
    neighbours.CloseAllMenus();
    neighbours.InstallDefaultGroups(true);
    MessageRef start = new GroupManagerStartMessage;
    if (start) MailboxRegistry::Send(ownAddress, start, 0);
}
