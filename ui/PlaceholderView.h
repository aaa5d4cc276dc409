// PlaceholderView: the smallest screen, built for every view whose own screen does not exist yet.
//
// It is choosable and not customisable, and full screen when its size is the Surface's (Reset
// decides). Every paint draws its rectangle as an outlined box filled with the background, a
// second outline inside the first while the paint is an active one (active, active with erase,
// help, help with erase: the blink paints draw it as inactive, so a blinking selection shows only
// the box), and its ViewKey as "type 8 id" centred in font 11. Keys and the other events take
// the Screen base behaviour. The clip is set to the box, so a label wider than its box is cut at
// the box's edges; a box too small for the inner outline draws none.
//
// Drawing runs under the screen Mutex (HandleEvent takes it), on whichever task delivers the
// event; the colour change asks the graphics server (may switch tasks; not on an interrupt path).
#pragma once

#include "runtime/TextString.h"
#include "ui/Screen.h"

class PlaceholderView : public Screen {
public:
    explicit PlaceholderView(const ScreenCreateParams& params);

    // "type 8 id" of the ViewKey.
    const TextString& Label() const { return label_; }

protected:
    void Paint() override;

private:
    TextString label_;
};
