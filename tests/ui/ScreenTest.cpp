// The Screen base: the dispatch of every ScreenEvent, generator events and deactivation, the focus
// walk, edit mode, ENTER on each kind of control, the view keys and the menu stack, completing,
// child screens, and the arena coming back when a form goes. Each test boots its own kernel and
// runs as a script on the harness's task; what reaches the GroupManager is read back from the
// recording mailbox.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/ArenaHeap.h"
#include "services/SharedHandle.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceControls.h"
#include "ui/FormControls.h"
#include "ui/MenuStack.h"

namespace {

using Calls = std::vector<std::string>;
using Commands = std::vector<GroupManagerCall>;

// A setting screen's key. In these tests a type-1 key makes a completed single-control form pop
// the screen, and it makes PAGES, MENU and WAYPOINT give the tone.
constexpr ViewKey SettingKey{1, ViewKeyMiddle, 1003};
// A view's key, type 0. PAGES, MENU and WAYPOINT on it push windows, and a completed
// single-control form tones instead of popping.
constexpr ViewKey ViewKey0{0, ViewKeyMiddle, 1000};
// The mode window that PAGES pushes from a view. MENU on it pops this window before pushing the
// menu window, whose id is 0.
constexpr ViewKey ModeWindow{1, ViewKeyMiddle, 1};

// The error tone: command 12 with an empty payload, as the recording mailbox flattens it.
const GroupManagerCall Tone{12, {}};
// A refresh of an unregistered screen: overlay handle {-1, 0, 0}, urgency 0.
const GroupManagerCall Refresh{22, {-1, 0, 0, 0}};
// Command 10 with urgency 0. In edit mode it comes with a commit or an EXIT, never with Complete's
// pop.
const GroupManagerCall Redraw{10, {0}};

// Command 4 carries the key's type, middle and id in that order. Push is the same with command 2.
GroupManagerCall Pop(const ViewKey& key) { return {4, {key.type, key.middle, key.id}}; }
GroupManagerCall Push(const ViewKey& key) { return {2, {key.type, key.middle, key.id}}; }

// Counts the commands equal to call through the defaulted ==, so the command and the whole payload
// must match. An empty list gives 0.
int Count(const Commands& commands, const GroupManagerCall& call)
{
    int n = 0;
    for (const GroupManagerCall& c : commands) n += c == call ? 1 : 0;
    return n;
}

// One-entry text groups that the tables below share as captions and title text.
const TextGroup Caption{{"Item"}};
const TextGroup TitleText{{"Title"}};

// A focusable control that records its Edit calls; its arrows take the press when acceptsPress.
class TestField : public FocusableControl {
public:
    TestField(Point position, Point size, const SurfaceRef& surface) : FocusableControl(position, size, surface) {}

    // Records begin before passing on: true when editing starts, false when it ends. Tests check
    // these entries against editMode and the commands sent.
    bool Edit(bool begin) override
    {
        edits.push_back(begin);
        return FocusableControl::Edit(begin);
    }
    // With acceptsPress set the override answers false, and the screen then sends a refresh where
    // the base's answer gives a tone. Only the up arrow is overridden.
    bool OnUpKey(bool pressed) override { return acceptsPress ? false : FocusableControl::OnUpKey(pressed); }

    // One entry per Edit call, in call order.
    std::vector<bool> edits;
    bool acceptsPress = false;
};

// A selectable control that records Activate.
class TestItem : public SelectableControl {
public:
    TestItem(Point position, Point size, const SurfaceRef& surface) : SelectableControl(position, size, surface) {}
    void Activate(bool pressed) override { activations.push_back(pressed); }
    std::vector<bool> activations;
};

// The field that tests put into a slot from afterBuild: 100 x 20 at (10, 30) on the harness
// surface, a new control on each call.
ControlRef MakeField(ScreenHarness& harness) { return new TestField(Point(10, 30), Point(100, 20), harness.surface); }

}  // namespace

