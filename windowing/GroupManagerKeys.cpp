// The GroupManager's keys: the map from device keys to ScreenEvent codes, the key timers, the
// routing to the view that takes a code, the pane selection and the key sounds.
//
// A press plays the key click and is delivered at once, except that the zoom keys wait up to
// 300 ms for each other (together they are the chord, codes 25 and 26) and that, while another
// key is held, a view gets a second key only when its multi-key byte is set. A zoom key's press
// code comes once: when its wait ends, where the view takes it then, else at its release, so a
// zoom press acts once whether it is tapped or held past the wait, alone or while another key is
// held; held on past the view's repeat delay it steps again by the repeat. POWER's codes are
// deliberately doubled, because views rely on it: they reach the target both from the POWER
// handling and from the ordinary path.
// A release goes only to the view that took the press:
// a view that a press opened (a menu row opens its screen on ENTER's press) never sees the
// release of that press, which would otherwise act on it at once (end a slider's edit and close
// the screen, say), and neither does a pane selection that the press started (the release would
// end it before an arrow could move it). Auto-repeat runs for the first held key (or every held
// key of a multi-key view) whose view asked for it, first after 500 ms, then at the view's period.
//
// Limits: the backlight table has four steps; the pane selection moves only along a row or a
// column, to a pane less than 320 pixels ahead.
#include "windowing/GroupManager.h"

#include "graphics/DisplaySettings.h"
#include "windowing/GroupManagerNeighbours.h"
#include "windowing/KeyEventMessage.h"

namespace {

constexpr int32_t PowerHoldMs = 1000;
constexpr int32_t ZoomWaitMs = 300;
constexpr int32_t RepeatFirstMs = 500;
constexpr int32_t PopupHelpMs = 3000;
constexpr int32_t SelectionBlinkMs = 500;

constexpr int16_t KeyClickRestMs = 10;
constexpr int16_t KeyClickHz = 2048;
constexpr int16_t KeyClickMs = 50;
constexpr int16_t ErrorToneHz = 384;
constexpr int16_t ErrorToneMs = 200;
constexpr int16_t SilentMs = 1;

constexpr int32_t PowerPressCode = 27;
constexpr int32_t PowerReleaseCode = 28;

// An overlay of this ViewKey type takes only the arrows, ENTER and EXIT.
constexpr int32_t PassThroughOverlayType = 3;
constexpr ViewKey CustomizeScreenKey{1, ViewKeyMiddle, 7};

// The backlight steps of a short POWER press; the last one switches it off.
constexpr int16_t BacklightSteps[] = {10, 5, 0};
constexpr int BacklightOffStep = 3;

bool IsArrowPress(int32_t code) { return code == 1 || code == 3 || code == 5 || code == 7; }

bool EndsSelection(int32_t code) { return code == 10 || code == 12 || code == 16; }

}  // namespace

int KeyRow(int32_t key)
{
    for (int row = 0; row < GroupManagerKeyCount; ++row) {
        if (KeyMapTable[row].key == key) return row;
    }
    return -1;
}

const KeyMapEntry KeyMapTable[GroupManagerKeyCount] = {
    {KeyUpArrow, 1, 2},    {KeyDownArrow, 3, 4}, {KeyLeftArrow, 5, 6}, {KeyRightArrow, 7, 8},
    {KeyMenu, 17, 18},     {KeyExit, 11, 12},    {KeyEnter, 9, 10},    {KeyZoomOut, 23, 24},
    {KeyZoomIn, 21, 22},   {KeyPages, 15, 16},   {KeyWaypoint, 19, 20}, {KeyPower, PowerPressCode, PowerReleaseCode},
};

int16_t GroupManager::NextTimerId()
{
    const uint16_t id = timerIdCounter;
    timerIdCounter = timerIdCounter == 0xFFFE ? 0 : static_cast<uint16_t>(timerIdCounter + 1);
    return static_cast<int16_t>(id);
}

