// The GroupManager's panes and overlays: loading a stored group, building a pane's view through
// the pane factory, the overlay stack with its pop-up rule, and the per-view bytes and key
// repeats.
//
// An alarm pop-up (ViewKey type 2) stays on top: another overlay opens under it, and a second
// pop-up replaces the first. A pop-up switches the backlight on: the flag it had is saved when a
// pop-up opens over no other and put back when a pop-up goes. A slot that is built again starts
// from nothing: it keeps no key, flags or repeats of the view that was there before.
#include "windowing/GroupManager.h"

#include "graphics/DisplaySettings.h"
#include "services/DataStorage.h"
#include "windowing/GroupManagerNeighbours.h"

namespace {

// A blank pane's key is replaced by this one, whatever the stored key held; IsBlank looks only at
// type and id, so any middle field still counts as blank.
constexpr ViewKey BlankKey{0, ViewKeyMiddle, 0};
constexpr ViewKey CustomizeMenuKey{4, ViewKeyMiddle, 7};
// RefreshFocus registers CustomizeMenuKey under this priority, and only while a menu-server client
// exists and at least one pane is customisable.
constexpr int32_t CustomizeMenuPriority = 0x7fff;

bool IsBlank(const ViewKey& key) { return key.type == 0 && key.id == 0; }

// Refused in the factory test mode, where the test page drives these screens itself.
bool RefusedInFactoryTest(const ViewKey& key)
{
    return key == ViewKey{1, ViewKeyMiddle, 12} || key == ViewKey{1, ViewKeyMiddle, 2011};
}

}  // namespace

// Linear search over the first count entries. Set never appends a code that is already present, so
// at most one entry can match.
const KeyRepeatEntry* KeyRepeatList::Find(int32_t keyCode) const
{
    for (int16_t i = 0; i < count; ++i) {
        if (entries[i].keyCode == keyCode) return &entries[i];
    }
    return nullptr;
}

KeyRepeatEntry* KeyRepeatList::Find(int32_t keyCode)
{
    // Shares the const search. The cast only removes the const that the call added.
    return const_cast<KeyRepeatEntry*>(static_cast<const KeyRepeatList&>(*this).Find(keyCode));
}

// A known code gets its new period in place. A new code is appended. It returns false, leaving the
// list unchanged, only when the code is new and KeyRepeatLimit entries are already held.
bool KeyRepeatList::Set(int32_t keyCode, int32_t periodMs)
{
    if (KeyRepeatEntry* entry = Find(keyCode)) {
        entry->periodMs = periodMs;
        return true;
    }
    if (count >= KeyRepeatLimit) return false;
    entries[count++] = {keyCode, periodMs};
    return true;
}

// Shifts later entries down so order is kept: codes [5,7,9] with 7 removed become [5,9] with count
// 2. An unknown code does nothing.
void KeyRepeatList::Remove(int32_t keyCode)
{
    for (int16_t i = 0; i < count; ++i) {
        if (entries[i].keyCode != keyCode) continue;
        for (int16_t j = i; j + 1 < count; ++j) entries[j] = entries[j + 1];
        --count;
        return;
    }
}

void GroupManager::LoadGroup(int32_t mode, int32_t group)
{
    // The standard colours are set even when the load below gives up.
    SetStandardColours();
    int16_t stored = 0;
    // On a storage failure or an empty group nothing else changes: the old panes, mode and group
    // stay.
    if (DataStorageGetPaneCount(mode, group, stored) != DataStorageDone || stored <= 0) return;
    currentMode.store(mode, std::memory_order_relaxed);
    currentGroup = group;
    // Stored panes beyond PaneLimit are ignored.
    if (stored > PaneLimit) stored = PaneLimit;
    ClearPanes();
    for (int i = 0; i < stored; ++i) {
        ViewKey key;
        Point position;
        Point size;
        int16_t flags = 0;
        // An unreadable pane is skipped and later ones shift down: if pane 1 of 3 fails, stored
        // pane 2 lands at index 1, and the focus index is checked against these shifted indices.
        if (DataStorageGetPane(mode, group, i, key, position, size, flags) != DataStorageDone) continue;
        BuildPane(panes[paneCount], key, position, size, flags);
        ++paneCount;
    }
    int16_t focus = NoFocus;
    // The stored focus is kept only if it is in range and focusable. Otherwise the first focusable
    // pane is taken and written back; with none, the focus stays NoFocus and nothing is stored.
    if (DataStorageGetFocusedPane(mode, group, focus) != DataStorageDone || focus < 0 || focus >= paneCount ||
        !panes[focus].focusable) {
        focus = NoFocus;
        for (int16_t i = 0; i < paneCount; ++i) {
            if (panes[i].focusable) {
                focus = i;
                DataStorageSetFocusedPane(mode, group, focus);
                break;
            }
        }
    }
    focusedPane = focus;
    DataStorageSetCurrentMode(mode);
    DataStorageSetCurrentGroup(mode, group);
    // Panes are opened before RefreshFocus, so the focused view exists when it is asked for its
    // menu entries.
    OpenAllPanes();
    RefreshFocus();
    RequestRedraw(0);
}

