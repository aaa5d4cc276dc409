// The display settings form driven through its events on the screen harness, over the emulated
// display's colour table: the stored settings shown (an odd brightness made even, "User" only with
// user colours or when stored), a slider step stored as record 1 and applied to the display at
// once, the display mode applied only when its list's edit ends on another mode, and every text
// fitting in every language.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DisplaySettings.h"
#include "host/Lcd.h"
#include "screens/frmScreen.h"
#include "tests/screens/SystemScreensFixture.h"
#include "ui/DropDownList.h"
#include "ui/Slider.h"

namespace {

using ScreenFormRef = CountedRef<frmScreen, DestroyScreen>;
// The display settings form's key, as used for its pop on EXIT.
constexpr ViewKey ScreenKey{ViewTypeSetting, ViewKeyMiddle, DisplayScreenId};

// Opens in English unless a language is given; the texts test walks every language through it.
ScreenFormRef Open(ScreenHarness& harness, int32_t language = LanguageEnglish)
{
    return OpenScreen<frmScreen>(harness, ScreenKey, language);
}

// Casts without a check: the slot must hold a Slider, and SlotDisplayMode must hold a
// DropDownList, or these read a wrong object.
Slider& SliderAt(Screen& screen, int slot) { return *static_cast<Slider*>(screen.ControlAt(slot)); }
DropDownList& Modes(Screen& screen) { return *static_cast<DropDownList*>(screen.ControlAt(frmScreen::SlotDisplayMode)); }

// Reads back the record the form stores, so the tests see what a slider step or mode choice wrote.
DisplaySettings Stored()
{
    DisplaySettings settings;
    GraphicsLoadDisplaySettings(settings);
    return settings;
}

// Stores count user colour codes, all set to 1; a count of zero leaves no user colours, and the
// form then offers three modes instead of four unless User is already stored.
void StoreUserColours(int count)
{
    ColourCodeList colours;
    colours.count = static_cast<int16_t>(count);
    const std::vector<uint8_t> codes(static_cast<size_t>(count), 1);
    colours.codes = ByteBlock(codes.data(), count);
    GraphicsSetUserColours(colours);
}

// The display's colour table as it is now.
std::vector<uint8_t> ColourTable()
{
    auto picture = std::make_unique<LcdPicture>();
    // An empty table means the copy failed; the slider test asserts it is not empty before
    // comparing.
    if (!LcdCopyPicture(*picture)) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture->colours);
    // Takes the whole colours member byte for byte, so any change a contrast or backlight step
    // makes shows as inequality.
    return std::vector<uint8_t>(bytes, bytes + sizeof picture->colours);
}

// The display's contrast and backlight take the settings, as the host wires them.
void WireDisplay()
{
    // The form's contrast and backlight changes only reach the emulated display's colour table
    // through these sinks.
    DisplaySinks sinks;
    sinks.setContrast = LcdSetContrast;
    sinks.setBacklightLevel = LcdSetBacklightLevel;
    sinks.setBacklightOn = LcdSetBacklightOn;
    SetDisplaySinks(sinks);
}