void GroupManager::StartTimer(int16_t& kept, int32_t ms)
{
    CancelTimer(kept);
    const int16_t id = NextTimerId();
    // A timer the EventGenerator could not take would never come: keep no id for it.
    if (links.startTimer(ms, id, ownAddress)) kept = id;
}

void GroupManager::CancelTimer(int16_t& kept)
{
    if (kept == -1) return;
    links.cancelTimer(kept, ownAddress);
    kept = -1;
}

void GroupManager::KeyPress(int32_t key)
{
    const int row = KeyRow(key);
    if (row < 0) return;
    if (helpShown) RequestRedraw(0);
    CancelTimer(popupHelpTimerId);
    helpShown = 0;
    if (key == KeyPower) {
        StartTimer(powerHoldTimerId, PowerHoldMs);
        HandleKeyCode(PowerPressCode);
    } else {
        GraphicsKeyHook();
    }
    if (paneCount == 0) {
        PlayErrorTone();
        return;
    }
    PlayKeyClick();
    bool anyHeld = false;
    for (uint8_t held : keyHeld) anyHeld = anyHeld || held != 0;
    if (!anyHeld) firstHeldKey = key;
    if (CurrentMode() != FactoryTestMode && (key == KeyZoomIn || key == KeyZoomOut)) {
        const bool zoomIn = key == KeyZoomIn;
        const int32_t other = zoomIn ? KeyZoomOut : KeyZoomIn;
        int16_t& ownWait = zoomIn ? zoomInWaitTimerId : zoomOutWaitTimerId;
        int16_t& otherWait = zoomIn ? zoomOutWaitTimerId : zoomInWaitTimerId;
        if (keyHeld[KeyRow(other)]) {
            HandleKeyCode(ChordPressCode);
            CancelTimer(otherWait);
            (zoomIn ? zoomOutPressDue : zoomInPressDue) = 0;
            chord = 1;
        } else {
            StartTimer(ownWait, ZoomWaitMs);
            (zoomIn ? zoomInPressDue : zoomOutPressDue) = 1;
        }
        keyHeld[row] = 1;
        return;
    }
    OrdinaryPress(key);
}

bool GroupManager::OrdinaryPress(int32_t key)
{
    const int row = KeyRow(key);
    if (row < 0) return false;
    keyHeld[row] = 1;
    const int32_t code = KeyMapTable[row].press;
    if (!repeatArmed) {
        if (const KeyRepeatEntry* entry = RepeatEntry(key, code)) {
            StartTimer(repeatTimerId, RepeatFirstMs);
            repeatPeriodMs = entry->periodMs;
        }
        repeatArmed = 1;
    }
    if (firstHeldKey == key || TakesSecondKey(code)) {
        pressTarget[row] = RoutedView(code);
        HandleKeyCode(code);
        return true;
    }
    return false;
}

void GroupManager::KeyRelease(int32_t key)
{
    const int row = KeyRow(key);
    if (row < 0) return;
    if (key == KeyPower) {
        if (shutdownDone) {
            shutdownDone = 0;
            return;
        }
        if (displaySurface && !shutdownRequested) {
            StepBacklight();
            RequestRedraw(0);
        }
        CancelTimer(powerHoldTimerId);
        HandleKeyCode(PowerReleaseCode);
    }
    if (paneCount == 0) return;
    keyHeld[row] = 0;
    if (chord) {
        if (!keyHeld[KeyRow(KeyZoomIn)] && !keyHeld[KeyRow(KeyZoomOut)]) {
            HandleKeyCode(ChordReleaseCode);
            chord = 0;
        }
    } else {
        const bool zoomKey = key == KeyZoomIn || key == KeyZoomOut;
        if (zoomKey) {
            uint8_t& due = key == KeyZoomIn ? zoomInPressDue : zoomOutPressDue;
            CancelTimer(key == KeyZoomIn ? zoomInWaitTimerId : zoomOutWaitTimerId);
            if (due) HandleKeyCode(KeyMapTable[row].press);
            due = 0;
        }
        const int32_t release = KeyMapTable[row].release;
        if (key == KeyPower || zoomKey || pressTarget[row] == 0 || RoutedView(release) == pressTarget[row])
            HandleKeyCode(release);
    }
    pressTarget[row] = 0;
    for (int other = 0; other < GroupManagerKeyCount; ++other) {
        if (!keyHeld[other]) continue;
        firstHeldKey = KeyMapTable[other].key;
        if (TakesSecondKey(KeyMapTable[other].press)) HandleKeyCode(KeyMapTable[other].press);
        return;
    }
    firstHeldKey = -1;
    CancelTimer(repeatTimerId);
    repeatArmed = 0;
    repeatPeriodMs = RepeatFirstMs;
    if (popupHelp) StartTimer(popupHelpTimerId, PopupHelpMs);
}

