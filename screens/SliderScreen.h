// SliderScreen: the narrow setting screens that edit one value on a vertical slider (sensitivity,
// shadeband, chart speed, ping speed), 63 x 133 pixels at the left edge of the display.
//
// Every such screen has the same three slots: the slider, the vertical title and a centred label
// under the slider that shows the value in per cent. The subclass brings its descriptor table
// (MakeSliderScreenTable with its title and slider height) and its Load, which sets up the slider with BeginSliderEdit; every step reaches the subclass's
// OnSliderChanged with the slider's value, which stores it at once (nothing reaches it when the
// heap had no room for the slider). The slider is the only focusable control, so
// the screen opens in edit mode; EXIT does what ENTER does: it ends the edit, OnControlChanged
// runs once more and the screen completes. Complete pops the screen and then tells DataStorage
// that the subclass's record (NotifiedKey) changed.
//
// Placement: SliderPlacement::AreaLeftEdge keeps the x of the area the pane factory gives and
// moves the top down by half of what the area is higher than the screen; SurfaceLeftEdge centres
// the screen on its Surface and then moves it to x 0. Both stand the screen at the left edge,
// vertically centred, when the area is the whole display, as it is for an overlay.
//
// Everything runs on the GroupManager's task under the shared screen Mutex (the EventGenerator's
// task for generator events); the operations may switch tasks and are never called on an
// interrupt path.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/TextGroup.h"
#include "ui/ControlDescriptor.h"
#include "ui/FormControls.h"
#include "ui/Screen.h"
#include "ui/VerticalSlider.h"

constexpr int16_t SliderScreenWidth = 63;
constexpr int16_t SliderScreenHeight = 133;

// The three slots of every slider screen's table.
constexpr int SliderScreenSlotCount = 3;
constexpr int SliderScreenSliderSlot = 0;
constexpr int SliderScreenTitleSlot = 1;
constexpr int SliderScreenLabelSlot = 2;

// The label's font in the table, and the one it takes once the value is set.
constexpr int8_t SliderScreenTableLabelFont = 10;
constexpr int SliderScreenLabelFont = 16;

// The slider's caption (none) and the label's caption before the value is set.
extern const TextGroup SliderScreenNoCaption;
extern const TextGroup SliderScreenLabelCaption;

using SliderScreenTable = std::array<ControlDescriptor, SliderScreenSlotCount>;

// The descriptor table of a slider screen with title whose slider is sliderHeight high: the
// slider at (24, 8), 27 wide; the vertical title; the centred label at (24, 112), 31 x 17.
constexpr SliderScreenTable MakeSliderScreenTable(const TextGroup& title, int16_t sliderHeight)
{
    return {{
        {ControlKindVerticalSlider, 0, 0, 0, 0, 0, 0, 11, 24, 8, 27, sliderHeight, &SliderScreenNoCaption, nullptr},
        {ControlKindTitle, 1, 1, 1, 1, 1, 1, 9, 0, 0, 0, 0, &title, nullptr},
        {ControlKindTextLabel, 2, 2, 2, 2, 2, TextLabelCentre, SliderScreenTableLabelFont, 24, 112, 31, 17,
         &SliderScreenLabelCaption, nullptr},
    }};
}

enum class SliderPlacement { AreaLeftEdge, SurfaceLeftEdge };

class SliderScreen : public Screen {
public:
    // The slider of slot 0 and the label of slot 2; null before Build or where the heap had no
    // room.
    VerticalSlider* Slider() const;
    TextLabel* Label() const;

    ControlRef slots[SliderScreenSlotCount];
    int16_t rows[SliderScreenSlotCount][4] = {};

protected:
    // table is kept for Build: a static table that outlives the screen.
    SliderScreen(const ScreenCreateParams& params, const SliderScreenTable& table, SliderPlacement placement);

    // The record whose change Complete announces.
    virtual int NotifiedKey() const = 0;

    void Build() override;
    // Once: pops the screen, then DataStorageNotifyChange with NotifiedKey.
    void Complete() override;
    // As ENTER: ends the edit and completes.
    void OnExitKey(bool pressed) override;
    // OnSliderChanged with the slider's value.
    void OnControlChanged(int slot) override;
    virtual void OnSliderChanged(int value) = 0;

    // The label in its value font; the slider's range, step and value; the slider in edit mode.
    void BeginSliderEdit(int minimum, int maximum, int step, int value);
    // The slider at value, without touching its edit state.
    void SetSliderValue(int value);
    // The label shows percent followed by "%".
    void ShowPercent(int percent);

private:
    const SliderScreenTable& table_;
};
