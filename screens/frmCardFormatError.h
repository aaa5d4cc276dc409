// frmCardFormatError: the message that a memory card's format is not recognised, under the
// "Error" title with the stop icon to the left of the text.
//
// The screen starts as the whole 320 x 320 display; Load wraps the message to 160 pixels in font
// 11 and shrinks the screen to the box around it: the box grows with the text's width to both
// sides of x 160 and with its height (at least the icon's 31) about y 166, with half the icon's
// width more on each side. The text is centred 16 pixels right of the box's middle, clear of the
// icon, which is centred 3 pixels left of the text's left edge less half its size, on the text's
// middle line. Halves are cut toward zero.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task; the
// wrapping takes the graphics resource lock. Task only; may switch tasks; never on an interrupt
// path.
#pragma once

#include <cstdint>

#include "runtime/Point.h"
#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "ui/Screen.h"

extern const TextGroup CardFormatErrorText;

// The message's font and wrapping width.
constexpr int CardFormatErrorFont = 11;
constexpr int CardFormatErrorWrapWidth = 160;

class frmCardFormatError : public Screen {
public:
    // At (0, 0), 320 x 320, under the ViewKey the factory gives.
    explicit frmCardFormatError(const ScreenCreateParams& params);

    // The stop icon's width and height.
    int16_t iconSize = 31;
    // The message as wrapped, and where its centre and the icon's hot spot go.
    TextString message;
    Point textPosition;
    Point iconPosition;

protected:
    // The title, the wrapped message and the box, text and icon positions.
    void Load() override;
    // The frame and title, the icon, the message centred on its position.
    void Paint() override;
};
