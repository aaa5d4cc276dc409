// DirectSliderForm: the base of the system setup forms whose horizontal sliders move with LEFT and
// RIGHT straight away, without ENTER's edit mode (the display and the sound settings).
//
// On a focused slider LEFT and RIGHT run the slider's own step; a step past either end is refused
// with one error tone a press, and a step taken reaches OnControlChanged on the press, followed by
// an overlay redraw. ENTER released on a slider is refused: a slider never enters edit mode here.
// Every other control keeps the Screen's keys. The "Low" and "High" labels beside the sliders are
// shared by the forms.
//
// Everything runs on the GroupManager's task under the shared screen Mutex; the operations may
// switch tasks and are never called on an interrupt path.
#pragma once

#include "runtime/TextGroup.h"
#include "ui/Screen.h"
#include "ui/Slider.h"

extern const TextGroup SliderLowText;
extern const TextGroup SliderHighText;

class DirectSliderForm : public Screen {
protected:
    using Screen::Screen;

    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;

private:
    // The focused slider outside edit mode; null when the key is the Screen's.
    Slider* DirectSlider() const;
    void Step(Slider& slider, bool pressed, bool (Slider::*step)(bool));
};
