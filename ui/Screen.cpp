/*
 * Turns the GroupManager's event numbers into calls of Screen's virtual operations, holding the
 * shared screen Mutex for each call, and gives every form its default behaviour: arrows walk the
 * neighbour table or edit the focused control, ENTER and EXIT toggle edit mode or close, and
 * paints draw the frame and the controls. Dispatch sets the paint flags (active, visible, help,
 * blinkMode, erase, blinkPhase) just before Paint, which reads them. The tone-given flag links
 * RefuseKey to the release paths that clear it. Open expects Build to have set controls,
 * neighbours, controlCount and any event list, and BuildForm fills what Build pointed at.
 */
#include "ui/Screen.h"

#include <cassert>

#include "graphics/DrawingConstants.h"
#include "services/EventGeneratorServer.h"
#include "ui/KeyServer.h"
#include "ui/MenuStack.h"
#include "ui/ViewFactory.h"
#include "windowing/GroupManagerClient.h"

namespace {

// The controls' font; PaintFrame switches back to it after drawing a title in another font.
constexpr int ControlFont = 11;
// Reset puts titleFont back to this.
constexpr int TitleFontAfterReset = 9;
// The repeat period handed to SetKeyRepeat for each arrow key.
constexpr int KeyRepeatPeriodMs = 200;
// Colour of the inner outline that PaintFrame draws inside a pane frame.
constexpr int PaneOutlineColour = 3;
// The overlay that a WAYPOINT press on a data view pushes.
constexpr ViewKey SonarAlarmsKey{ViewTypeSetting, ViewKeyMiddle, 1010};

// Holds the screen Mutex for a scope; a screen made without one runs unguarded.
class ScreenLock {
public:
    explicit ScreenLock(Mutex* mutex) : mutex_(mutex)
    {
        if (mutex_ != nullptr) mutex_->Lock();
    }
    ~ScreenLock()
    {
        if (mutex_ != nullptr) mutex_->Unlock();
    }
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;

private:
    Mutex* mutex_;
};

ClipRect Rect(int left, int top, int right, int bottom)
{
    return ClipRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                    static_cast<int16_t>(bottom)};
}

}  // namespace

// The deleter that ScreenRef and OpenChild's references use; it hands the block to DestroyCounted
// typed as Screen.
void DestroyScreen(void* p) { DestroyCounted<Screen>(p); }

Screen::Screen(const ScreenCreateParams& params)
    : viewKey(params.viewKey),
      owner(params.owner),
      language(params.language),
      factory(params.factory),
      surface(params.surface),
      mutex(params.mutex),
      position(params.position),
      size(params.size),
      centre(params.centre)
{
    // Reset must come after the member initialisers, as it reads surface, centre and size; it also
    // clears choosable and customisable, so a subclass sets those in its own constructor body.
    Reset();
}

// The parent is held through a ScreenRef, so it stays alive at least as long as the child.
Screen::Screen(Screen& parentScreen, const ViewKey& key, Point where, Point extent, uint8_t centreFlag)
    : viewKey(key),
      owner(parentScreen.owner),
      parent(&parentScreen),
      language(parentScreen.language),
      factory(parentScreen.factory),
      surface(parentScreen.surface),
      mutex(parentScreen.mutex),
      position(where),
      size(extent),
      centre(centreFlag)
{
    Reset();
}

Screen::~Screen()
{
    // Deactivate zeroes eventCount, so a screen that already left the subscriber list is not
    // removed again here.
    if (eventCount > 0) {
        eventCount = 0;
        EventGeneratorServer::RemoveSubscriber(*this);
    }
}

bool Screen::PushAsChild()
{
    // Without a factory, or when registration fails, nothing reaches the GroupManager and
    // OpenChild drops the child.
    if (factory == nullptr) return false;
    ViewRecord record;
    if (factory->RegisterView(*this, record) != ViewRegistered) return false;
    GroupManagerClient(owner).PushView(viewKey, record, fullScreen);
    return true;
}

