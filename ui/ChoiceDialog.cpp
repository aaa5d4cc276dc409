#include "ui/ChoiceDialog.h"

#include <algorithm>

#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "kernel/Mutex.h"
#include "services/EventGeneratorServer.h"
#include "ui/FormControls.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

namespace {

constexpr int32_t SequenceEnd = -1;

// The access codes: never shown, never in help. They use only keys that do nothing else on a
// dialog, so ENTER (a button) and EXIT (closing) break a sequence rather than belong to one.
constexpr int32_t SystemInformationCodes[] = {
    KeyZoomIn, KeyZoomOut, KeyZoomIn, KeyUpArrow, KeyDownArrow, KeyPages, KeyLeftArrow,
    KeyLeftArrow, KeyRightArrow, KeyMenu, KeyZoomOut, KeyDownArrow, KeyUpArrow, KeyZoomIn, SequenceEnd,
};
constexpr int32_t SonarDebugCodes[] = {KeyZoomOut, KeyZoomIn, KeyPages, KeyUpArrow, KeyZoomOut, SequenceEnd};

// The layout's measures. Buttons are at least MinimumButtonText wide plus a margin (and at most
// their share of the surface width), ButtonGap apart and from the sides, their tops ButtonRise
// above the bottom edge. The message sits right of the icon; IconColumn is the width the icon,
// the margins and the frame add to it, and the frame adds the title bar and the margins (and the
// button row) to its height or the icon's.
constexpr int MinimumButtonText = 41;
constexpr int ButtonTextMargin = 10;
constexpr int ButtonGap = 6;
constexpr int ButtonHeight = 25;
constexpr int ButtonRise = 30;
constexpr int IconSide = 31;
constexpr int IconColumn = 58;
constexpr int FrameWithoutButtons = 31;
constexpr int FrameWithButtons = 62;
// Painting: the icon's top-left and the message's left edge from the dialog's corner; the message
// is centred between the title bar and the button row.
constexpr Point IconOffset{9, 22};
constexpr int MessageLeft = 49;
constexpr int TitleBarBottom = 13;
constexpr int ButtonRow = 31;

constexpr int32_t TimerEventList[] = {EventTimerExpired};

int TextWidth(const TextString& text)
{
    Point size;
    GraphicsMeasureText(ChoiceDialogFont, text, size);
    return size.x;
}

}  // namespace

const ChoiceDialogSequence ChoiceDialogSequences[ChoiceDialogSequenceCount] = {
    {1, SystemInformationCodes, 6},
    {1001, SonarDebugCodes, 1014},
};

ChoiceDialog::ChoiceDialog(const ChoiceDialogParams& params)
    : Screen(*params.parent, ChoiceDialogKey, Point(0, 0), Point(1, 1), 0),
      cancelAllowed(params.cancelAllowed),
      message(params.message),
      imageId(params.imageId),
      awaitedTimerMs(params.awaitedTimerMs)
{
    title = params.title;
    if (awaitedTimerMs != 0) {
        eventList = TimerEventList;
        eventCount = 1;
    }
    controls = buttons;
    controlCount = 0;
    for (int s = 0; s < ChoiceDialogSequenceCount && sequence < 0; ++s) {
        if (ChoiceDialogSequences[s].parentViewId == params.parent->viewKey.id) sequence = static_cast<int16_t>(s);
    }
    for (int caption = 1; caption <= ChoiceDialogButtonCount; ++caption) {
        const TextString& text = params.captions[caption - 1];
        if (text.Length() == 0) continue;
        captions[controlCount] = text;
        answers[controlCount] = static_cast<int16_t>(caption);
        if (params.defaultButton == caption) focus = controlCount;
        ++controlCount;
    }
    if (controlCount == 0) parent.Release();
}

void ChoiceDialog::Build()
{
    const int count = controlCount;
    int widest = MinimumButtonText;
    for (int i = 0; i < count; ++i) widest = std::max(widest, TextWidth(captions[i]));
    int buttonWidth = widest + ButtonTextMargin;
    if (count > 0) {
        neighbours = rows;
        // Wide captions must not push the row past the display: each button gets at most its
        // share of the surface width, and its caption is fitted into that (a smaller font, or
        // wrapped) when the button takes its text.
        const int share = (surfaceSize.x - ButtonGap) / count - ButtonGap;
        buttonWidth = std::max(1, std::min(buttonWidth, share));
    }

    Point messageSize;
    GraphicsWrapText(ChoiceDialogFont, message, ChoiceDialogMessageWidth, message, messageSize);
    const int contentHeight = std::max<int>(messageSize.y, IconSide);
    const int buttonsWidth = (buttonWidth + ButtonGap) * count + ButtonGap;
    const int width = std::max(messageSize.x + IconColumn, buttonsWidth);
    const int height = contentHeight + (count > 0 ? FrameWithButtons : FrameWithoutButtons);
    size = Point(static_cast<int16_t>(width), static_cast<int16_t>(height));
    position = Point(static_cast<int16_t>((surfaceSize.x >> 1) - (width >> 1)),
                     static_cast<int16_t>((surfaceSize.y >> 1) - (height >> 1)));
    PlaceBottomRight();

    int x = position.x + (width - buttonsWidth) / 2 + ButtonGap;
    for (int i = 0; i < count; ++i) {
        const Point where(static_cast<int16_t>(x), static_cast<int16_t>(bottomRight.y - ButtonRise));
        buttons[i] = new DialogButton(where, Point(static_cast<int16_t>(buttonWidth), ButtonHeight), surface);
        if (Control* button = buttons[i].Get()) {
            button->SetFont(ChoiceDialogFont);
            button->SetText(captions[i]);
        }
        const int16_t self = static_cast<int16_t>(i);
        SetNeighbours(i, self, self, i == 0 ? self : static_cast<int16_t>(i - 1),
                      i == count - 1 ? self : static_cast<int16_t>(i + 1));
        x += buttonWidth + ButtonGap;
    }
}

