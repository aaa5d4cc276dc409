// DigitalReadoutView: one sensor value in large digits with its unit, built for the view ids 2000
// to 2006 (2005 has its row but the pane factory builds none): depth, water speed, water
// distance, the three temperatures and the supply voltage.
//
// ReadoutTable gives each id its label (the title, fitted to the pane with GraphicsFitText, which
// may lower the title font or wrap it), its unit kind and its formatter. A unit kind names the
// setting of the units record that selects the unit and the unit's abbreviations; the unit text
// is chosen again at every refresh, so a change of units shows at once. The view keeps no sensor
// value: every paint reads it fresh. A value without its valid flag (the moving flag for speed and
// distance) shows only while the blink state is on, so it blinks; the voltage has no flag.
// Temperatures carry the degree sign (cell 0xB0), which the readout font does not draw.
//
// Concurrency: the events, the refresh and the paint run with the screen Mutex held (Screen takes
// it), on the GroupManager's or the EventGenerator's task: task only, may switch tasks, never on
// an interrupt path. A formatter takes the EventGenerator's mutex for the blink state and lets it
// go, then holds the sensor monitor's mutex while it reads and formats its value; the voltage is
// read under the EventGenerator's mutex alone. The two are never held together.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "runtime/UnitsRecord.h"
#include "ui/Screen.h"

class DigitalReadoutView;

constexpr int32_t ReadoutFirstViewId = 2000;
constexpr int ReadoutRowCount = 7;

// What selects a readout's unit text.
enum ReadoutUnitKind : int32_t {
    ReadoutUnitDistance = 0,       // "mi", "nm", "km" by the speed and distance setting
    ReadoutUnitShortDistance = 1,  // "ft", "ft", "m" by the same setting
    ReadoutUnitSpeed = 2,          // "mph", "kn", "kph"
    ReadoutUnitTemperature = 3,    // "F", "C" by the temperature setting
    ReadoutUnitVoltage = 4,        // "V" always
    ReadoutUnitDepth = 5,          // "ft", "fa", "m" by the depth setting
    ReadoutUnitKindCount = 6
};

// The value text of a readout for a field of digits places.
using ReadoutFormatter = TextString (DigitalReadoutView::*)(int digits) const;

// What the readout of one view id shows: whether it is customisable, its unit, its label and
// the formatter of its value.
struct ReadoutKind {
    uint8_t customisable;
    int32_t unitKind;
    const TextGroup* label;
    ReadoutFormatter format;
};

// Indexed by view id - 2000.
extern const ReadoutKind ReadoutTable[ReadoutRowCount];

class DigitalReadoutView : public Screen {
public:
    explicit DigitalReadoutView(const ScreenCreateParams& params);

    // The abbreviations of unitKind for the units record's setting (those of kind 0 for an unknown
    // kind).
    static const TextGroup& UnitText(int32_t unitKind, const UnitsRecord& units);

    // Each returns the value text, empty while the value is invalid and the blink state off.
    // Depth: channel 0 with the keel offset in the depth unit, one decimal.
    TextString FormatDepth(int digits) const;
    // Water speed in the speed unit, one decimal; shown while moving.
    TextString FormatSpeed(int digits) const;
    // Travelled distance in the distance unit, two decimals; shown while moving.
    TextString FormatDistance(int digits) const;
    // The temperature with one decimal and the degree sign, in Fahrenheit under setting 0.
    TextString FormatTemperature1(int digits) const;
    TextString FormatTemperature2(int digits) const;
    TextString FormatTemperature3(int digits) const;
    // The EventGenerator's supply voltage in volts, one decimal; always shown.
    TextString FormatVoltage(int digits) const;

    int16_t row = 0;
    TextString unitText;
    ReadoutFormatter formatter = nullptr;
    UnitsRecord units;

protected:
    void OnRefresh() override;
    void Load() override;
    void Paint() override;

private:
    const ReadoutKind& Kind() const;
    TextString FormatTemperature(int index) const;
};