void GroupManager::StepBacklight()
{
    uint8_t on = 0;
    GraphicsGetBacklight(on);
    DisplaySettings settings;
    GraphicsLoadDisplaySettings(settings);
    int step = BacklightOffStep;
    if (on && settings.brightness > BacklightSteps[1]) {
        step = 0;
    } else if (on) {
        for (int i = 1; i < BacklightOffStep; ++i) {
            if (BacklightSteps[i] < settings.brightness) {
                step = i;
                break;
            }
        }
    }
    int next = step == BacklightOffStep ? 0 : step + 1;
    if (CurrentMode() == FactoryTestMode && next != 0) next = BacklightOffStep;
    if (next == BacklightOffStep) {
        GraphicsSetBacklight(0);
        savedBacklight = 0;
        return;
    }
    GraphicsSetBacklight(1);
    settings.brightness = BacklightSteps[next];
    GraphicsSaveDisplaySettings(settings);
}

void GroupManager::TimerExpired(int16_t id)
{
    if (id == -1) return;
    if (id == popupHelpTimerId) {
        popupHelpTimerId = -1;
        if (!selectionMode) helpShown = 1;
        RequestRedraw(0);
    } else if (id == repeatTimerId) {
        repeatTimerId = -1;
        CancelTimer(popupHelpTimerId);
        bool delivered = false;
        const int firstRow = firstHeldKey >= 0 ? KeyRow(firstHeldKey) : -1;
        if (firstRow >= 0 && TakesSecondKey(KeyMapTable[firstRow].press)) {
            for (int row = 0; row < GroupManagerKeyCount; ++row) {
                if (!keyHeld[row]) continue;
                const KeyRepeatEntry* entry = RepeatEntry(KeyMapTable[row].key, KeyMapTable[row].press);
                if (entry == nullptr || entry->periodMs != repeatPeriodMs) continue;
                HandleKeyCode(KeyMapTable[row].press);
                delivered = true;
            }
        } else if (firstRow >= 0 && keyHeld[firstRow]) {
            const KeyRepeatEntry* entry = RepeatEntry(firstHeldKey, KeyMapTable[firstRow].press);
            if (entry != nullptr && entry->periodMs == repeatPeriodMs) {
                HandleKeyCode(KeyMapTable[firstRow].press);
                delivered = true;
            }
        }
        if (delivered) StartTimer(repeatTimerId, repeatPeriodMs);
    } else if (id == blinkTimerId) {
        blinkTimerId = -1;
        blinkPhase = blinkPhase ? 0 : 1;
        if (selectionMode) StartTimer(blinkTimerId, SelectionBlinkMs);
        RequestRedraw(0);
    } else if (id == powerHoldTimerId) {
        powerHoldTimerId = -1;
        shutdownRequested = 1;
    } else if (id == zoomInWaitTimerId) {
        zoomInWaitTimerId = -1;
        zoomInPressDue = OrdinaryPress(KeyZoomIn) ? 0 : 1;
    } else if (id == zoomOutWaitTimerId) {
        zoomOutWaitTimerId = -1;
        zoomOutPressDue = OrdinaryPress(KeyZoomOut) ? 0 : 1;
    } else if (id == debounceTimerId) {
        debounceTimerId = -1;
        debounceRunning = 0;
        Compose();
    }
}

