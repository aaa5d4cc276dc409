// The choice dialog: buttons from the captions and their answers, the focus at the edges, the
// layout, EXIT, the awaited timer in virtual time, the shared event timer left alone by dialogs
// that do not hold it, one answer at most, the hidden key sequences and opening through the
// Screen's registration. The parent is a recording FormScreen; what reaches the GroupManager is
// read back from the harness's mailbox.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/GraphicsServer.h"
#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/Mutex.h"
#include "runtime/ArenaHeap.h"
#include "runtime/TextMarkup.h"
#include "services/EventGeneratorServer.h"
#include "services/SharedHandle.h"
#include "tests/ui/GeneratorClock.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceDialog.h"
#include "windowing/GroupManagerMessages.h"
#include "windowing/KeyEventMessage.h"

namespace {

using Commands = std::vector<GroupManagerCall>;
using Calls = std::vector<std::string>;
using DialogRef = CountedRef<ChoiceDialog, DestroyScreen>;
using Captions = std::array<const char*, ChoiceDialogButtonCount>;

// The recorded GroupManager call expected exactly once each time a dialog closes. It is compared
// by equality against the calls from harness.TakeCalls().
const GroupManagerCall PopDialog{4, {1, ViewKeyMiddle, ChoiceDialogId}};
// The recorded call a dialog sends when it refuses a key. A refused EXIT expects exactly this
// call, and a normal answer expects none.
const GroupManagerCall Tone{12, {}};

// A parent view id that arms no hidden sequence, as OtherParentsNeverArmOne checks.
constexpr int32_t PlainParentId = 1003;

TextString Text(const char* text) { return TextString::FromCString(text); }

// Counts the calls equal to call using GroupManagerCall's operator==.
int Count(const Commands& commands, const GroupManagerCall& call)
{
    return static_cast<int>(std::count(commands.begin(), commands.end(), call));
}

// A recording FormScreen with the key {type, ViewKeyMiddle, viewId}. The type defaults to a
// setting view, and the id decides which hidden sequence the dialog arms, if any.
FormScreenRef MakeParent(ScreenHarness& harness, int32_t viewId, int32_t type = ViewTypeSetting)
{
    return harness.MakeForm(ViewKey{type, ViewKeyMiddle, viewId}, nullptr, 0);
}

// Builds the params for a dialog over parent. All four captions are copied, and an empty caption
// gives no button. defaultButton is a 1-based caption number, not a button index.
ChoiceDialogParams Question(Screen& parent, const Captions& captions, int16_t defaultButton = 1)
{
    ChoiceDialogParams params;
    params.parent = &parent;
    params.title = Text("Question");
    params.message = Text("Keep the changes?");
    params.defaultButton = defaultButton;
    for (int i = 0; i < ChoiceDialogButtonCount; ++i) params.captions[i] = Text(captions[i]);
    return params;
}

// The parent's answers since the last look.
Calls TakeAnswers(FormScreen& parent)
{
    Calls answers;
    for (const std::string& call : parent.TakeCalls())
        if (call.starts_with("OnDialogResult")) answers.push_back(call);
    return answers;
}

// A dialog as the GroupManager holds it once pushed: open, with its one SharedHandle; releasing
// the handle is the GroupManager letting go of the overlay.
struct ShownDialog {
    // The test's own reference to the dialog, which keeps the object readable after the
    // GroupManager lets go of it.
    DialogRef dialog;
    // Releasing this handle is what makes the dialog close, cancel its timer and unsubscribe, as
    // the EXIT and timer tests check.
    SharedHandle handle;
};

// The handle is acquired before ScreenEventOpen, as the GroupManager would hold it. The commands
// sent while opening are then discarded, so later checks see only what keys and timers cause.
ShownDialog Show(ScreenHarness& harness, const ChoiceDialogParams& params)
{
    ShownDialog shown;
    shown.dialog = new ChoiceDialog(params);
    EXPECT_EQ(HandleServerAcquire(shown.dialog.Get(), shown.handle), HandleServerDone);
    shown.dialog->HandleEvent(ScreenEventOpen);
    harness.TakeCalls();
    return shown;
}

// Maps a key code from a hidden sequence to its press event. A code without a mapping is recorded
// as a test failure and gives -1.
int PressEventOf(int32_t code)
{
    switch (code) {
    case KeyUpArrow: return ScreenEventUpPress;
    case KeyDownArrow: return ScreenEventDownPress;
    case KeyLeftArrow: return ScreenEventLeftPress;
    case KeyRightArrow: return ScreenEventRightPress;
    case KeyMenu: return ScreenEventMenuPress;
    case KeyExit: return ScreenEventExitPress;
    case KeyEnter: return ScreenEventEnterPress;
    case KeyPages: return ScreenEventPagesPress;
    case KeyZoomOut: return ScreenEventZoomOutPress;
    case KeyZoomIn: return ScreenEventZoomInPress;
    default: ADD_FAILURE() << "no key event for code " << code; return -1;
    }
}

void PressCodes(Screen& screen, const std::vector<int32_t>& codes)
{
    for (int32_t code : codes) Press(screen, PressEventOf(code));
}

// Collects a sequence's codes up to, but not including, the -1 terminator.
std::vector<int32_t> CodesOf(const ChoiceDialogSequence& sequence)
{
    std::vector<int32_t> codes;
    for (const int32_t* code = sequence.codes; *code != -1; ++code) codes.push_back(*code);
    return codes;
}

// Counts the calls equal to command 2 with the key {1, ViewKeyMiddle, viewId}; the sequence tests
// count these as pushes of the target view.
int CountPushes(const Commands& commands, int32_t viewId)
{
    int n = 0;
    for (const GroupManagerCall& call : commands) n += call == GroupManagerCall{2, {1, ViewKeyMiddle, viewId}} ? 1 : 0;
    return n;
}

}  // namespace

