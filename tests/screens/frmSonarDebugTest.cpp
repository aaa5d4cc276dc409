// The Sonar Debug page on the screen harness: record 16 and the engine's two override values read
// at opening and written only on leaving, each check box on its own flag, the fields' ranges, and
// every text fitting its control in every language.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmSonarDebug.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/screens/FormTextFit.h"
#include "tests/screens/SetupScreenFixture.h"
#include "ui/Fields.h"

namespace {

using S = frmSonarDebug;
using DebugRef = CountedRef<frmSonarDebug, DestroyScreen>;

constexpr ViewKey DebugKey{ViewTypeSetting, ViewKeyMiddle, SonarDebugScreenId};
constexpr int CommandPop = 4;

// Holds the engine's two override values as one pair, so EXPECT_EQ compares both at once through
// the defaulted ==.
struct Overrides {
    int16_t discrimination = 0;
    int16_t pingPeriod = 0;
    bool operator==(const Overrides&) const = default;
};

Overrides EngineOverrides()
{
    Overrides values;
    SonarGetOverrideValues(values.discrimination, values.pingPeriod);
    return values;
}

// Reads the flags through the API getter; EngineFlags reads the engine state's own copy, and
// comparing the two shows the record and the engine are written together.
std::vector<bool> StoredFlags()
{
    SonarDebugSettings settings;
    SonarGetDebugSettings(settings);
    return std::vector<bool>(std::begin(settings.flags), std::end(settings.flags));
}

std::vector<bool> EngineFlags()
{
    const SonarDebugSettings& debug = SonarEngine::State().debug;
    return std::vector<bool>(std::begin(debug.flags), std::end(debug.flags));
}

// Reads SonarDebugFlagCount entries from flags, so the vector must hold at least that many.
void StoreFlags(const std::vector<bool>& flags)
{
    SonarDebugSettings settings;
    for (int i = 0; i < SonarDebugFlagCount; ++i) settings.flags[i] = flags[i];
    SonarSetDebugSettings(settings);
}

// The cast is unchecked: slot must hold a NumberField.
NumberField& Field(Screen& screen, int slot) { return static_cast<NumberField&>(*screen.ControlAt(slot)); }

// ASSERT_TRUE in a void helper ends only the helper, so the caller carries on after a failure
// here.
void Leave(Screen& screen)
{
    Press(screen, ScreenEventExitPress);
    ASSERT_TRUE(screen.completed);
}

TEST(SonarDebug, LeavingUnchangedStoresTheRecordAndTheEngineValuesAsTheyWere)
{
    // One entry per flag, since StoreFlags reads SonarDebugFlagCount of them; the mix of on and
    // off shows each flag is copied to its own place.
    const std::vector<bool> flags = {true, false, true, false, false, true};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        StoreFlags(flags);
        SonarSetOverrideValues(3, 450);
        DebugRef screen = OpenScreen<frmSonarDebug>(harness, DebugKey);
        harness.TakeCalls();
        Leave(*screen);
        EXPECT_EQ(StoredFlags(), flags);
        EXPECT_EQ(EngineFlags(), flags);
        EXPECT_EQ(EngineOverrides(), (Overrides{3, 450}));
        const GroupManagerCall pop{CommandPop, {ViewTypeSetting, ViewKeyMiddle, SonarDebugScreenId}};
        EXPECT_EQ(harness.TakeCalls(), std::vector<GroupManagerCall>{pop});
        // Complete runs once.
        SonarSetOverrideValues(1, 100);
        // A second EXIT after completion must not write the screen's 3 and 450 over the 1 and 100
        // set since.
        Press(*screen, ScreenEventExitPress);
        EXPECT_EQ(EngineOverrides(), (Overrides{1, 100}));
    }));
}

