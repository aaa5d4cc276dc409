// Making a control by its ControlKind.
//
// Kinds whose classes are still to come are named here so that a form that uses one fails at
// once in a debug build, with the kind and the class in the message, instead of showing a hole
// where the control should be; a release build leaves the slot empty like kind 16.
#include "ui/ControlDescriptor.h"

#include <cstdio>
#include <cstdlib>

#include "ui/ChoiceControls.h"
#include "ui/FormControls.h"

namespace {

#ifndef NDEBUG
// The class of a kind that has one but is not built yet, or null.
const char* UnbuiltClassOf(int kind)
{
    switch (kind) {
    case ControlKindScrollBar:
        return "ScrollBar";
    case ControlKindDropDownList:
        return "DropDownList";
    case ControlKindListBox:
        return "ListBox";
    case ControlKindMultiColumnList:
        return "MultiColumnList";
    case ControlKindSlider:
        return "Slider";
    case ControlKindOptionSelector:
        return "OptionSelector";
    case ControlKindScrollView:
        return "ScrollView";
    case ControlKindVerticalSlider:
        return "VerticalSlider";
    case ControlKindPlainField:
        return "PlainField";
    case ControlKindNumberField:
        return "NumberField";
    case ControlKindTimeField:
        return "TimeField";
    case ControlKindTextField:
        return "TextField";
    default:
        return nullptr;
    }
}

void StopOnUnbuiltKind(int kind, const char* className)
{
    std::fprintf(stderr, "t7 ui: control kind %d (%s) is not built\n", kind, className);
    std::fflush(stderr);
    std::abort();
}
#endif

}  // namespace

ControlRef CreateControlOfKind(int kind, Point position, Point size, const SurfaceRef& surface, int option)
{
    switch (kind) {
    case ControlKindBoxItem:
        return new BoxItem(position, size, surface);
    case ControlKindTextLabel: {
        TextLabel* label = new TextLabel(position, size, surface);
        if (label != nullptr) label->alignment = option;
        return label;
    }
    case ControlKindProgressBar:
        return new ProgressBar(position, size, surface);
    case ControlKindDialogButton:
        return new DialogButton(position, size, surface);
    case ControlKindCheckBox:
        return new CheckBox(position, size, surface);
    case ControlKindRadioButton: {
        RadioButton* button = new RadioButton(position, size, surface);
        if (button != nullptr) button->radioGroup = static_cast<int16_t>(option);
        return button;
    }
    default:
        break;
    }
#ifndef NDEBUG
    if (const char* className = UnbuiltClassOf(kind)) StopOnUnbuiltKind(kind, className);
#endif
    return ControlRef();
}
