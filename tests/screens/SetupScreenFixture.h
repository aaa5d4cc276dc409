// Steps the setup screens' tests and pictures share, header-only as every test program there is
// built from its one source: opening a screen class on the harness, publishing the active chart
// slot as a chart view painting as the active pane does, moving the focus to a slot, and the check
// that every text of a form fits its control.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "kernel/Mutex.h"
#include "services/EventGeneratorServer.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceControls.h"
#include "ui/DropDownList.h"
#include "ui/FormControls.h"

// A View built from the harness parameters of key in language and opened (ScreenEvent 0).
template <class View>
CountedRef<View, DestroyScreen> OpenScreen(ScreenHarness& harness, const ViewKey& key,
                                           int32_t language = LanguageEnglish)
{
    ScreenCreateParams params = harness.Params(key);
    params.language = language;
    CountedRef<View, DestroyScreen> screen = new View(params);
    screen->HandleEvent(ScreenEventOpen);
    return screen;
}

// The chart slot the chart setup screens edit, under the EventGenerator's mutex.
inline void PublishChartSlot(int16_t slot)
{
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    MutexGuard guard(generator.mutex);
    generator.chartSlot = slot;
}

// The focus moved straight to the selectable control in slot.
inline void FocusOn(Screen& screen, int slot)
{
    if (Control* old = screen.FocusedControl())
        if (SelectableControl* selectable = old->AsSelectable()) selectable->focused = 0;
    screen.focus = static_cast<int16_t>(slot);
    screen.FocusedControl()->AsSelectable()->focused = 1;
}

// Every caption on one line in its control's own font (font 11, or the font form gives the slot
// when a form is given; never a smaller one the fitting chose), clear of a check box's mark and
// within a box item's frame; every item of a drop-down inside its value box, clear of the arrow
// button; the title inside its bar.
inline void ExpectTextsFit(Screen& screen, const ControlDescriptor* form = nullptr)
{
    constexpr int FormFont = 11;
    constexpr int CheckCaptionIndent = 16;
    constexpr int BoxCaptionIndent = 5;
    constexpr int ValueTextIndent = 4;
    constexpr int ArrowButton = 17;
    constexpr int TitleMargins = 7;
    const Font& font = *FontByNumber(FormFont);
    EXPECT_LE(MeasureText(*FontByNumber(screen.titleFont), screen.title).x, screen.size.x - TitleMargins);
    for (int slot = 0; slot < screen.controlCount; ++slot) {
        Control* control = screen.ControlAt(slot);
        if (control == nullptr) continue;
        SCOPED_TRACE("slot " + std::to_string(slot));
        int ownFont = FormFont;
        for (int i = 0; form != nullptr && i < screen.controlCount; ++i)
            if (form[i].slot == slot) ownFont = form[i].font;
        EXPECT_EQ(control->fontId, ownFont);
        EXPECT_LE(control->textHeight, MeasureText(*FontByNumber(ownFont), TextString::FromCString("X")).y)
            << "wrapped";
        if (dynamic_cast<CheckBox*>(control) != nullptr) {
            EXPECT_LE(control->textWidth + CheckCaptionIndent, control->width);
        }
        if (dynamic_cast<BoxItem*>(control) != nullptr) {
            EXPECT_LT(control->textWidth + BoxCaptionIndent, control->width);
        }
        if (auto* list = dynamic_cast<DropDownList*>(control)) {
            for (int i = 0; i < list->list.itemCount; ++i)
                EXPECT_LE(MeasureText(font, list->list.ItemAt(i)->caption).x + ValueTextIndent + ArrowButton,
                          list->width)
                    << "item " << i;
        }
    }
}