// Each non-empty caption is a button answering its caption's number; the default names a caption
// number, and one without a button leaves the focus on the first button.
TEST(ChoiceDialog, ButtonsAnswerTheirCaptionNumbers)
{
    // answers lists, in button order, the caption number each button returns. focus is a 0-based
    // button index, and the keys are pressed in order before the single answer is checked.
    struct Case {
        const char* name;
        Captions captions;
        int16_t defaultButton;
        std::vector<int16_t> answers;
        int focus;
        std::vector<int> keys;
        const char* answer;
    };
    // In the first case, captions "", "Yes", "", "No" make two buttons answering 2 and 4. Default
    // 3 names an empty caption, so the focus stays on button 0 and ENTER answers 2. In the third
    // case, default 4 of four captions puts the focus on index 3.
    const Case cases[] = {
        {"captions 2 and 4, default 3", {"", "Yes", "", "No"}, 3, {2, 4}, 0, {ScreenEventEnterPress},
         "OnDialogResult 2"},
        {"RIGHT to the second of them",
         {"", "Yes", "", "No"},
         3,
         {2, 4},
         0,
         {ScreenEventRightPress, ScreenEventEnterPress},
         "OnDialogResult 4"},
        {"default 4 of four", {"A", "B", "C", "D"}, 4, {1, 2, 3, 4}, 3, {ScreenEventEnterPress}, "OnDialogResult 4"},
        {"default 2 on an empty caption", {"Yes", "", "No", ""}, 2, {1, 3}, 0, {ScreenEventEnterPress},
         "OnDialogResult 1"},
        {"LEFT twice from the last",
         {"A", "B", "C", ""},
         3,
         {1, 2, 3},
         2,
         {ScreenEventLeftPress, ScreenEventLeftPress, ScreenEventEnterPress},
         "OnDialogResult 1"},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FormScreenRef parent = MakeParent(harness, PlainParentId);
            ShownDialog shown = Show(harness, Question(*parent, c.captions, c.defaultButton));
            ChoiceDialog& dialog = *shown.dialog;
            // The button count is asserted first, because the answers vector below is read through
            // ButtonCount().
            ASSERT_EQ(dialog.ButtonCount(), static_cast<int>(c.answers.size()));
            EXPECT_EQ(std::vector<int16_t>(dialog.answers, dialog.answers + dialog.ButtonCount()), c.answers);
            EXPECT_EQ(dialog.focus, c.focus);
            for (int key : c.keys) Press(dialog, key);
            Commands commands = harness.TakeCalls();
            // Answering pops the dialog once and sends no refusal call; the parent hears exactly
            // the expected answer.
            EXPECT_EQ(Count(commands, PopDialog), 1);
            EXPECT_EQ(Count(commands, Tone), 0);
            EXPECT_EQ(TakeAnswers(*parent), Calls{c.answer});
        }
    }));
}

TEST(ChoiceDialog, TheArrowsStopAtTheEdgesWithOneTonePerPress)
{
    struct Case {
        int16_t defaultButton;
        int key;
        int tones;
        int focus;
    };
    // With two buttons, LEFT on button 0 and RIGHT on button 1 hit an edge: each press gives one
    // tone and the focus does not move. Moving inward gives no tone. UP and DOWN give a tone in
    // every case and never move the focus.
    const Case cases[] = {
        {1, ScreenEventLeftPress, 1, 0},  {1, ScreenEventRightPress, 0, 1}, {2, ScreenEventRightPress, 1, 1},
        {2, ScreenEventLeftPress, 0, 0},  {1, ScreenEventUpPress, 1, 0},    {2, ScreenEventDownPress, 1, 1},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        FormScreenRef parent = MakeParent(harness, PlainParentId);
        for (const Case& c : cases) {
            SCOPED_TRACE("default " + std::to_string(c.defaultButton) + ", key event " + std::to_string(c.key));
            ShownDialog shown = Show(harness, Question(*parent, {"Yes", "No", "", ""}, c.defaultButton));
            // An edge press is repeated to show that each press tones again. A moving press is
            // made once, because a second press would reach the edge and tone.
            const int presses = c.tones == 0 ? 1 : 2;
            for (int press = 0; press < presses; ++press) {
                Press(*shown.dialog, c.key);
                EXPECT_EQ(harness.TakeTones(), c.tones) << "press " << press;
            }
            EXPECT_EQ(shown.dialog->focus, c.focus);
            EXPECT_EQ(TakeAnswers(*parent), Calls{});
        }
        // Without buttons the arrows and ENTER have nothing to act on.
        ShownDialog bare = Show(harness, Question(*parent, {"", "", "", ""}));
        for (int key : {ScreenEventLeftPress, ScreenEventRightPress, ScreenEventEnterPress}) {
            Press(*bare.dialog, key);
            EXPECT_EQ(harness.TakeTones(), 1) << "key event " << key;
        }
    }));
}