// Each event number is driven through HandleEvent with forward cleared, so only the recording runs
// and no base behaviour does. Events -1, 37, 40 and 1000 record nothing.
TEST(Screen, EveryEventReachesItsOperation)
{
    struct Case {
        int event;
        Calls calls;
    };
    // The Paint records differ only in their flags, so the common prefix is kept once.
    const std::string paint = "Paint active ";
    // Events 1 to 28 come in pairs: odd numbers press (1) and even numbers release (0). Events 29
    // to 36 are the paint forms. For example, 35 and 36 are the blink phases 1/1 and 1/0, and 31
    // and 34 also erase.
    const std::vector<Case> cases = {
        {-1, {}},
        {0, {"Build", "Load", "SetKeyRepeat", "OnAfterOpen"}},
        {1, {"OnUpKey 1"}},
        {2, {"OnUpKey 0"}},
        {3, {"OnDownKey 1"}},
        {4, {"OnDownKey 0"}},
        {5, {"OnLeftKey 1"}},
        {6, {"OnLeftKey 0"}},
        {7, {"OnRightKey 1"}},
        {8, {"OnRightKey 0"}},
        {9, {"OnEnterKey 1"}},
        {10, {"OnEnterKey 0"}},
        {11, {"OnExitKey 1"}},
        {12, {"OnExitKey 0"}},
        {13, {"OnSpareKey 1"}},
        {14, {"OnSpareKey 0"}},
        {15, {"OnPagesKey 1"}},
        {16, {"OnPagesKey 0"}},
        {17, {"OnMenuKey 1"}},
        {18, {"OnMenuKey 0"}},
        {19, {"OnWaypointKey 1"}},
        {20, {"OnWaypointKey 0"}},
        {21, {"OnZoomInKey 1"}},
        {22, {"OnZoomInKey 0"}},
        {23, {"OnZoomOutKey 1"}},
        {24, {"OnZoomOutKey 0"}},
        {25, {"OnZoomBothKeys 1"}},
        {26, {"OnZoomBothKeys 0"}},
        {27, {"OnPowerKey 1"}},
        {28, {"OnPowerKey 0"}},
        {29, {paint + "0 visible 0 help 0 blink 0/0 erase 0"}},
        {30, {paint + "1 visible 1 help 0 blink 0/0 erase 0"}},
        {31, {paint + "1 visible 1 help 0 blink 0/0 erase 1"}},
        {32, {paint + "0 visible 1 help 0 blink 0/0 erase 0"}},
        {33, {paint + "1 visible 1 help 1 blink 0/0 erase 0"}},
        {34, {paint + "1 visible 1 help 1 blink 0/0 erase 1"}},
        {35, {paint + "1 visible 1 help 0 blink 1/1 erase 0"}},
        {36, {paint + "1 visible 1 help 0 blink 1/0 erase 0"}},
        {37, {}},
        {38, {"OnRegisterMenuEntries"}},
        {39, {"OnRefresh"}},
        {40, {}},
        {1000, {}},
    };
    // There is one kernel per process, so every case runs in this one script against one form.
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // A null table with count 0 gives a form with no controls. Build still runs on Open.
        FormScreenRef form = harness.MakeForm(SettingKey, nullptr, 0);
        ASSERT_TRUE(form);
        // Without forwarding, no base operation runs. That is why nothing may reach the
        // GroupManager.
        form->forward = false;
        for (const Case& c : cases) {
            form->HandleEvent(c.event);
            EXPECT_EQ(form->TakeCalls(), c.calls) << "event " << c.event;
            // The Paint records for 31 and 34 show erase 1, yet the field must read 0 once each
            // event has been handled.
            EXPECT_EQ(form->erase, 0) << "event " << c.event;
        }
        EXPECT_TRUE(harness.TakeCalls().empty()) << "only the base operations talk to the GroupManager";
    }));
}

TEST(Screen, GeneratorEventsReachAnOpenScreenUntilItsLastHandleGoes)
{
    // Static, so the list the screen points at outlives the lambda. It is handed over before Open
    // through eventList and eventCount.
    static const int32_t events[] = {5, 7};
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef form = harness.MakeForm(SettingKey, nullptr, 0);
        // Before Open the screen is not subscribed, so a delivered event records nothing.
        form->DeliverEvent(5);
        EXPECT_TRUE(form->TakeCalls().empty()) << "not subscribed before Open";

        form->eventList = events;
        form->eventCount = 2;
        // Open subscribes because a list is set, and subscribed reads 1 afterwards.
        form->HandleEvent(ScreenEventOpen);
        EXPECT_EQ(form->subscribed, 1);
        // Drops the Build, Load, SetKeyRepeat and OnAfterOpen records that Open left.
        form->TakeCalls();
        form->DeliverEvent(7);
        EXPECT_EQ(form->TakeCalls(), (Calls{"OnGeneratorEvent 7"}));

        // After the copy is released one handle remains, and nothing happens. Releasing the last
        // handle runs Deactivate and then OnClose.
        SharedHandle handle;
        ASSERT_EQ(HandleServerAcquire(form.Get(), handle), HandleServerDone);
        SharedHandle copy = handle;
        copy.Release();
        EXPECT_TRUE(form->TakeCalls().empty()) << "a handle that is not the last changes nothing";
        handle.Release();
        EXPECT_EQ(form->TakeCalls(), (Calls{"Deactivate", "OnClose"}));
        EXPECT_EQ(form->subscribed, 0);
        // Deactivation also empties eventCount, so the list is gone as well as the subscription.
        EXPECT_EQ(form->eventCount, 0);

        // After deactivation, neither a delivered event nor a second Open leads to
        // OnGeneratorEvent. rfind with position 0 tests whether a record starts with that name.
        form->DeliverEvent(7);
        form->HandleEvent(ScreenEventOpen);
        form->DeliverEvent(5);
        EXPECT_EQ(form->subscribed, 0) << "a deactivated screen never subscribes again";
        for (const std::string& call : form->TakeCalls()) EXPECT_NE(call.rfind("OnGeneratorEvent", 0), 0u) << call;
    }));
}

