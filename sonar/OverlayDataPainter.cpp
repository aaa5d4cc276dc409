/*
 * Draws a view's column of sensor values, one line per item of an OverlayDataList.
 * DrawOverlayDataList copies the blink phase, then sends each drawable item through
 * DrawOverlayField to its row of OverlayDataFieldTable. Each field painter copies its reading
 * under the matching mutex, formats it with FormatOverlayDataValue and hands it to
 * DrawOverlayDataLine. DrawOverlayDataLine draws the value, unit and label and moves the painter's
 * y. The painter's currentField and currentSize are the shared state and must be set before a
 * field painter is called.
 */
#include "sonar/OverlayDataPainter.h"

#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "runtime/Temperature.h"
#include "runtime/TextMarkup.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/DepthUnitTexts.h"

namespace {

// Two-tone text on its baseline; stacked upward, with its bottom edge at y.
constexpr int LineTextFlags = TextTwoTone | TextBaselineAlign;           // 0x500
constexpr int UpwardLineTextFlags = TextTwoTone | TextBottomEdge;        // 0x480

// Converts the supply voltage counts into volts: 1380 counts display as 13.8.
constexpr double VoltsPerCount = 0.01;
// Appended as a single cell after the temperature digits, in place of a unit text.
constexpr uint8_t DegreeSign = 0xB0;

// Field names on the screen, and the labels drawn after the unit.
const TextGroup DepthLabel = {{Markup<"Depth">, Markup<"Profondeur">, Markup<"Tiefe">, Markup<"Profundidad">,
                               Markup<"Profondità">, Markup<"Dybde">, Markup<"Djup">, Markup<"Глубина">,
                               Markup<"Hloubka">, Markup<"Diepte">, Markup<"Syvyys">}};
// Each TextGroup holds one text per language number, picked by String(language).
const TextGroup WaterSpeedLabel = {{Markup<"Water Speed">, Markup<"Vitesse sur l'eau">, Markup<"Fahrt durchs Wasser">,
                                    Markup<"Velocidad en el agua">, Markup<"Velocità in acqua">,
                                    Markup<"Fart gennem vandet">, Markup<"Fart genom vattnet">,
                                    Markup<"Скорость по воде">, Markup<"Rychlost vuci vode">,
                                    Markup<"Snelheid door water">, Markup<"Nopeus vedessä">}};
// The short groups are the labels drawn after the unit, reached through a field's shortLabel.
const TextGroup WaterSpeedShort = {{Markup<"W SPD">, Markup<"V EAU">, Markup<"FdW">, Markup<"V AGUA">,
                                    Markup<"V ACQ">, Markup<"FGV">, Markup<"FGV">, Markup<"СК В">, Markup<"RYCH">,
                                    Markup<"SNH">, Markup<"NOP">}};
const TextGroup WaterTemperatureLabel = {{Markup<"Water Temperature">, Markup<"Température de l'eau">,
                                          Markup<"Wassertemperatur">, Markup<"Temperatura del agua">,
                                          Markup<"Temperatura dell'acqua">, Markup<"Vandtemperatur">,
                                          Markup<"Vattentemperatur">, Markup<"Температура воды">,
                                          Markup<"Teplota vody">, Markup<"Watertemperatuur">,
                                          Markup<"Veden lämpötila">}};
const TextGroup Temperature2Label = {{Markup<"Temperature 2">, Markup<"Température 2">, Markup<"Temperatur 2">,
                                      Markup<"Temperatura 2">, Markup<"Temperatura 2">, Markup<"Temperatur 2">,
                                      Markup<"Temperatur 2">, Markup<"Температура 2">, Markup<"Teplota 2">,
                                      Markup<"Temperatuur 2">, Markup<"Lämpötila 2">}};
const TextGroup Temperature2Short = {{Markup<"T2">, Markup<"T2">, Markup<"T2">, Markup<"T2">, Markup<"T2">,
                                      Markup<"T2">, Markup<"T2">, Markup<"Т2">, Markup<"T2">, Markup<"T2">,
                                      Markup<"L2">}};
const TextGroup WaterDistanceLabel = {{Markup<"Water Distance">, Markup<"Distance sur l'eau">,
                                       Markup<"Distanz durchs Wasser">, Markup<"Distancia en el agua">,
                                       Markup<"Distanza in acqua">, Markup<"Distance gennem vandet">,
                                       Markup<"Distans genom vattnet">, Markup<"Путь по воде">,
                                       Markup<"Vzdálenost vuci vode">, Markup<"Afstand door water">,
                                       Markup<"Matka vedessä">}};
const TextGroup WaterDistanceShort = {{Markup<"W DST">, Markup<"D EAU">, Markup<"DdW">, Markup<"D AGUA">,
                                       Markup<"D ACQ">, Markup<"DGV">, Markup<"DGV">, Markup<"ПУТЬ">, Markup<"VZD">,
                                       Markup<"AFS">, Markup<"MATKA">}};
const TextGroup VoltageLabel = {{Markup<"Voltage">, Markup<"Tension">, Markup<"Spannung">, Markup<"Voltaje">,
                                 Markup<"Tensione">, Markup<"Spænding">, Markup<"Spänning">, Markup<"Напряжение">,
                                 Markup<"Napetí">, Markup<"Spanning">, Markup<"Jännite">}};

// A sensor painter's reading: the value, whether it is valid and its kind.
struct SensorReading {
    // Raw value as the monitor holds it, before any units conversion.
    double value = 0.0;
    // 0 or 1; a 0 makes the line blank during the blink's off phase.
    uint8_t valid = 0;
    // Picks the unit setting and number format used by FormatOverlayDataValue.
    OverlayValueKind kind = OverlayValueDepth;
};

// Row 4 is channel 1's depth, which replaces row 0 under the second-depth flag.
constexpr int SecondDepthRow = 4;

// Copies one reading under the sensor monitor's mutex, which is released before formatting or
// drawing. Rows 0 and 4, and any row not listed, read a depth channel; only DrawOverlaySensorField
// calls this, with rows 0 to 4.
SensorReading ReadSensorRow(int row)
{
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    MutexGuard guard(monitor.mutex);
    switch (row) {
    // The speed's valid flag is the monitor's moving flag.
    case OverlayFieldWaterSpeed: return {monitor.speed, monitor.moving, OverlayValueSpeed};
    case OverlayFieldWaterTemperature:
    case OverlayFieldTemperature2: {
        // Temperature rows index the temperature array from 0; the second temperature row reads
        // element 1.
        const SensorTemperature& t = monitor.temperatures[row - OverlayFieldWaterTemperature];
        // Any nonzero valid flag becomes 1.
        return {t.temperature, static_cast<uint8_t>(t.valid != 0 ? 1 : 0), OverlayValueTemperature};
    }
    case SecondDepthRow: return {monitor.depthB, monitor.depthBValid, OverlayValueDepth};
    // Covers field 0 and every row not matched above.
    default: return {monitor.depthA, monitor.depthAValid, OverlayValueDepth};
    }
}

// A null group gives an empty text, so DrawOverlayDataLine draws no label.
TextString LabelOf(const TextGroup* label, int32_t language)
{
    return label != nullptr ? label->String(language) : TextString();
}

// The font data is read-only for the whole program, so measuring takes no lock.
int Ascent(int font)
{
    // An unknown font number gives an ascent of 0, so the line then advances by the line gap
    // alone.
    const Font* f = FontByNumber(font);
    return f != nullptr ? f->ascent : 0;
}

int Width(int font, const TextString& text)
{
    const Font* f = FontByNumber(font);
    // Empty text or an unknown font measures 0 wide, which keeps the right-aligned sums correct
    // when a part is missing.
    if (text.Length() == 0 || f == nullptr) return 0;
    return MeasureText(*f, text).x;
}

// The value of painter's field as a line in the size's font.
void DrawValueLine(OverlayDataPainter& painter, double value, OverlayValueKind kind, const TextGroup* label)
{
    TextString valueText;
    TextString unitText;
    FormatOverlayDataValue(value, kind, painter.units, painter.language, valueText, unitText);
    DrawOverlayDataLine(painter, OverlayValueFonts[painter.currentSize], valueText, unitText,
                        LabelOf(label, painter.language));
}

bool Drawable(const OverlayDataPainter& painter)
{
    // Checks the current field and size as if they were a list item, so the table lookups that
    // follow stay in range.
    return OverlayDataItem{painter.currentField, painter.currentSize}.Drawable();
}

}  // namespace

