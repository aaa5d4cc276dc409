// The fields of the forms, each a FieldEditor with a format of its own: PlainField takes its
// format from its owner, NumberField edits a signed or unsigned integer or decimal within a
// range, TimeField a time in one of the three formats of TimeFormatTable, and TextField a word of
// letters in title case.
//
// Values given to the setters are bounded to the field's range, because screens pass values read
// from stored records: an integer beyond the range shows the nearest limit, a float above the
// range the largest value the field shows, a float that is not a number the minimum, and a format
// index outside the table the 24-hour format. Limits: a NumberField keeps at most
// NumberFieldMaxDecimals decimals. Every operation runs on the task that holds the screen Mutex
// and may ask the graphics server for sizes (may switch tasks; not on an interrupt path).
#pragma once

#include <cstdint>

#include "runtime/FontPage.h"
#include "runtime/TextString.h"
#include "ui/FieldEditor.h"

constexpr int NumberFieldMaxDecimals = 6;

// value with decimals fraction digits, padded on the left with fill to digits digits (the point
// does not count); a longer text is kept whole.
TextString FormatFloat(float value, int16_t digits, int16_t decimals, Cell fill);

class PlainField : public FieldEditor {
public:
    PlainField(Point position, Point size, const SurfaceRef& surface);
};

class NumberField : public FieldEditor {
public:
    // The range 0 to 9999 without decimals, unsigned.
    NumberField(Point position, Point size, const SurfaceRef& surface);

    // The format: a sign cell when signed, as many digit cells as max has digits, then a point
    // and decimals cells. min and max bound the magnitude of a signed field.
    void SetRange(int32_t min, int32_t max, int16_t decimals, bool isSigned);
    void SetValue(int32_t value);
    int32_t GetValue() const;
    // For fields with decimals.
    void SetFloatValue(float value);
    double GetFloatValue() const;

    uint8_t isSigned = 0;
    int16_t decimals = 0;
    int16_t integerDigits = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    FieldSegment format[4] = {};
};

struct TimeFormat {
    const FieldSegment* segments;
    int16_t count;
};

constexpr int TimeFormat24Hours = 0;
constexpr int TimeFormat12Hours = 1;
constexpr int TimeFormatDuration = 2;
constexpr int TimeFormatCount = 3;

extern const TimeFormat TimeFormatTable[TimeFormatCount];

class TimeField : public FieldEditor {
public:
    // The 24-hour format.
    TimeField(Point position, Point size, const SurfaceRef& surface);

    void SetFormatIndex(int32_t index);

    int32_t formatIndex = TimeFormat24Hours;
};

class TextField : public FieldEditor {
public:
    // One to ten letters in font 11, no fill on arrival.
    TextField(Point position, Point size, const SurfaceRef& surface);

    void SetLength(int16_t minimum, int16_t maximum);

    FieldSegment format[1] = {};
};