TEST(DisplayScreen, ShowsTheStoredSettingsWithTheBrightnessMadeEvenAndUserOnlyWithUserColours)
{
    struct Case {
        int16_t contrast;
        int16_t brightness;
        int16_t scheme;
        int userColours;
        int shownBrightness;
        int modeCount;
        int shownMode;
    };
    // Reading the first case: brightness 7 is odd and shows as 6, with no user colours three modes
    // are offered and scheme 0 is shown; the third case shows brightness 1 as 0 and four modes
    // with four user colours; one user colour is already enough for four modes.
    const Case cases[] = {
        {10, 7, 0, 0, 6, 3, 0}, {20, 10, 2, 0, 10, 3, 2}, {0, 1, 3, 4, 0, 4, 3}, {5, 0, 1, 1, 0, 4, 1},
        // A stored User scheme shows as it is without user colours too.
        {5, 6, 3, 0, 6, 4, 3},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("brightness " + std::to_string(c.brightness) + " scheme " + std::to_string(c.scheme));
            StoreUserColours(c.userColours);
            GraphicsSaveDisplaySettings(DisplaySettings{c.contrast, c.brightness, c.scheme, 30});
            ScreenFormRef screen = Open(harness);
            EXPECT_EQ(SliderAt(*screen, frmScreen::SlotContrast).GetValue(), c.contrast);
            EXPECT_EQ(SliderAt(*screen, frmScreen::SlotContrast).maximum, frmScreen::ContrastMaximum);
            EXPECT_EQ(SliderAt(*screen, frmScreen::SlotBrightness).GetValue(), c.shownBrightness);
            EXPECT_EQ(SliderAt(*screen, frmScreen::SlotBrightness).step, frmScreen::BrightnessStep);
            EXPECT_EQ(Modes(*screen).list.itemCount, c.modeCount);
            EXPECT_EQ(Modes(*screen).GetIndex(), c.shownMode);
            // The stored brightness keeps its odd value; only the slider shows it made even.
            EXPECT_EQ(Stored().brightness, c.brightness) << "opening stores nothing";
        }
    }));
}

TEST(DisplayScreen, EverySliderStepIsStoredAndReachesTheDisplaysColourTable)
{
    LcdBitmap();
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // The sinks are wired inside the script so the display can take the settings while the
        // form runs.
        WireDisplay();
        GraphicsSaveDisplaySettings(DisplaySettings{10, 10, 0, 30});
        ScreenFormRef screen = Open(harness);
        harness.TakeCalls();

        std::vector<uint8_t> before = ColourTable();
        ASSERT_FALSE(before.empty());
        // RIGHT on the contrast slider raises contrast from 10 to 11, stores it with brightness
        // unchanged, and asks for one overlay refresh.
        Press(*screen, ScreenEventRightPress);
        EXPECT_EQ(Stored().contrast, 11);
        EXPECT_EQ(Stored().brightness, 10);
        EXPECT_NE(ColourTable(), before) << "the contrast reaches the display";
        EXPECT_EQ(Commands(harness.TakeCalls()), std::vector<int>{CommandRefreshOverlay});

        // DOWN moves to the brightness slider; its calls are drained so only the two LEFT steps
        // are counted.
        Press(*screen, ScreenEventDownPress);
        harness.TakeCalls();
        before = ColourTable();
        Press(*screen, ScreenEventLeftPress);
        Press(*screen, ScreenEventLeftPress);
        // Two LEFT presses take brightness from 10 to 6, two per step, each stored and each asking
        // for its own refresh.
        EXPECT_EQ(Stored().brightness, 6);
        EXPECT_EQ(Stored().contrast, 11);
        EXPECT_NE(ColourTable(), before) << "the backlight reaches the display";
        EXPECT_EQ(Commands(harness.TakeCalls()), (std::vector<int>{CommandRefreshOverlay, CommandRefreshOverlay}));
    }));
}

