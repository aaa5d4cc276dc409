// VerticalSlider: a value between a minimum and a maximum on a vertical bar beside a wedge of
// coloured tick marks, with steps that grow while UP or DOWN is held.
//
// The knob travels from the track's bottom (the minimum) up its length. Each press of a held
// key moves one step for the first four presses, then one more each press up to five steps; the
// release starts again at one step. A move that would pass a limit stops at it, and a press at
// the limit is refused. A step below 1 counts as 1; with equal (or crossed) limits the knob sits
// at the bottom of the track. The value is stored as given, not clamped; the knob stops at the
// track's ends. The knob is centred on the track's end rows, so at the minimum it hangs 3 or 4
// pixels below the control: a form leaves that room under it. The wedge's marks widen upwards
// in three colour zones; drawing leaves the foreground role at the last zone's colour. Drawing
// and the keys run on the task that holds the screen Mutex; drawing asks the graphics server
// for the zone colours (may switch tasks; not on an interrupt path).
#pragma once

#include <cstdint>

#include "ui/Control.h"

class VerticalSlider : public FocusableControl {
public:
    // Range 0..10, step 1, value 5, with the track and the knob computed.
    VerticalSlider(Point position, Point size, const SurfaceRef& surface);

    void Draw(bool active) override;
    bool OnDownKey(bool pressed) override;
    bool OnUpKey(bool pressed) override;
    // Saves the value for CancelEdit.
    bool Edit(bool begin) override;
    void CancelEdit() override;

    // Each stores, then recomputes the track and the knob; SetStep also restarts both key steps.
    void SetRange(int min, int max);
    void SetStep(int newStep);
    // Not clamped to the limits.
    void SetValue(int v);
    int GetValue() const { return value; }

    void ComputeTrack();
    void UpdateKnob();

    int16_t minimum = 0;
    int16_t maximum = 10;
    int16_t value = 5;
    int16_t savedValue = 0;
    int16_t step = 1;
    int16_t knobY = 0;
    int16_t trackBottom = 0;
    int16_t trackLength = 0;
    int16_t barX;
    int16_t knobX;
    int16_t lowerZone;
    int16_t upperZone;
    int16_t upStep = 1;
    int16_t upRepeat = 0;
    int16_t downStep = 1;
    int16_t downRepeat = 0;
};
