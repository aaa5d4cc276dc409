/*
 * Draws the depth pane: the current depth in large digits, with the shallow and deep alarm depths
 * in two small boxes below it, all in the depth unit of the units record. OnRefresh reloads that
 * record and the unit label. Paint first samples the blink state, then lets Read format the three
 * values under the sensor monitor's lock, then draws the boxes, labels, unit texts and values.
 * Load gives only the pane with id 1005 a title.
 */
#include "sonar/DepthView.h"

#include <iterator>

#include "graphics/DrawingConstants.h"
#include "runtime/Rounding.h"
#include "runtime/TextMarkup.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/DepthUnitTexts.h"
#include "sonar/DigitalReadoutView.h"

// Indexed by DepthViewText; String(language) picks one of the eleven translations.
const TextGroup DepthViewTexts[DepthTextCount] = {
    // DepthTextShallow
    {{Markup<"Shallow">, Markup<"Faible">, Markup<"Flach">, Markup<"Bajo">, Markup<"Basso">, Markup<"Lavt">,
      Markup<"Grunt">, Markup<"Мелко">, Markup<"Melko">, Markup<"Ondiep">, Markup<"Matala">}},
    // DepthTextDeep
    {{Markup<"Deep">, Markup<"Profond">, Markup<"Tief">, Markup<"Hondo">, Markup<"Prof.">, Markup<"Dybt">,
      Markup<"Djupt">, Markup<"Глубоко">, Markup<"Hluboko">, Markup<"Diep">, Markup<"Syvä">}},
};

namespace {

constexpr int ColourBox = 5;
constexpr int ColourBackground = 6;
constexpr int UnitFont = 3;
constexpr int DepthFont = 19;
constexpr int AlarmFont = 9;
constexpr int DepthDigits = 4;
constexpr int TextLabelFlags = TextAboveDescent | TextRightEdge;  // 0x840

constexpr int32_t DepthViewEvents[] = {EventBlinkToggled, EventDepth};

}  // namespace

DepthView::DepthView(const ScreenCreateParams& params) : Screen(params)
{
    eventList = DepthViewEvents;
    eventCount = static_cast<int16_t>(std::size(DepthViewEvents));
}

// ReadoutTable[0] is the depth row, so this pane shares its title with the depth readout.
void DepthView::Load()
{
    // The depth readout's label.
    if (viewKey.id == DepthViewId) title = ReadoutTable[0].label->String(language);
}

void DepthView::OnRefresh()
{
    // Reloaded at every refresh, so both the unit label and the factor in Read follow a changed
    // depth setting; Paint relies on unitText being set here first.
    LoadUnitsRecord(owner, units);
    unitText = DepthUnitAbbreviation(units.values[UnitsDepth]).String(language);
}

DepthView::Readings DepthView::Read(bool blink) const
{
    const float factor = UnitsDepthFactor(units.values[UnitsDepth]);
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    // The guard lasts until Read returns, so all three values come from one snapshot of the
    // monitor.
    MutexGuard guard(monitor.mutex);
    Readings readings;
    // A valid depth always shows; an invalid one shows only while blink is on. With depthAValid
    // false and blink off, depth stays empty and the large box paints blank.
    if (monitor.depthAValid || blink)
        readings.depth = TextString::FromNumberFitted(monitor.depthA * factor, DepthDigits, 1);
    // Alarm depths are rounded to whole units, with no decimal. An alarm depth is hidden only when
    // its alarm is raised and blink is off, so a raised shallow alarm flashes while the deep value
    // stays steady.
    if (blink || !monitor.shallowRaised)
        readings.shallow = TextString::FromInt(RoundFloatToInt(monitor.alarms.shallowDepth * factor), false);
    if (blink || !monitor.deepRaised)
        readings.deep = TextString::FromInt(RoundFloatToInt(monitor.alarms.deepDepth * factor), false);
    return readings;
}

void DepthView::Paint()
{
    // Without a surface nothing is drawn, and the sensor monitor is not read.
    if (!surface) return;
    Surface& s = *surface;
    bool blink = false;
    {
        // The inner block releases the EventGenerator's mutex before Read takes the sensor
        // monitor's.
        EventGeneratorServer& generator = EventGeneratorServer::Instance();
        MutexGuard guard(generator.mutex);
        blink = generator.blinkState != 0;
    }
    const Readings readings = Read(blink);
    PaintFrame(true);
    const int x = position.x;
    const int y = position.y;
    const int h = size.y;
    const int r = bottomRight.x;
    const int b = bottomRight.y;
    s.SetColour(ColourRoleBackground, ColourBox);
    s.DrawFramedBox(x + 3, y + 17, r - 25, b - 47, BoxStyleSunken);
    // The small boxes are 30 px wide (x+45 to x+75). The labels are drawn right-edged at x+42,
    // just left of the boxes; the values at x+49, inside them; the unit text at x+78, to their
    // right.
    s.DrawFramedBox(x + 45, y + h - 42, x + 75, y + h - 27, BoxStyleSunken);
    s.DrawFramedBox(x + 45, y + h - 21, x + 75, y + h - 6, BoxStyleSunken);
    s.SetFont(UnitFont);
    // The unit sits right of the large box, on the same baseline (b-51) as the depth digits.
    s.DrawText(r - 22, b - 51, unitText, TextBaselineAlign, 0);
    s.DrawText(x + 42, y + h - 38, DepthViewTexts[DepthTextShallow].String(language), TextLabelFlags, 0);
    s.DrawText(x + 42, y + h - 17, DepthViewTexts[DepthTextDeep].String(language), TextLabelFlags, 0);
    s.DrawText(x + 78, y + h - 38, unitText, TextAboveDescent, 0);
    s.DrawText(x + 78, y + h - 17, unitText, TextAboveDescent, 0);
    s.SetFont(DepthFont);
    s.DrawText(x + 7, b - 51, readings.depth, TextBaselineAlign, 0);
    s.SetFont(AlarmFont);
    s.DrawText(x + 49, y + h - 38, readings.shallow, TextAboveDescent, 0);
    s.DrawText(x + 49, y + h - 17, readings.deep, TextAboveDescent, 0);
    // Leaves the background role at ColourBackground rather than the box colour set above.
    s.SetColour(ColourRoleBackground, ColourBackground);
}
