/*
 * Lays out the alert at the queue's head once, in Load, and paints it in Paint. Load zeroes the
 * geometry, takes the head with its own reference, keeps a copy of its text and id, wraps the text
 * and centres a frame around it. Paint draws only when Load gave the frame a width. Releasing EXIT
 * removes the shown alert, and the queue's refresh decides what follows.
 */
#include "ui/AlarmPopup.h"

#include <algorithm>

#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "runtime/TextMarkup.h"
#include "ui/AlertQueue.h"
#include "ui/ChoiceDialog.h"

const TextGroup AlarmTitleText = {{
    Markup<"Alarm">, Markup<"Alarme">, Markup<"Alarm">, Markup<"Alarma">, Markup<"Allarme">, Markup<"Alarm">,
    Markup<"Alarm">, Markup<"Тревога">, Markup<"Signalizace">, Markup<"Alarm">, Markup<"Hälytys">,
}};

namespace {

// The frame around the wrapped text: the icon column on the left, the title bar on top.
constexpr int FrameWidth = 49;
constexpr int FrameHeight = 25;
constexpr int IconSide = 31;
constexpr Point IconOffset{6, 19};
constexpr int TextLeft = 43;
constexpr int TitleBarHeight = 13;

}  // namespace

AlarmPopup::AlarmPopup(const ScreenCreateParams& params) : Screen(ScreenParamsAtOrigin(params)) { choosable = 1; }

void AlarmPopup::OnExitKey(bool pressed)
{
    if (pressed) return;
    if (shownAlertId >= 0) AlertQueue::Instance().Remove(shownAlertId);
}

void AlarmPopup::Load()
{
    title = AlarmTitleText.String(language);
    position = Point(0, 0);
    size = Point(0, 0);
    bottomRight = Point(0, 0);
    AlertRef head;
    AlertQueue::Instance().TakeHead(head);
    if (!head) return;
    const TextString text = head->text;
    shownAlertId = head->alertId;
    head.Release();
    // Without a text the size stays zero, so Paint draws nothing.
    if (text.Length() == 0) return;
    Point textSize;
    if (GraphicsWrapText(AlarmPopupFont, text, AlarmPopupWrapWidth, shownText, textSize) != GraphicsDone) {
        AlertQueue::Instance().Remove(shownAlertId);
        return;
    }
    // Example: text wrapped to 200 by 20 gives a frame of 249 by 56, with the icon side of 31
    // setting the height instead of the text.
    size = Point(static_cast<int16_t>(textSize.x + FrameWidth),
                 static_cast<int16_t>(std::max<int>(textSize.y, IconSide) + FrameHeight));
    position = Point(static_cast<int16_t>((surfaceSize.x - size.x) >> 1),
                     static_cast<int16_t>((surfaceSize.y - size.y) >> 1));
    PlaceBottomRight();
}

void AlarmPopup::Paint()
{
    if (size.x < 1 || !surface) return;
    PaintFrame(true);
    Surface& s = *surface;
    s.SetFont(AlarmPopupFont);
    s.DrawIcon(position.x + IconOffset.x, position.y + IconOffset.y, ChoiceImageWarning, false, false);
    // The text's middle sits halfway down the part of the frame below the title bar.
    s.DrawText(position.x + TextLeft, position.y + TitleBarHeight + (size.y - TitleBarHeight) / 2, shownText,
               TextCentreY, 0);
}