// The message wraps at 258 pixels in font 11 beside the icon column; the icon keeps a short
// message's dialog 31 pixels high; the button row is centred and never narrower than its buttons.
TEST(ChoiceDialog, TheLayoutFitsTheMessageTheIconAndTheButtons)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef parent = MakeParent(harness, PlainParentId);
        auto measure = [](const TextString& text) {
            Point size;
            GraphicsMeasureText(ChoiceDialogFont, text, size);
            return size;
        };
        auto expectCentred = [](const ChoiceDialog& dialog) {
            // The dialog is centred with integer division, and bottomRight is inclusive: position
            // + size - 1.
            EXPECT_EQ(dialog.position.x, HarnessCanvasSize / 2 - dialog.size.x / 2);
            EXPECT_EQ(dialog.position.y, HarnessCanvasSize / 2 - dialog.size.y / 2);
            EXPECT_EQ(dialog.bottomRight.x, dialog.position.x + dialog.size.x - 1);
            EXPECT_EQ(dialog.bottomRight.y, dialog.position.y + dialog.size.y - 1);
        };
        {
            SCOPED_TRACE("a short message with two narrow buttons");
            ChoiceDialogParams params = Question(*parent, {"Yes", "No", "", ""});
            const int messageWidth = measure(params.message).x;
            // Preconditions for the expected numbers. The message must be lower than 31 so the
            // icon's 31 sets the height. The captions must be narrower than 41 so each button
            // stays at the minimum width of 51 (41 + 10).
            ASSERT_LT(measure(params.message).y, 31);
            ASSERT_LT(std::max(measure(params.captions[0]).x, measure(params.captions[1]).x), 41);
            ShownDialog shown = Show(harness, params);
            const ChoiceDialog& dialog = *shown.dialog;
            // The width is the larger of the message plus 58 and the button row (51 + 6) * 2 + 6 =
            // 120. The height is 31 + 62 = 93.
            EXPECT_EQ(dialog.size, Point(static_cast<int16_t>(std::max(messageWidth + 58, (51 + 6) * 2 + 6)), 31 + 62));
            expectCentred(dialog);
            // The 120-pixel row is centred in the dialog, and the first button starts 6 pixels
            // into it. If size.x were 120, button 0 would sit at position.x + 6 and button 1 at
            // position.x + 63.
            const int rowLeft = dialog.position.x + (dialog.size.x - 120) / 2 + 6;
            for (int i = 0; i < 2; ++i) {
                const Control& button = *dialog.buttons[i].Get();
                EXPECT_EQ(Point(button.x, button.y), Point(static_cast<int16_t>(rowLeft + 57 * i),
                                                           static_cast<int16_t>(dialog.bottomRight.y - 30)));
                EXPECT_EQ(Point(button.width, button.height), Point(51, 25));
            }
        }
        {
            SCOPED_TRACE("no buttons");
            ChoiceDialogParams params = Question(*parent, {"", "", "", ""});
            ShownDialog shown = Show(harness, params);
            // Without buttons the height drops to 31 + 31, and the width follows the message
            // alone, with no row minimum.
            EXPECT_EQ(shown.dialog->size.y, 31 + 31);
            EXPECT_EQ(shown.dialog->size.x, measure(params.message).x + 58);
            expectCentred(*shown.dialog);
        }
        {
            SCOPED_TRACE("a long message");
            ChoiceDialogParams params = Question(*parent, {"OK", "", "", ""});
            params.message = Text("The transducer does not answer. Check its cable and its connector, then switch "
                                  "the unit off and on again before you try once more.");
            auto wrap = [&](int width, TextString& out) {
                Point size;
                GraphicsWrapText(ChoiceDialogFont, params.message, width, out, size);
                return size;
            };
            TextString expected;
            TextString narrower;
            const Point wrapped = wrap(ChoiceDialogMessageWidth, expected);
            // Wrapping 20 pixels narrower must give a different size. Otherwise the comparison
            // below could not tell whether the dialog wrapped at ChoiceDialogMessageWidth.
            ASSERT_NE(wrap(ChoiceDialogMessageWidth - 20, narrower), wrapped) << "the message tells the widths apart";
            ShownDialog shown = Show(harness, params);
            const ChoiceDialog& dialog = *shown.dialog;
            // The dialog keeps the wrapped text, with its breaks, as its message.
            EXPECT_TRUE(dialog.message.Equals(expected));
            EXPECT_LE(measure(dialog.message).x, ChoiceDialogMessageWidth);
            EXPECT_GT(wrapped.y, 31) << "several lines";
            EXPECT_EQ(dialog.size, Point(static_cast<int16_t>(wrapped.x + 58), static_cast<int16_t>(wrapped.y + 62)));
            expectCentred(dialog);
        }
        {
            SCOPED_TRACE("four wide buttons set the width");
            ChoiceDialogParams params = Question(*parent, {"Front", "Back", "Sides", "None"});
            params.message = Text("Which?");
            int buttonWidth = 0;
            // Each button takes the widest caption plus 10. The asserts make sure this exceeds the
            // minimum of 51 but stays below the display cap, so only the uncapped layout is tested
            // here.
            for (const TextString& caption : params.captions) buttonWidth = std::max(buttonWidth, measure(caption).x + 10);
            ASSERT_GT(buttonWidth, 51) << "wider than the narrowest button";
            ASSERT_LE((buttonWidth + 6) * 4 + 6, HarnessCanvasSize) << "and not capped";
            ShownDialog shown = Show(harness, params);
            const ChoiceDialog& dialog = *shown.dialog;
            // Four buttons of that width with 6-pixel gaps and margins set the dialog's width,
            // leaving the first and last buttons 6 pixels inside its edges.
            EXPECT_EQ(dialog.size.x, (buttonWidth + 6) * 4 + 6);
            EXPECT_EQ(dialog.buttons[0]->x, dialog.position.x + 6);
            EXPECT_EQ(dialog.buttons[3]->right, dialog.bottomRight.x - 6);
        }
    }));
}

