// The number, time and text fields: their formats and the value setters of the number field.
//
// A number field's text is its sign (when signed), the magnitude's digits padded with '0' to the
// digits segment, and with decimals a point and the fraction; SetText pads a text without the
// fraction with the sets' first characters ('.' and zeros). A float is clamped to the largest
// text the field shows (max and all nines in the decimals) before it is rounded, so rounding can
// never carry it into a digit the format does not have.
#include "ui/Fields.h"

#include <algorithm>
#include <cmath>

#include "graphics/Font.h"
#include "runtime/TextFormat.h"
#include "ui/CharacterSets.h"

namespace {

constexpr Cell ZeroFill = CharCell('0');
// The fill of the integer digits: cell 0, which no font has a glyph for, so a leading zero takes no room.
constexpr Cell DigitBlank = MakeCell(0);

constexpr FieldSegment Hours24[] = {
    {CharacterSetDigits, 2, 0, 23, ZeroFill}, {FieldLiteralSet, 1, 0, 0, CharCell(':')},
    {CharacterSetDigits, 2, 0, 59, ZeroFill}, {FieldLiteralSet, 1, 0, 0, CharCell(':')},
    {CharacterSetDigits, 2, 0, 59, ZeroFill},
};
constexpr FieldSegment Hours12[] = {
    {CharacterSetDigits, 2, 0, 12, ZeroFill}, {FieldLiteralSet, 1, 0, 0, CharCell(':')},
    {CharacterSetDigits, 2, 0, 59, ZeroFill}, {FieldLiteralSet, 1, 0, 0, CharCell(':')},
    {CharacterSetDigits, 2, 0, 59, ZeroFill}, {FieldLiteralSet, 1, 0, 0, CharCell(' ')},
    {CharacterSetAmPm, 1, 0, 0, CharCell('A')},   {FieldLiteralSet, 1, 0, 0, CharCell('M')},
};
constexpr FieldSegment Duration[] = {
    {CharacterSetDigits, 2, 0, 99, ZeroFill}, {FieldLiteralSet, 1, 0, 0, CharCell(':')},
    {CharacterSetDigits, 2, 0, 59, ZeroFill}, {FieldLiteralSet, 1, 0, 0, CharCell(':')},
    {CharacterSetDigits, 2, 0, 59, ZeroFill},
};

int DecimalWidth(int32_t value)
{
    Cell scratch[IntTextCells];
    return FormatIntCells(scratch, value, false);
}

}  // namespace

const TimeFormat TimeFormatTable[TimeFormatCount] = {
    {Hours24, static_cast<int16_t>(std::size(Hours24))},
    {Hours12, static_cast<int16_t>(std::size(Hours12))},
    {Duration, static_cast<int16_t>(std::size(Duration))},
};

TextString FormatFloat(float value, int16_t digits, int16_t decimals, Cell fill)
{
    TextString text = TextString::FromFloat(value, decimals);
    const int width = decimals > 0 ? digits + 1 : digits;
    if (text.Length() < width) text.InsertCells(static_cast<int16_t>(width - text.Length()), fill, 0);
    return text;
}

PlainField::PlainField(Point position, Point size, const SurfaceRef& surface) : FieldEditor(position, size, surface)
{
}

NumberField::NumberField(Point position, Point size, const SurfaceRef& surface)
    : FieldEditor(position, size, surface)
{
    SetRange(0, 9999, 0, false);
}

void NumberField::SetRange(int32_t min, int32_t max, int16_t decimalCount, bool signedValue)
{
    isSigned = signedValue ? 1 : 0;
    decimals = std::clamp<int16_t>(decimalCount, 0, NumberFieldMaxDecimals);
    minimum = min;
    maximum = max;
    integerDigits = static_cast<int16_t>(DecimalWidth(max));
    int count = 0;
    if (isSigned != 0) format[count++] = {CharacterSetSign, 1, min, max, CharCell('+')};
    format[count++] = {CharacterSetDigits, integerDigits, min, max, DigitBlank};
    if (decimals > 0) {
        int32_t largest = 1;
        for (int d = 0; d < decimals; ++d) largest *= 10;
        format[count++] = {FieldLiteralSet, 1, 0, 0, CharCell('.')};
        format[count++] = {CharacterSetDigits, decimals, 0, largest - 1, ZeroFill};
    }
    SetFormat(format, count);
}

void NumberField::SetValue(int32_t value)
{
    TextString text;
    int64_t magnitude = value;
    if (isSigned != 0) {
        text.AppendChar(value < 0 ? '-' : '+');
        magnitude = value < 0 ? -magnitude : magnitude;
    }
    magnitude = std::max<int64_t>(std::min<int64_t>(magnitude, maximum), minimum);
    text.AppendIntPadded(static_cast<int32_t>(magnitude), integerDigits, '0');
    SetText(text);
}

int32_t NumberField::GetValue() const { return GetText().ToInt(); }

void NumberField::SetFloatValue(float value)
{
    float f = value;
    TextString text;
    if (std::isnan(f)) f = static_cast<float>(minimum);
    if (isSigned != 0) {
        text.AppendChar(f >= 0 ? '+' : '-');
        f = std::fabs(f);
    }
    float largest = static_cast<float>(maximum);
    float nines = 0.9f;
    for (int d = 0; d < decimals; ++d) {
        largest += nines;
        nines /= 10;
    }
    if (f > largest) f = largest;
    if (f < static_cast<float>(minimum)) f = static_cast<float>(minimum);
    text.Append(FormatFloat(f, static_cast<int16_t>(integerDigits + decimals), decimals, ZeroFill));
    SetText(text);
}

double NumberField::GetFloatValue() const { return GetText().ToDouble(); }

TimeField::TimeField(Point position, Point size, const SurfaceRef& surface) : FieldEditor(position, size, surface)
{
    SetFormatIndex(TimeFormat24Hours);
}

void TimeField::SetFormatIndex(int32_t index)
{
    formatIndex = index >= 0 && index < TimeFormatCount ? index : TimeFormat24Hours;
    SetFormat(TimeFormatTable[formatIndex].segments, TimeFormatTable[formatIndex].count);
}

TextField::TextField(Point position, Point size, const SurfaceRef& surface) : FieldEditor(position, size, surface)
{
    editFont = FontControlDefault;
    fillOnArrival = 0;
    format[0] = {CharacterSetLetters, 1, 1, 10, CharCell(' ')};
    SetFormat(format, 1);
}

void TextField::SetLength(int16_t minimum, int16_t maximum)
{
    format[0].width = minimum;
    format[0].min = minimum;
    format[0].max = maximum;
    SetFormat(format, 1);
}
