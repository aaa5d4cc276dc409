// OverlayDataPainter and the field painters: the column of sensor values that a chart or flasher
// view draws over its picture, one line per item of its OverlayDataList.
//
// A line is the value in the item's font (small 19, medium 21, large 23), then the unit and the
// field's short label in font 10, 4 pixels apart, on one baseline; it takes the font's ascent + 6
// pixels, and the painter's y moves down by that (or up, for a painter stacking upward from the
// bottom). A right-aligned line ends 4 pixels left of the painter's x. A sensor value that is not
// valid draws an empty line in every phase of the EventGenerator's blink that is off, so it
// blinks while the lines below it keep their places; the travelled distance and the supply
// voltage have no valid flag and never blink. An item whose field or size the tables do not have
// (outside input from the settings file) is skipped. Fonts 19, 21 and 23 draw digits only: the
// degree sign after a temperature takes no room there.
//
// Concurrency: the painters run inside a view's Paint, on the GroupManager's task with the screen
// Mutex held; each reading takes the sensor monitor's or the EventGenerator's mutex for that one
// copy only, measuring reads the fonts without a lock, and drawing asks the graphics server (may
// switch tasks; never on an interrupt path). Setup reads two records through DataStorage, on the same task.
#pragma once

#include <cstdint>

#include "graphics/Surface.h"
#include "kernel/MailboxAddress.h"
#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "runtime/UnitsRecord.h"
#include "sonar/OverlayDataList.h"

// The kinds of value, each with its units setting, unit texts and number format.
enum OverlayValueKind : int {
    OverlayValueDepth,
    OverlayValueSpeed,
    OverlayValueDistance,
    OverlayValueTemperature,
    OverlayValueVoltage,
};

// The value fonts by size, and the font of units and labels.
constexpr int OverlayValueFonts[OverlaySizeCount] = {19, 21, 23};
constexpr int OverlayLabelFont = 10;
// The room between the parts of a line, and below its baseline.
constexpr int OverlayPartGap = 4;
constexpr int OverlayLineGap = 6;
// A painter whose y has reached this is below the display: the list stops there.
constexpr int OverlayDisplayBottom = 320;

// The draw state a view keeps for its list.
struct OverlayDataPainter {
    int32_t currentField = OverlayFieldDepth;
    SurfaceRef surface;
    MailboxAddress owner;
    UnitsRecord units;
    // Record 18, read for the views that use it.
    int16_t shortPair[2] = {1, 0};
    int32_t language = 0;
    int32_t currentSize = OverlaySizeSmall;
    // Depth draws channel 1's depth.
    uint8_t secondDepth = 0;
    // The running line position.
    int16_t x = 0;
    int16_t y = 0;
    uint8_t rightAligned = 0;
    // Lines stacked from the bottom up.
    uint8_t upward = 0;
    // The EventGenerator's blink state when the list is drawn.
    uint8_t blink = 0;

    // Keeps the address, the language and the Surface, reads record 18 and the units, and clears
    // the second-depth flag. DataStorage calls: task only; may switch tasks.
    void Setup(const MailboxAddress& address, int32_t languageNumber, const SurfaceRef& target);
};

using OverlayFieldPaint = void (*)(OverlayDataPainter& painter);

// A row of the field table: its painter, its name on the screen and the label after its unit
// (null for none).
struct OverlayDataField {
    OverlayFieldPaint paint;
    const TextGroup* longLabel;
    const TextGroup* shortLabel;
};

// By field number.
extern const OverlayDataField OverlayDataFieldTable[OverlayFieldCount];

// Draws the items in order from the painter's position, each with its field and size; stops
// after the first item that leaves y at 320 or more.
void DrawOverlayDataList(const OverlayDataList& list, OverlayDataPainter& painter);
// The painter of the painter's current field at its position; nothing for a field or size the
// tables do not have.
void DrawOverlayField(OverlayDataPainter& painter);
// Fields 0 to 3: depth (channel 1's with the second-depth flag), water speed, the two
// temperatures.
void DrawOverlaySensorField(OverlayDataPainter& painter);
// Field 4: the travelled distance.
void DrawOverlayDistanceField(OverlayDataPainter& painter);
// Field 5: the supply voltage.
void DrawOverlayVoltageField(OverlayDataPainter& painter);
// The value (feet, knots, nautical miles, degrees Celsius or volts) as text in the units, and its
// unit text in language.
void FormatOverlayDataValue(double value, OverlayValueKind kind, const UnitsRecord& units, int32_t language,
                            TextString& valueText, TextString& unitText);
// One line at the painter's position in font; with an empty value only the position moves.
void DrawOverlayDataLine(OverlayDataPainter& painter, int font, const TextString& value, const TextString& unit,
                         const TextString& label);