TEST(SonarDebug, EngineValuesShowInsideTheFieldsAndAreStoredAsShown)
{
    struct Case {
        Overrides engine;
        Overrides shown;
    };
    // Each engine pair is followed by the pair the fields show. The discrimination is held to 0..5
    // and the period to 0..9999, so 12000 shows as 9999, 7 as 5, and -3 or -1 as 0.
    const Case cases[] = {
        {{0, 200}, {0, 200}},
        {{5, 9999}, {5, 9999}},
        {{2, 12000}, {2, 9999}},
        {{7, -1}, {5, 0}},
        {{-3, 1}, {0, 1}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("engine " + std::to_string(c.engine.discrimination) + ", " +
                         std::to_string(c.engine.pingPeriod));
            SonarSetOverrideValues(c.engine.discrimination, c.engine.pingPeriod);
            DebugRef screen = OpenScreen<frmSonarDebug>(harness, DebugKey);
            EXPECT_EQ(Field(*screen, S::SlotDiscrimination).GetValue(), c.shown.discrimination);
            EXPECT_EQ(Field(*screen, S::SlotPingPeriod).GetValue(), c.shown.pingPeriod);
            Leave(*screen);
            // Leaving writes the clamped values back, so the engine ends with the shown pair, not
            // the one it started with.
            EXPECT_EQ(EngineOverrides(), c.shown);
        }
        harness.TakeCalls();
    }));
}

TEST(SonarDebug, EachBoxWritesItsOwnFlagOnlyOnLeaving)
{
    struct Case {
        int slot;
        int flag;
    };
    // The first two slot names differ from their flags' names: the digital depth box drives the
    // unfiltered chart flag and the fish box drives the fish column flag.
    const Case cases[] = {
        {S::SlotDigitalDepth, SonarDebugUnfilteredChart}, {S::SlotFishId, SonarDebugFishKeepColumn},
        {S::SlotShowParameters, SonarDebugShowParameters}, {S::SlotDisableDigital, SonarDebugDisableDigital},
        {S::SlotOverrideDisc, SonarDebugOverrideDisc},     {S::SlotOverridePeriod, SonarDebugOverridePeriod},
    };
    const std::vector<bool> none(SonarDebugFlagCount, false);
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("slot " + std::to_string(c.slot));
            // Resets the record and the engine for every case, since the previous case's leaving
            // stored its own flag and period.
            StoreFlags(none);
            SonarSetOverrideValues(0, 200);
            DebugRef screen = OpenScreen<frmSonarDebug>(harness, DebugKey);
            FocusOn(*screen, c.slot);
            Press(*screen, ScreenEventEnterPress);
            ASSERT_EQ(static_cast<CheckBox&>(*screen->ControlAt(c.slot)).ticked, 1);
            // The period edited as well: nothing reaches the record or the engine while open.
            FocusOn(*screen, S::SlotPingPeriod);
            Press(*screen, ScreenEventEnterPress);
            Press(*screen, ScreenEventUpPress);
            Press(*screen, ScreenEventEnterPress);
            const int period = Field(*screen, S::SlotPingPeriod).GetValue();
            ASSERT_NE(period, 200);
            EXPECT_EQ(StoredFlags(), none);
            EXPECT_EQ(EngineFlags(), none);
            EXPECT_EQ(EngineOverrides(), (Overrides{0, 200}));

            Leave(*screen);
            std::vector<bool> expected = none;
            expected[c.flag] = true;
            EXPECT_EQ(StoredFlags(), expected);
            EXPECT_EQ(EngineFlags(), expected);
            // Only the period was edited, so the discrimination stays at 0.
            EXPECT_EQ(EngineOverrides(), (Overrides{0, static_cast<int16_t>(period)}));
        }
        harness.TakeCalls();
    }));
}

TEST(SonarDebug, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // UnfittedCaptions must return no caption for any slot below S::SlotCount, and every other
        // text of S::Form must fit too.
        for (int language = 0; language < LanguageCount; ++language) {
            DebugRef screen = OpenScreen<frmSonarDebug>(harness, DebugKey, language);
            EXPECT_EQ(UnfittedCaptions(*screen, S::Form, S::SlotCount), std::vector<std::string>{});
            ExpectTextsFit(*screen, S::Form);
        }
        harness.TakeCalls();
    }));
}

}  // namespace