// Captions too wide for the display cap each button at its share of the surface width, and the
// button fits its caption into that (a smaller font, or wrapped) instead of the row running off
// the display; captions that fit keep their font 11 widths.
TEST(ChoiceDialog, WideCaptionsKeepTheButtonRowOnTheDisplay)
{
    struct Case {
        const char* name;
        Captions captions;
        int count;
        int buttonWidth;  // 0: the widest caption's own width plus the margin
    };
    // A capped button gets (HarnessCanvasSize - 6) / count - 6, its share of the display minus the
    // gaps. The short captions fall under the cap and keep their own widths.
    const Case cases[] = {
        {"four long German captions", {Markup<"Wiederholen">, Markup<"Überspringen">, Markup<"Einstellungen">,
                                       Markup<"Zurücksetzen">}, 4, (HarnessCanvasSize - 6) / 4 - 6},
        {"two captions longer than half the display", {Markup<"Werkseinstellungen laden">,
                                                       Markup<"Alle Einstellungen behalten">, "", ""}, 2,
         (HarnessCanvasSize - 6) / 2 - 6},
        {"four short captions", {"Retry", "Wait", "Stop", "Skip"}, 4, 0},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        FormScreenRef parent = MakeParent(harness, PlainParentId);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ChoiceDialogParams params = Question(*parent, c.captions);
            // Starting at 41 makes the expected width at least 51, the same minimum the layout
            // test uses.
            int widest = 41;
            for (int i = 0; i < c.count; ++i) {
                Point size;
                GraphicsMeasureText(ChoiceDialogFont, params.captions[i], size);
                widest = std::max<int>(widest, size.x);
            }
            if (c.buttonWidth > 0) {
                // For capped cases the captions' own width must exceed the cap; otherwise the case
                // would not exercise capping.
                ASSERT_GT(widest + 10, c.buttonWidth) << "the captions need the cap";
            }
            const int buttonWidth = c.buttonWidth > 0 ? c.buttonWidth : widest + 10;
            ShownDialog shown = Show(harness, params);
            const ChoiceDialog& dialog = *shown.dialog;
            ASSERT_EQ(dialog.ButtonCount(), c.count);
            EXPECT_GE(dialog.position.x, 0);
            EXPECT_LT(dialog.bottomRight.x, HarnessCanvasSize);
            // The row, (buttonWidth + 6) * count + 6 wide, is centred in the dialog, and its first
            // button starts 6 pixels in.
            const int rowLeft = dialog.position.x + (dialog.size.x - ((buttonWidth + 6) * c.count + 6)) / 2 + 6;
            for (int i = 0; i < c.count; ++i) {
                SCOPED_TRACE("button " + std::to_string(i));
                const Control& button = *dialog.buttons[i].Get();
                EXPECT_EQ(button.width, buttonWidth);
                EXPECT_EQ(button.x, rowLeft + (buttonWidth + 6) * i);
                EXPECT_GE(button.x, dialog.position.x + 6);
                EXPECT_LE(button.right, dialog.bottomRight.x - 6);
                // The caption must fit 5 pixels narrower and 4 pixels lower than the button's
                // frame.
                EXPECT_LE(button.textWidth, button.width - 5) << "the caption fits inside the frame";
                EXPECT_LE(button.textHeight, button.height - 4);
                Point own;
                GraphicsMeasureText(ChoiceDialogFont, params.captions[i], own);
                // A caption wider than the frame allows must be fitted, either with a font id
                // below ChoiceDialogFont or with changed (wrapped) text. A caption that fits keeps
                // ChoiceDialogFont.
                if (own.x > button.width - 5)
                    EXPECT_TRUE(button.fontId < ChoiceDialogFont || !button.text.Equals(params.captions[i]))
                        << "a caption too wide in font 11 is fitted";
                else
                    EXPECT_EQ(button.fontId, ChoiceDialogFont);
            }
        }
    }));
}

