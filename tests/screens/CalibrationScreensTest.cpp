// The keel offset and speed calibration screens driven through Screen::HandleEvent on the harness
// task: their place and their field, the offset shown and stored in each depth unit, each step
// stored at once, a value left untouched kept as stored, the calibrated speed the sensor monitor
// reads, completing, and their texts in every language.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmSonarCalibrateSpeed.h"
#include "screens/frmSonarKeelOffset.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitor.h"
#include "services/SonarNotices.h"
#include "services/UnitsSettings.h"
#include "tests/screens/FormTextFit.h"
#include "tests/screens/SetupScreenFixture.h"
#include "tests/screens/SonarRangeWorld.h"

namespace {

// Command codes as they appear in the recorded GroupManagerCall entries: 4 is the command in the
// expected pop calls below, and 13 is the one counted as a settings reload.
constexpr int CommandPop = 4;
constexpr int CommandReloadSettings = 13;

// Writes both calibration fields through the event generator, so a test can store a known speed
// calibration next to the offset and later check that editing one field leaves the other alone.
void StoreCalibration(float keelOffset, int16_t speedCalibration)
{
    SensorCalibration calibration;
    calibration.keelOffset = keelOffset;
    calibration.speedCalibration = speedCalibration;
    EventGeneratorSetCalibration(calibration);
}

// Reads the calibration back through the getter; tests call it after each press to see what the
// screen has already stored.
SensorCalibration StoredCalibration()
{
    SensorCalibration calibration;
    EventGeneratorGetCalibration(calibration);
    return calibration;
}

// Loads the units record, changes only its depth entry and saves it back, so every other unit
// keeps its stored value; in these tests 0 is feet, 1 fathoms and 2 metres, as the labels "ft",
// "fa" and "m" show.
void StoreDepthUnit(int32_t unit)
{
    const MailboxAddress caller(0, 0);
    UnitsRecord units;
    LoadUnitsRecord(caller, units);
    units.values[UnitsDepth] = unit;
    SaveUnitsRecord(caller, units);
}

// Takes the calls the opening left behind, so the next TakeCalls in a test holds only what its own
// presses sent.
template <class T>
CountedRef<T, DestroyScreen> OpenCalibration(ScreenHarness& harness, int32_t id, int32_t language = LanguageEnglish)
{
    auto screen = OpenScreen<T>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, id}, language);
    harness.TakeCalls();
    return screen;
}

// The pop each screen must send for its own view key when ENTER completes it; tests count it to be
// exactly one.
const GroupManagerCall PopKeel{CommandPop, {ViewTypeSetting, ViewKeyMiddle, SonarKeelOffsetScreenId}};
const GroupManagerCall PopSpeed{CommandPop, {ViewTypeSetting, ViewKeyMiddle, SonarCalibrateSpeedScreenId}};

// Both screens open at y 127, and each has its field already in edit mode with no focus frame and
// an empty title; the speed screen's unit label is a fixed "%".
TEST(CalibrationScreens, OpenCentredEditingTheirFieldWithoutAFocusBox)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        auto keel = OpenCalibration<frmSonarKeelOffset>(harness, SonarKeelOffsetScreenId);
        EXPECT_EQ(keel->size, Point(233, 65));
        EXPECT_EQ(keel->position, Point(43, 127));
        auto speed = OpenCalibration<frmSonarCalibrateSpeed>(harness, SonarCalibrateSpeedScreenId);
        EXPECT_EQ(speed->size, Point(220, 65));
        EXPECT_EQ(speed->position, Point(50, 127));
        EXPECT_EQ(Plain(speed->ControlAt(CalibrationUnitSlot)->text), "%");
        // Both screens are walked through their common CalibrationScreen base so the same field
        // checks apply to each.
        for (CalibrationScreen* screen : {static_cast<CalibrationScreen*>(keel.Get()), static_cast<CalibrationScreen*>(speed.Get())}) {
            ASSERT_NE(screen->Field(), nullptr);
            EXPECT_EQ(screen->editMode, 1);
            EXPECT_EQ(screen->Field()->focusFrame, 0);
            EXPECT_EQ(screen->title.Length(), 0);
        }
    }));
}

