// CheckBox and RadioButton: a caption beside a mark that ENTER changes.
//
// Both are selectable but not editable, so the Screen calls Activate with ENTER's press and
// release. A check box inverts its tick on the release. A radio button takes its focus flag on
// the release: the Screen activates every member of a radio group together, and only the member
// that has the focus stays selected. The marks are the glyph icons of ControlGlyphs.h, drawn from
// the surface's icon set. Drawing and the help call-out run on the task that holds the screen
// Mutex and ask the graphics server for sizes and colours (they may switch tasks; not on an
// interrupt path).
#pragma once

#include <cstdint>

#include "ui/Control.h"

class CheckBox : public SelectableControl {
public:
    CheckBox(Point position, Point size, const SurfaceRef& surface);

    void Draw(bool active) override;
    void Activate(bool pressed) override;
    // The call-out beside the mark and the caption rather than the whole rectangle.
    void DrawHelp() override;

    uint8_t ticked = 0;
};

class RadioButton : public SelectableControl {
public:
    RadioButton(Point position, Point size, const SurfaceRef& surface);

    void Draw(bool active) override;
    void Activate(bool pressed) override;
    void DrawHelp() override;

    uint8_t selected = 0;
};
