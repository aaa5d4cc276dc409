// Screen: the base of everything the user sees in a pane or as an overlay (the data views, the
// setting and test screens, the menu and mode windows, dialogs and pop-ups).
//
// A screen holds its identity (its ViewKey), its place on its Surface, its controls with a
// neighbour table that the arrow keys walk, its title and its paint flags, and it turns the
// ScreenEvents that the GroupManager delivers into calls of its virtual operations. The base
// operations give every form the same keys (arrows move the focus or edit the focused control,
// ENTER activates or toggles edit mode, EXIT commits or closes) and the data views their PAGES,
// MENU and WAYPOINT keys. Whatever concerns the display goes to the GroupManager as a command;
// a screen draws only inside Paint.
//
// The controls array and the neighbour table are the subclass's storage: its Build points the
// screen at them and sets the slot count before BuildForm fills them. A slot may be null (the
// title record's slot, or a control the heap had no room for); a null slot counts as a hidden
// control, so the focus never lands on it, and the paint and key code skip it. The screen marks,
// activates and edits only controls that are selectable or focusable by their class
// (Control::AsSelectable, AsFocusable), never by trusting the flags.
//
// Known limits: the focus walk ends after as many steps as there are slots, so a ring of hidden
// controls refuses the key instead of looping; a walk that comes back to the focused control
// refuses it too. Messages to the GroupManager are sent with 12000 ms and their results are not
// looked at.
//
// Concurrency: every ScreenEvent, generator event, dialog answer and CompleteLocked takes the
// screen Mutex, one recursive Mutex that all screens of the application share; the operations
// called from inside them run with it held. So every entry below is task only, may switch tasks
// and is never called on an interrupt path. Other tasks reach a screen only through SharedHandles.
#pragma once

#include <cstdint>
#include <utility>

#include "graphics/Surface.h"
#include "kernel/MailboxAddress.h"
#include "kernel/Mutex.h"
#include "runtime/CountedBlock.h"
#include "runtime/Point.h"
#include "runtime/TextString.h"
#include "services/EventSubscriber.h"
#include "services/ViewKey.h"
#include "ui/Control.h"
#include "ui/ControlDescriptor.h"

class FocusableControl;
class Screen;
class ViewFactory;

void DestroyScreen(void* p);
using ScreenRef = CountedRef<Screen, DestroyScreen>;

// The events the GroupManager (and a menu row forwarding keys) delivers to a screen.
enum ScreenEvent : int {
    ScreenEventOpen = 0,
    ScreenEventUpPress = 1,
    ScreenEventUpRelease = 2,
    ScreenEventDownPress = 3,
    ScreenEventDownRelease = 4,
    ScreenEventLeftPress = 5,
    ScreenEventLeftRelease = 6,
    ScreenEventRightPress = 7,
    ScreenEventRightRelease = 8,
    ScreenEventEnterPress = 9,
    ScreenEventEnterRelease = 10,
    ScreenEventExitPress = 11,
    ScreenEventExitRelease = 12,
    ScreenEventSparePress = 13,
    ScreenEventSpareRelease = 14,
    ScreenEventPagesPress = 15,
    ScreenEventPagesRelease = 16,
    ScreenEventMenuPress = 17,
    ScreenEventMenuRelease = 18,
    ScreenEventWaypointPress = 19,
    ScreenEventWaypointRelease = 20,
    ScreenEventZoomInPress = 21,
    ScreenEventZoomInRelease = 22,
    ScreenEventZoomOutPress = 23,
    ScreenEventZoomOutRelease = 24,
    ScreenEventZoomBothPress = 25,
    ScreenEventZoomBothRelease = 26,
    ScreenEventPowerPress = 27,
    ScreenEventPowerRelease = 28,
    // Paints: inactive and hidden; active; active over what was drawn before (erase set);
    // shown but not active; active with help; with help and erase; pane selection blinking with
    // the phase on and off.
    ScreenEventPaintHidden = 29,
    ScreenEventPaintActive = 30,
    ScreenEventPaintActiveErase = 31,
    ScreenEventPaintInactive = 32,
    ScreenEventPaintHelp = 33,
    ScreenEventPaintHelpErase = 34,
    ScreenEventPaintBlinkOn = 35,
    ScreenEventPaintBlinkOff = 36,
    // Sent instead of a paint while a full-screen overlay covers the pane; does nothing.
    ScreenEventCovered = 37,
    ScreenEventRegisterMenuEntries = 38,
    ScreenEventRefresh = 39,
    ScreenEventCount = 40,
};

// ViewKey types.
constexpr int32_t ViewTypeView = 0;
constexpr int32_t ViewTypeSetting = 1;
constexpr int32_t ViewTypePopup = 2;
constexpr int32_t ViewTypeMenuRow = 4;