// EXIT closes where the caller allows it, answering 0 only when there are buttons to answer with,
// and a dialog's own timer goes with it; elsewhere EXIT gives the tone and the dialog stays.
TEST(ChoiceDialog, ExitClosesWhereAllowed)
{
    struct Case {
        const char* name;
        uint8_t cancelAllowed;
        Captions captions;
        Commands commands;
        Calls answers;
    };
    // With buttons, an allowed EXIT answers 0. Without buttons it only pops. When EXIT is not
    // allowed, only the refusal call is sent.
    const Case cases[] = {
        {"allowed with buttons", 1, {"Yes", "No", "", ""}, {PopDialog}, {"OnDialogResult 0"}},
        {"allowed without buttons", 1, {"", "", "", ""}, {PopDialog}, {}},
        {"not allowed", 0, {"Yes", "No", "", ""}, {Tone}, {}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // Creating the GeneratorClock lets the test check and drive the event timer in virtual
        // time.
        GeneratorClock clock;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FormScreenRef parent = MakeParent(harness, PlainParentId);
            ChoiceDialogParams params = Question(*parent, c.captions);
            params.cancelAllowed = c.cancelAllowed;
            // A timer is armed in every case, so the release below can show that closing cancels
            // it.
            params.awaitedTimerMs = 5000;
            ShownDialog shown = Show(harness, params);
            ASSERT_TRUE(GeneratorClock::TimerArmed());
            Press(*shown.dialog, ScreenEventExitPress);
            EXPECT_EQ(harness.TakeCalls(), c.commands);
            EXPECT_EQ(TakeAnswers(*parent), c.answers);
            EXPECT_EQ(shown.dialog->completed, c.cancelAllowed);
            // A dialog that refused EXIT still works: ENTER gives default button 1's answer, and
            // the pop it sends is discarded.
            if (!c.cancelAllowed) {
                Press(*shown.dialog, ScreenEventEnterPress);
                EXPECT_EQ(TakeAnswers(*parent), Calls{"OnDialogResult 1"}) << "the dialog still answers";
                harness.TakeCalls();
            }
            // Releasing the handle closes the dialog whether or not it answered. After that the
            // timer is disarmed and the dialog is unsubscribed.
            shown.handle.Release();
            EXPECT_FALSE(GeneratorClock::TimerArmed()) << "closing cancelled the dialog's timer";
            EXPECT_EQ(shown.dialog->subscribed, 0);
        }
    }));
}

// The awaited timer counts in EventGenerator ticks: 1000 ms are 50 ticks, after which event 0
// pops the dialog with no answer.
TEST(ChoiceDialog, TheAwaitedTimerClosesItWithoutAnAnswer)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        GeneratorClock clock;
        FormScreenRef parent = MakeParent(harness, PlainParentId);
        ChoiceDialogParams params = Question(*parent, {"Yes", "No", "", ""});
        params.awaitedTimerMs = 1000;
        ShownDialog shown = Show(harness, params);
        // A dialog with an awaited timer is subscribed to the generator's events.
        EXPECT_EQ(shown.dialog->subscribed, 1);
        EXPECT_TRUE(GeneratorClock::TimerArmed());
        // At 50 ticks per 1000 ms, 49 ticks do nothing and the 50th pops the dialog; the parent
        // gets no answer.
        clock.Advance(49);
        EXPECT_EQ(harness.TakeCalls(), Commands{});
        clock.Advance(1);
        EXPECT_EQ(harness.TakeCalls(), Commands{PopDialog});
        EXPECT_EQ(TakeAnswers(*parent), Calls{});
        // Once the timer has closed the dialog, ENTER and EXIT give the parent nothing.
        Press(*shown.dialog, ScreenEventEnterPress);
        Press(*shown.dialog, ScreenEventExitPress);
        EXPECT_EQ(TakeAnswers(*parent), Calls{}) << "a closed dialog answers nothing more";
        shown.handle.Release();
        EXPECT_EQ(shown.dialog->subscribed, 0);
    }));
}