// Slots: 0 a check box (the focus), 1 the title, 2 a check box whose every entry is its own
// slot, 3 and 4 hidden check boxes, 5 a check box. From slot 0: up runs into the hidden ring
// 3 -> 4 -> 3, down skips hidden 4 to reach 5, left is an edge, right reaches the title's row
// (its own slot). From 5: up comes back to 0, down names slot 7, outside the table.
TEST(Screen, TheFocusWalkSkipsHiddenAndEmptySlotsAndRefusesOncePerPress)
{
    // Each row gives the kind, the slot, then the up, down, left and right neighbour slots, where
    // -1 is an edge.
    static const ControlDescriptor table[] = {
        {ControlKindCheckBox, 0, 3, 4, -1, 1, 0, 11, 10, 30, 100, 18, &Caption, nullptr},
        {ControlKindTitle, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &TitleText, nullptr},
        {ControlKindCheckBox, 2, 2, 2, 2, 2, 0, 11, 10, 50, 100, 18, &Caption, nullptr},
        {ControlKindCheckBox, 3, 4, 5, 3, 3, 0, 11, 10, 70, 100, 18, &Caption, nullptr},
        {ControlKindCheckBox, 4, 3, 5, 4, 4, 0, 11, 10, 90, 100, 18, &Caption, nullptr},
        {ControlKindCheckBox, 5, 0, 7, 5, 5, 0, 11, 10, 110, 100, 18, &Caption, nullptr},
    };
    // edge names the edge operation expected on each press; it is empty when the focus moves or is
    // refused without an edge.
    struct Case {
        const char* what;
        int from;
        int pressEvent;
        int to;
        int tones;
        Calls edge;
    };
    // A move gives 0 tones and a refusal gives 1. For example, from 0 the down neighbour is 4,
    // which is hidden; its down neighbour is 5, so the focus lands on 5 silently.
    const std::vector<Case> cases = {
        {"hidden slot skipped", 0, ScreenEventDownPress, 5, 0, {}},
        {"back over the same way", 5, ScreenEventUpPress, 0, 0, {}},
        {"a ring of hidden controls", 0, ScreenEventUpPress, 0, 1, {}},
        {"the title's empty slot", 0, ScreenEventRightPress, 0, 1, {}},
        {"an entry of the own slot", 2, ScreenEventUpPress, 2, 1, {}},
        {"an edge", 0, ScreenEventLeftPress, 0, 1, {"OnLeftEdge"}},
        {"a slot outside the table is an edge", 5, ScreenEventDownPress, 5, 1, {"OnBottomEdge"}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        FormScreenRef form = harness.MakeForm(SettingKey, table, 6);
        // Hiding happens after Build, so slots 3 and 4 still hold their controls but are skipped
        // as invisible.
        form->afterBuild = [](FormScreen& screen) {
            screen.slots[3]->visible = 0;
            screen.slots[4]->visible = 0;
        };
        form->HandleEvent(ScreenEventOpen);
        // A title leaves its slot empty, yet its neighbour row is still filled and points back at
        // itself.
        ASSERT_EQ(form->slots[1].Get(), nullptr);
        EXPECT_EQ(form->neighbours[1][FocusUp], 1) << "the title's row names its own slot";
        harness.TakeCalls();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The focus is set directly, and the focused flags are made to agree with it, since a
            // move clears the old control's flag and sets the new one's.
            form->focus = static_cast<int16_t>(c.from);
            for (int slot : {0, 2, 5}) static_cast<CheckBox*>(form->slots[slot].Get())->focused = slot == c.from;
            form->TakeCalls();
            // A refused arrow is held: its press repeats before the release.
            const bool moves = c.to != c.from;
            form->HandleEvent(c.pressEvent);
            // A refusal gets its press twice. The case therefore expects one tone but two edge
            // calls.
            if (!moves) form->HandleEvent(c.pressEvent);
            form->HandleEvent(c.pressEvent + 1);
            EXPECT_EQ(form->focus, c.to);
            Commands commands = harness.TakeCalls();
            EXPECT_EQ(Count(commands, Tone), c.tones) << "a held arrow gives one tone at most";
            Calls edges;
            for (const std::string& call : form->TakeCalls()) {
                if (call.find("Edge") != std::string::npos) edges.push_back(call);
            }
            // An edge case expects its operation twice, one for each of the two presses.
            const Calls expectedEdges = c.edge.empty() ? Calls() : Calls(2, c.edge.front());
            EXPECT_EQ(edges, expectedEdges) << "the edge operation runs on every press";
            // Only a real move changes the focused flags and sends the single Refresh.
            if (moves) {
                EXPECT_EQ(static_cast<CheckBox*>(form->slots[c.from].Get())->focused, 0);
                EXPECT_EQ(static_cast<CheckBox*>(form->slots[c.to].Get())->focused, 1);
                EXPECT_EQ(commands, (Commands{Refresh})) << "a move asks for the overlay to be redrawn";
            }
        }

        // The release clears the tone-given flag: the next press at the edge tones again.
        form->focus = 0;
        // Press, release and press at the left edge give two tones, because the release resets the
        // tone-given flag.
        form->HandleEvent(ScreenEventLeftPress);
        form->HandleEvent(ScreenEventLeftRelease);
        form->HandleEvent(ScreenEventLeftPress);
        EXPECT_EQ(harness.TakeTones(), 2);
    }));
}