// The mode window that PAGES opens on a data view.
constexpr ViewKey ModeWindowViewKey{ViewTypeSetting, ViewKeyMiddle, 1};

// The directions of MoveFocus, which index a neighbour row.
enum FocusDirection : int { FocusUp = 0, FocusDown = 1, FocusLeft = 2, FocusRight = 3 };

// A neighbour entry that ends the walk at the edge of the form.
constexpr int16_t NeighbourEdge = -1;

// Identifies a registered view to the GroupManager's refresh command: the registering
// application's mailbox address and the view's serial there; index -1 until registered.
struct OverlayHandle {
    int16_t index = -1;
    int16_t generation = 0;
    int32_t serial = 0;
};

// What the pane factory gives every screen it builds.
struct ScreenCreateParams {
    ViewKey viewKey;
    Point position;
    Point size;
    uint8_t centre = 0;
    MailboxAddress owner;
    Mutex* mutex = nullptr;
    SurfaceRef surface;
    ViewFactory* factory = nullptr;
    int32_t language = 0;
};

// The factory's parameters for a screen that places itself: at (0, 0), 1 x 1, not centred.
inline ScreenCreateParams ScreenParamsAtOrigin(const ScreenCreateParams& params)
{
    ScreenCreateParams placed = params;
    placed.position = Point(0, 0);
    placed.size = Point(1, 1);
    placed.centre = 0;
    return placed;
}

class Screen : public EventSubscriber {
public:
    // Copies the parameters (a reference to the Surface), no parent, an unregistered overlay
    // handle, an empty title; then Reset.
    explicit Screen(const ScreenCreateParams& params);
    // Leaves the subscriber list if still in it; the title, the Surface and the parent go with
    // the members.
    ~Screen() override;

    // The one way to open a screen over another: constructs a Child from args (its constructor
    // passes the parent to the protected child constructor), has the factory register it (a
    // SharedHandle and the overlay handle) and asks the GroupManager to push it with its ViewKey,
    // that handle and the full-screen byte. Registration comes after construction, as it hands
    // the finished object to other tasks. Returns the child while it is shown (the GroupManager
    // holds its handle), null when the heap or the registration refused it, or there is no
    // factory: such a child is never shown. Task only, with the screen Mutex held or taken (it
    // is recursive); may switch tasks.
    template <class Child, class... Args>
    static CountedRef<Child, DestroyScreen> OpenChild(Args&&... args)
    {
        CountedRef<Child, DestroyScreen> child = new Child(std::forward<Args>(args)...);
        if (child && !static_cast<Screen&>(*child).PushAsChild()) child.Release();
        return child;
    }

    // Reads the Surface size and places the screen (centred when asked, with an arithmetic
    // shift); clears the controls, the event list, the focus, edit mode, every paint flag and
    // the other state bytes; title font 9.
    void Reset();

    // The GroupManager's one entry: under the Mutex, the event's operation; -1, 37 and 40 up do
    // nothing.
    void HandleEvent(int event);
    // The EventGenerator's delivery: under the Mutex, OnGeneratorEvent while subscribed.
    void DeliverEvent(int event) override;
    // A choice dialog's answer: under the Mutex, OnDialogResult.
    void NotifyDialogResult(int answer);
    // Under the Mutex, Complete.
    void CompleteLocked();
    // Complete, then CompleteLocked on each parent while it is a setting screen, then every
    // menu is closed.
    void CompleteAll();

    // One row of the neighbour table (screens that build controls by hand).
    void SetNeighbours(int slot, int16_t up, int16_t down, int16_t left, int16_t right);

    // GroupManager commands about this screen.
    void RequestRedraw();
    void RequestOverlayRedraw();
    void PlayErrorTone();
    // The error tone once per key press (the tone-given flag).
    void RefuseKey();

    // EventSubscriber.
    int SubscribedEventCount() const override { return eventCount; }
    const int32_t* SubscribedEvents() const override { return eventList; }
    MailboxAddress SubscriberOwner() const override { return owner; }

    // The control in slot, null for an empty slot or one outside the table.
    Control* ControlAt(int slot) const;
    Control* FocusedControl() const { return ControlAt(focus); }
    bool IsView() const { return viewKey.type == ViewTypeView; }

