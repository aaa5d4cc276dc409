// The GroupManager: the window manager. It owns the 320 x 320 display surface, fills it with the
// panes of the current group (a stored layout), keeps a stack of full-screen overlays above them
// and composes them into the display.
//
// One static object, served by the task "GroupManager" (server id 11): every operation below runs
// on that task, reached by the command messages of GroupManagerMessages.h, by key and timer
// events and by the registry's ready notices. Views are never built here: the application's pane
// factory builds each one (GroupManagerNeighbours.h) and the GroupManager reaches it afterwards
// only through its SharedHandle, by ScreenEvents.
//
// Key and timer events are kept in a local queue of LocalEventLimit and taken one at each idle
// step, so a composition can run between two keys. A full queue drops presses and timer
// expiries, never the release that ends a press: past the limit a release is still queued unless
// the last queued event of its key is already a release, so at most one release a key lies
// beyond the limit and no key is left held for good. The keys are mapped to
// ScreenEvent codes (odd press, even release) and delivered to the top overlay that takes them or
// to the focused pane; on the way the GroupManager plays the key click, detects the ZIN-and-ZOUT
// chord, holds POWER for the shutdown, steps the backlight on a short POWER press, repeats keys
// for views that asked for it and arms the popup help. Every timer is an EventGenerator one-shot
// to the own mailbox; each kind keeps the id of its running timer, and a timer that is replaced
// or no longer wanted is cancelled in the EventGenerator too, so stale ones never fill its list.
//
// Redraw requests are coalesced: urgency 0 composes at the next idle step, 1 once the local queue
// is empty, 2 after a 200 ms debounce (every request after a composition waits for it).
//
// Limits: 30 panes (a stored group with more loads its first 30), 15 overlays, KeyRepeatLimit
// repeat entries a view (a further key is not added). Other tasks read CurrentMode, the focused
// pane and the pane counts without a lock; nothing else is read off the task.
#pragma once

#include <atomic>
#include <cstdint>

#include "graphics/Surface.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxAddress.h"
#include "runtime/CountedObject.h"
#include "runtime/Point.h"
#include "services/AudioClient.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/SystemMonitor.h"
#include "services/SharedHandle.h"
#include "services/ViewKey.h"
#include "windowing/GroupManagerMessages.h"

// A stored group: the mode it belongs to and its number there.
struct GroupKey {
    int32_t mode = 0;
    int32_t group = 0;
    bool operator==(const GroupKey&) const = default;
};

constexpr int PaneLimit = 30;
constexpr int OverlayLimit = 15;
constexpr int KeyRepeatLimit = 12;
constexpr int GroupManagerKeyCount = 12;
constexpr int LocalEventLimit = 64;
constexpr int16_t DisplaySide = 320;
constexpr int32_t PeriodicRedrawMs = 1000;
constexpr int16_t NoFocus = -1;
// The mode of the factory test page, in which two setting screens are not opened.
constexpr int32_t FactoryTestMode = 6;
// ViewKey type of an alarm pop-up, which stays above every other overlay.
constexpr int32_t AlarmPopupType = 2;

// The ScreenEvents the GroupManager sends besides the key codes (the views' own list of them
// lives with the screens).
enum PaneEvent : int32_t {
    PaneEventOpen = 0,
    PaneEventPaintHidden = 29,
    PaneEventPaintActive = 30,
    PaneEventPaintActiveErase = 31,
    PaneEventPaintInactive = 32,
    PaneEventPaintHelpFull = 33,
    PaneEventPaintHelp = 34,
    PaneEventSelectionOn = 35,
    PaneEventSelectionOff = 36,
    PaneEventCovered = 37,
    PaneEventRegisterMenuEntries = 38,
    PaneEventSettingsChanged = 39,
};

// The key codes (ScreenEvents) of the chord of ZIN and ZOUT.
constexpr int32_t ChordPressCode = 25;
constexpr int32_t ChordReleaseCode = 26;

// A device key's press and release codes; the row's index is the key's held-flag index.
struct KeyMapEntry {
    int32_t key;
    int32_t press;
    int32_t release;
};
extern const KeyMapEntry KeyMapTable[GroupManagerKeyCount];
// The row of KeyMapTable for a device key code, -1 for a key it does not map. Any context.
int KeyRow(int32_t key);

// What the GroupManager calls in the servers below it, as pointers so that tests can record the
// calls in virtual time; the defaults are the servers' own.
struct GroupManagerLinks {
    // A one-shot timer of ms with id to owner; false when it did not fit.
    bool (*startTimer)(int32_t ms, int16_t id, const MailboxAddress& owner) = EventGeneratorStartTimer;
    bool (*cancelTimer)(int16_t id, const MailboxAddress& owner) = EventGeneratorCancelTimer;
    void (*playSound)(const SoundSequence& sequence, int yield) = AudioClient::Play;
    void (*saveRunTime)() = EventGeneratorSaveRunTime;
    int (*saveSettings)() = DataStorageSave;
    void (*powerOff)() = SystemMonitorPowerOff;
};

