// The GroupManager's composition and settings: the redraw request, the composition that paints
// every view and flushes the display surface, the ScreenEvents to the views, and the reloading
// of the settings the views show.
//
// Until the redraw scheduling exists every request only marks a composition due, and the next
// idle step composes every pane and shown overlay in full: each pane gets the inactive paint 29
// (the focused one the active paint 30), each shown overlay from the bottom the shown-but-not-
// active paint 32 (the top one 30).
#include "windowing/GroupManager.h"

#include "graphics/DisplaySettings.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/GroupManagerNeighbours.h"
#include "windowing/StandardColours.h"

void GroupManager::RequestRedraw(int) { redrawPending = 1; }

void GroupManager::Compose()
{
    if (!displaySurface) return;
    if (settingsChanged) {
        ReloadSettings();
        SetStandardColours();
        BroadcastSettingsChanged();
        settingsChanged = 0;
    }
    for (int i = 0; i < paneCount; ++i)
        SendScreenEvent(i, i == focusedPane ? PaneEventPaintActive : PaneEventPaintHidden);
    for (int i = 0; i < overlayCount; ++i) {
        if (!overlays[i].shown) continue;
        SendOverlayEvent(i, i == overlayCount - 1 ? PaneEventPaintActive : PaneEventPaintInactive);
    }
    fullRedraw = 0;
    displaySurface->Flush();
    redrawPending = 0;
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