    // The fields. The controls array and the neighbour table belong to the subclass.
    ViewKey viewKey;
    MailboxAddress owner;
    uint8_t choosable = 0;
    uint8_t customisable = 0;
    uint8_t fullScreen = 0;
    int16_t eventCount = 0;
    const int32_t* eventList = nullptr;
    ScreenRef parent;
    int32_t language = 0;
    OverlayHandle overlayHandle;
    int32_t titleFont = 9;
    ViewFactory* factory = nullptr;
    SurfaceRef surface;
    Mutex* mutex = nullptr;
    ControlRef* controls = nullptr;
    int16_t (*neighbours)[4] = nullptr;
    int16_t focus = 0;
    int16_t controlCount = 0;
    uint8_t editMode = 0;
    uint8_t erase = 0;
    uint8_t active = 0;
    uint8_t visible = 0;
    uint8_t help = 0;
    uint8_t blinkMode = 0;
    uint8_t blinkPhase = 0;
    Point position;
    Point size;
    Point bottomRight;
    Point surfaceSize;
    uint8_t centre = 0;
    TextString title;
    uint8_t titleVertical = 0;
    uint8_t toneGiven = 0;
    uint8_t subscribed = 0;
    uint8_t completed = 0;
    uint8_t singleControl = 0;

protected:
    // A screen opened over parent, made only through OpenChild: owner, language, factory, Surface
    // and Mutex are the parent's, and the screen holds a reference to it.
    Screen(Screen& parent, const ViewKey& viewKey, Point position, Point size, uint8_t centre);

    // The last SharedHandle went (SharedObject::OnLastHandle): under the Mutex, leaves the
    // subscriber list for good (event count 0), then OnClose.
    virtual void Deactivate();
    // Once per screen: the GroupManager pops the overlay of this ViewKey.
    virtual void Complete();
    virtual void OnDialogResult(int answer);
    // Keys: pressed is true for the press, false for the release.
    virtual void OnUpKey(bool pressed);
    virtual void OnDownKey(bool pressed);
    virtual void OnLeftKey(bool pressed);
    virtual void OnRightKey(bool pressed);
    virtual void OnEnterKey(bool pressed);
    virtual void OnExitKey(bool pressed);
    virtual void OnPagesKey(bool pressed);
    virtual void OnMenuKey(bool pressed);
    virtual void OnZoomInKey(bool pressed);
    virtual void OnZoomOutKey(bool pressed);
    virtual void OnZoomBothKeys(bool pressed);
    virtual void OnSpareKey(bool pressed);
    virtual void OnWaypointKey(bool pressed);
    virtual void OnPowerKey(bool pressed);
    // Views add their page-menu entries here.
    virtual void OnRegisterMenuEntries();
    // Texts again after a settings or language change.
    virtual void OnRefresh();
    // With a neighbour table: the GroupManager repeats the four arrows every 200 ms.
    virtual void SetKeyRepeat();
    // The GroupManager repeats the four arrows of this screen every 200 ms.
    void RepeatArrowKeys();
    // bottomRight from position and size.
    void PlaceBottomRight();
    // The value of the control in slot changed (setting screens store the option here).
    virtual void OnControlChanged(int slot);
    // The button in slot was pressed and released with ENTER.
    virtual void OnButtonClicked(int slot);
    // ENTER released in edit mode on a control that hands ENTER to the screen.
    virtual void OnEditEnter(int slot);
    // Points the screen at the subclass's controls and builds them.
    virtual void Build();
    // Loads option values into the controls.
    virtual void Load();
    // After Open; runs OnRefresh.
    virtual void OnAfterOpen();
    virtual void OnClose();
    // The dialog frame, then the controls.
    virtual void Paint();
    virtual void OnGeneratorEvent(int event);
    // The edges of the form: the error tone once per key press.
    virtual void OnLeftEdge();
    virtual void OnRightEdge();
    virtual void OnTopEdge();
    virtual void OnBottomEdge();

    // ScreenEvent 0: build, load, mark the focus, edit mode on a form with one editable control,
    // key repeat, subscription, OnAfterOpen.
    void Open();
    // The arrows: in edit mode the focused control's key operation keyOperation, otherwise a
    // walk of the neighbour table in direction.
    void MoveFocus(bool pressed, bool (FocusableControl::*keyOperation)(bool), FocusDirection direction);
    // The frame (a raised box, or with dialogFrame false the pane frame and its outline) and the
    // title bar; leaves the clip on the screen rectangle and the font on 11.
    void PaintFrame(bool dialogFrame);
    // Every control but the focused one in slot order, then the focused one, then its help
    // call-out when help is set.
    void PaintControls();
    // Fills the controls array and the neighbour table from table, one descriptor a slot for
    // controlCount descriptors; the focus goes to slot 0.
    void BuildForm(const ControlDescriptor* table);

private:
    // OpenChild's registration and push; false when nothing was pushed.
    bool PushAsChild();
    void OnLastHandle() override { Deactivate(); }
    void Dispatch(int event);
    void PaintWith(uint8_t activeFlag, uint8_t visibleFlag, uint8_t helpFlag, uint8_t blinkModeFlag);
    void ActivateRadioGroup(int group, bool pressed);
    void EnterOnEditable(FocusableControl& control);
    void SetFocusedMark(int slot, uint8_t mark);
    // How a walk of the neighbour table ends.
    enum class WalkEnd { Moved, Edge, NoNeighbour };
    WalkEnd Walk(FocusDirection direction, int& reached) const;
};
