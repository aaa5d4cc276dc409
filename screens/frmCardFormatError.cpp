/*
 * Sizes an error box to the wrapped unrecognised-card-format message and draws the stop icon to
 * the left of the centred text, under the error title. Load wraps the text and works out the box,
 * text and icon positions from the wrapped size. Paint only draws at those positions, so it relies
 * on Load having run.
 */
#include "screens/frmCardFormatError.h"

#include <algorithm>

#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "runtime/TextMarkup.h"
#include "screens/ErrorTexts.h"
#include "screens/ScreenPlacement.h"
#include "ui/ChoiceDialog.h"

const TextGroup CardFormatErrorText = {
    {Markup<"Unrecognized MMC card format">, Markup<"Format de carte MMC non reconnu">,
     Markup<"Unbekanntes MMC-Kartenformat">, Markup<"Formato de tarjeta MMC no reconocido">,
     Markup<"Formato della scheda MMC non riconosciuto">, Markup<"Ukendt MMC-kortformat">,
     Markup<"Okänt MMC-kortformat">, Markup<"Неизвестный формат карты MMC">, Markup<"Nerozpoznaný formát karty MMC">,
     Markup<"Onbekende MMC-kaartindeling">, Markup<"Tuntematon MMC-kortin muoto">}};

namespace {

constexpr Point ScreenSize{320, 320};
// The text's middle stands this far right of the box's middle, to leave the icon its room.
constexpr int TextShift = 16;
constexpr int IconGap = 3;

}  // namespace

frmCardFormatError::frmCardFormatError(const ScreenCreateParams& params) : Screen(PlacedScreenParams(params, ScreenSize, 0)) {}

void frmCardFormatError::Load()
{
    title = ErrorTitleText.String(language);
    Point wrapped;
    GraphicsWrapText(CardFormatErrorFont, CardFormatErrorText.String(language), CardFormatErrorWrapWidth, message,
                     wrapped);
    // The box stands about the display's middle column (160) and row 166.
    const int halfWidth = wrapped.x / 2;
    // The icon's height is the floor, so a one-line message still gets a box tall enough for the
    // icon.
    const int halfHeight = std::max<int>(wrapped.y, iconSize) / 2;
    const int halfIcon = iconSize / 2;
    // Example: a 120 x 40 wrap with a 31-pixel icon gives halves of 60, 20 and 15. The box is then
    // 78 to 242 across and 135 to 198 down, 165 x 64, centred on x 160.
    const int left = 153 - halfWidth - halfIcon;
    const int top = 155 - halfHeight;
    const int right = halfWidth + halfIcon + 167;
    const int bottom = halfHeight + 178;
    position = Point(static_cast<int16_t>(left), static_cast<int16_t>(top));
    size = Point(static_cast<int16_t>(right - left + 1), static_cast<int16_t>(bottom - top + 1));
    PlaceBottomRight();
    // In the same example the text centre is (176, 172): 16 right of the box's middle, and 6 below
    // the middle of top and bottom. The icon then sits at x 98 (176 - 60 - 15 - 3).
    textPosition = Point(static_cast<int16_t>((left + right) / 2 + TextShift),
                         static_cast<int16_t>((halfHeight + top + 178) / 2 + 6));
    iconPosition = Point(static_cast<int16_t>(textPosition.x - halfWidth - halfIcon - IconGap), textPosition.y);
}

void frmCardFormatError::Paint()
{
    Screen::Paint();
    if (!surface) return;
    Surface& s = *surface;
    s.DrawIcon(iconPosition.x, iconPosition.y, ChoiceImageStop, true, false);
    s.SetFont(CardFormatErrorFont);
    s.DrawText(textPosition.x, textPosition.y, message, TextCentreX | TextCentreY, 0);
}