// The offset in the depth unit, and what typing a value and ENTER store in feet; a value left as
// Load showed it stores nothing, so an offset the field cannot show exactly is kept. An offset
// beyond the field is held to it.
struct KeelCase {
    const char* name;
    int32_t unit;
    // The offset stored before opening, always in feet whatever the depth unit.
    float storedFeet;
    // The text Load shows, in the depth unit and held to the field's range of -9.9 to +9.9.
    const char* shown;
    const char* label;
    bool typed;
    // A value in the depth unit, used only when typed is set.
    float typedValue;
    // What ENTER must leave stored, in feet.
    float storesFeet;
};

// Prints only the case name, so a failing parameter is named rather than dumped as bytes.
void PrintTo(const KeelCase& c, std::ostream* out) { *out << c.name; }

class KeelOffset : public testing::TestWithParam<KeelCase> {};

TEST_P(KeelOffset, ShowsTheUnitAndStoresFeet)
{
    const KeelCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        StoreDepthUnit(c.unit);
        StoreCalibration(c.storedFeet, 7);
        auto screen = OpenCalibration<frmSonarKeelOffset>(harness, SonarKeelOffsetScreenId);
        NumberField& field = *screen->Field();
        EXPECT_EQ(Plain(field.GetText()), c.shown);
        EXPECT_EQ(Plain(screen->ControlAt(CalibrationUnitSlot)->text), c.label);
        // Untouched cases press ENTER on the text exactly as Load showed it.
        if (c.typed) field.SetFloatValue(c.typedValue);
        Press(*screen, ScreenEventEnterPress);
        const auto calls = harness.TakeCalls();
        // Only a typed value sends a reload of the views: one call when typed, none otherwise.
        EXPECT_EQ(CountCommand(calls, CommandReloadSettings), c.typed ? 1 : 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), PopKeel), 1);
        EXPECT_EQ(screen->completed, 1);
        const SensorCalibration stored = StoredCalibration();
        EXPECT_FLOAT_EQ(stored.keelOffset, c.storesFeet);
        EXPECT_EQ(stored.speedCalibration, 7) << "the speed calibration is kept";
        SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
        // The monitor's calibration is read while its mutex is held, for the rest of the lambda.
        MutexGuard guard(monitor.mutex);
        EXPECT_FLOAT_EQ(monitor.calibration.keelOffset, c.storesFeet) << "applied to the sensor monitor";
    }));
}

// For example, fathoms: 3 ft shows +0.5 fa, and -1 fa stores -6 ft; metres: 3 ft shows +0.9 m, yet
// left untouched it stays 3 ft instead of 0.9 / 0.3048, about 2.95 ft; 20 ft shows +9.9 but stays
// 20 until a value is typed.
INSTANTIATE_TEST_SUITE_P(
    Units, KeelOffset,
    testing::Values(KeelCase{"Fathoms", 1, 3.0f, "+0.5", "fa", true, -1.0f, -6.0f},
                    KeelCase{"Metres", 2, 3.0f, "+0.9", "m", true, -1.0f, -1.0f / 0.3048f},
                    KeelCase{"Feet", 0, -2.5f, "-2.5", "ft", true, 4.2f, 4.2f},
                    KeelCase{"MetresUntouched", 2, 3.0f, "+0.9", "m", false, 0.0f, 3.0f},
                    KeelCase{"BeyondTheFieldUntouched", 0, 20.0f, "+9.9", "ft", false, 0.0f, 20.0f},
                    KeelCase{"BeyondTheFieldChanged", 0, -100.0f, "-9.9", "ft", true, -9.0f, -9.0f}),
    CaseName());