// Indexed by field number. The distance and voltage painters do not read their own rows'
// shortLabel: distance names WaterDistanceShort directly and voltage passes no label.
const OverlayDataField OverlayDataFieldTable[OverlayFieldCount] = {
    {DrawOverlaySensorField, &DepthLabel, nullptr},
    {DrawOverlaySensorField, &WaterSpeedLabel, &WaterSpeedShort},
    {DrawOverlaySensorField, &WaterTemperatureLabel, nullptr},
    {DrawOverlaySensorField, &Temperature2Label, &Temperature2Short},
    {DrawOverlayDistanceField, &WaterDistanceLabel, &WaterDistanceShort},
    {DrawOverlayVoltageField, &VoltageLabel, nullptr},
};

void OverlayDataPainter::Setup(const MailboxAddress& address, int32_t languageNumber, const SurfaceRef& target)
{
    // owner is stored first because both loads below read through it.
    owner = address;
    language = languageNumber;
    surface = target;
    // The pair starts at {0, 0}, not the member's default {1, 0}, and is narrowed to 16 bits after
    // the load.
    int32_t pair[2] = {0, 0};
    LoadOverlayShortPair(owner, pair);
    shortPair[0] = static_cast<int16_t>(pair[0]);
    shortPair[1] = static_cast<int16_t>(pair[1]);
    LoadUnitsRecord(owner, units);
    // Every Setup starts on the first depth channel; a view sets secondDepth afterwards if it
    // wants channel 1.
    secondDepth = 0;
}