// When a form's only control is editable, Open starts edit mode, and ending edit mode completes
// the screen.
TEST(Screen, AFormOfOneEditableControlOpensEditingAndEndsByCompleting)
{
    // Slot 0 is kind None with no neighbours, and afterBuild replaces it with a TestField. The
    // title and a plain text label fill the other slots, leaving the field as the single control.
    static const ControlDescriptor table[] = {
        {ControlKindNone, 0, -1, -1, -1, -1, 0, 11, 0, 0, 0, 0, &Caption, nullptr},
        {ControlKindTitle, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &TitleText, nullptr},
        {ControlKindTextLabel, 2, 2, 2, 2, 2, 0, 11, 10, 60, 100, 16, &Caption, nullptr},
    };
    struct Case {
        const char* what;
        ViewKey key;
        int endEvent;
        Commands commands;
    };
    // Completing pops a setting screen but tones on a view. ENTER also sends a refresh; EXIT does
    // not.
    const std::vector<Case> cases = {
        {"ENTER on a setting screen", SettingKey, ScreenEventEnterPress, {Pop(SettingKey), Refresh}},
        {"EXIT on a setting screen", SettingKey, ScreenEventExitPress, {Pop(SettingKey)}},
        {"ENTER on a view", ViewKey0, ScreenEventEnterPress, {Tone, Refresh}},
        {"EXIT on a view", ViewKey0, ScreenEventExitPress, {Tone}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            FormScreenRef form = harness.MakeForm(c.key, table, 3);
            // The lambda captures harness by reference. It runs inside Open's Build while the
            // script is still running.
            form->afterBuild = [&harness](FormScreen& screen) { screen.slots[0] = MakeField(harness); };
            form->HandleEvent(ScreenEventOpen);
            auto* field = static_cast<TestField*>(form->slots[0].Get());
            EXPECT_EQ(form->singleControl, 1);
            EXPECT_EQ(form->editMode, 1);
            EXPECT_EQ(field->editing, 1);
            Commands opened = harness.TakeCalls();
            EXPECT_EQ(opened.size(), 4u) << "the key repeat of the four arrows";

            // In edit mode the arrows go to the field: a refused press tones once, a taken one
            // reports the change.
            Press(*form, ScreenEventUpPress);
            // With acceptsPress cleared the base refuses the arrow, and the screen answers with
            // one tone.
            EXPECT_EQ(harness.TakeCalls(), (Commands{Tone}));
            field->acceptsPress = true;
            Press(*form, ScreenEventUpPress);
            EXPECT_EQ(harness.TakeCalls(), (Commands{Refresh}));
            form->TakeCalls();

            // Ending edit mode records Edit(false) and OnControlChanged 0, and then completes with
            // the case's commands.
            Press(*form, c.endEvent);
            EXPECT_EQ(harness.TakeCalls(), c.commands);
            EXPECT_EQ(form->editMode, 0);
            EXPECT_EQ(field->edits, (std::vector<bool>{true, false}));
            Calls calls = form->TakeCalls();
            EXPECT_NE(std::find(calls.begin(), calls.end(), "OnControlChanged 0"), calls.end());
            // A further EXIT release after completion must not pop again.
            form->HandleEvent(ScreenEventExitRelease);
            Commands after = harness.TakeCalls();
            EXPECT_EQ(Count(after, Pop(c.key)), 0) << "Complete pops a screen once";
        }
    }));
}

