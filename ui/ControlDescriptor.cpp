// Making a control by its ControlKind: one case for each kind that has a class, with the
// descriptor's option turned into that class's extra arguments.
#include "ui/ControlDescriptor.h"

#include "graphics/DrawingConstants.h"
#include "ui/ChoiceControls.h"
#include "ui/DropDownList.h"
#include "ui/Fields.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/MultiColumnList.h"
#include "ui/OptionSelector.h"
#include "ui/ScrollBar.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/VerticalSlider.h"

// Each kind with a class gets its own case, and only five of them read option: a text label's
// alignment, a radio button's group, a scroll bar's flag (any nonzero option gives true) and the
// caption-line flag of a list, table, option selector or scroll view (true only for option 0). A
// list box made here always gets the sunken frame.
ControlRef CreateControlOfKind(int kind, Point position, Point size, const SurfaceRef& surface, int option)
{
    switch (kind) {
    case ControlKindBoxItem:
        return new BoxItem(position, size, surface);
    case ControlKindTextLabel: {
        TextLabel* label = new TextLabel(position, size, surface);
        // The option is stored as the alignment with no range check.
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
        // Narrowed to int16_t, so a descriptor byte of -1 gives the same group value as the
        // field's default.
        if (button != nullptr) button->radioGroup = static_cast<int16_t>(option);
        return button;
    }
    case ControlKindScrollBar:
        return new ScrollBar(position, size, surface, option != 0);
    case ControlKindDropDownList:
        return new DropDownList(position, size, surface);
    case ControlKindListBox:
        return new ListBox(position, size, surface, option == 0, BoxStyleSunken);
    case ControlKindMultiColumnList:
        return new MultiColumnList(position, size, surface, option == 0);
    case ControlKindSlider:
        return new Slider(position, size, surface);
    case ControlKindOptionSelector:
        return new OptionSelector(position, size, surface, option == 0);
    case ControlKindScrollView:
        return new ScrollView(position, size, surface, option == 0);
    case ControlKindVerticalSlider:
        return new VerticalSlider(position, size, surface);
    case ControlKindPlainField:
        return new PlainField(position, size, surface);
    case ControlKindNumberField:
        return new NumberField(position, size, surface);
    case ControlKindTimeField:
        return new TimeField(position, size, surface);
    case ControlKindTextField:
        return new TextField(position, size, surface);
    // ControlKindNone, ControlKindTitle, negative kinds and every kind above 19 land here and give
    // an empty reference, which callers must test before use.
    default:
        return ControlRef();
    }
}
