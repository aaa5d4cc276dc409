// Whether the captions of an opened form screen fit their controls as they are drawn: each
// caption kept whole by the control (not wrapped, not put in a smaller font), with room for what
// the control draws beside it (a mark's 16 pixels, a frame's inset), and the title in the title
// bar's font inside the bar. The texts are measured in the screen's own language.
#pragma once

#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "ui/Screen.h"

namespace form_text_fit {

// A check box's or radio button's caption starts right of its mark; a number field's caption, a
// box item's and the title stand this far in from the left edge and need this much on the right.
constexpr int MarkColumn = 16;
constexpr int FieldCaptionInset = 2;
constexpr int BoxCaptionInset = 5;
constexpr int TitleFont = 9;
constexpr int TitleBarMargins = 7;

inline int Room(int kind, const Control& control)
{
    switch (kind) {
    case ControlKindCheckBox:
    case ControlKindRadioButton: return control.width - 1 - MarkColumn;
    case ControlKindNumberField: return control.width - 2 * FieldCaptionInset;
    case ControlKindBoxItem: return control.width - 1 - BoxCaptionInset;
    default: return control.width;
    }
}

}  // namespace form_text_fit

// The slots of screen (opened, built from table) whose caption does not fit, one line each; the
// title counts as its slot; a slot without a caption is left out.
inline std::vector<std::string> UnfittedCaptions(const Screen& screen, const ControlDescriptor* table, int count)
{
    using namespace form_text_fit;
    std::vector<std::string> unfitted;
    for (int i = 0; i < count; ++i) {
        const ControlDescriptor& d = table[i];
        if (d.caption == nullptr) continue;
        const TextString caption = d.caption->String(screen.language);
        const std::string where = "language " + std::to_string(screen.language) + " slot " + std::to_string(d.slot);
        if (d.kind == ControlKindTitle) {
            if (MeasureText(*FontByNumber(TitleFont), caption).x > screen.size.x - TitleBarMargins)
                unfitted.push_back(where + ": the title is wider than its bar");
            continue;
        }
        const Control* control = screen.ControlAt(d.slot);
        if (control == nullptr || caption.Length() == 0) continue;
        if (!control->text.Equals(caption) || control->fontId != d.font)
            unfitted.push_back(where + ": wrapped or put in a smaller font");
        else if (control->textWidth > Room(d.kind, *control))
            unfitted.push_back(where + ": " + std::to_string(control->textWidth) + " pixels wide, room for " +
                               std::to_string(Room(d.kind, *control)));
    }
    return unfitted;
}
