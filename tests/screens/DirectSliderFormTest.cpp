// The sliders of the display and sound settings forms driven through their events on the screen
// harness: LEFT and RIGHT move a focused slider at once and each step is followed by an overlay
// redraw, a step past either end is refused with one error tone a press (also while the key
// repeats), and ENTER released on a slider is refused without entering edit mode.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DisplaySettings.h"
#include "screens/frmScreen.h"
#include "screens/frmSounds.h"
#include "services/AudioClient.h"
#include "tests/screens/SystemScreensFixture.h"
#include "ui/Slider.h"

namespace {

enum class Form { Display, Sounds };

struct SliderCase {
    const char* name;
    Form form;
    int slot;
    // The value stored before the form opens.
    int16_t stored;
    int pressEvent;
    // The slider's value after the key, and whether the key was refused.
    int expected;
    bool refused;
};

void Store(Form form, int slot, int16_t value)
{
    if (form == Form::Display) {
        DisplaySettings settings;
        (slot == frmScreen::SlotContrast ? settings.contrast : settings.brightness) = value;
        GraphicsSaveDisplaySettings(settings);
    } else {
        AudioSettings settings;
        settings.volume = static_cast<uint16_t>(value);
        AudioSetSettings(settings);
    }
}

ScreenRef Open(ScreenHarness& harness, Form form)
{
    if (form == Form::Display)
        return ScreenRef(OpenScreen<frmScreen>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, DisplayScreenId}).Get());
    return ScreenRef(OpenScreen<frmSounds>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, SoundsScreenId}).Get());
}

const SliderCase SliderCases[] = {
    {"contrast up", Form::Display, frmScreen::SlotContrast, 10, ScreenEventRightPress, 11, false},
    {"contrast down", Form::Display, frmScreen::SlotContrast, 10, ScreenEventLeftPress, 9, false},
    {"contrast at 20", Form::Display, frmScreen::SlotContrast, 20, ScreenEventRightPress, 20, true},
    {"contrast at 0", Form::Display, frmScreen::SlotContrast, 0, ScreenEventLeftPress, 0, true},
    {"brightness up", Form::Display, frmScreen::SlotBrightness, 4, ScreenEventRightPress, 6, false},
    {"brightness at 10", Form::Display, frmScreen::SlotBrightness, 10, ScreenEventRightPress, 10, true},
    {"brightness at 0", Form::Display, frmScreen::SlotBrightness, 0, ScreenEventLeftPress, 0, true},
    {"volume down", Form::Sounds, frmSounds::SlotVolume, 1024, ScreenEventLeftPress, 896, false},
    {"volume at 1024", Form::Sounds, frmSounds::SlotVolume, 1024, ScreenEventRightPress, 1024, true},
    {"volume at 0", Form::Sounds, frmSounds::SlotVolume, 0, ScreenEventLeftPress, 0, true},
};

TEST(DirectSliderForm, LeftAndRightMoveTheFocusedSliderAtOnceAndAreRefusedAtItsEnds)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        for (const SliderCase& c : SliderCases) {
            SCOPED_TRACE(c.name);
            Store(c.form, c.slot, c.stored);
            ScreenRef screen = Open(harness, c.form);
            FocusOn(*screen, c.slot);
            harness.TakeCalls();
            const Slider& slider = *static_cast<Slider*>(screen->ControlAt(c.slot));

            // Held: the press, two repeats, then the release.
            screen->HandleEvent(c.pressEvent);
            const std::vector<GroupManagerCall> pressed = harness.TakeCalls();
            EXPECT_EQ(slider.GetValue(), c.expected);
            EXPECT_EQ(screen->editMode, 0);
            EXPECT_EQ(Commands(pressed), std::vector<int>{c.refused ? CommandErrorTone : CommandRefreshOverlay});
            if (c.refused) {
                screen->HandleEvent(c.pressEvent);
                screen->HandleEvent(c.pressEvent);
                EXPECT_EQ(harness.TakeTones(), 0) << "one tone a press";
            }
            screen->HandleEvent(c.pressEvent + 1);
            EXPECT_EQ(harness.TakeCalls(), std::vector<GroupManagerCall>{}) << "the release moves nothing";

            // A new press of a refused key gives its tone again.
            if (c.refused) {
                Press(*screen, c.pressEvent);
                EXPECT_EQ(harness.TakeTones(), 1);
            }
        }
    }));
}

TEST(DirectSliderForm, EnterOnASliderIsRefusedAndEditsNothing)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const std::pair<Form, int> sliders[] = {{Form::Display, frmScreen::SlotContrast},
                                                {Form::Display, frmScreen::SlotBrightness},
                                                {Form::Sounds, frmSounds::SlotVolume}};
        for (const auto& [form, slot] : sliders) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            ScreenRef screen = Open(harness, form);
            FocusOn(*screen, slot);
            harness.TakeCalls();
            screen->HandleEvent(ScreenEventEnterPress);
            EXPECT_EQ(harness.TakeCalls(), std::vector<GroupManagerCall>{}) << "the press says nothing";
            screen->HandleEvent(ScreenEventEnterRelease);
            EXPECT_EQ(harness.TakeTones(), 1);
            EXPECT_EQ(screen->editMode, 0);
            // The arrows still move it directly afterwards.
            Press(*screen, ScreenEventLeftPress);
            EXPECT_EQ(Commands(harness.TakeCalls()), std::vector<int>{CommandRefreshOverlay});
        }
    }));
}

}  // namespace