TEST(Screen, EditModeOnAFormOfSeveralControls)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef form = MakeFixtureForm(harness);
        // Slot 12 becomes a field. SetNeighbours gives slot 0 up 12, no down or left, and right
        // 14, so up from OK reaches the field.
        form->afterBuild = [&harness](FormScreen& screen) {
            screen.slots[12] = MakeField(harness);
            screen.SetNeighbours(0, 12, -1, -1, 14);
        };
        form->HandleEvent(ScreenEventOpen);
        // Several controls are present, so Open leaves edit mode off.
        EXPECT_EQ(form->singleControl, 0);
        EXPECT_EQ(form->editMode, 0);
        Press(*form, ScreenEventUpPress);
        ASSERT_EQ(form->focus, 12);
        auto* field = static_cast<TestField*>(form->slots[12].Get());
        harness.TakeCalls();
        form->TakeCalls();

        // The first ENTER starts editing and sends only a refresh. The second commits: Redraw and
        // Refresh, then OnControlChanged 12, with no pop.
        Press(*form, ScreenEventEnterPress);
        EXPECT_EQ(form->editMode, 1);
        EXPECT_EQ(harness.TakeCalls(), (Commands{Refresh}));
        Press(*form, ScreenEventEnterPress);
        EXPECT_EQ(form->editMode, 0);
        EXPECT_EQ(harness.TakeCalls(), (Commands{Redraw, Refresh})) << "a commit redraws, it does not complete";
        EXPECT_EQ(form->TakeCalls(), (Calls{"OnEnterKey 1", "OnEnterKey 0", "OnEnterKey 1", "OnEnterKey 0",
                                            "OnControlChanged 12"}));

        // EXIT ends editing as well, with Refresh then Redraw, and adds another true, false pair
        // of Edit calls.
        Press(*form, ScreenEventEnterPress);
        Press(*form, ScreenEventExitPress);
        EXPECT_EQ(form->editMode, 0);
        EXPECT_EQ(field->edits, (std::vector<bool>{true, false, true, false}));
        EXPECT_EQ(harness.TakeCalls(), (Commands{Refresh, Redraw}));

        // ENTER handed to the screen while editing; ENTER that does not toggle edit mode tones.
        Press(*form, ScreenEventEnterPress);
        // With enterToScreen set, ENTER during editing goes to OnEditEnter and edit mode stays on.
        field->enterToScreen = 1;
        form->TakeCalls();
        Press(*form, ScreenEventEnterPress);
        EXPECT_EQ(form->TakeCalls(), (Calls{"OnEnterKey 1", "OnEnterKey 0", "OnEditEnter 12"}));
        EXPECT_EQ(form->editMode, 1);
        Press(*form, ScreenEventExitPress);
        // With enterTogglesEdit cleared, ENTER on the field starts no editing. It tones and then
        // sends the refresh.
        field->enterTogglesEdit = 0;
        harness.TakeCalls();
        Press(*form, ScreenEventEnterPress);
        EXPECT_EQ(harness.TakeCalls(), (Commands{Tone, Refresh}));
        EXPECT_EQ(form->editMode, 0);
    }));
}

TEST(Screen, EnterActsOnTheFocusedControlByItsKind)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef form = MakeFixtureForm(harness);
        form->HandleEvent(ScreenEventOpen);
        harness.TakeCalls();
        form->TakeCalls();
        // Casts the slots to the fixture's kinds: 0 and 14 are dialog buttons, 4 is a check box, 6
        // to 8 are the radio group, and 9 is a plain label.
        auto radio = [&](int slot) { return static_cast<RadioButton*>(form->slots[slot].Get()); };
        auto check = [&](int slot) { return static_cast<CheckBox*>(form->slots[slot].Get()); };
        auto button = [&](int slot) { return static_cast<DialogButton*>(form->slots[slot].Get()); };

        // A button: press shows it pressed, release reports the click.
        EXPECT_EQ(button(FixtureOkSlot)->focused, 1) << "Open marks the focus";
        form->HandleEvent(ScreenEventEnterPress);
        EXPECT_EQ(button(FixtureOkSlot)->pressed, 1);
        form->HandleEvent(ScreenEventEnterRelease);
        EXPECT_EQ(button(FixtureOkSlot)->pressed, 0);
        EXPECT_EQ(button(FixtureOkSlot)->focused, 1);
        EXPECT_EQ(form->TakeCalls(), (Calls{"OnEnterKey 1", "OnEnterKey 0", "OnButtonClicked 0"}));
        // One refresh for the pressed look and one for the release.
        EXPECT_EQ(harness.TakeCalls(), (Commands{Refresh, Refresh}));

        // Moving away releases a pressed button; its release elsewhere clicks nothing.
        form->HandleEvent(ScreenEventEnterPress);
        Press(*form, ScreenEventRightPress);
        EXPECT_EQ(form->focus, FixtureCancelSlot);
        EXPECT_EQ(button(FixtureOkSlot)->pressed, 0);
        EXPECT_EQ(button(FixtureOkSlot)->focused, 0);
        form->HandleEvent(ScreenEventEnterRelease);
        for (const std::string& call : form->TakeCalls()) EXPECT_EQ(call.find("OnButtonClicked"), std::string::npos);

        // The radio group: every member is activated, only the focused one stays selected, and
        // the three are reported in slot order on the release.
        Press(*form, ScreenEventUpPress);
        ASSERT_EQ(form->focus, 8);
        form->TakeCalls();
        // ENTER on slot 8 activates all three members, leaves only 8 selected, and reports 6, 7
        // and 8 in slot order.
        Press(*form, ScreenEventEnterPress);
        EXPECT_EQ(radio(6)->selected, 0);
        EXPECT_EQ(radio(7)->selected, 0);
        EXPECT_EQ(radio(8)->selected, 1);
        EXPECT_EQ(form->TakeCalls(), (Calls{"OnEnterKey 1", "OnEnterKey 0", "OnControlChanged 6",
                                            "OnControlChanged 7", "OnControlChanged 8"}));

        // A check box toggles once, on the release.
        Press(*form, ScreenEventLeftPress);
        ASSERT_EQ(form->focus, 4);
        form->TakeCalls();
        // The press alone leaves ticked at 0; the toggle waits for the release.
        form->HandleEvent(ScreenEventEnterPress);
        EXPECT_EQ(check(4)->ticked, 0);
        form->HandleEvent(ScreenEventEnterRelease);
        EXPECT_EQ(check(4)->ticked, 1);
        EXPECT_EQ(form->TakeCalls(), (Calls{"OnEnterKey 1", "OnEnterKey 0", "OnControlChanged 4"}));
        harness.TakeCalls();

        // What ENTER refuses: an inactive control, a plain control and the title's empty slot,
        // each with one tone on the release and nothing on the press.
        check(4)->active = 0;
        struct Refusal {
            const char* what;
            int slot;
        };
        // The focus is set directly to each refused slot. Each refusal is silent on the press and
        // gives one tone on the release.
        for (const Refusal& r : {Refusal{"inactive", 4}, Refusal{"plain label", 9}, Refusal{"empty title slot", 1}}) {
            SCOPED_TRACE(r.what);
            form->focus = static_cast<int16_t>(r.slot);
            form->HandleEvent(ScreenEventEnterPress);
            EXPECT_TRUE(harness.TakeCalls().empty());
            form->HandleEvent(ScreenEventEnterRelease);
            EXPECT_EQ(harness.TakeCalls(), (Commands{Tone}));
            EXPECT_EQ(check(4)->ticked, 1);
        }
    }));
}

