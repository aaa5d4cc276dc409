// The controls fixture form: one control of every kind the form builder makes, built from a
// descriptor table through Screen::BuildForm, filled with sample content and left in the states a
// reviewer wants to see side by side.
//
// Slot n holds the control of the table's n-th descriptor: kinds 0 to 15 in slots 0 to 15, the
// time field in 16, the text field in 17 and the title record in 18 (an empty slot). A second
// radio button of the first one's group sits in slot 19. After Open the screen's focus is on the
// time field; OpenControlForm puts it in edit mode with ENTER, as a user would, and moves its
// cursor to the minutes. The rest is set by hand, because a screen edits one control at a time:
// the drop-down is open (focused and editing), the slider is focused but not editing, the number
// field and the second radio button are greyed. The drop-down's list opens below it into room
// that the table keeps free, so that no control drawn after it covers the list.
#pragma once

#include "tests/ui/ScreenHarness.h"

constexpr int ControlFormCount = 20;
constexpr int ControlFormTimeFieldSlot = 16;
constexpr int ControlFormTextFieldSlot = 17;
constexpr int ControlFormTitleSlot = 18;
constexpr int ControlFormSecondRadioSlot = 19;

extern const ControlDescriptor ControlFormTable[ControlFormCount];

// The form on the whole harness canvas, with its content and hand-set states applied after Build.
FormScreenRef MakeControlForm(ScreenHarness& harness);
// Opens form, then ENTER (press and release) and two RIGHT presses on the focused time field.
void OpenControlForm(FormScreen& form);