void Screen::Reset()
{
    // Without a Surface, surfaceSize keeps whatever value it already held.
    if (surface) surface->GetSize(surfaceSize);
    // Example: surface width 320 and screen width 101 give (320 - 101) >> 1 = 109; a screen wider
    // than its surface gets a negative offset, e.g. (320 - 330) >> 1 = -5.
    if (centre) {
        position.x = static_cast<int16_t>((surfaceSize.x - size.x) >> 1);
        position.y = static_cast<int16_t>((surfaceSize.y - size.y) >> 1);
    }
    // bottomRight depends on the final position, so it is placed after any centring.
    PlaceBottomRight();
    fullScreen = size == surfaceSize ? 1 : 0;
    controls = nullptr;
    controlCount = 0;
    eventList = nullptr;
    eventCount = 0;
    focus = 0;
    neighbours = nullptr;
    editMode = 0;
    erase = 0;
    active = 0;
    visible = 0;
    help = 0;
    blinkMode = 0;
    blinkPhase = 0;
    choosable = 0;
    customisable = 0;
    toneGiven = 0;
    subscribed = 0;
    titleVertical = 0;
    completed = 0;
    singleControl = 0;
    titleFont = TitleFontAfterReset;
}

void Screen::PlaceBottomRight()
{
    // The corner is inclusive: position (10, 20) with size (100, 50) gives (109, 69).
    bottomRight = Point(static_cast<int16_t>(position.x + size.x - 1), static_cast<int16_t>(position.y + size.y - 1));
}

Control* Screen::ControlAt(int slot) const
{
    if (controls == nullptr || slot < 0 || slot >= controlCount) return nullptr;
    return controls[slot].Get();
}

void Screen::HandleEvent(int event)
{
    // The lock lasts the whole dispatch, and the destructor releases it on every return path.
    ScreenLock lock(mutex);
    Dispatch(event);
}

void Screen::Dispatch(int event)
{
    // Negative numbers and numbers from ScreenEventCount up are dropped; ScreenEventCovered gets
    // through this check but then reaches the default case and does nothing.
    if (event < 0 || event >= ScreenEventCount) return;
    if (event == ScreenEventOpen) {
        Open();
        return;
    }
    // Presses are odd and releases even: 9 gives (9 - 1) / 2 = 4 with pressed set (ENTER), and 10
    // gives 4 with pressed clear; 27 and 28 give 13, which falls to OnPowerKey.
    if (event <= ScreenEventPowerRelease) {
        bool pressed = (event & 1) != 0;
        switch ((event - 1) / 2) {
        case 0: OnUpKey(pressed); break;
        case 1: OnDownKey(pressed); break;
        case 2: OnLeftKey(pressed); break;
        case 3: OnRightKey(pressed); break;
        case 4: OnEnterKey(pressed); break;
        case 5: OnExitKey(pressed); break;
        case 6: OnSpareKey(pressed); break;
        case 7: OnPagesKey(pressed); break;
        case 8: OnMenuKey(pressed); break;
        case 9: OnWaypointKey(pressed); break;
        case 10: OnZoomInKey(pressed); break;
        case 11: OnZoomOutKey(pressed); break;
        case 12: OnZoomBothKeys(pressed); break;
        default: OnPowerKey(pressed); break;
        }
        return;
    }
    switch (event) {
    case ScreenEventPaintHidden: PaintWith(0, 0, 0, 0); break;
    case ScreenEventPaintActive: PaintWith(1, 1, 0, 0); break;
    // erase is set only for the length of this Paint call, so later paints see it clear.
    case ScreenEventPaintActiveErase:
    case ScreenEventPaintHelpErase:
        erase = 1;
        PaintWith(1, 1, event == ScreenEventPaintHelpErase ? 1 : 0, 0);
        erase = 0;
        break;
    case ScreenEventPaintInactive: PaintWith(0, 1, 0, 0); break;
    case ScreenEventPaintHelp: PaintWith(1, 1, 1, 0); break;
    case ScreenEventPaintBlinkOn:
    case ScreenEventPaintBlinkOff:
        // The phase must be stored before PaintWith, because Paint reads it; both blink paints
        // draw as active, with blinkMode set.
        blinkPhase = event == ScreenEventPaintBlinkOn ? 1 : 0;
        PaintWith(1, 1, 0, 1);
        break;
    case ScreenEventRegisterMenuEntries: OnRegisterMenuEntries(); break;
    case ScreenEventRefresh: OnRefresh(); break;
    default: break;
    }
}