// Every per-view field is reset here, but restoresBacklight is not, so PushOverlay sets it before
// calling this.
void GroupManager::BuildPane(Pane& pane, const ViewKey& key, Point position, Point size, int16_t flags)
{
    pane.width = size.x;
    pane.height = size.y;
    pane.x = position.x;
    pane.y = position.y;
    pane.multiKey = 0;
    pane.keyRepeats = KeyRepeatList();
    pane.dirty = 0;
    if (IsBlank(key)) {
        pane.blank = 1;
        pane.key = BlankKey;
        pane.storedFlags = 0;
        pane.shown = 0;
    } else {
        pane.blank = 0;
        pane.key = key;
        pane.storedFlags = flags;
        pane.shown = 1;
    }
    ViewHolderRef holder = NewHolder();
    PaneBytes bytes;
    // If no holder could be made, bytes stay zero, so the pane is neither choosable, customisable
    // nor focusable. A blank pane is still passed to the factory with its original key.
    if (holder) {
        ViewRecord view;
        const int result =
            TheGroupManagerNeighbours().CreatePane(key, displayHandle, position, size, language, bytes, view);
        // A nonzero factory result only marks noView; whatever the factory left in view is copied
        // either way.
        holder->noView = result != 0 ? 1 : 0;
        holder->view = view.view;
        holder->owner = view.owner;
        holder->tag = view.tag;
    }
    pane.choosable = bytes.choosable;
    pane.customisable = bytes.customisable;
    pane.focusable = bytes.focusable;
    pane.holder = holder;
}

void GroupManager::ClearPanes()
{
    // Releases the holders of every slot in the array, not only the first paneCount.
    for (Pane& pane : panes) pane.holder.Release();
    paneCount = 0;
    focusedPane = NoFocus;
}

// Returns the slot for a new overlay, or -1 when the stack is full, even for a pop-up that would
// only replace. With a pop-up on top, a pop-up reuses its slot and the count is unchanged. Any
// other key moves the pop-up up: count 2 with a pop-up in slot 1 gives the new overlay slot 1, the
// pop-up slot 2, count 3.
int GroupManager::OverlaySlot(const ViewKey& key)
{
    if (overlayCount >= OverlayLimit) return -1;
    const int top = overlayCount - 1;
    const bool popupOnTop = top >= 0 && overlays[top].key.type == AlarmPopupType;
    const bool popup = key.type == AlarmPopupType;
    if (popupOnTop && popup) return top;
    if (popupOnTop) {
        overlays[top + 1] = overlays[top];
        ++overlayCount;
        return top;
    }
    return overlayCount++;
}

void GroupManager::PushOverlay(const ViewKey& key)
{
    if (CurrentMode() == FactoryTestMode && RefusedInFactoryTest(key)) return;
    // Read before OverlaySlot, which may move the pop-up.
    const bool popupOnTop = overlayCount > 0 && overlays[overlayCount - 1].key.type == AlarmPopupType;
    const int slot = OverlaySlot(key);
    if (slot >= 0) {
        // A pop-up that replaces the one on top takes over its duty to restore the saved flag;
        // an overlay opened under the pop-up has none.
        const bool popup = key.type == AlarmPopupType;
        uint8_t restoresBacklight = popup && popupOnTop ? overlays[slot].restoresBacklight : 0;
        // The flag is saved only by the first pop-up, and only when a display surface exists.
        if (popup && !popupOnTop && displaySurface) {
            GraphicsGetBacklight(savedBacklight);
            GraphicsSetBacklight(1);
            restoresBacklight = 1;
        }
        overlays[slot].restoresBacklight = restoresBacklight;
        BuildPane(overlays[slot], key, Point(0, 0), Point(DisplaySide, DisplaySide), 0);
        SendOverlayEvent(slot, PaneEventOpen);
    }
    // A redraw is requested even when the push was refused or the stack was full.
    RequestRedraw(0);
}

