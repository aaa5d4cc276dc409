// Every text a control draws, each checked against the font the control draws it in, as the
// control holds it: the caption, the help in the call-out's font, the options of a selector, the
// items of a list, a drop-down's items in its value box and its open list, a table's titles and
// cells, a scroll view's rows, a field's value and a progress bar's percentage. A control held
// inside another (the drop-down's list) is checked as a control of its own. Known limit: a table
// value that a callback gives only while the table is drawn is not seen.
#pragma once

#include <string>
#include <vector>

#include "graphics/CalloutBox.h"
#include "tests/graphics/GlyphCoverage.h"
#include "ui/Control.h"
#include "ui/DropDownList.h"
#include "ui/FieldEditor.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/MultiColumnList.h"
#include "ui/OptionSelector.h"
#include "ui/ScrollView.h"

// A line in undrawn when font does not draw text whole: where, the font and the cells it lacks.
inline void ExpectDrawnWhole(std::vector<std::string>& undrawn, const std::string& where, int font,
                             const TextString& text)
{
    const std::string cells = UndrawnCells(font, text);
    if (!cells.empty()) undrawn.push_back(where + ", font " + std::to_string(font) + ": no glyph for " + cells);
}

inline void ExpectItemsDrawnWhole(std::vector<std::string>& undrawn, const std::string& where, int font,
                                  const ItemList<ListItem>& items)
{
    for (ListItemRef item = items.Next(nullptr); item; item = items.Next(item.Get()))
        ExpectDrawnWhole(undrawn, where + " item", font, item->caption);
}

// A line in undrawn for each text of control (named where) that its font does not draw whole.
inline void ExpectControlTextsDrawnWhole(std::vector<std::string>& undrawn, const std::string& where, Control& control)
{
    ExpectDrawnWhole(undrawn, where, control.fontId, control.text);
    if (SelectableControl* selectable = control.AsSelectable())
        ExpectDrawnWhole(undrawn, where + " help", CalloutFont, selectable->helpText);
    if (auto* selector = dynamic_cast<OptionSelector*>(&control))
        ExpectItemsDrawnWhole(undrawn, where, selector->optionFont, selector->items);
    if (auto* list = dynamic_cast<ListBox*>(&control)) ExpectItemsDrawnWhole(undrawn, where, list->itemFont, list->items);
    if (auto* dropDown = dynamic_cast<DropDownList*>(&control)) {
        ExpectItemsDrawnWhole(undrawn, where + " value box", dropDown->ValueFont(), dropDown->list.items);
        ExpectControlTextsDrawnWhole(undrawn, where + " open list", dropDown->list);
    }
    if (auto* table = dynamic_cast<MultiColumnList*>(&control)) {
        for (ColumnRef column = table->columns.head; column; column = column->next) {
            ExpectDrawnWhole(undrawn, where + " column title", table->fontId, column->title);
            if (column->kind != ColumnKindText) continue;
            for (const ColumnCell* cell = column->cells.head.Get(); cell != nullptr; cell = cell->next.Get())
                if (cell->callback == nullptr) ExpectDrawnWhole(undrawn, where + " cell", column->font, cell->text);
        }
    }
    if (auto* view = dynamic_cast<ScrollView*>(&control)) {
        for (const RowItem* row = view->rows.head.Get(); row != nullptr; row = row->next.Get())
            if (row->isText != 0) ExpectDrawnWhole(undrawn, where + " row", row->font, row->text);
    }
    // The value as it is edited: shown, it differs only where the fill of leading zeros stands,
    // a cell 0 of no glyph that takes no room on purpose.
    if (auto* field = dynamic_cast<FieldEditor*>(&control))
        ExpectDrawnWhole(undrawn, where + " value", field->editFont, field->valueText);
    if (dynamic_cast<ProgressBar*>(&control) != nullptr)
        ExpectDrawnWhole(undrawn, where + " percentage", control.fontId, TextString::FromCString("0123456789%"));
}