void ChoiceDialog::Paint()
{
    Screen::Paint();
    if (!surface) return;
    Surface& s = *surface;
    s.SetClip(ClipRect{position.x, position.y, bottomRight.x, bottomRight.y});
    s.SetFont(ChoiceDialogFont);
    s.DrawIcon(position.x + IconOffset.x, position.y + IconOffset.y, imageId, false, false);
    const int below = controlCount > 0 ? ButtonRow : 0;
    s.DrawText(position.x + MessageLeft, position.y + TitleBarBottom + (size.y - below - TitleBarBottom) / 2, message,
               TextCentreY, 0);
}

void ChoiceDialog::FeedSequence(int32_t code)
{
    if (sequence < 0) return;
    const ChoiceDialogSequence& armed = ChoiceDialogSequences[sequence];
    if (armed.codes[sequencePosition] != code) {
        sequencePosition = 0;
        return;
    }
    ++sequencePosition;
    if (armed.codes[sequencePosition] != SequenceEnd) return;
    sequencePosition = 0;
    GroupManagerClient(owner).PushOverlay(ViewKey{ViewTypeSetting, ViewKeyMiddle, armed.targetViewId});
}

void ChoiceDialog::Answer(int answer)
{
    if (completed) return;
    Complete();
    if (controlCount > 0 && parent) parent->NotifyDialogResult(answer);
}

void ChoiceDialog::OnUpKey(bool pressed)
{
    if (pressed) FeedSequence(KeyUpArrow);
    Screen::OnUpKey(pressed);
}

void ChoiceDialog::OnDownKey(bool pressed)
{
    if (pressed) FeedSequence(KeyDownArrow);
    Screen::OnDownKey(pressed);
}

void ChoiceDialog::OnLeftKey(bool pressed)
{
    if (pressed) FeedSequence(KeyLeftArrow);
    Screen::OnLeftKey(pressed);
}

void ChoiceDialog::OnRightKey(bool pressed)
{
    if (pressed) FeedSequence(KeyRightArrow);
    Screen::OnRightKey(pressed);
}

void ChoiceDialog::OnEnterKey(bool pressed)
{
    if (pressed) FeedSequence(KeyEnter);
    Screen::OnEnterKey(pressed);
}

void ChoiceDialog::OnExitKey(bool pressed)
{
    if (pressed) return;
    FeedSequence(KeyExit);
    if (cancelAllowed)
        Answer(0);
    else
        PlayErrorTone();
}

void ChoiceDialog::OnPagesKey(bool pressed)
{
    if (pressed) FeedSequence(KeyPages);
    Screen::OnPagesKey(pressed);
}

void ChoiceDialog::OnMenuKey(bool pressed)
{
    if (pressed) FeedSequence(KeyMenu);
    Screen::OnMenuKey(pressed);
}

void ChoiceDialog::OnZoomInKey(bool pressed)
{
    if (pressed) FeedSequence(KeyZoomIn);
    Screen::OnZoomInKey(pressed);
}

void ChoiceDialog::OnZoomOutKey(bool pressed)
{
    if (pressed) FeedSequence(KeyZoomOut);
    Screen::OnZoomOutKey(pressed);
}

void ChoiceDialog::OnButtonClicked(int slot)
{
    if (slot < 0 || slot >= controlCount) return;
    Answer(answers[slot]);
}

void ChoiceDialog::OnAfterOpen()
{
    if (awaitedTimerMs != 0) timer.Start(awaitedTimerMs);
    Screen::OnAfterOpen();
}

void ChoiceDialog::OnClose() { timer.Cancel(); }

void ChoiceDialog::OnGeneratorEvent(int event)
{
    if (event == EventTimerExpired) timer.Expired();
    Complete();
}

void OpenChoiceDialog(const ChoiceDialogParams& params)
{
    if (params.parent == nullptr) return;
    Screen::OpenChild<ChoiceDialog>(params);
}