void GroupManager::HandleKeyCode(int32_t code)
{
    if (!selectionMode || overlayCount > 0) {
        RouteKey(code);
        return;
    }
    switch (code) {
    case 1:
    case 3:
    case 5:
    case 7: {
        const int dx = code == 5 ? -1 : code == 7 ? 1 : 0;
        const int dy = code == 1 ? -1 : code == 3 ? 1 : 0;
        focusedPane = MoveSelection(dx, dy);
        (this->*selectionEnd)(code);
        RequestRedraw(0);
        break;
    }
    case 10:
    case 12:
    case 16:
        (this->*selectionEnd)(code);
        break;
    case 13:
    case 17:
    case 19:
    case 21:
    case 23:
        PlayErrorTone();
        break;
    default:
        break;
    }
}

GroupManager::KeyTarget GroupManager::FindKeyTarget(int32_t code) const
{
    for (int i = overlayCount - 1; i >= 0; --i) {
        const Pane& overlay = overlays[i];
        if (!overlay.shown) continue;
        if (overlay.key.type == AlarmPopupType && code != 11 && code != 12) continue;
        if (overlay.key.type == PassThroughOverlayType && !(code >= 1 && code <= 8) && code != 11 && code != 12)
            break;
        return {true, i};
    }
    if (paneCount == 0) return {};
    return {false, focusedPane >= 0 ? focusedPane : 0};
}

uint32_t GroupManager::RoutedView(int32_t code) const
{
    if (selectionMode && overlayCount == 0) return 0;
    const Pane* pane = TargetPane(FindKeyTarget(code));
    return pane != nullptr && pane->holder ? pane->holder->serial : 0;
}

void GroupManager::RouteKey(int32_t code)
{
    const KeyTarget target = FindKeyTarget(code);
    if (target.isOverlay) {
        SendOverlayEvent(target.index, code);
    } else {
        SendScreenEvent(target.index, code);
    }
}

const Pane* GroupManager::TargetPane(const KeyTarget& target) const
{
    if (target.index < 0) return nullptr;
    return target.isOverlay ? &overlays[target.index] : &panes[target.index];
}

const KeyRepeatEntry* GroupManager::RepeatEntry(int32_t key, int32_t code) const
{
    const Pane* pane = TargetPane(FindKeyTarget(code));
    return pane != nullptr ? pane->keyRepeats.Find(key) : nullptr;
}

bool GroupManager::TakesSecondKey(int32_t code) const
{
    const Pane* pane = TargetPane(FindKeyTarget(code));
    return pane != nullptr && pane->multiKey != 0;
}

bool GroupManager::Selectable(const Pane& pane) const
{
    return (selectionByte == 0 ? pane.choosable : pane.customisable) != 0;
}

void GroupManager::ChoosePane()
{
    selectionByte = 0;
    selectionEnd = &GroupManager::EndChoosePane;
    EnterPaneSelection();
}

void GroupManager::ChooseCustomPane(Point point)
{
    savedFocus = focusedPane;
    focusedPane = NoFocus;
    selectionByte = 1;
    selectionEnd = &GroupManager::EndChooseCustomPane;
    for (int16_t i = 0; i < paneCount; ++i) {
        if (panes[i].customisable && panes[i].x == point.x && panes[i].y == point.y) {
            focusedPane = i;
            break;
        }
    }
    EnterPaneSelection();
}

