/*
 * Shows one sensor value per pane. ReadoutTable maps the view id to a label, a unit kind and a
 * formatter. Load fits the label into the title and copies the formatter. OnRefresh reloads the
 * units record and picks the unit text through UnitKinds. Each Paint calls the formatter, which
 * reads the value fresh from the sensor monitor or the EventGenerator. The value blanks while it
 * is invalid and the blink state is off.
 */
#include "sonar/DigitalReadoutView.h"

#include <algorithm>
#include <iterator>

#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "graphics/TextLayout.h"
#include "runtime/Temperature.h"
#include "runtime/TextMarkup.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/DepthUnitTexts.h"

namespace {

// Rows of Labels follow this order, and ReadoutTable points into them by these names.
enum ReadoutLabel : int {
    LabelDepth,
    LabelWaterSpeed,
    LabelWaterDistance,
    LabelWaterTemperature,
    LabelTemperature2,
    LabelTemperature3,
    LabelVoltage,
    LabelCount
};

// Each group holds the label in the eleven languages.
const TextGroup Labels[LabelCount] = {
    // LabelDepth
    {{Markup<"Depth">, Markup<"Profondeur">, Markup<"Tiefe">, Markup<"Profundidad">, Markup<"Profondità">,
      Markup<"Dybde">, Markup<"Djup">, Markup<"Глубина">, Markup<"Hloubka">, Markup<"Diepte">, Markup<"Syvyys">}},
    // LabelWaterSpeed
    {{Markup<"W Speed">, Markup<"Vit. eau">, Markup<"Fahrt W">, Markup<"Vel. agua">, Markup<"Vel. acqua">,
      Markup<"Fart V">, Markup<"Fart V">, Markup<"Скор. воды">, Markup<"Rychl. V">, Markup<"Snelh. W">,
      Markup<"Nopeus V">}},
    // LabelWaterDistance
    {{Markup<"W Distance">, Markup<"Dist. eau">, Markup<"Strecke W">, Markup<"Dist. agua">,
      Markup<"Dist. acqua">, Markup<"Distance V">, Markup<"Distans V">, Markup<"Путь">, Markup<"Vzdál. V">,
      Markup<"Afstand W">, Markup<"Matka V">}},
    // LabelWaterTemperature
    {{Markup<"W Temp">, Markup<"Temp. eau">, Markup<"Temp. W">, Markup<"Temp. agua">, Markup<"Temp. acqua">,
      Markup<"Temp. V">, Markup<"Temp. V">, Markup<"Темп. воды">, Markup<"Tepl. vody">, Markup<"Temp. W">,
      Markup<"Veden lämpö">}},
    // LabelTemperature2
    {{Markup<"Temp 2">, Markup<"Temp. 2">, Markup<"Temp. 2">, Markup<"Temp. 2">, Markup<"Temp. 2">,
      Markup<"Temp. 2">, Markup<"Temp. 2">, Markup<"Темп. 2">, Markup<"Tepl. 2">, Markup<"Temp. 2">,
      Markup<"Lämpö 2">}},
    // LabelTemperature3
    {{Markup<"Temp 3">, Markup<"Temp. 3">, Markup<"Temp. 3">, Markup<"Temp. 3">, Markup<"Temp. 3">,
      Markup<"Temp. 3">, Markup<"Temp. 3">, Markup<"Темп. 3">, Markup<"Tepl. 3">, Markup<"Temp. 3">,
      Markup<"Lämpö 3">}},
    // LabelVoltage
    {{Markup<"Voltage">, Markup<"Tension">, Markup<"Spannung">, Markup<"Voltaje">, Markup<"Tensione">,
      Markup<"Spænding">, Markup<"Spänning">, Markup<"Напряжение">, Markup<"Napetí">, Markup<"Spanning">,
      Markup<"Jännite">}},
};

// The texts of unit kind 1: feet for the statute and nautical settings, metres for the metric.
const TextGroup& ShortDistanceAbbreviation(int32_t setting) { return DepthUnitAbbreviation(setting == 2 ? 2 : 0); }

// Voltage is always "V". The unnamed parameter only gives this function the signature UnitKindRow
// needs.
const TextGroup& VoltageAbbreviation(int32_t) { return VoltageUnitAbbreviation(); }

// The setting of the units record a unit kind follows (-1: none) and its texts by that setting.
struct UnitKindRow {
    // An index into units.values. When it is -1, UnitText passes 0 instead.
    int setting;
    const TextGroup& (*text)(int32_t setting);
};

// Indexed by ReadoutUnitKind, so the rows must keep the enum's order. For kind 1 with setting 2,
// ShortDistanceAbbreviation(2) gives metres; with setting 1 it gives feet.
constexpr UnitKindRow UnitKinds[ReadoutUnitKindCount] = {
    {UnitsSpeedDistance, DistanceUnitAbbreviation},
    {UnitsSpeedDistance, ShortDistanceAbbreviation},
    {UnitsSpeedDistance, SpeedUnitAbbreviation},
    {UnitsTemperature, TemperatureUnitAbbreviation},
    {-1, VoltageAbbreviation},
    {UnitsDepth, DepthUnitAbbreviation},
};

constexpr int ColourBox = 5;
constexpr int ColourBackground = 6;
constexpr int UnitFont = 3;
constexpr int ValueFont = 19;
constexpr int ValueDigits = 4;
constexpr int TitleMargin = 5;
constexpr int TitleHeight = 17;
constexpr uint8_t DegreeSign = 0xB0;

// Adds the temperature and speed/distance events to the two that DepthView uses.
constexpr int32_t ReadoutEvents[] = {EventBlinkToggled, EventDepth, EventTemperatures, EventSpeedDistance};

SensorMonitor& Monitor() { return EventGeneratorServer::Instance().sensorMonitor; }

// The EventGenerator's blink state, under its mutex.
bool BlinkOn()
{
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    MutexGuard guard(generator.mutex);
    // Any nonzero blinkState counts as on.
    return generator.blinkState != 0;
}

// With the sensor monitor's mutex held: text(monitor) when valid(monitor) or the blink state is
// on, else the empty text.
template <class Valid, class Text>
TextString ShownReading(Valid valid, Text text)
{
    // Blink is read, and its mutex released inside BlinkOn, before the monitor's mutex is taken.
    const bool blink = BlinkOn();
    SensorMonitor& monitor = Monitor();
    MutexGuard guard(monitor.mutex);
    // Valid and blink off shows the text; invalid and blink on shows it too; invalid and blink off
    // returns the empty text.
    if (!valid(monitor) && !blink) return TextString();
    // text runs under the monitor's lock, so the value it formats is read in the same lock as its
    // flag.
    return text(monitor);
}

}  // namespace

