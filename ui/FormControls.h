// The simple form controls: the box item (a frame with its caption set into the top edge), the
// text label, the progress bar and the dialog button.
//
// Each draws nothing while it is not visible and draws its caption shadowed (greyed) while it is
// not active. The framed boxes they draw are not clipped by the surface's clip rectangle, so
// every box is kept inside the control's own rectangle: a progress value outside 0 to 100 is
// drawn as the nearest end. Drawing runs on the task that holds the screen Mutex; the colour
// changes ask the graphics server (they may switch tasks; not on an interrupt path).
#pragma once

#include <cstdint>

#include "ui/Control.h"

// Alignments of a TextLabel; any other value draws left-aligned.
constexpr int TextLabelLeft = 0;
constexpr int TextLabelCentre = 1;
constexpr int TextLabelRight = 2;

class BoxItem : public Control {
public:
    BoxItem(Point position, Point size, const SurfaceRef& surface);

    // An etched frame over the rectangle; a caption is set into the top edge, cutting the frame
    // line behind it.
    void Draw(bool active) override;
};

class TextLabel : public Control {
public:
    TextLabel(Point position, Point size, const SurfaceRef& surface);

    // The caption at the top, placed by alignment.
    void Draw(bool active) override;

    int32_t alignment = TextLabelLeft;
};

class ProgressBar : public Control {
public:
    ProgressBar(Point position, Point size, const SurfaceRef& surface);

    // The caption centred on top (when there is one), below it a sunken bar filled to value
    // percent with the value written in its middle.
    void Draw(bool active) override;

    // Percent; the owning screen writes it.
    int16_t value = 0;
};

class DialogButton : public SelectableControl {
public:
    DialogButton(Point position, Point size, const SurfaceRef& surface);

    // Raised, or sunken while pressed; with the focus the caption sits on a highlight, which is
    // drawn in the second colour when the screen is not the active one.
    void Draw(bool active) override;
    // Stores pressed: the button shows pressed between ENTER's press and release.
    void Activate(bool pressed) override;
    bool ShowsPressed() const override { return pressed != 0; }

    uint8_t pressed = 0;
};