void Screen::PaintWith(uint8_t activeFlag, uint8_t visibleFlag, uint8_t helpFlag, uint8_t blinkModeFlag)
{
    // The flags stay as set after Paint returns, until the next paint event.
    active = activeFlag;
    visible = visibleFlag;
    help = helpFlag;
    blinkMode = blinkModeFlag;
    Paint();
}

void Screen::DeliverEvent(int event)
{
    ScreenLock lock(mutex);
    // Deactivate clears subscribed, so generator events that arrive after the last handle went are
    // dropped.
    if (subscribed) OnGeneratorEvent(event);
}

void Screen::NotifyDialogResult(int answer)
{
    ScreenLock lock(mutex);
    OnDialogResult(answer);
}

void Screen::CompleteLocked()
{
    ScreenLock lock(mutex);
    Complete();
}

void Screen::CompleteAll()
{
    // This screen completes without taking the lock (the caller holds it); parents go through
    // CompleteLocked and the walk stops at the first parent that is not a setting screen.
    Complete();
    for (Screen* p = parent.Get(); p != nullptr && p->viewKey.type == ViewTypeSetting; p = p->parent.Get())
        p->CompleteLocked();
    MenuServerClient().CloseAll();
}

void Screen::SetNeighbours(int slot, int16_t up, int16_t down, int16_t left, int16_t right)
{
    // Rows outside controlCount, or a screen without a neighbour table, are ignored.
    if (neighbours == nullptr || slot < 0 || slot >= controlCount) return;
    neighbours[slot][FocusUp] = up;
    neighbours[slot][FocusDown] = down;
    neighbours[slot][FocusLeft] = left;
    neighbours[slot][FocusRight] = right;
}

void Screen::RequestRedraw() { GroupManagerClient(owner).Redraw(0); }

void Screen::RequestOverlayRedraw()
{
    // The overlay handle's index and generation serve as the mailbox address, and its serial
    // selects the view there.
    GroupManagerClient(owner).RefreshOverlay(MailboxAddress(overlayHandle.index, overlayHandle.generation),
                                             overlayHandle.serial, 0);
}

void Screen::PlayErrorTone() { GroupManagerClient(owner).ErrorTone(); }

void Screen::RefuseKey()
{
    // One tone per press: the release handlers reset toneGiven, so the next refused press sounds
    // again.
    if (!toneGiven) PlayErrorTone();
    toneGiven = 1;
}

void Screen::SetFocusedMark(int slot, uint8_t mark)
{
    // Only controls whose class is selectable receive the focus mark.
    Control* control = ControlAt(slot);
    SelectableControl* selectable = control != nullptr ? control->AsSelectable() : nullptr;
    if (selectable != nullptr) selectable->focused = mark;
}

void Screen::Open()
{
    // Build must come first: it provides the controls and neighbours that Load fills and that the
    // steps below read.
    Build();
    Load();
    if (controlCount > 0 && focus >= 0) SetFocusedMark(focus, 1);
    int selectableCount = 0;
    // The count stops once two selectable controls are found, which is enough to rule out a
    // single-control form.
    for (int slot = 0; slot < controlCount && selectableCount <= 1; ++slot) {
        Control* control = ControlAt(slot);
        if (control != nullptr && control->AsSelectable() != nullptr) ++selectableCount;
    }
    singleControl = selectableCount == 1 ? 1 : 0;
    Control* focused = FocusedControl();
    FocusableControl* editable = focused != nullptr && focused->editable ? focused->AsFocusable() : nullptr;
    // A form with exactly one selectable control, focused and editable, opens straight into edit
    // mode.
    if (singleControl && editable != nullptr) editMode = editable->Edit(true) ? 1 : 0;
    SetKeyRepeat();
    // Only a screen whose Build set an event list subscribes; eventCount is what the destructor
    // and Deactivate test later.
    if (eventCount > 0) {
        EventGeneratorServer::AddSubscriber(*this);
        subscribed = 1;
    }
    OnAfterOpen();
}