// The EventGenerator has one event timer; a dialog disarms it on closing only while it is the
// one it armed, so the display test's timer survives dialogs that came and went.
TEST(ChoiceDialog, ClosingLeavesAnEventTimerItDoesNotHold)
{
    // When another screen arms the single event timer relative to the dialog's life: before it
    // opens, while it is open, or after its own timer ran out.
    enum class Other { ArmedBefore, ArmedWhileOpen, ArmedAfterExpiry };
    struct Case {
        const char* name;
        int32_t dialogTimerMs;
        Other other;
    };
    const Case cases[] = {
        {"a dialog without a timer over an armed one", 0, Other::ArmedBefore},
        {"a dialog whose timer another screen re-armed", 4000, Other::ArmedWhileOpen},
        {"a dialog whose timer ran out before another screen armed it", 100, Other::ArmedAfterExpiry},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        GeneratorClock clock;
        FormScreenRef parent = MakeParent(harness, PlainParentId);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case starts with the timer disarmed, so a timer left by the previous case
            // cannot pass for another screen's.
            EventGeneratorServer::CancelEventTimer();
            if (c.other == Other::ArmedBefore) {
                ASSERT_TRUE(EventGeneratorServer::StartEventTimer(3000));
            }
            ChoiceDialogParams params = Question(*parent, {"Yes", "No", "", ""});
            params.awaitedTimerMs = c.dialogTimerMs;
            ShownDialog shown = Show(harness, params);
            if (c.other == Other::ArmedWhileOpen) {
                ASSERT_TRUE(EventGeneratorServer::StartEventTimer(3000));
            }
            if (c.other == Other::ArmedAfterExpiry) {
                // 100 ms is 5 ticks at 50 ticks per 1000 ms, so the dialog has completed by its
                // own timer before the other screen arms one.
                clock.Advance(5);
                EXPECT_EQ(shown.dialog->completed, 1);
                ASSERT_TRUE(EventGeneratorServer::StartEventTimer(3000));
            }
            // After the dialog closes, the other screen's timer must still be armed under the same
            // id.
            const int16_t othersId = GeneratorClock::TimerId();
            Press(*shown.dialog, ScreenEventExitPress);
            shown.handle.Release();
            EXPECT_TRUE(GeneratorClock::TimerArmed());
            EXPECT_EQ(GeneratorClock::TimerId(), othersId);
            harness.TakeCalls();
            TakeAnswers(*parent);
        }
        // The timer is shared, so it is disarmed here rather than left for the tests that follow.
        EventGeneratorServer::CancelEventTimer();
    }));
}

// Keys arriving after the dialog has answered (queued before the GroupManager popped it) and a
// late timer event neither answer again nor pop it again.
TEST(ChoiceDialog, TheParentHearsAtMostOneAnswer)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        GeneratorClock clock;
        FormScreenRef parent = MakeParent(harness, PlainParentId);
        // Default button 2 with a 200 ms timer, which is 10 ticks. ENTER answers 2; every later
        // key and the timer's expiry are ignored, and the dialog is popped once.
        ChoiceDialogParams params = Question(*parent, {"Yes", "No", "", ""}, 2);
        params.awaitedTimerMs = 200;
        ShownDialog shown = Show(harness, params);
        Press(*shown.dialog, ScreenEventEnterPress);
        Press(*shown.dialog, ScreenEventExitPress);
        Press(*shown.dialog, ScreenEventLeftPress);
        Press(*shown.dialog, ScreenEventEnterPress);
        clock.Advance(10);
        EXPECT_EQ(Count(harness.TakeCalls(), PopDialog), 1);
        EXPECT_EQ(TakeAnswers(*parent), Calls{"OnDialogResult 2"});
    }));
}

// The hidden sequences: keys the dialog has no use for, 14 and 5 of them.
TEST(ChoiceDialogSequences, UseOnlyKeysThatDoNothingElseOnADialog)
{
    // Per sequence, the expected length, the parent view id that arms it and the view id it
    // pushes.
    const int lengths[ChoiceDialogSequenceCount] = {14, 5};
    const int32_t parents[ChoiceDialogSequenceCount] = {1, 1001};
    const int32_t targets[ChoiceDialogSequenceCount] = {6, 1014};
    for (int s = 0; s < ChoiceDialogSequenceCount; ++s) {
        const ChoiceDialogSequence& sequence = ChoiceDialogSequences[s];
        EXPECT_EQ(sequence.parentViewId, parents[s]);
        EXPECT_EQ(sequence.targetViewId, targets[s]);
        const std::vector<int32_t> codes = CodesOf(sequence);
        EXPECT_EQ(static_cast<int>(codes.size()), lengths[s]);
        for (int32_t code : codes) {
            // Only arrows, MENU, PAGES and the zoom keys are allowed. ENTER and EXIT are excluded
            // because a dialog acts on them.
            EXPECT_TRUE(code == KeyUpArrow || code == KeyDownArrow || code == KeyLeftArrow || code == KeyRightArrow ||
                        code == KeyMenu || code == KeyPages || code == KeyZoomIn || code == KeyZoomOut)
                << "sequence " << s << " has code " << code;
        }
        EXPECT_NE(codes[0], codes[1]) << "the restart test below needs two different first codes";
    }
}

