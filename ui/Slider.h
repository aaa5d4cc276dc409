// Slider: a value between a minimum and a maximum, set in steps along a horizontal track with
// tick marks under a centred caption.
//
// ComputeTicks divides the track into one interval per step and, while the intervals are too
// close to tell apart, joins them in pairs as long as their count is even; a track of close
// marks shows only its two ends and its middle. The knob sits pixelsPerStep pixels further for
// each step above the minimum, so a range of more steps than the track has pixels leaves the
// knob at the track start. A step below 1 counts as 1, and so does a step count below 1 (a step
// larger than the range, equal limits); with equal (or crossed) limits the knob sits at the track
// start. The value is stored as given, not clamped to the limits; the knob stops at the track's
// ends. In edit mode LEFT and RIGHT
// move one step, DOWN jumps to the maximum and UP to the minimum; a key that cannot move the
// value is refused. Drawing and the keys run on the task that holds the screen Mutex.
#pragma once

#include <cstdint>

#include "ui/Control.h"

class Slider : public FocusableControl {
public:
    // Range 0..10, step 1, value 5, with the ticks and the knob computed.
    Slider(Point position, Point size, const SurfaceRef& surface);

    void Draw(bool active) override;
    bool OnDownKey(bool pressed) override;
    bool OnUpKey(bool pressed) override;
    bool OnLeftKey(bool pressed) override;
    bool OnRightKey(bool pressed) override;
    // Saves the value for CancelEdit.
    bool Edit(bool begin) override;
    void CancelEdit() override;

    // Each stores, then recomputes the ticks and the knob.
    void SetRange(int min, int max);
    void SetStep(int newStep);
    // Not clamped to the limits.
    void SetValue(int v);
    int GetValue() const { return value; }

    void ComputeTicks();
    void UpdateKnob();

    int16_t minimum = 0;
    int16_t maximum = 10;
    int16_t value = 5;
    int16_t savedValue = 0;
    int16_t step = 1;
    int16_t knobX = 0;
    int16_t trackStart = 0;
    int16_t tickSpacing = 0;
    int16_t pixelsPerStep = 0;
    int16_t trackEnd = 0;
};
