// OptionSelector: one of a list of named options in a sunken box between two arrow buttons;
// LEFT and RIGHT step through the options, wrapping at either end.
//
// The options are ListItems in an ItemList; an option that is not enabled is drawn greyed but
// can still be chosen. The current option's item is held in currentItem and measured in
// optionFont when it becomes current. An index from outside (a stored record) is clamped to the
// options; a selector without options has no current item, draws no value and ignores the keys.
// Drawing, the keys and adding options run on the task that holds the screen Mutex; measuring
// and drawing ask the graphics server for sizes and colours (may switch tasks; not on an
// interrupt path).
#pragma once

#include <cstdint>

#include "runtime/TextString.h"
#include "ui/Control.h"
#include "ui/ItemList.h"
#include "ui/ListItem.h"

class OptionSelector : public FocusableControl {
public:
    // With showCaption the caption stands above the box. No options.
    OptionSelector(Point position, Point size, const SurfaceRef& surface, bool showCaption);

    void Draw(bool active) override;
    // Never refused.
    bool OnLeftKey(bool pressed) override;
    bool OnRightKey(bool pressed) override;
    // Saves the current index for CancelEdit.
    bool Edit(bool begin) override;
    void CancelEdit() override;

    // Appends an option; the first becomes current. Nothing when the arena is exhausted.
    void AddOption(const TextString& caption, uint8_t enabled);
    // Clamped to the options.
    void SetIndex(int index);
    int GetIndex() const { return current; }
    // No options, index 0, no current item.
    void Clear();
    // Takes the option at current as currentItem and measures it.
    void Refresh();

    ItemList<ListItem> items;
    int16_t current = 0;
    int16_t savedCurrent = 0;
    ListItemRef currentItem;
    int16_t optionCount = 0;
    int optionFont;
    // The current option's size, each less one (0 without one).
    int16_t optionWidth = 0;
    int16_t optionHeight = 0;
    uint8_t showCaption;
};
