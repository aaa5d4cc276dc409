// Control, SelectableControl and FocusableControl: the base classes of every element of a form.
//
// A control owns a rectangle on its Screen's Surface and draws itself there; from
// SelectableControl on it can take the focus, react to ENTER (Activate) and show popup help; from
// FocusableControl on it has an edit mode and takes the arrow keys while the Screen edits it.
// The Screen reads and writes the flags below directly. It reaches the selectable and focusable
// parts only through AsSelectable and AsFocusable, never by trusting the flags, so a plain
// control with the focus is never treated as a selectable one. Controls live on the heap behind
// counted references (ControlRef); the last release runs the virtual destructor.
//
// Drawing and captions run on the task that holds the screen Mutex; SetFont and SetText ask the
// graphics server for font metrics and fitting, which takes its lock (they may switch tasks; not
// on an interrupt path).
#pragma once

#include <cstdint>

#include "graphics/Surface.h"
#include "runtime/CountedObject.h"
#include "runtime/Point.h"
#include "runtime/TextString.h"

class SelectableControl;
class FocusableControl;

class Control : public CountedObject {
public:
    Control(Point position, Point size, const SurfaceRef& surface);
    ~Control() override = default;

    // Paints the control; active is true when the owning Screen is painted as the active window.
    // Control draws nothing.
    virtual void Draw(bool active);

    virtual SelectableControl* AsSelectable() { return nullptr; }
    virtual FocusableControl* AsFocusable() { return nullptr; }

    // Selects font and reads its metrics; with a caption, measures it again (its height less the
    // descent). Nothing when font is already the control's font, or a number that names no font.
    void SetFont(int font);
    // Fits the caption into the control (width - 1 by height - 1 + descent, 4 less each for a
    // button), word-wrapped and possibly in another font.
    void SetText(const TextString& caption);
    // Moves the control to the rectangle at (left, top) of width by height; right and bottom
    // follow. Nothing inside it is laid out again.
    void Place(int left, int top, int width, int height);

    int16_t x;
    int16_t y;
    int16_t right;
    int16_t bottom;
    int16_t width;
    int16_t height;
    SurfaceRef surface;
    TextString text;
    int fontId = -1;
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t textWidth = 0;
    int16_t textHeight = 0;
    uint8_t active = 1;
    uint8_t visible = 1;
    uint8_t selectable = 0;
    uint8_t editable = 0;
    uint8_t isButton = 0;
};

class SelectableControl : public Control {
public:
    SelectableControl(Point position, Point size, const SurfaceRef& surface);

    SelectableControl* AsSelectable() override { return this; }

    // ENTER pressed (true) or released (false) on a control that is not editable; nothing here.
    virtual void Activate(bool pressed);
    // The help text in a call-out beside the control.
    virtual void DrawHelp();
    virtual void SetHelpText(const TextString& help);
    // Whether the control shows pressed (a DialogButton between ENTER's press and release).
    virtual bool ShowsPressed() const { return false; }

    int16_t radioGroup = -1;
    TextString helpText;
    uint8_t focused = 0;
};

class FocusableControl : public SelectableControl {
public:
    FocusableControl(Point position, Point size, const SurfaceRef& surface);

    FocusableControl* AsFocusable() override { return this; }

    // The arrow keys in edit mode: true when the key is refused. The defaults refuse a press and
    // take a release.
    virtual bool OnDownKey(bool pressed);
    virtual bool OnUpKey(bool pressed);
    virtual bool OnLeftKey(bool pressed);
    virtual bool OnRightKey(bool pressed);
    // Begins (true) or commits (false) edit mode; returns the resulting editing flag.
    virtual bool Edit(bool begin);
    // Leaves edit mode restoring the value saved when editing began.
    virtual void CancelEdit();
    // The caption at (x + 2, y + 2) in the control's font, greyed while the control is inactive.
    // With the focus (and focusFrame) it sits in a filled box from y down to lineBottom, in the
    // first style while screenActive and not editing, else in the second.
    void DrawCaptionLine(Surface& s, bool screenActive, int lineBottom);

    uint8_t editing = 0;
    uint8_t enterToScreen = 0;
    uint8_t enterTogglesEdit = 1;
    uint8_t focusFrame = 1;
};

// The framed box in style on the white background of value boxes and lists, then the standard
// background again.
void DrawOnValueBackground(Surface& s, int left, int top, int right, int bottom, int style);

// The clip rectangle of the given edges.
ClipRect ToClipRect(int left, int top, int right, int bottom);

inline void DestroyControl(void* p) { DestroyCounted<Control>(p); }
using ControlRef = CountedRef<Control, DestroyControl>;