Screen::WalkEnd Screen::Walk(FocusDirection direction, int& reached) const
{
    // Example: focus 0, right neighbour 2 hidden and 2's right neighbour 3 visible gives Moved
    // with reached 3; a self-link, as BuildForm leaves on unlisted slots, gives NoNeighbour and a
    // negative entry gives Edge.
    int candidate = focus;
    // At most controlCount steps, so a cycle made only of hidden slots ends in NoNeighbour.
    for (int step = 0; step < controlCount; ++step) {
        if (candidate < 0 || candidate >= controlCount) return WalkEnd::Edge;
        int next = neighbours[candidate][direction];
        if (next == candidate || next == focus) return WalkEnd::NoNeighbour;
        if (next < 0 || next >= controlCount) return WalkEnd::Edge;
        Control* control = ControlAt(next);
        if (control != nullptr && control->visible) {
            reached = next;
            return WalkEnd::Moved;
        }
        candidate = next;
    }
    return WalkEnd::NoNeighbour;
}

void Screen::MoveFocus(bool pressed, bool (FocusableControl::*keyOperation)(bool), FocusDirection direction)
{
    if (editMode) {
        Control* focused = FocusedControl();
        FocusableControl* editable = focused != nullptr ? focused->AsFocusable() : nullptr;
        // A key operation that returns true refuses the key; both press and release reach the
        // control.
        if (editable == nullptr || (editable->*keyOperation)(pressed)) {
            RefuseKey();
            return;
        }
        toneGiven = 0;
        if (pressed) {
            OnControlChanged(focus);
            RequestOverlayRedraw();
        }
        return;
    }
    if (!pressed) {
        toneGiven = 0;
        return;
    }
    if (neighbours == nullptr) {
        RefuseKey();
        return;
    }
    int reached = focus;
    switch (Walk(direction, reached)) {
    case WalkEnd::Moved: {
        toneGiven = 0;
        int old = focus;
        // The mark moves before focus changes, so SetFocusedMark sees the old and then the new
        // slot.
        SetFocusedMark(old, 0);
        SetFocusedMark(reached, 1);
        focus = static_cast<int16_t>(reached);
        Control* left = ControlAt(old);
        SelectableControl* button = left != nullptr && left->isButton ? left->AsSelectable() : nullptr;
        // A button the focus leaves is released, so ENTER held across the move cannot click it on
        // release.
        if (button != nullptr) button->Activate(false);
        RequestOverlayRedraw();
        break;
    }
    case WalkEnd::Edge:
        switch (direction) {
        case FocusUp: OnTopEdge(); break;
        case FocusDown: OnBottomEdge(); break;
        case FocusLeft: OnLeftEdge(); break;
        case FocusRight: OnRightEdge(); break;
        }
        break;
    case WalkEnd::NoNeighbour: RefuseKey(); break;
    }
}

void Screen::ActivateRadioGroup(int group, bool pressed)
{
    // On a press every member of the group is activated; OnControlChanged runs for the members
    // only on the release.
    for (int slot = 0; slot < controlCount; ++slot) {
        Control* control = ControlAt(slot);
        SelectableControl* member = control != nullptr ? control->AsSelectable() : nullptr;
        if (member != nullptr && member->radioGroup == group) member->Activate(pressed);
    }
    if (pressed) return;
    for (int slot = 0; slot < controlCount; ++slot) {
        Control* control = ControlAt(slot);
        SelectableControl* member = control != nullptr ? control->AsSelectable() : nullptr;
        if (member != nullptr && member->radioGroup == group) OnControlChanged(slot);
    }
}