// Row i serves view id 2000 + i; every row is marked customisable.
const ReadoutKind ReadoutTable[ReadoutRowCount] = {
    {1, ReadoutUnitDepth, &Labels[LabelDepth], &DigitalReadoutView::FormatDepth},
    {1, ReadoutUnitSpeed, &Labels[LabelWaterSpeed], &DigitalReadoutView::FormatSpeed},
    {1, ReadoutUnitDistance, &Labels[LabelWaterDistance], &DigitalReadoutView::FormatDistance},
    {1, ReadoutUnitTemperature, &Labels[LabelWaterTemperature], &DigitalReadoutView::FormatTemperature1},
    {1, ReadoutUnitTemperature, &Labels[LabelTemperature2], &DigitalReadoutView::FormatTemperature2},
    {1, ReadoutUnitTemperature, &Labels[LabelTemperature3], &DigitalReadoutView::FormatTemperature3},
    {1, ReadoutUnitVoltage, &Labels[LabelVoltage], &DigitalReadoutView::FormatVoltage},
};

// The row is the view id minus 2000, so id 2003 gives row 3, the water temperature.
DigitalReadoutView::DigitalReadoutView(const ScreenCreateParams& params)
    : Screen(params), row(static_cast<int16_t>(params.viewKey.id - ReadoutFirstViewId))
{
    // Kind() works here because row is already set in the member-initializer list.
    customisable = Kind().customisable;
    eventList = ReadoutEvents;
    eventCount = static_cast<int16_t>(std::size(ReadoutEvents));
}

const ReadoutKind& DigitalReadoutView::Kind() const
{
    // Clamping keeps any id in range: row 10 reads row 6 (voltage) and row -1 reads row 0 (depth).
    return ReadoutTable[std::clamp<int>(row, 0, ReadoutRowCount - 1)];
}

const TextGroup& DigitalReadoutView::UnitText(int32_t unitKind, const UnitsRecord& units)
{
    // An out-of-range kind falls back to row 0, the distance abbreviations.
    const UnitKindRow& kind = UnitKinds[unitKind >= 0 && unitKind < ReadoutUnitKindCount ? unitKind : 0];
    // Voltage has no setting, so it gets 0, which VoltageAbbreviation ignores.
    return kind.text(kind.setting >= 0 ? units.values[kind.setting] : 0);
}

void DigitalReadoutView::Load()
{
    choosable = 0;
    const ReadoutKind& kind = Kind();
    const TextString label = kind.label->String(language);
    // Fitting starts from the current title font and a box five pixels narrower than the pane and
    // 17 high. The font and text it returns are kept only when fitting reports FitTextDone.
    int font = titleFont;
    TextString fitted;
    Point fittedSize;
    if (GraphicsFitText(titleFont, label, size.x - TitleMargin, TitleHeight, font, fitted, fittedSize) ==
        FitTextDone) {
        titleFont = font;
        title = fitted;
    } else {
        // Otherwise the unfitted label is used with the title font left unchanged.
        title = label;
    }
    // The formatter is taken from the row at each Load.
    formatter = kind.format;
}