// The form builder focuses slot 0, which this form gives to its title: Open, painting with help,
// ENTER and EXIT all meet the empty slot.
TEST(Screen, AFocusOnTheTitlesSlotIsSkipped)
{
    // Slot 0 is the title and slot 1 a check box with a help text, the second text pointer, and no
    // neighbours.
    static const ControlDescriptor table[] = {
        {ControlKindTitle, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &TitleText, nullptr},
        {ControlKindCheckBox, 1, -1, -1, -1, -1, 0, 11, 10, 30, 100, 18, &Caption, &Caption},
    };
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef form = harness.MakeForm(SettingKey, table, 2);
        form->HandleEvent(ScreenEventOpen);
        // The focus stays on the empty slot 0 and the check box is never marked focused. Although
        // it is the single control, editMode stays 0.
        EXPECT_EQ(form->focus, 0);
        EXPECT_EQ(static_cast<CheckBox*>(form->slots[1].Get())->focused, 0);
        EXPECT_EQ(form->singleControl, 1);
        EXPECT_EQ(form->editMode, 0);
        // Painting with help must get through with no control in the focused slot.
        form->HandleEvent(ScreenEventPaintHelp);
        harness.TakeCalls();
        Press(*form, ScreenEventEnterPress);
        // ENTER on the empty slot tones, while EXIT still completes and pops the setting screen.
        EXPECT_EQ(harness.TakeCalls(), (Commands{Tone}));
        Press(*form, ScreenEventExitPress);
        EXPECT_EQ(harness.TakeCalls(), (Commands{Pop(SettingKey)}));
    }));
}

