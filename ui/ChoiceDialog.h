// The choice dialog {1, 8, 2}: the one modal question box, a window centred on the screen that
// asks, with a title, an icon, a word-wrapped message and up to four buttons.
//
// A caller fills ChoiceDialogParams and calls OpenChoiceDialog; the dialog is built as a child of
// params.parent and pushed over the display as an overlay. Each non-empty caption becomes a
// button whose answer is the caption's number (1 to 4), so a caller that leaves captions out
// still tells the buttons apart by the numbers it chose. LEFT and RIGHT move between the buttons,
// ENTER presses one: the dialog pops itself and the parent's OnDialogResult gets the number,
// through Screen::NotifyDialogResult and nothing else. EXIT, where the caller allows it, pops the
// dialog and answers 0 when there are buttons. With an awaited timer the dialog arms the
// EventGenerator's event timer when it opens and pops itself unanswered when the timer's event
// (0) arrives. Whatever closes it, the parent hears at most one answer.
//
// The keys pressed on a dialog also feed a matcher of two hidden key sequences, armed only by the
// parent's view id (1 and 1001); a completed sequence pushes a diagnostics screen. The codes are
// access codes: they appear nowhere in menus or help.
//
// Known limits: the EventGenerator has one event timer. A dialog cancels it on closing only when
// it armed it and nobody re-armed it since, but while it waits, a screen that arms the timer
// takes it over, and its expiry closes every open dialog that waits on event 0. A dialog whose
// registration fails is never shown and never answers; a dialog without buttons drops its parent
// at once, as no answer can reach it. Captions too wide for their button's share of the surface
// width are fitted into it by the button, in a smaller font or wrapped; one that does not fit
// even so is cut at the button's edges, never the dialog at the display's.
//
// Concurrency: everything runs under the shared screen Mutex (the asker holds it to open the
// dialog, the GroupManager's events and the generator's event 0 take it); the event timer's calls
// take the EventGenerator's mutex inside it. Task only, never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextString.h"
#include "services/EventTimerClaim.h"
#include "ui/Control.h"
#include "ui/Screen.h"

constexpr int ChoiceDialogButtonCount = 4;

// The dialog icons the application registers, 31 x 31 each.
constexpr int32_t ChoiceImageWarning = 48;
constexpr int32_t ChoiceImageInformation = 49;
constexpr int32_t ChoiceImageStop = 50;
constexpr int32_t ChoiceImageQuestion = 51;

constexpr int32_t ChoiceDialogId = 2;
constexpr ViewKey ChoiceDialogKey{ViewTypeSetting, ViewKeyMiddle, ChoiceDialogId};

struct ChoiceDialogParams {
    Screen* parent = nullptr;
    TextString title;
    TextString message;
    int32_t imageId = ChoiceImageQuestion;
    int32_t awaitedTimerMs = 0;  // 0: no timer
    uint8_t cancelAllowed = 1;
    int16_t defaultButton = 1;  // caption number 1 to 4; any other leaves the focus on the first button
    TextString captions[ChoiceDialogButtonCount];  // an empty caption makes no button
};

// One hidden key sequence: on a dialog whose parent has view id parentViewId, the KeyCodes of
// codes (ended by -1) pressed in a row push {1, 8, targetViewId}.
struct ChoiceDialogSequence {
    int32_t parentViewId;
    const int32_t* codes;
    int32_t targetViewId;
};

constexpr int ChoiceDialogSequenceCount = 2;
extern const ChoiceDialogSequence ChoiceDialogSequences[ChoiceDialogSequenceCount];

// The message wraps at this width in this font, the font of the buttons' captions too.
constexpr int ChoiceDialogFont = 11;
constexpr int ChoiceDialogMessageWidth = 258;

class ChoiceDialog : public Screen {
public:
    // A child of *params.parent (which must not be null) under ChoiceDialogKey, at (0, 0) with
    // size (1, 1) until the layout places it: the buttons' captions and answers, the focus on
    // the default button, the event list {0} with a timer, the sequence its parent's id arms.
    // Shown only when opened through OpenChoiceDialog.
    explicit ChoiceDialog(const ChoiceDialogParams& params);

    // The fields. The buttons are the Screen's controls, made by the layout; rows becomes the
    // neighbour table once there is a button; answers[slot] is the caption number of the button
    // in slot. The message is stored wrapped once the layout ran; sequence is the armed entry of
    // ChoiceDialogSequences (-1 none) and sequencePosition the codes matched so far.
    ControlRef buttons[ChoiceDialogButtonCount];
    int16_t rows[ChoiceDialogButtonCount][4] = {};
    int16_t answers[ChoiceDialogButtonCount] = {};
    uint8_t cancelAllowed = 1;
    TextString message;
    int32_t imageId = ChoiceImageQuestion;
    TextString captions[ChoiceDialogButtonCount];
    int16_t sequence = -1;
    int16_t sequencePosition = 0;
    int32_t awaitedTimerMs = 0;
    EventTimerClaim timer;

    int ButtonCount() const { return controlCount; }

protected:
    // Each key feeds its KeyCode to the matcher (on the press; EXIT on the release), then acts.
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    // On the release: closes with answer 0 (none without buttons) when cancelling is allowed,
    // else the error tone.
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    // Closes with the button's answer.
    void OnButtonClicked(int slot) override;
    // The layout: the message wrapped, the size, the centred place and the buttons.
    void Build() override;
    // Arms the event timer when the dialog awaits one (takes the EventGenerator's mutex).
    void OnAfterOpen() override;
    // Disarms the event timer if this dialog still holds it (takes the EventGenerator's mutex).
    void OnClose() override;
    void Paint() override;
    // Event 0, the awaited timer ran out: closes without an answer.
    void OnGeneratorEvent(int event) override;

private:
    // Pops the dialog and hands answer to the parent; nothing once the dialog has completed.
    void Answer(int answer);
    void FeedSequence(int32_t code);
};

// Opens the dialog over params.parent through Screen::OpenChild, which builds, registers and
// pushes it. Nothing without a parent, or when the heap or the registration refuses. The answer
// arrives later in params.parent's OnDialogResult. Task only, with the screen Mutex held (or
// taken: it is recursive); may switch tasks.
void OpenChoiceDialog(const ChoiceDialogParams& params);