void Screen::EnterOnEditable(FocusableControl& control)
{
    // Called on ENTER's release. A control that hands ENTER to the screen ends here while editing,
    // and edit mode stays on.
    if (editMode && control.enterToScreen) {
        OnEditEnter(focus);
        return;
    }
    if (!control.enterTogglesEdit) {
        PlayErrorTone();
        return;
    }
    // Edit returns the resulting editing state; a result equal to the current one means the
    // control refused the toggle.
    uint8_t editing = control.Edit(!editMode) ? 1 : 0;
    if (editing == editMode) {
        PlayErrorTone();
        return;
    }
    editMode = editing;
    if (editing) return;
    OnControlChanged(focus);
    // Leaving edit mode commits: a multi-control form redraws and stays open, a single-control
    // setting or pop-up closes, and a single-control data view only sounds the tone.
    if (!singleControl)
        RequestRedraw();
    else if (!IsView())
        Complete();
    else
        PlayErrorTone();
}

void Screen::OnEnterKey(bool pressed)
{
    Control* control = FocusedControl();
    SelectableControl* selectable = control != nullptr ? control->AsSelectable() : nullptr;
    // Refusals sound on the release only, so one ENTER gives a single tone.
    if (neighbours == nullptr || selectable == nullptr || !control->active) {
        if (!pressed) PlayErrorTone();
        return;
    }
    if (control->editable) {
        // Editable controls act on the release only.
        if (pressed) return;
        FocusableControl* editable = control->AsFocusable();
        if (editable != nullptr)
            EnterOnEditable(*editable);
        else
            PlayErrorTone();
    } else if (selectable->radioGroup >= 0) {
        ActivateRadioGroup(selectable->radioGroup, pressed);
    } else if (control->isButton) {
        if (pressed) {
            selectable->Activate(true);
        } else if (selectable->ShowsPressed()) {
            selectable->Activate(false);
            selectable->focused = 0;
            OnButtonClicked(focus);
            selectable->focused = 1;
        } else {
            selectable->Activate(false);
        }
    } else {
        selectable->Activate(pressed);
        if (!pressed) OnControlChanged(focus);
    }
    // Reached only by accepted ENTER events, press or release.
    RequestOverlayRedraw();
}

void Screen::OnExitKey(bool pressed)
{
    if (pressed) return;
    // EXIT in edit mode first commits like ENTER leaving edit mode; a multi-control form then
    // stays open, and a single-control form goes on to close as below.
    if (neighbours != nullptr && editMode) {
        editMode = 0;
        Control* focused = FocusedControl();
        FocusableControl* editable = focused != nullptr ? focused->AsFocusable() : nullptr;
        if (editable != nullptr) editable->Edit(false);
        OnControlChanged(focus);
        if (!singleControl) {
            RequestRedraw();
            return;
        }
    }
    if (IsView())
        PlayErrorTone();
    else
        Complete();
}

void Screen::Deactivate()
{
    ScreenLock lock(mutex);
    // Zeroing eventCount keeps the destructor from removing the subscription a second time.
    if (eventCount > 0) {
        eventCount = 0;
        EventGeneratorServer::RemoveSubscriber(*this);
    }
    subscribed = 0;
    OnClose();
}

void Screen::Complete()
{
    // Later calls do nothing, so EXIT, CompleteAll and subclasses may all call Complete on the
    // same screen.
    if (completed) return;
    GroupManagerClient(owner).PopOverlay(viewKey);
    completed = 1;
}

void Screen::OnDialogResult(int) {}

void Screen::OnUpKey(bool pressed) { MoveFocus(pressed, &FocusableControl::OnUpKey, FocusUp); }

void Screen::OnDownKey(bool pressed) { MoveFocus(pressed, &FocusableControl::OnDownKey, FocusDown); }

void Screen::OnLeftKey(bool pressed) { MoveFocus(pressed, &FocusableControl::OnLeftKey, FocusLeft); }

void Screen::OnRightKey(bool pressed) { MoveFocus(pressed, &FocusableControl::OnRightKey, FocusRight); }

void Screen::OnPagesKey(bool pressed)
{
    if (pressed) return;
    if (IsView())
        GroupManagerClient(owner).PushOverlay(ModeWindowViewKey);
    else
        PlayErrorTone();
}