TEST(Screen, ViewKeysOpenTheModeWindowTheMenuAndTheAlarms)
{
    struct Case {
        const char* what;
        ViewKey key;
        int pressEvent;
        Commands commands;
    };
    // The menu window, id 0, which MENU pushes.
    const ViewKey menuWindow{1, ViewKeyMiddle, 0};
    const std::vector<Case> cases = {
        {"PAGES on a view", ViewKey0, ScreenEventPagesPress, {Push(ModeWindow)}},
        {"MENU on a view", ViewKey0, ScreenEventMenuPress, {Push(menuWindow)}},
        {"WAYPOINT on a view", ViewKey0, ScreenEventWaypointPress, {Push(ViewKey{1, ViewKeyMiddle, 1010})}},
        {"MENU on the mode window", ModeWindow, ScreenEventMenuPress, {Pop(ModeWindow), Push(menuWindow)}},
        {"PAGES on a setting screen", SettingKey, ScreenEventPagesPress, {Tone}},
        {"MENU on a setting screen", SettingKey, ScreenEventMenuPress, {Tone}},
        {"WAYPOINT on a setting screen", SettingKey, ScreenEventWaypointPress, {Tone}},
        {"PAGES on the mode window", ModeWindow, ScreenEventPagesPress, {Tone}},
        {"ZIN and ZOUT together", SettingKey, ScreenEventZoomBothPress, {Tone}},
        {"the spare key", ViewKey0, ScreenEventSparePress, {Tone}},
        {"POWER", ViewKey0, ScreenEventPowerPress, {}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A new empty form for each case. The keys work without Open.
            FormScreenRef form = harness.MakeForm(c.key, nullptr, 0);
            Press(*form, c.pressEvent);
            EXPECT_EQ(harness.TakeCalls(), c.commands);
        }
        // Only the two MENU cases that push a menu leave entries on the stack: two entries, with
        // MenuPage on top.
        EXPECT_EQ(MenuStack::Depth(), 2);
        EXPECT_EQ(MenuStack::GetTop(), MenuPage);

        // ZIN tones once while held, and again after its release.
        FormScreenRef view = harness.MakeForm(ViewKey0, nullptr, 0);
        // Two presses while ZIN is held give one tone. After its release, ZOUT gives the second.
        view->HandleEvent(ScreenEventZoomInPress);
        view->HandleEvent(ScreenEventZoomInPress);
        view->HandleEvent(ScreenEventZoomInRelease);
        view->HandleEvent(ScreenEventZoomOutPress);
        EXPECT_EQ(harness.TakeTones(), 2);
    }));
}

// A screen that takes ZIN for itself and leaves ZOUT to the base.
class ZoomInOnlyScreen : public Screen {
public:
    using Screen::Screen;
    int zoomIns = 0;

protected:
    // Only ZIN is overridden. The test checks that ZOUT still gets the base's tone and that ZIN
    // reaches here without one.
    void OnZoomInKey(bool) override { ++zoomIns; }
};

TEST(Screen, ZoutOfAScreenThatTakesOnlyZinIsRefusedAsTheBaseDoes)
{
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // A bare Screen subclass on the view key, with no table and no Open.
        CountedRef<ZoomInOnlyScreen, DestroyScreen> screen = new ZoomInOnlyScreen(harness.Params(ViewKey0));
        screen->HandleEvent(ScreenEventZoomOutPress);
        screen->HandleEvent(ScreenEventZoomOutRelease);
        EXPECT_EQ(screen->zoomIns, 0);
        EXPECT_EQ(harness.TakeTones(), 1);
        screen->HandleEvent(ScreenEventZoomInPress);
        EXPECT_EQ(screen->zoomIns, 1);
        EXPECT_EQ(harness.TakeTones(), 0);
    }));
}

TEST(Screen, TheMenuStackHoldsTwentyMenus)
{
    const GroupManagerCall showMenu = Push(ViewKey{1, ViewKeyMiddle, 0});
    const GroupManagerCall closeMenu = Pop(ViewKey{1, ViewKeyMiddle, 0});
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // On an empty stack GetTop is -1, and Pop and ReplaceTop change nothing and send nothing.
        EXPECT_EQ(MenuStack::GetTop(), -1);
        MenuStack::Pop();
        MenuStack::ReplaceTop(4);
        EXPECT_EQ(MenuStack::Depth(), 0);
        EXPECT_TRUE(harness.TakeCalls().empty()) << "nothing to pop or replace";

        MenuServerClient client;
        // MenuStackCapacity menus with ids 100 to 119. Each one sends the menu window's push.
        for (int id = 0; id < MenuStackCapacity; ++id) client.ShowMenu(id + 100);
        EXPECT_EQ(harness.TakeCalls(), Commands(MenuStackCapacity, showMenu));
        client.ShowMenu(7);
        EXPECT_TRUE(harness.TakeCalls().empty()) << "a 21st menu is ignored";
        EXPECT_EQ(MenuStack::GetTop(), 119);
        // ReplaceTop swaps the top id without a command. Pop then sends one close and uncovers
        // 118.
        MenuStack::ReplaceTop(6);
        EXPECT_EQ(MenuStack::GetTop(), 6);
        MenuStack::Pop();
        EXPECT_EQ(MenuStack::GetTop(), 118);
        EXPECT_EQ(harness.TakeCalls(), (Commands{closeMenu}));
        // CloseAll sends one close for each of the MenuStackCapacity - 1 entries left.
        client.CloseAll();
        EXPECT_EQ(MenuStack::Depth(), 0);
        EXPECT_EQ(harness.TakeCalls(), Commands(MenuStackCapacity - 1, closeMenu));
    }));
}

