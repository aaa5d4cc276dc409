// ControlDescriptor and ControlKind: the static tables from which setting and test screens build
// their forms, and the making of a control by its kind.
//
// The descriptor's byte fields are signed: a neighbour byte of 255 reads as -1 (an edge). Kinds
// 16, 20 and above and negative kinds make nothing; kind 19 is the title record, which the form
// builder reads itself.
#pragma once

#include <cstdint>

#include "graphics/Surface.h"
#include "runtime/Point.h"
#include "runtime/TextGroup.h"
#include "ui/Control.h"

enum ControlKind : int8_t {
    ControlKindBoxItem = 0,
    ControlKindTextLabel = 1,
    ControlKindProgressBar = 2,
    ControlKindScrollBar = 3,
    ControlKindDialogButton = 4,
    ControlKindCheckBox = 5,
    ControlKindRadioButton = 6,
    ControlKindDropDownList = 7,
    ControlKindListBox = 8,
    ControlKindMultiColumnList = 9,
    ControlKindSlider = 10,
    ControlKindOptionSelector = 11,
    ControlKindScrollView = 12,
    ControlKindVerticalSlider = 13,
    ControlKindPlainField = 14,
    ControlKindNumberField = 15,
    ControlKindNone = 16,
    ControlKindTimeField = 17,
    ControlKindTextField = 18,
    ControlKindTitle = 19,
};

struct ControlDescriptor {
    int8_t kind;
    int8_t slot;
    int8_t up;
    int8_t down;
    int8_t left;
    int8_t right;
    int8_t option;
    int8_t font;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    const TextGroup* caption;
    const TextGroup* help;
};

// The control of kind at position with size on surface, with the descriptor's option applied
// (a text label's alignment, a radio button's group, whether a scroll bar is vertical, whether a
// list, table, option selector or scroll view draws its caption line); null for a kind that
// makes nothing or when the heap has no room.
ControlRef CreateControlOfKind(int kind, Point position, Point size, const SurfaceRef& surface, int option);