void GroupManager::EnterPaneSelection()
{
    int kept = 0;
    for (int i = 0; i < overlayCount; ++i) {
        if (overlays[i].key.type == PassThroughOverlayType) {
            if (kept != i) overlays[kept] = overlays[i];
            ++kept;
        } else if (overlays[i].restoresBacklight && displaySurface) {
            GraphicsSetBacklight(savedBacklight);
        }
    }
    for (int i = kept; i < overlayCount; ++i) overlays[i] = Pane();
    overlayCount = static_cast<int16_t>(kept);
    if (paneCount == 0) {
        (this->*selectionEnd)(10);
        RequestRedraw(0);
        return;
    }
    int selectable = 0;
    for (int16_t i = 0; i < paneCount; ++i) {
        if (!Selectable(panes[i])) continue;
        if (selectable == 0 && focusedPane < 0) focusedPane = i;
        ++selectable;
    }
    if (selectable < 2) {
        (this->*selectionEnd)(10);
    } else {
        selectionMode = 1;
        blinkPhase = 1;
        StartTimer(blinkTimerId, SelectionBlinkMs);
    }
    RequestRedraw(0);
}

int16_t GroupManager::MoveSelection(int dx, int dy)
{
    if (focusedPane < 0 || focusedPane >= paneCount) {
        PlayErrorTone();
        return focusedPane;
    }
    const Pane& from = panes[focusedPane];
    int16_t best = -1;
    int bestDistance = DisplaySide;
    for (int16_t i = 0; i < paneCount; ++i) {
        const Pane& pane = panes[i];
        if (!Selectable(pane)) continue;
        if (dx != 0 && pane.y != from.y) continue;
        if (dy != 0 && pane.x != from.x) continue;
        const int distance = dx * (pane.x - from.x) + dy * (pane.y - from.y);
        if (distance > 0 && distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best < 0) {
        PlayErrorTone();
        return focusedPane;
    }
    return best;
}

void GroupManager::StoreFocus() { DataStorageSetFocusedPane(CurrentMode(), currentGroup, focusedPane); }

void GroupManager::EndChoosePane(int32_t code)
{
    if (IsArrowPress(code)) {
        RefreshFocus();
    } else if (EndsSelection(code)) {
        selectionMode = 0;
        StoreFocus();
    }
}

void GroupManager::EndChooseCustomPane(int32_t code)
{
    if (code == 10) {
        selectionMode = 0;
        StoreFocus();
        PushOverlay(CustomizeScreenKey);
    } else if (code == 12 || code == 16) {
        selectionMode = 0;
        focusedPane = savedFocus;
        StoreFocus();
        LoadGroup(CurrentMode(), currentGroup);
    }
}

void GroupManager::FocusNextPane()
{
    int16_t next = NoFocus;
    for (int step = 1; step <= paneCount; ++step) {
        const int i = focusedPane < 0 ? step - 1 : (focusedPane + step) % paneCount;
        if (panes[i].focusable) {
            next = static_cast<int16_t>(i);
            break;
        }
    }
    if (next == NoFocus || next == focusedPane) {
        PlayErrorTone();
        return;
    }
    focusedPane = next;
    RefreshFocus();
    StoreFocus();
    RequestRedraw(0);
}

void GroupManager::PlayTone(int16_t frequencyHz, int16_t durationMs)
{
    SoundSequenceRef sequence = new SoundSequence;
    if (sequence && sequence->Append(new ToneElement(frequencyHz, durationMs))) links.playSound(*sequence, 0);
}

void GroupManager::PlayKeyClick()
{
    if (!audioSettings.keySounds) {
        PlayTone(0, SilentMs);
        return;
    }
    SoundSequenceRef sequence = new SoundSequence;
    if (!sequence || !sequence->Append(new ToneElement(0, KeyClickRestMs)) ||
        !sequence->Append(new ToneElement(KeyClickHz, KeyClickMs)))
        return;
    links.playSound(*sequence, 0);
}

void GroupManager::PlayErrorTone()
{
    if (audioSettings.alarmSounds) {
        PlayTone(ErrorToneHz, ErrorToneMs);
    } else {
        PlayTone(0, SilentMs);
    }
}