// Record 10 from a damaged settings file, as the sensor monitor loads it at start: the views add
// the same offset in every depth unit, the keel screen shows it within its field, and ENTER on
// it stores nothing.
TEST(KeelOffset, ADamagedOffsetIsTheSameInEveryUnitAndEnterKeepsIt)
{
    struct Case {
        const char* name;
        float stored;
        float used;
        // The same text is expected in all three units, because a not-a-number or infinite offset
        // is used as 0 and a huge one is held at the limit before any unit conversion.
        const char* shown[3];  // feet, fathoms, metres
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The first two cases become 0, and ±1e30 becomes ±KeelOffsetLimit, which is shown as ±9.9 in
    // every unit.
    const Case cases[] = {
        {"not a number", std::nanf(""), 0.0f, {"+0.0", "+0.0", "+0.0"}},
        {"infinite", inf, 0.0f, {"+0.0", "+0.0", "+0.0"}},
        {"1e30", 1e30f, KeelOffsetLimit, {"+9.9", "+9.9", "+9.9"}},
        {"-1e30", -1e30f, -KeelOffsetLimit, {"-9.9", "-9.9", "-9.9"}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            for (int32_t unit = 0; unit < 3; ++unit) {
                SCOPED_TRACE(testing::Message() << c.name << ", depth unit " << unit);
                StoreDepthUnit(unit);
                // The record is written straight into data storage rather than through the event
                // generator, so the damaged value reaches the file as it is.
                RecordStream stream;
                WriteSensorCalibration(stream, SensorCalibration{c.stored, 0});
                DataStorageWriteRecord(SensorCalibrationKey, 0, stream);
                // The stored bytes, kept so that equal bytes after ENTER show the record was left
                // as the file had it.
                const std::vector<uint8_t> stored(stream.Data(), stream.Data() + stream.Length());
                // Reloads the monitor from storage as at start, so the screen opens on what the
                // monitor made of the damaged value.
                SensorMonitorLoadSettings();
                auto screen = OpenCalibration<frmSonarKeelOffset>(harness, SonarKeelOffsetScreenId);
                EXPECT_EQ(Plain(screen->Field()->GetText()), c.shown[unit]);
                Press(*screen, ScreenEventEnterPress);
                harness.TakeCalls();
                RecordStream after;
                // The read must succeed; otherwise the byte comparison after it would be
                // meaningless.
                ASSERT_EQ(DataStorageReadRecord(SensorCalibrationKey, 0, after), DataStorageDone);
                EXPECT_EQ(std::vector<uint8_t>(after.Data(), after.Data() + after.Length()), stored);
                SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
                MutexGuard guard(monitor.mutex);
                EXPECT_FLOAT_EQ(monitor.calibration.keelOffset, c.used);
            }
        }
    }));
}

// An offset typed in metres moves every depth by the same feet in every depth unit, and a speed
// calibration changed in feet keeps it.
TEST(KeelOffset, AnOffsetSetInMetresIsTheSameDepthInEveryUnitAndOutlivesASpeedCalibration)
{
    constexpr float RawDepth = 30.0f;
    // 6.1 m in feet, worked out in double and then narrowed, about 20.013 ft.
    const float offset = static_cast<float>(6.1 / 0.3048);
    // Sets the unit, reloads the monitor and feeds it a valid raw depth of 30; the same sum, 30
    // plus about 20.013, is expected from monitor.depthA in every unit.
    const auto depthIn = [&](int32_t unit) {
        StoreDepthUnit(unit);
        SensorMonitorLoadSettings();
        // The notice is created as a message and cast back so its depth fields can be filled in
        // before the monitor handles it.
        MessageRef notice = new SonarDepthNotice(0);
        auto& depth = static_cast<SonarDepthNotice&>(*notice.Get());
        depth.depthA = RawDepth;
        depth.validA = 1;
        SensorMonitorOnDepth(*notice.Get());
        SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
        MutexGuard guard(monitor.mutex);
        return monitor.depthA;
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        StoreDepthUnit(2);
        StoreCalibration(0.0f, 0);
        {
            // The block scope destroys the keel screen before the depths are checked.
            auto keel = OpenCalibration<frmSonarKeelOffset>(harness, SonarKeelOffsetScreenId);
            keel->Field()->SetFloatValue(6.1);
            Press(*keel, ScreenEventEnterPress);
            harness.TakeCalls();
        }
        // Metres are checked again after feet and fathoms, so reloading the settings several times
        // must not add the offset twice.
        for (int32_t unit : {2, 0, 1, 2}) EXPECT_FLOAT_EQ(depthIn(unit), RawDepth + offset) << "depth unit " << unit;

        // The speed is edited while feet are the depth unit, and it must not turn the offset
        // stored from metres into a different number of feet.
        StoreDepthUnit(0);
        {
            auto speed = OpenCalibration<frmSonarCalibrateSpeed>(harness, SonarCalibrateSpeedScreenId);
            speed->Field()->SetValue(10);
            Press(*speed, ScreenEventEnterPress);
            harness.TakeCalls();
        }
        EXPECT_EQ(StoredCalibration().speedCalibration, 10);
        EXPECT_FLOAT_EQ(StoredCalibration().keelOffset, offset);
        for (int32_t unit : {0, 1, 2}) EXPECT_FLOAT_EQ(depthIn(unit), RawDepth + offset) << "depth unit " << unit;

        StoreDepthUnit(2);
        auto keel = OpenCalibration<frmSonarKeelOffset>(harness, SonarKeelOffsetScreenId);
        // Back in metres, about 20.013 ft times 0.3048 shows as +6.1 again.
        EXPECT_EQ(Plain(keel->Field()->GetText()), "+6.1");
    }));
}