void GroupManager::PushView(const ViewKey& key, const ViewRecord& view, uint8_t focusable)
{
    const int slot = OverlaySlot(key);
    if (slot >= 0) {
        // If no holder could be made, the overlay keeps a null holder and no handle. Unlike
        // PushOverlay, this never switches the backlight on.
        ViewHolderRef holder = NewHolder();
        if (holder) {
            holder->view = view.view;
            holder->owner = view.owner;
            holder->tag = view.tag;
        }
        Pane& pane = overlays[slot];
        // Replacing a pop-up pushed as an overlay: its saved backlight flag is still owed back.
        const uint8_t restoresBacklight = key.type == AlarmPopupType ? pane.restoresBacklight : 0;
        pane = Pane();
        pane.restoresBacklight = restoresBacklight;
        pane.holder = holder;
        pane.key = key;
        pane.width = DisplaySide;
        pane.height = DisplaySide;
        pane.focusable = focusable;
        pane.shown = 1;
        SendOverlayEvent(slot, PaneEventOpen);
    }
    RequestRedraw(0);
}

int GroupManager::FindOverlay(const ViewKey& key) const
{
    // Searches from the top, so the topmost of several overlays with the same key is found.
    for (int i = overlayCount - 1; i >= 0; --i) {
        if (overlays[i].key == key) return i;
    }
    return -1;
}

void GroupManager::PopOverlay(const ViewKey& key)
{
    const int found = FindOverlay(key);
    if (found < 0) return;
    // Only an overlay that owes the saved flag puts it back, before the stack closes the gap.
    if (overlays[found].restoresBacklight && displaySurface) GraphicsSetBacklight(savedBacklight);
    for (int i = found; i + 1 < overlayCount; ++i) overlays[i] = overlays[i + 1];
    --overlayCount;
    // The vacated last slot is reset to an empty Pane.
    overlays[overlayCount] = Pane();
    RequestRedraw(0);
}

// Clears from the top down. Unlike PopOverlay, it requests no redraw.
void GroupManager::CloseOverlays()
{
    for (int i = overlayCount - 1; i >= 0; --i) {
        if (overlays[i].restoresBacklight && displaySurface) GraphicsSetBacklight(savedBacklight);
        overlays[i] = Pane();
    }
    overlayCount = 0;
}

void GroupManager::ShowOverlay(const ViewKey& key, uint8_t shown)
{
    const int found = FindOverlay(key);
    if (found < 0) return;
    // The value is stored as given; the message sends 1 to show.
    overlays[found].shown = shown;
    RequestRedraw(0);
}

void GroupManager::ShowAllOverlays(uint8_t shown)
{
    for (int i = 0; i < overlayCount; ++i) overlays[i].shown = shown;
    RequestRedraw(0);
}

// Panes are searched before overlays, so a pane wins over an overlay with the same key.
Pane* GroupManager::FindView(const ViewKey& key)
{
    for (int i = 0; i < paneCount; ++i) {
        if (panes[i].key == key) return &panes[i];
    }
    const int found = FindOverlay(key);
    return found >= 0 ? &overlays[found] : nullptr;
}

void GroupManager::SetViewByte(const ViewKey& key, uint8_t value)
{
    if (Pane* pane = FindView(key)) pane->multiKey = value;
}

// Unknown keys are ignored, and a full repeat list drops the new code silently.
void GroupManager::SetKeyRepeat(const ViewKey& key, int32_t keyCode, uint8_t on, int32_t periodMs)
{
    Pane* pane = FindView(key);
    if (pane == nullptr) return;
    if (on) {
        pane->keyRepeats.Set(keyCode, periodMs);
    } else {
        pane->keyRepeats.Remove(keyCode);
    }
}

void GroupManager::RefreshFocus()
{
    GroupManagerNeighbours& neighbours = TheGroupManagerNeighbours();
    // Entries are cleared first, so only the focused view's entries and the customise entry
    // remain.
    neighbours.ClearMenuEntries();
    if (focusedPane >= 0) SendScreenEvent(focusedPane, PaneEventRegisterMenuEntries);
    int16_t customisable = 0;
    CountCustomisablePanes(customisable);
    if (menuServerClient && customisable > 0) neighbours.RegisterMenuEntry(CustomizeMenuKey, CustomizeMenuPriority);
}

void GroupManager::CountChoosablePanes(int16_t& out) const
{
    out = 0;
    // Counts only the first paneCount panes.
    for (int i = 0; i < paneCount; ++i) out += panes[i].choosable ? 1 : 0;
}

void GroupManager::CountCustomisablePanes(int16_t& out) const
{
    out = 0;
    for (int i = 0; i < paneCount; ++i) out += panes[i].customisable ? 1 : 0;
}

ViewHolder* GroupManager::NewHolder()
{
    auto* holder = new ViewHolder;
    if (holder != nullptr) {
        // The serial skips 0 when the counter wraps, so a new holder never gets serial 0.
        if (++holderSerial == 0) holderSerial = 1;
        holder->serial = holderSerial;
    }
    return holder;
}
