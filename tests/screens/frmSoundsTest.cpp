// The sound settings form driven through its events on the screen harness: the stored settings
// shown (a style outside the list as the first one), every change of a box or the volume stored
// as record 3 at once, the alarm style stored only when its list's edit ends, and every text
// fitting in every language.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmSounds.h"
#include "services/AudioClient.h"
#include "tests/screens/SystemScreensFixture.h"
#include "ui/ChoiceControls.h"
#include "ui/DropDownList.h"
#include "ui/Slider.h"

namespace {

using SoundsRef = CountedRef<frmSounds, DestroyScreen>;
// The key every form in this file is opened with; the pop-overlay call checked at exit must carry
// these same three values.
constexpr ViewKey SoundsKey{ViewTypeSetting, ViewKeyMiddle, SoundsScreenId};

// Opens a new frmSounds on the harness in the given language; the returned reference destroys the
// screen through DestroyScreen when it goes out of scope.
SoundsRef Open(ScreenHarness& harness, int32_t language = LanguageEnglish)
{
    return OpenScreen<frmSounds>(harness, SoundsKey, language);
}

// Each accessor takes the control at one of frmSounds' slots and casts it, unchecked, to the type
// the form puts in that slot.
CheckBox& Box(Screen& screen, int slot) { return *static_cast<CheckBox*>(screen.ControlAt(slot)); }
Slider& Volume(Screen& screen) { return *static_cast<Slider*>(screen.ControlAt(frmSounds::SlotVolume)); }
DropDownList& Styles(Screen& screen) { return *static_cast<DropDownList*>(screen.ControlAt(frmSounds::SlotAlarmStyle)); }

// Reads the settings back through the audio client, so the checks see what was stored rather than
// what the form's controls show.
AudioSettings Stored()
{
    AudioSettings settings;
    AudioGetSettings(settings);
    return settings;
}

// Compares all four stored fields one by one, so a failure names the field that differs.
void ExpectStored(const AudioSettings& expected)
{
    const AudioSettings stored = Stored();
    EXPECT_EQ(stored.keySounds, expected.keySounds);
    EXPECT_EQ(stored.alarmSounds, expected.alarmSounds);
    EXPECT_EQ(stored.volume, expected.volume);
    EXPECT_EQ(stored.alarmStyle, expected.alarmStyle);
}

TEST(SoundsScreen, ShowsTheStoredSettingsWithAStyleOutsideTheListAsBeeps)
{
    struct Case {
        AudioSettings stored;
        int shownVolume;
        int shownStyle;
    };
    // Fields are keySounds, alarmSounds, volume and alarmStyle; styles 3 and -1 fall outside the
    // list and show as index 0, while 2 and 1 show as themselves.
    const Case cases[] = {
        {{1, 0, 512, 2}, 512, 2}, {{0, 1, 0, 1}, 0, 1}, {{1, 1, 1024, 3}, 1024, 0}, {{0, 0, 128, -1}, 128, 0},
        // The tone generator plays anything above unity as unity.
        {{1, 1, 40000, 0}, 1024, 0},
    };
    // Each case stores its settings before opening a fresh form, so what is shown comes from the
    // settings read when that form opens.
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("style " + std::to_string(c.stored.alarmStyle) + " volume " + std::to_string(c.stored.volume));
            AudioSetSettings(c.stored);
            SoundsRef screen = Open(harness);
            EXPECT_EQ(Box(*screen, frmSounds::SlotKeySounds).ticked, c.stored.keySounds);
            EXPECT_EQ(Box(*screen, frmSounds::SlotAlarmSounds).ticked, c.stored.alarmSounds);
            EXPECT_EQ(Volume(*screen).GetValue(), c.shownVolume);
            EXPECT_EQ(Volume(*screen).step, frmSounds::VolumeStep);
            EXPECT_EQ(Styles(*screen).list.itemCount, frmSounds::AlarmStyleCount);
            EXPECT_EQ(Styles(*screen).GetIndex(), c.shownStyle);
        }
    }));
}

TEST(SoundsScreen, EveryChangeIsStoredAtOnceButTheStyleOnlyWhenItsListCloses)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Style 7 lies outside the list, so the form shows index 0.
        AudioSettings expected{1, 1, 1024, 7};
        AudioSetSettings(expected);
        SoundsRef screen = Open(harness);
        // The first stored change also writes the shown style, so 7 is replaced by 0 from then on.
        expected.alarmStyle = 0;

        // Focus starts on the key sounds box, and Enter flips it from 1 to 0.
        Press(*screen, ScreenEventEnterPress);
        expected.keySounds = 0;
        ExpectStored(expected);
        Press(*screen, ScreenEventDownPress);
        Press(*screen, ScreenEventEnterPress);
        expected.alarmSounds = 0;
        ExpectStored(expected);
        Press(*screen, ScreenEventDownPress);
        // Each Left press lowers the volume by one step: 1024 - 2 × 128 = 768.
        Press(*screen, ScreenEventLeftPress);
        Press(*screen, ScreenEventLeftPress);
        expected.volume = 768;
        ExpectStored(expected);

        Press(*screen, ScreenEventDownPress);
        Press(*screen, ScreenEventEnterPress);
        // Enter on the style list opens it for editing rather than storing anything.
        ASSERT_EQ(screen->editMode, 1);
        Press(*screen, ScreenEventDownPress);
        Press(*screen, ScreenEventDownPress);
        EXPECT_EQ(Styles(*screen).GetIndex(), 2);
        // Moving through the open list changes the shown index to 2, but the stored style is still
        // 0.
        ExpectStored(expected);
        // Closing the list with Enter is what stores the chosen style.
        Press(*screen, ScreenEventEnterPress);
        expected.alarmStyle = 2;
        ExpectStored(expected);

        // Drops the calls made so far, so that only those caused by EXIT are compared.
        harness.TakeCalls();
        Press(*screen, ScreenEventExitPress);
        EXPECT_EQ(harness.TakeCalls(),
                  (std::vector<GroupManagerCall>{{CommandPopOverlay, {SoundsKey.type, SoundsKey.middle, SoundsKey.id}}}));
        // EXIT stores nothing more, because every change was already written when it was made.
        ExpectStored(expected);
    }));
}

TEST(SoundsScreen, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            ExpectFormFits(*Open(harness, language));
        }
    }));
}

}  // namespace