TEST(KeelOffset, EveryStepIsStoredAtOnceAndReloadsTheViews)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        StoreDepthUnit(1);
        // 3 ft opens as +0.5 fathoms.
        StoreCalibration(3.0f, 0);
        auto screen = OpenCalibration<frmSonarKeelOffset>(harness, SonarKeelOffsetScreenId);
        NumberField& field = *screen->Field();
        std::vector<float> stored;
        // The sign first, then the whole fathoms, then the tenths.
        for (int key : {ScreenEventUpPress, ScreenEventRightPress, ScreenEventUpPress, ScreenEventRightPress,
                        ScreenEventDownPress}) {
            Press(*screen, key);
            stored.push_back(StoredCalibration().keelOffset);
        }
        EXPECT_EQ(Plain(field.GetText()), "-1.4");
        ASSERT_EQ(stored.size(), 5u);
        EXPECT_FLOAT_EQ(stored[0], -3.0f);
        EXPECT_FLOAT_EQ(stored[1], -3.0f) << "a cursor move changes nothing";
        EXPECT_FLOAT_EQ(stored[2], -9.0f);
        EXPECT_FLOAT_EQ(stored[4], -1.4f * 6.0f);
        // Three reloads, one for each press that changed the value; the two cursor moves send
        // none.
        EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandReloadSettings), 3);

        // EXIT sends the pop and nothing else, and the last stored step stands.
        Press(*screen, ScreenEventExitPress);
        const auto calls = harness.TakeCalls();
        EXPECT_EQ(calls, std::vector<GroupManagerCall>{PopKeel}) << "EXIT ends the edit with the value stored";
        EXPECT_FLOAT_EQ(StoredCalibration().keelOffset, -1.4f * 6.0f);
    }));
}

// The calibration as typed, and the speed the sensor monitor then makes of a raw 5 kn; no reload.
struct SpeedCase {
    const char* name;
    int16_t stored;
    const char* shown;
    bool typed;
    int32_t typedValue;
    int16_t stores;
    // The raw 5 kn times one plus the percentage over 100: for example, 10 gives 5.5 kn, -25 gives
    // 3.75 kn and 500 gives 30 kn.
    float speed;
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.name; }

class CalibrateSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(CalibrateSpeed, StoresThePercentageTheMonitorApplies)
{
    const SpeedCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // The keel offset of 1.5 is stored only to check that the speed screen keeps it.
        StoreCalibration(1.5f, c.stored);
        auto screen = OpenCalibration<frmSonarCalibrateSpeed>(harness, SonarCalibrateSpeedScreenId);
        NumberField& field = *screen->Field();
        EXPECT_EQ(Plain(field.GetText()), c.shown);
        // Untouched cases press ENTER on the text as shown, which for 500 is the held +99, yet 500
        // stays stored.
        if (c.typed) field.SetValue(c.typedValue);
        Press(*screen, ScreenEventEnterPress);
        const auto calls = harness.TakeCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), PopSpeed), 1);
        // Unlike the keel screen, the speed screen's ENTER sends no reload.
        EXPECT_EQ(CountCommand(calls, CommandReloadSettings), 0);
        const SensorCalibration stored = StoredCalibration();
        EXPECT_EQ(stored.speedCalibration, c.stores);
        EXPECT_FLOAT_EQ(stored.keelOffset, 1.5f) << "the keel offset is kept";

        // A raw speed notice of 5 kn, which the monitor scales by the stored percentage.
        MessageRef notice = new SonarSpeedNotice(0, 5.0f, 0);
        SensorMonitorOnSpeed(*notice.Get());
        SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
        MutexGuard guard(monitor.mutex);
        EXPECT_FLOAT_EQ(monitor.speed, c.speed);
    }));
}

INSTANTIATE_TEST_SUITE_P(Percentages, CalibrateSpeed,
                         testing::Values(SpeedCase{"PlusTen", 0, "+00", true, 10, 10, 5.5f},
                                         SpeedCase{"MinusTwentyFive", 10, "+10", true, -25, -25, 3.75f},
                                         SpeedCase{"Untouched", -40, "-40", false, 0, -40, 3.0f},
                                         SpeedCase{"BeyondTheFieldUntouched", 500, "+99", false, 0, 500, 30.0f},
                                         SpeedCase{"BeyondTheFieldChanged", 500, "+99", true, 98, 98, 9.9f}),
                         CaseName());

TEST(CalibrateSpeed, EveryStepIsStoredAtOnce)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // 5 opens as +05; UP on the sign gives -5, then RIGHT and UP on the tens digit give -15.
        StoreCalibration(0.0f, 5);
        auto screen = OpenCalibration<frmSonarCalibrateSpeed>(harness, SonarCalibrateSpeedScreenId);
        Press(*screen, ScreenEventUpPress);
        EXPECT_EQ(StoredCalibration().speedCalibration, -5);
        Press(*screen, ScreenEventRightPress);
        Press(*screen, ScreenEventUpPress);
        EXPECT_EQ(StoredCalibration().speedCalibration, -15);
        // Neither the sign change nor the digit step sends a reload.
        EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandReloadSettings), 0);
    }));
}

TEST(CalibrationScreens, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Every depth unit is crossed with every language, because the keel unit label changes
        // with both.
        for (int32_t unit = 0; unit < 3; ++unit) {
            StoreDepthUnit(unit);
            for (int language = 0; language < LanguageCount; ++language) {
                auto keel = OpenCalibration<frmSonarKeelOffset>(harness, SonarKeelOffsetScreenId, language);
                // The unit label is measured on its own: Load gives it the depth unit's text.
                EXPECT_EQ(UnfittedCaptions(*keel, frmSonarKeelOffset::Form.data(), CalibrationUnitSlot),
                          std::vector<std::string>{});
                const Control& label = *keel->ControlAt(CalibrationUnitSlot);
                // The unit label set aside above is checked on its own against its control's
                // width.
                EXPECT_LE(label.textWidth, label.width) << "unit " << unit << " language " << language;
                EXPECT_GT(keel->Field()->helpText.Length(), 0);
                auto speed = OpenCalibration<frmSonarCalibrateSpeed>(harness, SonarCalibrateSpeedScreenId, language);
                // CalibrationSlotCount is passed where the keel check passes the unit slot; the
                // speed screen's unit label is a fixed "%" in every depth unit.
                EXPECT_EQ(UnfittedCaptions(*speed, frmSonarCalibrateSpeed::Form.data(), CalibrationSlotCount),
                          std::vector<std::string>{});
                EXPECT_GT(speed->Field()->helpText.Length(), 0);
            }
        }
    }));
}

}  // namespace