void DrawOverlayDataList(const OverlayDataList& list, OverlayDataPainter& painter)
{
    {
        // Copied once in its own scope, so every line of this pass uses the same blink phase and
        // the generator's mutex is not held while drawing.
        EventGeneratorServer& generator = EventGeneratorServer::Instance();
        MutexGuard guard(generator.mutex);
        painter.blink = generator.blinkState;
    }
    for (int i = 0; i < list.Count(); ++i) {
        const OverlayDataItem& item = list.At(i);
        if (!item.Drawable()) continue;
        painter.currentField = item.field;
        painter.currentSize = item.size;
        DrawOverlayField(painter);
        // The check runs after drawing, so the item that takes y to 320 is still drawn. A painter
        // stacking upward lowers y, so this ends its list only if y is still 320 or more after a
        // line.
        if (painter.y >= OverlayDisplayBottom) return;
    }
}

void DrawOverlayField(OverlayDataPainter& painter)
{
    // Checked here as well because callers can reach DrawOverlayField without going through a
    // list.
    if (!Drawable(painter)) return;
    OverlayDataFieldTable[painter.currentField].paint(painter);
}

void DrawOverlaySensorField(OverlayDataPainter& painter)
{
    if (!Drawable(painter)) return;
    // The flag only redirects field 0; every other field reads its own row.
    const bool secondDepth = painter.currentField == OverlayFieldDepth && painter.secondDepth;
    const SensorReading reading = ReadSensorRow(secondDepth ? SecondDepthRow : painter.currentField);
    // An invalid reading still draws while blink is on. In the off phase an empty line keeps the
    // spacing, so the lines below do not move.
    if (!reading.valid && !painter.blink) {
        DrawOverlayDataLine(painter, OverlayValueFonts[painter.currentSize], TextString(), TextString(), TextString());
        return;
    }
    // Depth and water temperature have no short label, so they draw value and unit only.
    DrawValueLine(painter, reading.value, reading.kind, OverlayDataFieldTable[painter.currentField].shortLabel);
}

void DrawOverlayDistanceField(OverlayDataPainter& painter)
{
    if (!Drawable(painter)) return;
    double distance = 0.0;
    {
        SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
        MutexGuard guard(monitor.mutex);
        // The distance is copied under the monitor's mutex and carries no valid flag, so it never
        // blinks.
        distance = monitor.distance;
    }
    DrawValueLine(painter, distance, OverlayValueDistance, &WaterDistanceShort);
}