TEST(Screen, CompletingAChildClosesItsSettingParentsAndEveryMenu)
{
    const ViewKey childKey{1, ViewKeyMiddle, 1010};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        FormScreenRef view = harness.MakeForm(ViewKey0, nullptr, 0);
        ScreenCreateParams settingParams = harness.Params(SettingKey);
        FormScreenRef setting = new FormScreen(settingParams, nullptr, 0);
        // The setting screen's parent is the view, so CompleteAll stops climbing there.
        setting->parent = view.Get();
        // Two menus on the stack, which CompleteAll closes at the end.
        MenuServerClient().ShowMenu(MenuMain);
        MenuServerClient().ShowMenu(6);
        harness.TakeCalls();

        // A child copies what it shares with its parent; centred, it sits in the middle.
        setting->language = 3;
        setting->owner = MailboxAddress(5, 2);
        const int registrations = harness.factory.registrations;
        // With refuse set, OpenChild returns an empty reference and pushes nothing, but the
        // factory is still asked once.
        harness.factory.refuse = true;
        EXPECT_FALSE(Screen::OpenChild<Screen>(*setting, childKey, Point(0, 0), Point(200, 120), uint8_t{1}));
        EXPECT_TRUE(harness.TakeCalls().empty()) << "a refused registration pushes nothing";
        EXPECT_EQ(harness.factory.registrations, registrations + 1) << "it was asked";
        harness.factory.refuse = false;
        // With centre 1, 200 x 120 on the 320 canvas goes to ((320-200)/2, (320-120)/2) = (60,
        // 100). The bottom-right is inclusive: (60+200-1, 100+120-1) = (259, 219).
        ScreenRef child = Screen::OpenChild<Screen>(*setting, childKey, Point(0, 0), Point(200, 120), uint8_t{1});
        ASSERT_TRUE(child);
        // Command 3: key 1, 8, 1010, then the owner index 7 and generation 3 from the fake
        // factory, tag 1, focusable 0, and 1 for the handle it carries.
        EXPECT_EQ(harness.TakeCalls(), (Commands{{3, {1, 8, 1010, 7, 3, 1, 0, 1}}}));
        EXPECT_EQ(child->overlayHandle.serial, 1);
        EXPECT_EQ(child->parent.Get(), setting.Get());
        EXPECT_EQ(child->language, 3);
        EXPECT_EQ(child->owner.index, 5);
        EXPECT_EQ(child->mutex, &harness.screenMutex);
        EXPECT_EQ(child->surface.Get(), harness.surface.Get());
        EXPECT_EQ(child->position, Point(60, 100));
        EXPECT_EQ(child->bottomRight, Point(259, 219));
        EXPECT_EQ(child->fullScreen, 0);
        EXPECT_EQ(child->titleFont, 9);
        // Once registered, the refresh carries index 7, generation 3 and tag 1 in place of
        // Refresh's {-1, 0, 0}.
        child->RequestOverlayRedraw();
        EXPECT_EQ(harness.TakeCalls(), (Commands{{22, {7, 3, 1, 0}}}));

        // Pops the child, then the setting parent, stops at the view, and then closes both menus.
        child->CompleteAll();
        const GroupManagerCall closeMenu = Pop(ViewKey{1, ViewKeyMiddle, 0});
        EXPECT_EQ(harness.TakeCalls(), (Commands{Pop(childKey), Pop(SettingKey), closeMenu, closeMenu}))
            << "the parents up to the first that is not a setting screen, then the menus";
        child->CompleteAll();
        EXPECT_TRUE(harness.TakeCalls().empty()) << "each screen completes once";
    }));
}

TEST(Screen, TheArenaComesBackWhenAFormsLastHandleAndReferenceGo)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Warm up the server's caches the form's first paint fills.
        {
            FormScreenRef warm = MakeFixtureForm(harness);
            warm->HandleEvent(ScreenEventOpen);
            warm->HandleEvent(ScreenEventPaintHelp);
            harness.TakeCalls();
        }
        // Measured after the warm-up, so any growth afterwards belongs to this form.
        const int start = HeapBytesInUse();
        FormScreenRef form = MakeFixtureForm(harness);
        SharedHandle handle;
        // An extra shared handle, so the form deactivates only when this handle is released.
        ASSERT_EQ(HandleServerAcquire(form.Get(), handle), HandleServerDone);
        form->HandleEvent(ScreenEventOpen);
        form->HandleEvent(ScreenEventPaintHelp);
        Press(*form, ScreenEventEnterPress);
        Press(*form, ScreenEventUpPress);
        Press(*form, ScreenEventEnterPress);
        // A replaced title is one more allocation that must come back with the form.
        form->title = TextString::FromCString("Another title");
        ScreenRef child =
            Screen::OpenChild<Screen>(*form, ViewKey{1, ViewKeyMiddle, 1010}, Point(10, 10), Point(100, 100), uint8_t{0});
        ASSERT_TRUE(child);
        harness.TakeCalls();
        EXPECT_GT(HeapBytesInUse(), start);

        // Releasing the child and the last handle closes the form, with OnClose recorded last. The
        // arena returns to start only once the last reference, form, goes too.
        child.Release();
        handle.Release();
        EXPECT_EQ(form->TakeCalls().back(), "OnClose");
        form.Release();
        EXPECT_EQ(HeapBytesInUse(), start);
    }));
}