TEST(DisplayScreen, TheDisplayModeIsAppliedOnlyWhenTheListsEditEnds)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        GraphicsSaveDisplaySettings(DisplaySettings{12, 8, 0, 30});
        ScreenFormRef screen = Open(harness);
        // Focuses the mode list directly, skipping the sliders' arrow handling.
        FocusOn(*screen, frmScreen::SlotDisplayMode);
        harness.TakeCalls();

        Press(*screen, ScreenEventEnterPress);
        ASSERT_EQ(screen->editMode, 1);
        // Two downs from mode 0 move the list to index 2 while nothing is stored or reloaded.
        Press(*screen, ScreenEventDownPress);
        Press(*screen, ScreenEventDownPress);
        EXPECT_EQ(Modes(*screen).GetIndex(), 2);
        EXPECT_EQ(Stored().colourScheme, 0) << "browsing applies nothing";
        for (const GroupManagerCall& call : harness.TakeCalls()) EXPECT_NE(call.command, CommandReloadSettings);

        // The ENTER that ends the edit stores mode 2 with contrast and brightness kept and asks
        // for exactly one settings reload.
        Press(*screen, ScreenEventEnterPress);
        EXPECT_EQ(Stored().colourScheme, 2);
        EXPECT_EQ(Stored().contrast, 12);
        EXPECT_EQ(Stored().brightness, 8);
        const std::vector<int> commands = Commands(harness.TakeCalls());
        EXPECT_EQ(std::count(commands.begin(), commands.end(), CommandReloadSettings), 1);

        // EXIT closes the form.
        Press(*screen, ScreenEventExitPress);
        const std::vector<GroupManagerCall> closing = harness.TakeCalls();
        // EXIT sends exactly one call, the pop of the form's own key.
        ASSERT_EQ(closing.size(), 1u);
        EXPECT_EQ(closing[0], (GroupManagerCall{CommandPopOverlay, {ScreenKey.type, ScreenKey.middle, ScreenKey.id}}));
    }));
}

// ENTER, ENTER on the list leaves the stored mode and asks for no reload, whatever it is; a mode
// chosen, and then the first again, are each stored.
TEST(DisplayScreen, OpeningAndClosingTheModeListStoresNothing)
{
    struct Case {
        int16_t scheme;
        int userColours;
        int other;
    };
    // Covers a stored User scheme without user colours ({3, 0, 1}) as well as reaching User, mode
    // 3, when two user colours offer it ({1, 2, 3}).
    const Case cases[] = {{0, 0, 2}, {2, 0, 1}, {3, 0, 1}, {3, 2, 0}, {1, 2, 3}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("scheme " + std::to_string(c.scheme) + " user colours " + std::to_string(c.userColours));
            StoreUserColours(c.userColours);
            GraphicsSaveDisplaySettings(DisplaySettings{12, 8, c.scheme, 30});
            ScreenFormRef screen = Open(harness);
            FocusOn(*screen, frmScreen::SlotDisplayMode);
            harness.TakeCalls();
            const auto reloads = [&harness] {
                const std::vector<int> commands = Commands(harness.TakeCalls());
                return std::count(commands.begin(), commands.end(), CommandReloadSettings);
            };

            Press(*screen, ScreenEventEnterPress);
            Press(*screen, ScreenEventEnterPress);
            ASSERT_EQ(screen->editMode, 0);
            EXPECT_EQ(Modes(*screen).GetIndex(), c.scheme);
            EXPECT_EQ(Stored().colourScheme, c.scheme);
            EXPECT_EQ(reloads(), 0);

            // First another mode is chosen, then the starting one again; each choice is a change
            // from what is stored, so each stores and reloads once.
            for (int mode : {c.other, static_cast<int>(c.scheme)}) {
                Press(*screen, ScreenEventEnterPress);
                // Bounded by DisplayModeCount so a mode the list does not offer ends the walk
                // instead of looping; it steps down while the index is below the target and up
                // otherwise.
                for (int step = 0; step < frmScreen::DisplayModeCount && Modes(*screen).GetIndex() != mode; ++step) {
                    Press(*screen, Modes(*screen).GetIndex() < mode ? ScreenEventDownPress : ScreenEventUpPress);
                }
                Press(*screen, ScreenEventEnterPress);
                EXPECT_EQ(Stored().colourScheme, mode);
                EXPECT_EQ(reloads(), 1);
            }
            // Closes the form and drains its calls so the next case starts with none pending.
            Press(*screen, ScreenEventExitPress);
            harness.TakeCalls();
        }
    }));
}

TEST(DisplayScreen, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Two user colours make the list offer every display mode, so the User text is checked for
        // fit as well.
        StoreUserColours(2);
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            ScreenFormRef screen = Open(harness, language);
            ASSERT_EQ(Modes(*screen).list.itemCount, frmScreen::DisplayModeCount);
            ExpectFormFits(*screen);
        }
    }));
}

}  // namespace