// A pane's or an overlay's view: what the pane factory (or the pusher of a view) handed over.
class ViewHolder : public CountedObject {
public:
    // Set when the factory reported no view.
    uint8_t noView = 0;
    SharedHandle view;
    // The owner's mailbox and the tag it gave the view, which name an overlay to RefreshOverlay.
    MailboxAddress owner;
    int32_t tag = 0;
    // Which holder this is, unique among the GroupManager's holders (its address may be reused).
    uint32_t serial = 0;
};
using ViewHolderRef = CountedRef<ViewHolder, DestroyObject>;

struct KeyRepeatEntry {
    int32_t keyCode = 0;
    int32_t periodMs = 0;
};

// The auto-repeat settings of one view, in the order they were added.
struct KeyRepeatList {
    KeyRepeatEntry entries[KeyRepeatLimit];
    int16_t count = 0;

    // The entry of keyCode, or null.
    KeyRepeatEntry* Find(int32_t keyCode);
    const KeyRepeatEntry* Find(int32_t keyCode) const;
    // Changes the entry's period, or appends one; false when the list is full.
    bool Set(int32_t keyCode, int32_t periodMs);
    void Remove(int32_t keyCode);
};

// One pane of the group or one overlay.
struct Pane {
    ViewHolderRef holder;
    ViewKey key;
    int16_t width = 0;
    int16_t height = 0;
    int16_t x = 0;
    int16_t y = 0;
    // The stored pane's flags, kept as read (0 for overlays).
    int16_t storedFlags = 0;
    uint8_t choosable = 0;
    uint8_t customisable = 0;
    // The view's full-screen flag: a pane may hold the focus; an overlay is opaque.
    uint8_t focusable = 0;
    // Built from ViewKey type 0, id 0: no view data kept.
    uint8_t blank = 0;
    uint8_t shown = 0;
    uint8_t dirty = 0;
    // Set by SetViewByte: the view takes a key while another is held.
    uint8_t multiKey = 0;
    // An alarm pop-up whose push saved the backlight flag (and lit the display): its pop puts
    // the saved flag back. A pushed view saved nothing and restores nothing.
    uint8_t restoresBacklight = 0;
    KeyRepeatList keyRepeats;
};

class GroupManager;
// Called with each code the pane selection hands on (the arrows, and the codes that end it).
using PaneSelectionEnd = void (GroupManager::*)(int32_t code);

class GroupManager {
public:
    // The one object. Any context; takes no lock.
    static GroupManager& Instance();
    // Replaces the object by a fresh one. Tests only, while no task uses it.
    static void Rebuild();

    // The task body of "GroupManager". Task only; never returns.
    static void Task();

    // Asks the GroupManager for a redraw of urgency by a message to its own mailbox; nothing
    // before its task made the mailbox. Reads the address under the kernel lock. Safe on an
    // interrupt path (the window's Screen Copy calls it inside one); never switches tasks there.
    static void PostRedraw(int urgency);

    // 0 normal, 1 factory test page, 2 display test, 3 sonar test. Set once by the program entry
    // before the kernel starts.
    static void SetStartMode(int mode) { Instance().startMode = mode; }
    static int StartMode() { return Instance().startMode; }

    // The mode of the current group; 0 until a group is loaded. Any context; takes no lock.
    static int CurrentMode() { return Instance().currentMode.load(std::memory_order_relaxed); }

    // Every operation below runs on the GroupManager's task (tests drive them on a task of their
    // own, or before the kernel runs). Each may switch tasks: they call DataStorage, the graphics
    // server and the neighbours, and send messages. None is for an interrupt path.

    // The task's handling of one message: commands by the handler table, key and timer events
    // into the local queue, the periodic tick, the registry's ready notices; others are dropped.
    // The message is released by the caller.
    void Dispatch(MessageRef& message);
    // Composes when due, then takes one local event. True when no event was taken.
    bool IdleStep();

    // A server the GroupManager waits for is ready (or was replaced).
    void OnServerReady(int serverId, const MailboxAddress& address, const RegistrationInfo& info);
    // Command 0.
    void Start();
    // Starts the display when a start was asked for and the modes and the data are ready.
    void TryStart();

    // Loads the stored group into the panes; a group without panes changes nothing.
    void LoadGroup(int32_t mode, int32_t group);
    // Builds the view of key into pane at position with size.
    void BuildPane(Pane& pane, const ViewKey& key, Point position, Point size, int16_t flags);
    // Releases every pane's view; no pane and no focus are left.
    void ClearPanes();

