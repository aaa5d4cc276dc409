// frmScreen {1, 8, 4}: the display settings (record 1), a 241 x 184 form centred on the display
// with the contrast and brightness sliders and the display mode list.
//
// The sliders move with LEFT and RIGHT at once (DirectSliderForm): each step is stored and applied
// to the display straight away (GraphicsSaveDisplaySettings), so the panel follows the knob. The
// brightness moves in steps of 2 and shows a stored odd value made even. The display mode list
// offers "User" while the user colour scheme (record 2) holds colours, and whenever it is the
// stored mode, so the list shows the mode in force. A mode is applied only when the list's edit
// ends on another item than the one it showed, never while it is browsed, and then the
// GroupManager is asked to reload the settings (command 13) so that everything is drawn again in
// the new colours: opening and closing the list stores nothing. Completing announces the change
// of record 1.
//
// Everything runs under the screen Mutex on the task that delivers the screen's events and calls
// the graphics server and DataStorage: task only, may switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "graphics/DisplaySettings.h"
#include "screens/DirectSliderForm.h"

// The screen's ViewKey id (type 1).
constexpr int32_t DisplayScreenId = 4;

class frmScreen : public DirectSliderForm {
public:
    enum Slot : int {
        SlotContrast = 0,
        SlotBrightness = 1,
        SlotDisplayMode = 2,
        SlotTitle = 3,
        SlotContrastLow = 4,
        SlotContrastHigh = 5,
        SlotBrightnessLow = 6,
        SlotBrightnessHigh = 7,
        SlotCount = 8,
    };
    static constexpr int ContrastMaximum = 20;
    static constexpr int BrightnessMaximum = 10;
    static constexpr int BrightnessStep = 2;
    // The display modes with the user scheme.
    static constexpr int DisplayModeCount = 4;

    explicit frmScreen(const ScreenCreateParams& params);

protected:
    void Build() override;
    void Load() override;
    void OnControlChanged(int slot) override;
    // Pops the screen, then announces the change of record 1.
    void Complete() override;

private:
    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
    DisplaySettings settings_;
    // The display mode list's item when the form opened or the user last chose one.
    int shownMode_ = 0;
};