void Screen::OnMenuKey(bool pressed)
{
    if (pressed) return;
    // The middle part of the key is not compared. The mode window pops itself before the page menu
    // opens.
    if (viewKey.type == ModeWindowViewKey.type && viewKey.id == ModeWindowViewKey.id) {
        GroupManagerClient(owner).PopOverlay(ModeWindowViewKey);
        MenuServerClient().ShowMenu(MenuPage);
    } else if (IsView()) {
        MenuServerClient().ShowMenu(MenuPage);
    } else {
        PlayErrorTone();
    }
}

void Screen::OnZoomInKey(bool pressed)
{
    // The press is refused once; the release clears toneGiven for the next press.
    if (pressed)
        RefuseKey();
    else
        toneGiven = 0;
}

// The base's own ZIN behaviour, not the virtual one: a screen that takes ZIN for itself must not
// get ZOUT too.
void Screen::OnZoomOutKey(bool pressed) { Screen::OnZoomInKey(pressed); }

void Screen::OnZoomBothKeys(bool pressed)
{
    // Unlike RefuseKey, this sounds on every press.
    if (pressed) PlayErrorTone();
}

void Screen::OnSpareKey(bool pressed)
{
    // The tone comes on the release.
    if (!pressed) PlayErrorTone();
}

void Screen::OnWaypointKey(bool pressed)
{
    // WAYPOINT acts on the press, whereas PAGES and MENU act on the release.
    if (!pressed) return;
    if (IsView())
        GroupManagerClient(owner).PushOverlay(SonarAlarmsKey);
    else
        PlayErrorTone();
}

void Screen::OnPowerKey(bool) {}

void Screen::OnRegisterMenuEntries() {}

void Screen::OnRefresh() {}

void Screen::SetKeyRepeat()
{
    // Only forms with a neighbour table get arrow repeat.
    if (neighbours == nullptr) return;
    RepeatArrowKeys();
}

void Screen::RepeatArrowKeys()
{
    GroupManagerClient groupManager(owner);
    for (int32_t key : {KeyUpArrow, KeyDownArrow, KeyLeftArrow, KeyRightArrow})
        groupManager.SetKeyRepeat(viewKey, key, 1, KeyRepeatPeriodMs);
}

void Screen::OnControlChanged(int) {}

void Screen::OnButtonClicked(int) {}

void Screen::OnEditEnter(int) {}

void Screen::Build() {}

void Screen::Load() {}

// Subclasses that override this and still want their texts filled at open must call OnRefresh
// themselves.
void Screen::OnAfterOpen() { OnRefresh(); }

void Screen::OnClose() {}

void Screen::Paint()
{
    PaintFrame(true);
    PaintControls();
}

void Screen::OnGeneratorEvent(int) {}

void Screen::OnLeftEdge() { RefuseKey(); }

void Screen::OnRightEdge() { RefuseKey(); }

void Screen::OnTopEdge() { RefuseKey(); }

void Screen::OnBottomEdge() { RefuseKey(); }