    void PushOverlay(const ViewKey& key);
    void PushView(const ViewKey& key, const ViewRecord& view, uint8_t focusable);
    // The topmost overlay of key goes; no match changes nothing.
    void PopOverlay(const ViewKey& key);
    // Every overlay goes, without a redraw.
    void CloseOverlays();
    void ShowOverlay(const ViewKey& key, uint8_t shown);
    void ShowAllOverlays(uint8_t shown);
    // The first pane of key, else the topmost overlay of it, gets the multi-key byte.
    void SetViewByte(const ViewKey& key, uint8_t value);
    // The same search; on sets the key's repeat period (adding the entry), off removes it.
    void SetKeyRepeat(const ViewKey& key, int32_t keyCode, uint8_t on, int32_t periodMs);
    // Registers the focused pane's page-menu entries again (and the Customize item when a pane
    // is customisable).
    void RefreshFocus();

    // Read by other tasks without a lock.
    int16_t GetFocusedPane() const { return focusedPane; }
    void CountChoosablePanes(int16_t& out) const;
    void CountCustomisablePanes(int16_t& out) const;

    // --- Keys (GroupManagerKeys.cpp) --------------------------------------------------------
    // A key event from the local queue; a KeyCode outside the map is ignored.
    void KeyPress(int32_t key);
    void KeyRelease(int32_t key);
    // A one-shot timer came round; an id that no kind keeps is ignored.
    void TimerExpired(int16_t id);
    // The one entry of a ScreenEvent key code (command 17 too): to the target view, or to the
    // pane selection while it runs and no overlay is open.
    void HandleKeyCode(int32_t code);
    void RouteKey(int32_t code);
    // The view that takes code: the overlay (isOverlay) or pane index; index -1 when the group
    // has no pane.
    struct KeyTarget {
        bool isOverlay = false;
        int index = -1;
    };
    KeyTarget FindKeyTarget(int32_t code) const;
    // The holder serial of the view a key code would be routed to now; 0 when the pane selection
    // takes the code or no view would.
    uint32_t RoutedView(int32_t code) const;
    // A new holder with the next serial.
    ViewHolder* NewHolder();

    // Command 8: the choosable panes; command 9: the customisable ones, starting at the pane
    // at point.
    void ChoosePane();
    void ChooseCustomPane(Point point);
    // The pane ahead of the focused one in direction (dx, dy), on its row or column: the new
    // focus, or the old one (with the error tone) when there is none.
    int16_t MoveSelection(int dx, int dy);
    // Command 21.
    void FocusNextPane();

    // Commands 12 and 20.
    void PlayErrorTone();
    void PlayKeyClick();
    // Command 11: the copy that gates the key click and the error tone.
    void StoreAudioSettings(const AudioSettings& settings) { audioSettings = settings; }
    // Command 16.
    void SetPopupHelp(uint8_t on) { popupHelp = on; }

    // --- Redraw and composition (GroupManagerDisplay.cpp) ------------------------------------
    // Marks a composition due: urgency 0 at the next idle step, 1 once the local queue is
    // empty, 2 after the debounce.
    void RequestRedraw(int urgency);
    // Command 22: the top overlay registered by owner under tag is composed at once when the
    // urgency is 0 and nothing else waits; then a redraw of urgency.
    void RefreshOverlay(const MailboxAddress& owner, int32_t tag, int urgency);
    // Paints the views that are due and flushes the display surface (nothing without one).
    void Compose();
    // The paint events of one composition.
    void PaintViews();
    // Event to pane index (nothing for an index without a pane, or a pane without a view).
    void SendScreenEvent(int pane, int32_t event);
    void SendOverlayEvent(int overlay, int32_t event);
    // Event 0 to every pane in index order.
    void OpenAllPanes();

    // The standard colour roles on the display surface (nothing without one).
    void SetStandardColours();
    // The audio settings copy, the popup-help flag (record 44) and the language (record 64).
    void ReloadSettings();
    // The display settings and the user colours loaded and applied (with a display surface only).
    void ReloadDisplaySettings();
    // Command 13, and DataStorage's ready notice: the next composition reloads the settings.
    void ReloadSettingsCommand();
    // Event 39 to every pane, then every overlay from the bottom, and the focus registered again.
    void BroadcastSettingsChanged();

    // Command 18 and the POWER hold: menus and overlays closed, the run time and the settings
    // file written, then the host told to power off.
    void ShutdownSequence();
    // Command 19: the layout rebuilt with the defaults in language (0 outside 0..10), then
    // command 0 to the own mailbox.
    void Restart(int32_t language);

    GroupManagerLinks links;

