/*
 * Routes LEFT, RIGHT and ENTER to a focused, active slider outside edit mode, and defines the
 * shared Low and High label texts.
 */
#include "screens/DirectSliderForm.h"

#include "runtime/TextMarkup.h"

const TextGroup SliderLowText = {
    {Markup<"Low">, Markup<"Bas">, Markup<"Tief">, Markup<"Bajo">, Markup<"Basso">, Markup<"Lav">, Markup<"Låg">,
     Markup<"Мин.">, Markup<"Min.">, Markup<"Laag">, Markup<"Pieni">}};

const TextGroup SliderHighText = {
    {Markup<"High">, Markup<"Haut">, Markup<"Hoch">, Markup<"Alto">, Markup<"Alto">, Markup<"Høj">, Markup<"Hög">,
     Markup<"Макс.">, Markup<"Max.">, Markup<"Hoog">, Markup<"Suuri">}};

Slider* DirectSliderForm::DirectSlider() const
{
    // In edit mode the Screen's own key handling applies, so no direct slider is returned.
    if (editMode) return nullptr;
    Control* focused = FocusedControl();
    return focused != nullptr && focused->active ? dynamic_cast<Slider*>(focused) : nullptr;
}

void DirectSliderForm::Step(Slider& slider, bool pressed, bool (Slider::*step)(bool))
{
    // A true result from the slider's step means the move was refused, so the key is refused
    // instead.
    if ((slider.*step)(pressed)) {
        RefuseKey();
        return;
    }
    toneGiven = 0;
    // Only the press reports the change and redraws; the release returns after the reset above.
    if (!pressed) return;
    OnControlChanged(focus);
    RequestOverlayRedraw();
}

void DirectSliderForm::OnLeftKey(bool pressed)
{
    if (Slider* slider = DirectSlider())
        Step(*slider, pressed, &Slider::OnLeftKey);
    else
        Screen::OnLeftKey(pressed);
}

void DirectSliderForm::OnRightKey(bool pressed)
{
    if (Slider* slider = DirectSlider())
        Step(*slider, pressed, &Slider::OnRightKey);
    else
        Screen::OnRightKey(pressed);
}

void DirectSliderForm::OnEnterKey(bool pressed)
{
    // The ENTER press on a direct slider is swallowed too: it never reaches Screen::OnEnterKey.
    if (DirectSlider() == nullptr)
        Screen::OnEnterKey(pressed);
    else if (!pressed)
        PlayErrorTone();
}