TEST(ChoiceDialogSequences, ARightSequencePushesItsScreen)
{
    struct Case {
        const char* name;
        int sequence;
        ViewKey parent;
        Captions captions;
        int pushes;
    };
    // The Software Information dialog has no buttons and drops its parent, but stays armed.
    const Case cases[] = {
        {"menu row 1, no buttons", 0, {ViewTypeMenuRow, ViewKeyMiddle, 1}, {"", "", "", ""}, 1},
        {"view id 1 of another type", 0, {ViewTypeView, ViewKeyMiddle, 1}, {"Yes", "No", "", ""}, 1},
        {"Sonar Features", 1, {ViewTypeSetting, ViewKeyMiddle, 1001}, {"Yes", "No", "", ""}, 1},
        {"the second sequence on menu row 1", 1, {ViewTypeMenuRow, ViewKeyMiddle, 1}, {"", "", "", ""}, 0},
        {"the first sequence on Sonar Features", 0, {ViewTypeSetting, ViewKeyMiddle, 1001}, {"Yes", "", "", ""}, 0},
    };
    // Sequence 0 fires for view id 1 under both the menu row and the view type. Each sequence does
    // nothing under the other sequence's parent.
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FormScreenRef parent = MakeParent(harness, c.parent.id, c.parent.type);
            ChoiceDialogParams params = Question(*parent, c.captions);
            params.cancelAllowed = 0;
            ShownDialog shown = Show(harness, params);
            // A dialog lets go of its parent exactly when it has no buttons.
            EXPECT_EQ(shown.dialog->parent.Get() == nullptr, shown.dialog->ButtonCount() == 0)
                << "only a dialog without buttons lets its parent go";
            const ChoiceDialogSequence& sequence = ChoiceDialogSequences[c.sequence];
            PressCodes(*shown.dialog, CodesOf(sequence));
            Commands commands = harness.TakeCalls();
            EXPECT_EQ(CountPushes(commands, sequence.targetViewId), c.pushes);
            EXPECT_EQ(Count(commands, PopDialog), 0) << "the dialog stays";
            // Entering the whole sequence a second time pushes again, so completing a sequence
            // does not disarm it.
            PressCodes(*shown.dialog, CodesOf(sequence));
            EXPECT_EQ(CountPushes(harness.TakeCalls(), sequence.targetViewId), c.pushes) << "and arms again";
        }
    }));
}

// A wrong key sets the position back to the start, and is not tried as the first code.
TEST(ChoiceDialogSequences, AWrongKeyRestartsTheSequence)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const ViewKey parents[ChoiceDialogSequenceCount] = {{ViewTypeMenuRow, ViewKeyMiddle, 1},
                                                            {ViewTypeSetting, ViewKeyMiddle, 1001}};
        for (int s = 0; s < ChoiceDialogSequenceCount; ++s) {
            SCOPED_TRACE("sequence " + std::to_string(s));
            const ChoiceDialogSequence& sequence = ChoiceDialogSequences[s];
            const std::vector<int32_t> codes = CodesOf(sequence);
            const std::vector<int32_t> rest(codes.begin() + 1, codes.end());
            // Half of the codes, so that the wrong key below falls in the middle of the sequence.
            const std::vector<int32_t> firstHalf(codes.begin(), codes.begin() + codes.size() / 2);
            FormScreenRef parent = MakeParent(harness, parents[s].id, parents[s].type);
            // No buttons and no cancelling: ENTER and EXIT are wrong keys that change nothing else.
            ChoiceDialogParams params = Question(*parent, {"", "", "", ""});
            params.cancelAllowed = 0;
            ShownDialog shown = Show(harness, params);
            ChoiceDialog& dialog = *shown.dialog;
            // A wrong key after half the sequence means the remaining codes push nothing. A wrong
            // key followed by the whole sequence still pushes once.
            for (int wrong : {ScreenEventEnterPress, ScreenEventExitPress}) {
                PressCodes(dialog, firstHalf);
                Press(dialog, wrong);
                PressCodes(dialog, rest);
                EXPECT_EQ(CountPushes(harness.TakeCalls(), sequence.targetViewId), 0) << "key event " << wrong;
                Press(dialog, wrong);
                PressCodes(dialog, codes);
                EXPECT_EQ(CountPushes(harness.TakeCalls(), sequence.targetViewId), 1) << "whole after key event " << wrong;
            }
            // The second codes[0] is wrong, since codes[1] differs from it. It restarts the
            // sequence without counting as its first code, so the remaining codes after it do not
            // complete the sequence.
            PressCodes(dialog, {codes[0], codes[0]});
            PressCodes(dialog, rest);
            EXPECT_EQ(CountPushes(harness.TakeCalls(), sequence.targetViewId), 0);
        }
    }));
}