    // The state. Written on the task only.
    MailboxAddress ownAddress;  // written and read under the kernel lock
    int startMode = 0;
    int32_t language = 0;
    int32_t currentGroup = 0;
    std::atomic<int32_t> currentMode{0};
    int16_t paneCount = 0;
    Pane panes[PaneLimit];
    int16_t overlayCount = 0;
    // Index 0 is the bottom.
    Pane overlays[OverlayLimit];
    SurfaceRef displaySurface;
    // The MenuServer and the KeyServer, once they are ready (reached through the neighbours).
    uint8_t menuServerClient = 0;
    uint8_t keyServerClient = 0;
    uint8_t startRequested = 0;
    uint8_t modesReady = 0;
    uint8_t dataReady = 0;
    // The application's own start-up ran (once in the program).
    uint8_t applicationStarted = 0;
    int16_t focusedPane = NoFocus;

    // Pane selection.
    uint8_t selectionMode = 0;
    // 0 selects by the choosable byte, 1 by the customisable byte.
    uint8_t selectionByte = 0;
    PaneSelectionEnd selectionEnd = nullptr;
    int16_t savedFocus = NoFocus;
    uint8_t blinkPhase = 0;

    // The display surface's canvas handle, on which the views are built.
    SharedHandle displayHandle;

    // Key state.
    uint8_t helpShown = 0;
    uint8_t popupHelp = 1;
    int32_t repeatPeriodMs = 500;
    uint8_t repeatArmed = 0;
    uint8_t chord = 0;
    uint8_t keyHeld[GroupManagerKeyCount] = {};
    // The holder serial of the view each held key's press code was routed to, 0 when none.
    uint32_t pressTarget[GroupManagerKeyCount] = {};
    uint32_t holderSerial = 0;
    // The KeyCode of the first held key, -1 when none is held.
    int32_t firstHeldKey = -1;
    int16_t powerHoldTimerId = -1;
    int16_t zoomInWaitTimerId = -1;
    int16_t zoomOutWaitTimerId = -1;
    // Set from a zoom key's press until its press code is delivered: by the wait's end where the
    // view takes it then (not a second key of a view without the multi-key byte), else by the
    // release; cleared too when the chord takes the key. A wait the EventGenerator refused counts
    // as one still running.
    uint8_t zoomInPressDue = 0;
    uint8_t zoomOutPressDue = 0;
    int16_t repeatTimerId = -1;
    int16_t popupHelpTimerId = -1;
    int16_t blinkTimerId = -1;
    int16_t debounceTimerId = -1;
    // The ids of every timer come from this one counter.
    uint16_t timerIdCounter = 0;

    AudioSettings audioSettings;

    // Redraw state.
    int32_t redrawState = 0;
    uint8_t redrawPending = 0;
    uint8_t debounceRunning = 0;
    uint8_t fullRedraw = 0;
    uint8_t covered = 1;

    // Key and timer events; kernel state (the kernel lock around every use).
    MessageQueue localEvents;

    uint8_t shutdownRequested = 0;
    uint8_t savedBacklight = 0;
    uint8_t settingsChanged = 0;
    uint8_t periodicRedraw = 0;
    uint8_t shutdownDone = 0;

private:
    // The first pane of key, else the topmost overlay of it, or null.
    Pane* FindView(const ViewKey& key);
    // The topmost overlay of key, or -1.
    int FindOverlay(const ViewKey& key) const;
    // Makes room for an overlay of key by the pop-up rule: the slot it takes, or -1 when all 15
    // are open.
    int OverlaySlot(const ViewKey& key);
    void SendEvent(const Pane& pane, int32_t event);
    void MakeDisplaySurface();
    void AnnounceModes();
    void QueueLocalEvent(MessageRef& message);
    // A release of a mapped key that may end a press: none of its key is queued, or the last one
    // queued is its press. Kernel lock held (it walks the local queue).
    bool EndsAPress(const Message& event) const;
    void HandleLocalEvent(const Message& event);
    void LoadStoredGroup();

    // Keys.
    // True when the press code was delivered.
    bool OrdinaryPress(int32_t key);
    void StepBacklight();
    // The repeat entry of key in the view that takes code, or null.
    const KeyRepeatEntry* RepeatEntry(int32_t key, int32_t code) const;
    // The multi-key byte of the view that takes code.
    bool TakesSecondKey(int32_t code) const;
    const Pane* TargetPane(const KeyTarget& target) const;
    void PlayTone(int16_t frequencyHz, int16_t durationMs);
    bool Selectable(const Pane& pane) const;
    void EnterPaneSelection();
    void EndChoosePane(int32_t code);
    void EndChooseCustomPane(int32_t code);
    void StoreFocus();

    // Timers: the next id (never -1), a kept id started or replaced, and one cancelled.
    int16_t NextTimerId();
    void StartTimer(int16_t& kept, int32_t ms);
    void CancelTimer(int16_t& kept);
};