void DigitalReadoutView::OnRefresh()
{
    LoadUnitsRecord(owner, units);
    // The unit text is chosen again at every refresh, so a unit change shows at the next paint.
    unitText = UnitText(Kind().unitKind, units).String(language);
}

void DigitalReadoutView::Paint()
{
    if (!surface) return;
    Surface& s = *surface;
    PaintFrame(true);
    const int x = position.x;
    const int y = position.y;
    const int r = bottomRight.x;
    const int b = bottomRight.y;
    s.SetColour(ColourRoleBackground, ColourBox);
    // A single sunken box runs from just below the 17-pixel title to 3 px above the bottom. It
    // leaves 25 px on the right, where the unit text is drawn at r-22.
    s.DrawFramedBox(x + 3, y + 17, r - 25, b - 3, BoxStyleSunken);
    s.SetFont(UnitFont);
    s.DrawText(r - 22, b - 7, unitText, TextBaselineAlign, 0);
    s.SetFont(ValueFont);
    // The call goes through a member-function pointer with a field of 4 digits. A null formatter
    // draws no value.
    if (formatter != nullptr) s.DrawText(x + 7, b - 7, (this->*formatter)(ValueDigits), TextBaselineAlign, 0);
    s.SetColour(ColourRoleBackground, ColourBackground);
}

TextString DigitalReadoutView::FormatDepth(int digits) const
{
    // The factor comes from the view's own units record, read outside any lock.
    const float factor = UnitsDepthFactor(units.values[UnitsDepth]);
    return ShownReading([](const SensorMonitor& m) { return m.depthAValid != 0; },
                        [&](const SensorMonitor& m) {
                            return TextString::FromNumberFitted(m.depthA * factor, static_cast<int16_t>(digits), 1);
                        });
}

TextString DigitalReadoutView::FormatSpeed(int digits) const
{
    const double factor = UnitsSpeedFactor(units.values[UnitsSpeedDistance]);
    // Speed and distance both depend on the moving flag. With moving 0 and blink off, both blank,
    // even when the stored value is nonzero.
    return ShownReading([](const SensorMonitor& m) { return m.moving != 0; },
                        [&](const SensorMonitor& m) {
                            return TextString::FromNumberFitted(m.speed * factor, static_cast<int16_t>(digits), 1);
                        });
}

TextString DigitalReadoutView::FormatDistance(int digits) const
{
    const double factor = UnitsSpeedFactor(units.values[UnitsSpeedDistance]);
    return ShownReading([](const SensorMonitor& m) { return m.moving != 0; },
                        [&](const SensorMonitor& m) {
                            // Distance is formatted with two decimals, speed with one.
                            return TextString::FromNumberFitted(m.distance * factor, static_cast<int16_t>(digits), 2);
                        });
}

TextString DigitalReadoutView::FormatTemperature(int index) const
{
    // Only setting 1 keeps Celsius; 0 or any other value converts to Fahrenheit.
    const bool fahrenheit = units.values[UnitsTemperature] != 1;
    // index is captured by value; each temperature slot has its own valid flag.
    return ShownReading([index](const SensorMonitor& m) { return m.temperatures[index].valid != 0; },
                        [&](const SensorMonitor& m) {
                            const double celsius = m.temperatures[index].temperature;
                            const double shown = fahrenheit ? CelsiusToFahrenheit(celsius) : celsius;
                            // digits is not used: FromDouble formats the value with one decimal,
                            // so 21.5 becomes "21.5", and the degree cell is appended after it.
                            TextString text = TextString::FromDouble(shown, 1);
                            text.AppendCell(MakeCell(DegreeSign));
                            return text;
                        });
}

// Each wrapper ignores digits and picks a temperature slot, so all three fit the ReadoutFormatter
// signature.
TextString DigitalReadoutView::FormatTemperature1(int) const { return FormatTemperature(0); }

TextString DigitalReadoutView::FormatTemperature2(int) const { return FormatTemperature(1); }

TextString DigitalReadoutView::FormatTemperature3(int) const { return FormatTemperature(2); }

TextString DigitalReadoutView::FormatVoltage(int digits) const
{
    // The voltage has no flag and no blink; it is read under the EventGenerator's mutex, which is
    // released before formatting.
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    int32_t hundredths = 0;
    {
        MutexGuard guard(generator.mutex);
        hundredths = generator.supplyVoltage;
    }
    // supplyVoltage is held in hundredths of a volt: 1250 becomes 12.5 V, which is fitted into the
    // digit field with one decimal.
    return TextString::FromNumberFitted(hundredths * 0.01, static_cast<int16_t>(digits), 1);
}