TEST(ChoiceDialogSequences, OtherParentsNeverArmOne)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // These parent ids include the sequences' own target ids 6 and 1014 and PlainParentId.
        // None arms a sequence, so sequence stays -1 and no key pushes anything.
        for (int32_t parentId : {0, 2, 6, 1000, 1014, PlainParentId}) {
            SCOPED_TRACE("parent id " + std::to_string(parentId));
            FormScreenRef parent = MakeParent(harness, parentId);
            ChoiceDialogParams params = Question(*parent, {"Yes", "No", "", ""});
            params.cancelAllowed = 0;
            ShownDialog shown = Show(harness, params);
            EXPECT_EQ(shown.dialog->sequence, -1);
            for (const ChoiceDialogSequence& sequence : ChoiceDialogSequences) PressCodes(*shown.dialog, CodesOf(sequence));
            Commands commands = harness.TakeCalls();
            for (const ChoiceDialogSequence& sequence : ChoiceDialogSequences)
                EXPECT_EQ(CountPushes(commands, sequence.targetViewId), 0);
        }
    }));
}

// OpenChoiceDialog builds the dialog and has the Screen's registration push it; the pushed handle
// is the only thing that keeps it alive.
TEST(ChoiceDialog, OpeningRegistersAndPushesIt)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef parent = MakeParent(harness, PlainParentId);
        ChoiceDialogParams params = Question(*parent, {"Yes", "No", "", ""});

        OpenChoiceDialog(params);
        MessageRef message;
        // The push is read straight from the harness's GroupManager mailbox, so TakeCalls below
        // finds nothing more.
        ASSERT_EQ(harness.groupManager.Get(message), KernelSuccess);
        ASSERT_EQ(message->command, GroupManagerPushViewCommand);
        const auto& push = static_cast<const GroupManagerPushViewMessage&>(*message);
        EXPECT_EQ(push.key, ChoiceDialogKey);
        // The pushed view is owned by the factory's address and is not focusable.
        EXPECT_TRUE(push.view.owner.Equals(harness.factory.address));
        EXPECT_EQ(push.focusable, 0) << "not full screen";
        SharedHandle handle = push.view.view;
        // The message's tag must equal the serial of the dialog's overlayHandle.
        const int32_t serial = push.view.tag;
        // After the message is released, the local handle is the only thing keeping the dialog
        // alive; the dialog is reached through it as a Screen.
        message.Release();
        EXPECT_EQ(harness.TakeCalls(), Commands{});
        ASSERT_FALSE(handle.IsEmpty());
        auto* dialog = static_cast<ChoiceDialog*>(static_cast<Screen*>(handle.Object()));
        EXPECT_EQ(dialog->parent.Get(), parent.Get());
        EXPECT_EQ(dialog->overlayHandle.serial, serial);
        dialog->HandleEvent(ScreenEventOpen);
        // Moving right, then pressing ENTER, answers caption 2.
        Press(*dialog, ScreenEventRightPress);
        Press(*dialog, ScreenEventEnterPress);
        EXPECT_EQ(TakeAnswers(*parent), Calls{"OnDialogResult 2"});
        handle.Release();
        harness.TakeCalls();

        // With the factory refusing, no registration succeeds and nothing is pushed.
        harness.factory.refuse = true;
        OpenChoiceDialog(params);
        EXPECT_EQ(harness.TakeCalls(), Commands{}) << "a refused registration shows nothing";
        harness.factory.refuse = false;

        const int registrations = harness.factory.registrations;
        // With no parent, OpenChoiceDialog registers nothing, pushes nothing and answers nothing.
        params.parent = nullptr;
        OpenChoiceDialog(params);
        EXPECT_EQ(harness.factory.registrations, registrations) << "no parent, no dialog";
        EXPECT_EQ(harness.TakeCalls(), Commands{});
        EXPECT_EQ(TakeAnswers(*parent), Calls{});
    }));
}

TEST(ChoiceDialog, TheArenaComesBackWhenAnOpenedDialogGoes)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        GeneratorClock clock;
        FormScreenRef parent = MakeParent(harness, PlainParentId);
        ChoiceDialogParams params = Question(*parent, {"Yes", "No", "", ""});
        params.awaitedTimerMs = 400;
        // Opens a dialog, paints it, answers it with ENTER and releases its handle, then discards
        // the GroupManager calls and the answers.
        auto openAndAnswer = [&] {
            OpenChoiceDialog(params);
            MessageRef message;
            ASSERT_EQ(harness.groupManager.Get(message), KernelSuccess);
            SharedHandle handle = static_cast<const GroupManagerPushViewMessage&>(*message).view.view;
            message.Release();
            auto* dialog = static_cast<Screen*>(handle.Object());
            dialog->HandleEvent(ScreenEventOpen);
            dialog->HandleEvent(ScreenEventPaintActive);
            Press(*dialog, ScreenEventEnterPress);
            handle.Release();
            harness.TakeCalls();
            TakeAnswers(*parent);
        };
        // The first run absorbs any heap use that stays afterwards. The second must leave
        // HeapBytesInUse where it found it, and answering must have disarmed the 400 ms timer.
        openAndAnswer();
        const int start = HeapBytesInUse();
        openAndAnswer();
        EXPECT_EQ(HeapBytesInUse(), start);
        EXPECT_FALSE(GeneratorClock::TimerArmed());
    }));
}