void Screen::PaintFrame(bool dialogFrame)
{
    if (!surface) return;
    Surface& s = *surface;
    const int x = position.x;
    const int y = position.y;
    const int right = bottomRight.x;
    const int bottom = bottomRight.y;
    if (dialogFrame) {
        s.DrawFramedBox(x, y, right, bottom, BoxStyleRaised);
    } else {
        s.DrawFramedBox(x, y, right, bottom, BoxStyleRaisedFrame);
        s.SetColour(ColourRoleForeground, PaneOutlineColour);
        s.DrawFramedBox(x + 2, y + 2, right - 2, bottom - 2, BoxStyleOutline);
    }
    if (title.Length() > 0) {
        int barStyle = BoxStyleFillSecond;
        int flags = TextRoleColour | TextSecondRole;
        // Blink with the phase off blanks the bar and uses plain text flags; blink with the phase
        // on, or an active screen, uses the alternate fill; any other screen uses the second fill.
        if (blinkMode && !blinkPhase) {
            barStyle = BoxStyleBackground;
            flags = 0;
        } else if (blinkMode || active) {
            barStyle = BoxStyleFillAlternate;
            flags = TextRoleColour;
        }
        s.SetFont(titleFont);
        // A vertical title is a bar 13 pixels wide down the left edge, with the text turned 90
        // degrees and starting 5 pixels above the bottom.
        if (titleVertical) {
            // The clip is set to the bar before drawing, so a title longer than its bar is cut at
            // the bar's edge.
            s.SetClip(Rect(x + 3, y + 3, x + 15, bottom - 3));
            s.DrawFramedBox(x + 3, y + 3, x + 15, bottom - 3, barStyle);
            s.DrawText(x + 8, bottom - 5, title, flags | TextCentreY, 90);
        } else {
            if (!dialogFrame) s.DrawFramedBox(x + 2, y + 2, right - 2, y + 16, BoxStyleOutline);
            s.SetClip(Rect(x + 3, y + 3, right - 3, y + 15));
            s.DrawFramedBox(x + 3, y + 3, right - 3, y + 15, barStyle);
            s.DrawText(x + 4, y + 9, title, flags | TextCentreY, 0);
        }
        // Only a non-empty title changes the font, so this restore is needed only here.
        if (titleFont != ControlFont) s.SetFont(ControlFont);
    }
    // Subclass painting after PaintFrame relies on this clip being the screen rectangle.
    s.SetClip(Rect(x, y, right, bottom));
}

void Screen::PaintControls()
{
    if (!surface) return;
    Control* focused = FocusedControl();
    // Each control draws clipped to its own rectangle, with the screen's active flag.
    auto draw = [this](Control& control) {
        surface->SetClip(Rect(control.x, control.y, control.right, control.bottom));
        control.Draw(active != 0);
    };
    for (int slot = 0; slot < controlCount; ++slot) {
        Control* control = ControlAt(slot);
        if (control != nullptr && control != focused) draw(*control);
    }
    if (focused == nullptr) return;
    // The focused control is drawn last, so it lies over any control it overlaps, and only it
    // shows help.
    draw(*focused);
    SelectableControl* selectable = focused->AsSelectable();
    if (help && selectable != nullptr) selectable->DrawHelp();
}

void Screen::BuildForm(const ControlDescriptor* table)
{
    // Focus and choosable are set even when a table or array is missing.
    focus = 0;
    choosable = 1;
    if (controls == nullptr || neighbours == nullptr || table == nullptr) return;
    // Every slot starts linked to itself, so a slot without a descriptor, or one holding the
    // title, refuses the arrows rather than sending them off the form.
    for (int slot = 0; slot < controlCount; ++slot) {
        int16_t self = static_cast<int16_t>(slot);
        SetNeighbours(slot, self, self, self, self);
    }
    for (int i = 0; i < controlCount; ++i) {
        const ControlDescriptor& d = table[i];
        assert(d.slot >= 0 && d.slot < controlCount && "a descriptor's slot lies outside the form");
        if (d.slot < 0 || d.slot >= controlCount) continue;
        if (d.kind == ControlKindTitle) {
            title = d.caption != nullptr ? d.caption->String(language) : TextString();
            titleVertical = d.option != 0 ? 1 : 0;
            continue;
        }
        if (d.kind < 0 || d.kind > ControlKindTextField || d.kind == ControlKindNone) continue;
        // Descriptor coordinates are relative to the screen: position (10, 20) and d.x 5, d.y 8
        // give (15, 28).
        Point where = position.Add(Point(d.x, d.y));
        controls[d.slot] = CreateControlOfKind(d.kind, where, Point(d.width, d.height), surface, d.option);
        // The links are set before the null check, so a slot whose control could not be created
        // keeps its links and the walk passes through it as hidden.
        SetNeighbours(d.slot, d.up, d.down, d.left, d.right);
        Control* control = controls[d.slot].Get();
        if (control == nullptr) continue;
        control->SetFont(d.font);
        if (d.caption != nullptr) control->SetText(d.caption->String(language));
        SelectableControl* selectable = control->AsSelectable();
        if (d.help != nullptr && selectable != nullptr) selectable->SetHelpText(d.help->String(language));
    }
}