void DrawOverlayVoltageField(OverlayDataPainter& painter)
{
    if (!Drawable(painter)) return;
    int32_t voltage = 0;
    {
        EventGeneratorServer& generator = EventGeneratorServer::Instance();
        MutexGuard guard(generator.mutex);
        voltage = generator.supplyVoltage;
    }
    // Drawn with no label, whatever the table row holds.
    DrawValueLine(painter, voltage * VoltsPerCount, OverlayValueVoltage, nullptr);
}

void FormatOverlayDataValue(double value, OverlayValueKind kind, const UnitsRecord& units, int32_t language,
                            TextString& valueText, TextString& unitText)
{
    // Speed and distance share one setting and one factor per nautical mile; depth has its own
    // setting.
    const int32_t speedUnit = units.values[UnitsSpeedDistance];
    const double perNauticalMile = UnitsSpeedFactor(speedUnit);
    switch (kind) {
    case OverlayValueDepth: {
        const int32_t depthUnit = units.values[UnitsDepth];
        // In double: the single-precision UnitsDepthFactor would move where the value rounds.
        const double perFoot = UnitsDepthFactorDouble(depthUnit);
        unitText = DepthUnitAbbreviation(depthUnit).String(language);
        // Depth is passed 4 and 1 here, speed 3 and 1, and distance 4 and 2.
        valueText = TextString::FromNumberFitted(value * perFoot, 4, 1);
        break;
    }
    case OverlayValueSpeed:
        unitText = SpeedUnitAbbreviation(speedUnit).String(language);
        valueText = TextString::FromNumberFitted(value * perNauticalMile, 3, 1);
        break;
    case OverlayValueDistance:
        unitText = DistanceUnitAbbreviation(speedUnit).String(language);
        valueText = TextString::FromNumberFitted(value * perNauticalMile, 4, 2);
        break;
    case OverlayValueTemperature:
        // With no unit text, the unit's measured width is 0 and the label (none for water
        // temperature) would follow after two gaps.
        unitText.Clear();
        valueText =
            TextString::FromDouble(units.values[UnitsTemperature] == 0 ? CelsiusToFahrenheit(value) : value, 1);
        valueText.AppendCell(MakeCell(DegreeSign));
        break;
    case OverlayValueVoltage:
        unitText = VoltageUnitAbbreviation().String(language);
        valueText = TextString::FromDouble(value, 1);
        break;
    }
}

void DrawOverlayDataLine(OverlayDataPainter& painter, int font, const TextString& value, const TextString& unit,
                         const TextString& label)
{
    // A line takes ascent + 6 in either direction. Going down with ascent 20 from y 100, the
    // baseline is 120 and the next y is 126. Going up from 200, the bottom edge is 194 and the
    // next y is 174.
    const int ascent = Ascent(font);
    painter.y = static_cast<int16_t>(painter.upward ? painter.y - OverlayLineGap : painter.y + ascent);
    // With no value or no surface nothing is drawn, but y still moves by the full line.
    if (value.Length() > 0 && painter.surface) {
        Surface& s = *painter.surface;
        const int flags = painter.upward ? UpwardLineTextFlags : LineTextFlags;
        const int valueWidth = Width(font, value);
        // The unit's width places the label; the label's is needed only to end a line at x.
        const int unitWidth = label.Length() > 0 || painter.rightAligned ? Width(OverlayLabelFont, unit) : 0;
        int left = painter.x;
        // Three gaps make the line end one gap left of x. With x 300 and widths 40, 12 and 20:
        // left is 216, the unit starts at 260, and the label spans 276 to 296.
        if (painter.rightAligned)
            left -= valueWidth + unitWidth + Width(OverlayLabelFont, label) + 3 * OverlayPartGap;
        // The value and the two smaller parts use different fonts, so the font is set before each
        // group of draws.
        s.SetFont(font);
        s.DrawText(left, painter.y, value, flags, 0);
        s.SetFont(OverlayLabelFont);
        if (unit.Length() > 0) s.DrawText(left + valueWidth + OverlayPartGap, painter.y, unit, flags, 0);
        if (label.Length() > 0)
            s.DrawText(left + valueWidth + unitWidth + 2 * OverlayPartGap, painter.y, label, flags, 0);
    }
    // A downward painter adds the gap below the baseline; an upward one climbs past the ascent to
    // the next line's bottom edge.
    painter.y = static_cast<int16_t>(painter.upward ? painter.y - ascent : painter.y + OverlayLineGap);
}
