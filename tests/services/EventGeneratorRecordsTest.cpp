// The EventGenerator's settings records over the real record store and a fresh sonar engine, on
// the test thread before the kernel runs (the mutexes let it through): the defaults a fresh store
// gets and keeps in their exact byte form, short records read as far as they go and rewritten
// whole, the setters that store and apply, the demo switch-off's four steps against the stored
// sonar records, the engine and a recording GroupManager mailbox, and the readers under garbage.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorRecords.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitor.h"
#include "services/UnitsSettings.h"
#include "sonar/EventGeneratorSonarLink.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/services/StoredRecords.h"
#include "windowing/GroupManagerMessages.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Joins byte vectors in the order given, to build an expected record from a flag byte and its
// fields. For example, Concat({{0x05}, DefaultAlarmDepths}) gives 1 + 16 = 17 bytes, the alarm
// record's size in Getters.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Copies the float's bit pattern with memcpy rather than a pointer cast, then emits it least
// significant byte first. The shifts work on the value, so expected records come out in the same
// byte order on any host.
Bytes FloatBytes(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
            static_cast<uint8_t>(bits >> 24)};
}

// The eight-byte counterpart of FloatBytes, least significant byte first. It builds the distance
// and run-time records, whose leading field is a double.
Bytes DoubleBytes(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes bytes;
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return bytes;
}

// The four alarm depths a fresh or short alarm record is completed with. They are in stored order
// shallow, deep, zone upper, zone lower, as the whole-record test reads them: 2, 80, 10, 30 give
// deepDepth 80 and zoneUpperDepth 10.
const Bytes DefaultAlarmDepths =
    Concat({FloatBytes(1.0f), FloatBytes(100.0f), FloatBytes(20.0f), FloatBytes(40.0f)});
// The exact 16 bytes the demo switch-off must leave as the range record. The demo test compares
// them byte for byte, so any change to that record's layout or defaults has to be made here as
// well.
const Bytes DefaultRangeBytes = {0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,
                                 0x0c, 0xe7, 0x42, 0x01, 0x00, 0x00, 0x00, 0x00};

// Each record's getter, flattened to the record's own stream form so that cases compare bytes.
struct Getter {
    // The store key of the record; each test finds its getter by this key with find_if.
    int key;
    // The record's full stream length. The garbage test uses it to tell a short record, which must
    // be rewritten, from a whole one, which is left alone.
    int size;
    // Calls the getter under test and serialises its result with the record's own writer, so every
    // case compares bytes instead of fields.
    std::function<Bytes()> read;
};

// Writes the record into a fresh RecordStream and copies out Length() bytes. Expected values go
// through the same writer, so a layout change affects both sides of a comparison equally.
template <class Record, class Write>
Bytes Written(const Record& record, Write write)
{
    RecordStream stream;
    write(stream, record);
    return Bytes(stream.Data(), stream.Data() + stream.Length());
}

const std::vector<Getter>& Getters()
{
    // Built once on first use. Each lambda seeds its output with values unlike the defaults
    // (deepOn true and deepDepth -7, 9.0 and 9, true), so a getter that leaves a field untouched
    // shows up as a byte mismatch.
    static const std::vector<Getter> getters = {
        {SonarAlarmSettingsKey, 17,
         [] {
             SonarAlarmSettings out;
             out.deepOn = true;
             out.deepDepth = -7.0f;
             EventGeneratorGetSonarAlarms(out);
             return Written(out, WriteSonarAlarmSettings);
         }},
        {SensorCalibrationKey, 6,
         [] {
             SensorCalibration out{9.0f, 9};
             EventGeneratorGetCalibration(out);
             return Written(out, WriteSensorCalibration);
         }},
        {DistanceRecordKey, 8,
         [] {
             // LoadDistanceRecord fills a plain double; it is wrapped in a DistanceRecord only so
             // the record's writer can serialise it.
             double out = 9.0;
             LoadDistanceRecord(out);
             return Written(DistanceRecord{out}, WriteDistanceRecord);
         }},
        {DemoModeKey, 1,
         [] {
             bool out = true;
             EventGeneratorGetDemoMode(out);
             return Written(out, WriteDemoMode);
         }},
        {RunTimeRecordKey, 12,
         [] {
             // A double followed by a four-byte count makes the 12 bytes given as this getter's
             // size; 3600 seconds is stored as 0x10 0x0e 0x00 0x00.
             RunTimeRecord out{9.0, 9};
             EventGeneratorLoadRunTime(out);
             return Written(out, WriteRunTimeRecord);
         }},
    };
    return getters;
}

// A mailbox registered as the GroupManager that keeps what is sent to it.
class RecordingGroupManager {
public:
    // Registration happens in the constructor, so anything the code under test sends to
    // ServerGroupManager after this point lands in this mailbox. ComponentRegistry::Clear in SetUp
    // and in each demo case drops earlier registrations.
    RecordingGroupManager() : mailbox_(new Mailbox)
    {
        ComponentRegistry::Register(ServerGroupManager, RegistrationPriority, mailbox_->Address(),
                                    RegistrationInfo());
    }
    // Drains the mailbox until Get stops returning KernelSuccess, so a second call returns empty
    // unless something new arrived. It checks each message's type and returns only the commands,
    // in arrival order.
    std::vector<int> TakeCommands()
    {
        std::vector<int> commands;
        MessageRef message;
        while (mailbox_->Get(message) == KernelSuccess) {
            EXPECT_EQ(message->type, ServerGroupManager);
            commands.push_back(message->command);
        }
        return commands;
    }

private:
    Mailbox* mailbox_;
};

class EventGeneratorRecords : public testing::Test {
protected:
    // Each test starts from an empty store, a rebuilt engine linked to the EventGenerator so
    // setters reach it, and the demo flag off.
    void SetUp() override
    {
        ComponentRegistry::Clear();
        DataStorageReset();
        SonarEngine::Rebuild();
        SonarLinkEventGenerator();
        EventGeneratorSetDemoFlag(false);
    }
    void TearDown() override
    {
        // Clears the demo flag and the store again so the state of one test does not carry into
        // the next.
        EventGeneratorSetDemoFlag(false);
        DataStorageReset();
        ComponentRegistry::Clear();
    }
};

}  // namespace

// Each default is checked three ways: the store is empty first, the getter returns the default
// bytes, and the read has then written those bytes to the store.
TEST_F(EventGeneratorRecords, AFreshStoreGivesTheDefaultsAndKeepsThem)
{
    struct Case {
        int key;
        Bytes bytes;
    };
    const Case cases[] = {
        {SonarAlarmSettingsKey, Concat({{0x00}, DefaultAlarmDepths})},
        {SensorCalibrationKey, Bytes(6, 0)},
        {DistanceRecordKey, Bytes(8, 0)},
        {DemoModeKey, Bytes{0x00}},
        {RunTimeRecordKey, Bytes(12, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Dereferences find_if's result without a check, so every case key must appear in
        // Getters().
        const Getter& getter = *std::find_if(Getters().begin(), Getters().end(),
                                             [&](const Getter& g) { return g.key == c.key; });
        // Ties each case's expected length to the getter's size, so a resized record fails here
        // rather than in a byte comparison.
        ASSERT_EQ(static_cast<int>(c.bytes.size()), getter.size);
        EXPECT_TRUE(Stored(c.key).empty());
        EXPECT_EQ(getter.read(), c.bytes);
        EXPECT_EQ(Stored(c.key), c.bytes);
    }
}

// The flag byte's bits, as the tests read them, are 0x01 shallow, 0x02 deep, 0x04 zone and 0x08
// fish. So 0xf8 keeps only 0x08, and 0x05 means shallow and zone on.
TEST_F(EventGeneratorRecords, AShortRecordKeepsWhatItHoldsAndIsRewrittenWhole)
{
    struct Case {
        int key;
        Bytes stored;
        Bytes rewritten;
    };
    const Case cases[] = {
        // Shallow and zone on; the depths stay the defaults.
        {SonarAlarmSettingsKey, {0x05}, Concat({{0x05}, DefaultAlarmDepths})},
        // Flags and the shallow depth; bits above the fish flag are dropped.
        {SonarAlarmSettingsKey, Concat({{0xf8}, FloatBytes(3.5f)}),
         Concat({{0x08}, FloatBytes(3.5f), FloatBytes(100.0f), FloatBytes(20.0f), FloatBytes(40.0f)})},
        {SensorCalibrationKey, FloatBytes(2.5f), Concat({FloatBytes(2.5f), {0x00, 0x00}})},
        // A distance cut short cannot be read at all: 0.0.
        {DistanceRecordKey, {0x01, 0x02, 0x03}, Bytes(8, 0)},
        {RunTimeRecordKey, DoubleBytes(4.0), Concat({DoubleBytes(4.0), Bytes(4, 0)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Resets per case, because the previous case's read rewrote its record and would otherwise
        // meet this case's Store.
        DataStorageReset();
        Store(c.key, c.stored);
        const Getter& getter = *std::find_if(Getters().begin(), Getters().end(),
                                             [&](const Getter& g) { return g.key == c.key; });
        EXPECT_EQ(getter.read(), c.rewritten);
        EXPECT_EQ(Stored(c.key), c.rewritten);
    }

    // Repeats the 0x05 case field by field, showing that a missing depth reads as its default
    // rather than as zero.
    DataStorageReset();
    Store(SonarAlarmSettingsKey, {0x05});
    SonarAlarmSettings alarms;
    EventGeneratorGetSonarAlarms(alarms);
    EXPECT_TRUE(alarms.shallowOn);
    EXPECT_FALSE(alarms.deepOn);
    EXPECT_TRUE(alarms.zoneOn);
    EXPECT_FALSE(alarms.fishOn);
    EXPECT_EQ(alarms.shallowDepth, 1.0f);
    EXPECT_EQ(alarms.zoneLowerDepth, 40.0f);
}

TEST_F(EventGeneratorRecords, AWholeRecordIsReadAsStoredAndLeftAlone)
{
    const Bytes alarms = Concat({{0x0b}, FloatBytes(2.0f), FloatBytes(80.0f), FloatBytes(10.0f), FloatBytes(30.0f)});
    Store(SonarAlarmSettingsKey, alarms);
    SonarAlarmSettings settings;
    EventGeneratorGetSonarAlarms(settings);
    EXPECT_TRUE(settings.shallowOn);
    EXPECT_TRUE(settings.deepOn);
    EXPECT_FALSE(settings.zoneOn);
    EXPECT_TRUE(settings.fishOn);
    EXPECT_EQ(settings.deepDepth, 80.0f);
    EXPECT_EQ(settings.zoneUpperDepth, 10.0f);
    EXPECT_EQ(Stored(SonarAlarmSettingsKey), alarms);

    // Longer than its fields: what follows them is neither read nor cut off.
    const Bytes calibration = Concat({FloatBytes(-1.5f), {0xf6, 0xff, 0x77}});
    // The speed calibration is read from the two bytes 0xf6 0xff, least significant first, giving
    // 0xfff6 = -10 as a signed 16-bit value. The trailing 0x77 stays in the store.
    Store(SensorCalibrationKey, calibration);
    SensorCalibration read;
    EventGeneratorGetCalibration(read);
    EXPECT_EQ(read.keelOffset, -1.5f);
    EXPECT_EQ(read.speedCalibration, -10);
    EXPECT_EQ(Stored(SensorCalibrationKey), calibration);
}

TEST_F(EventGeneratorRecords, SettersStoreTheirRecordAndTheAlarmsReachTheEngine)
{
    SonarAlarmSettings alarms;
    alarms.fishOn = true;
    alarms.deepOn = true;
    alarms.deepDepth = 55.0f;
    // Only fish and deep are set, so the stored flag byte is 0x02 + 0x08 = 0x0a, and the unset
    // depths keep their defaults.
    EventGeneratorSetSonarAlarms(alarms);
    EXPECT_EQ(Stored(SonarAlarmSettingsKey),
              Concat({{0x0a}, FloatBytes(1.0f), FloatBytes(55.0f), FloatBytes(20.0f), FloatBytes(40.0f)}));
    EXPECT_TRUE(SonarEngine::State().alarms.fishOn);
    EXPECT_EQ(SonarEngine::State().alarms.deepDepth, 55.0f);

    EventGeneratorSetCalibration({1.25f, -10});
    // -10 is written as the two bytes 0xf6 0xff, the same form the whole-record test reads back.
    EXPECT_EQ(Stored(SensorCalibrationKey), Concat({FloatBytes(1.25f), {0xf6, 0xff}}));
    SensorCalibration calibration;
    EventGeneratorGetCalibration(calibration);
    EXPECT_EQ(calibration.keelOffset, 1.25f);
    EXPECT_EQ(calibration.speedCalibration, -10);

    EventGeneratorStoreRunTime({0.5, 3600});
    EXPECT_EQ(Stored(RunTimeRecordKey), Concat({DoubleBytes(0.5), {0x10, 0x0e, 0x00, 0x00}}));
    RunTimeRecord runTime;
    EventGeneratorLoadRunTime(runTime);
    EXPECT_EQ(runTime.seconds, 3600);

    StoreDistanceRecord(12.75);
    double distance = 0.0;
    LoadDistanceRecord(distance);
    EXPECT_EQ(distance, 12.75);
    // Resetting the distance writes a whole eight-byte zero record, not an empty one.
    EventGeneratorResetDistance();
    EXPECT_EQ(Stored(DistanceRecordKey), Bytes(8, 0));
}

// Record 9 comes from the settings file and from the screens: every alarm depth reaches the
// caller, the store, the engine and the sensor monitor inside 0..SonarAlarmDepthLimit, a depth
// that is not a number as its default.
TEST_F(EventGeneratorRecords, AlarmDepthsAreBroughtIntoTheRangeTheScreensCanSet)
{
    // The default depths come from a default-constructed SonarAlarmSettings; the not-a-number case
    // expects these.
    const SonarAlarmSettings defaults;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float depth;
        std::optional<float> settable;  // none: each depth's default
    };
    const Case cases[] = {
        {"in range", 250.5f, 250.5f},
        {"the limit", SonarAlarmDepthLimit, SonarAlarmDepthLimit},
        {"0", 0.0f, 0.0f},
        {"1e30", 1e30f, SonarAlarmDepthLimit},
        {"infinite", inf, SonarAlarmDepthLimit},
        {"below 0", -5.0f, 0.0f},
        {"minus infinity", -inf, 0.0f},
        {"not a number", std::nanf(""), std::nullopt},
    };
    // Sets every flag and all four depths to one value, so one case exercises each depth's range
    // check at once.
    const auto all = [](float depth) {
        SonarAlarmSettings settings;
        settings.shallowOn = settings.deepOn = settings.zoneOn = settings.fishOn = true;
        settings.shallowDepth = settings.deepDepth = settings.zoneUpperDepth = settings.zoneLowerDepth = depth;
        return settings;
    };
    // The settings as they must come out: the depths settable, every flag as given.
    const auto settableOf = [&](const Case& c) {
        // Starts from all flags on, then replaces each depth with the expected clamped value, or
        // with that depth's default when settable is empty.
        SonarAlarmSettings settings = all(0.0f);
        settings.shallowDepth = c.settable.value_or(defaults.shallowDepth);
        settings.deepDepth = c.settable.value_or(defaults.deepDepth);
        settings.zoneUpperDepth = c.settable.value_or(defaults.zoneUpperDepth);
        settings.zoneLowerDepth = c.settable.value_or(defaults.zoneLowerDepth);
        return settings;
    };
    const auto bytesOf = [](const SonarAlarmSettings& settings) { return Written(settings, WriteSonarAlarmSettings); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A whole 17-byte record holding an out-of-range depth must read back clamped while its
        // stored bytes stay untouched. Only the setter stores the clamped form and hands it to the
        // engine and to the sensor monitor.
        const Bytes settable = bytesOf(settableOf(c));
        DataStorageReset();
        const Bytes whole = bytesOf(all(c.depth));
        Store(SonarAlarmSettingsKey, whole);
        SonarAlarmSettings read;
        EventGeneratorGetSonarAlarms(read);
        EXPECT_EQ(bytesOf(read), settable);
        EXPECT_EQ(Stored(SonarAlarmSettingsKey), whole) << "a whole record is left as stored";

        EventGeneratorSetSonarAlarms(all(c.depth));
        EXPECT_EQ(Stored(SonarAlarmSettingsKey), settable);
        EXPECT_EQ(bytesOf(SonarEngine::State().alarms), settable);
        EXPECT_EQ(bytesOf(EventGeneratorServer::Instance().sensorMonitor.alarms), settable);
    }

    // A short record is rewritten with its depth in range and the defaults after it.
    DataStorageReset();
    // A record holding only the flag 0x01 and a shallow depth of 1e30 is short. It reads back
    // clamped to SonarAlarmDepthLimit and, unlike a whole record, is rewritten with that value
    // followed by the default depths.
    Store(SonarAlarmSettingsKey, Concat({{0x01}, FloatBytes(1e30f)}));
    SonarAlarmSettings read;
    EventGeneratorGetSonarAlarms(read);
    EXPECT_EQ(read.shallowDepth, SonarAlarmDepthLimit);
    EXPECT_EQ(Stored(SonarAlarmSettingsKey),
              Concat({{0x01}, FloatBytes(SonarAlarmDepthLimit), FloatBytes(100.0f), FloatBytes(20.0f),
                      FloatBytes(40.0f)}));
}

// Record 10's keel offset reaches every reader, the store and the sensor monitor within the
// widest offset the keel offset screen can set (9.9 fathoms either side of 0), whatever depth unit
// is shown; an offset that is not finite (not a number, or infinite) as 0. A whole record is left
// as it is stored.
TEST_F(EventGeneratorRecords, TheKeelOffsetIsHeldToTheWidestTheKeelScreenCanSetInAnyUnit)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float stored;
        float read;
    };
    const Case cases[] = {
        {"not a number", std::nanf(""), 0.0f},
        {"infinite", inf, 0.0f},
        {"minus infinity", -inf, 0.0f},
        {"1e30", 1e30f, KeelOffsetLimit},
        {"-1e30", -1e30f, -KeelOffsetLimit},
        {"in range", -4.5f, -4.5f},
        {"20 ft", 20.0f, 20.0f},
        {"the limit", KeelOffsetLimit, KeelOffsetLimit},
        {"60 ft", 60.0f, KeelOffsetLimit},
        {"-60 ft", -60.0f, -KeelOffsetLimit},
    };
    // The caller address passed to the units load and save calls.
    const MailboxAddress caller(0, 0);
    for (const Case& c : cases) {
        // Runs each case under depth units 0, 1 and 2; the expected offset is the same in each, so
        // the clamp must not depend on the unit shown.
        for (int32_t unit = 0; unit < 3; ++unit) {
            SCOPED_TRACE(testing::Message() << c.name << ", depth unit " << unit);
            DataStorageReset();
            UnitsRecord units;
            LoadUnitsRecord(caller, units);
            units.values[UnitsDepth] = unit;
            SaveUnitsRecord(caller, units);
            // Six bytes, the record's full length, so the read must clamp in memory and leave the
            // store as it is.
            const Bytes whole = Concat({FloatBytes(c.stored), {0x07, 0x00}});
            Store(SensorCalibrationKey, whole);
            SensorCalibration read;
            EventGeneratorGetCalibration(read);
            EXPECT_FLOAT_EQ(read.keelOffset, c.read);
            EXPECT_EQ(read.speedCalibration, 7);
            // Reloads the sensor monitor's settings from the store, so its keel offset shows the
            // same clamp as the direct read.
            SensorMonitorLoadSettings();
            EXPECT_FLOAT_EQ(EventGeneratorServer::Instance().sensorMonitor.calibration.keelOffset, c.read);
            EXPECT_EQ(Stored(SensorCalibrationKey), whole) << "a whole record is left as stored";

            // The setter, unlike the read, stores the clamped value; for example, 60 is stored as
            // KeelOffsetLimit and -60 as its negative.
            EventGeneratorSetCalibration({c.stored, 7});
            EXPECT_EQ(Stored(SensorCalibrationKey), Concat({FloatBytes(c.read), {0x07, 0x00}}));
            EXPECT_FLOAT_EQ(EventGeneratorServer::Instance().sensorMonitor.calibration.keelOffset, c.read);
        }
    }
}

// Of the four combinations of old flag and new value, only true to false triggers the switch-off.
TEST_F(EventGeneratorRecords, OnlyASwitchFromOnToOffLeavesTheDemo)
{
    struct Case {
        bool flagBefore;
        bool newValue;
        bool leaves;
    };
    const Case cases[] = {
        {true, false, true},
        {false, false, false},
        {false, true, false},
        {true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flagBefore << " -> " << c.newValue);
        DataStorageReset();
        ComponentRegistry::Clear();
        SonarEngine::Rebuild();
        RecordingGroupManager groupManager;
        // Stores a non-default simulator and range record first, so that any step of the
        // switch-off changes something visible.
        SonarSetSimulator({true, 3, false});
        SonarRangeRecord range;
        range.chartSpeed = 4;
        range.rangeEnd = 40.0f;
        range.autoRange = false;
        SonarSetRange(range);
        const Bytes simulatorBefore = Stored(SimulatorSettingsKey);
        const Bytes rangeBefore = Stored(SonarRangeRecordKey);
        const int16_t sensitivityBefore = SonarEngine::State().sensitivity.sensitivity;
        // The switch-off's expected sensitivity is sensitivityBefore + 2, so the case requires a
        // start of at most 98.
        ASSERT_LE(sensitivityBefore, 98);
        EventGeneratorSetDemoFlag(c.flagBefore);

        EventGeneratorSetDemoMode(c.newValue);

        EXPECT_EQ(Stored(DemoModeKey), Bytes{static_cast<uint8_t>(c.newValue)});
        EXPECT_EQ(EventGeneratorDemoFlag(), c.newValue);
        // Leaving demo clears the simulator's first field and keeps the others, restores the
        // default range bytes, raises sensitivity by 2, and sends exactly one reload command.
        // Every other case changes none of these and sends nothing.
        if (c.leaves) {
            EXPECT_EQ(Stored(SimulatorSettingsKey), Written(SimulatorSettings{false, 3, false}, WriteSimulatorSettings));
            EXPECT_EQ(Stored(SonarRangeRecordKey), DefaultRangeBytes);
            EXPECT_EQ(SonarEngine::State().sensitivity.sensitivity, sensitivityBefore + 2);
            EXPECT_EQ(groupManager.TakeCommands(), std::vector<int>{GroupManagerReloadSettingsCommand});
        } else {
            EXPECT_EQ(Stored(SimulatorSettingsKey), simulatorBefore);
            EXPECT_EQ(Stored(SonarRangeRecordKey), rangeBefore);
            EXPECT_EQ(SonarEngine::State().sensitivity.sensitivity, sensitivityBefore);
            EXPECT_TRUE(groupManager.TakeCommands().empty());
        }
    }
}

TEST_F(EventGeneratorRecords, WithoutTheSonarLinkTheRecordsAreStillKept)
{
    // An empty link: the alarm record is still stored but the engine's alarms stay as rebuilt, and
    // switching the demo off sends no reload command.
    SetEventGeneratorSonarLink({});
    RecordingGroupManager groupManager;
    SonarAlarmSettings alarms;
    alarms.fishOn = true;
    EventGeneratorSetSonarAlarms(alarms);
    EXPECT_EQ(Stored(SonarAlarmSettingsKey), Concat({{0x08}, DefaultAlarmDepths}));
    EXPECT_FALSE(SonarEngine::State().alarms.fishOn);

    EventGeneratorSetDemoFlag(true);
    EventGeneratorSetDemoMode(false);
    EXPECT_EQ(Stored(DemoModeKey), Bytes{0x00});
    EXPECT_FALSE(EventGeneratorDemoFlag());
    EXPECT_TRUE(groupManager.TakeCommands().empty());
}

// Garbage of every length up to past the longest record: a getter never reads past what is
// stored, a record shorter than its fields is rewritten at full length, a full one is left as it
// is, and a second read agrees with the first and changes nothing.
TEST_F(EventGeneratorRecords, ReadersTakeGarbageAndShortRecords)
{
    // A fixed seed makes the garbage the same on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (const Getter& getter : Getters()) {
        SCOPED_TRACE(getter.key);
        // Lengths run from 0 to 24, past the longest record of 17 bytes, so every getter sees
        // empty, short, exact and overlong data.
        for (int length = 0; length <= 24; ++length) {
            for (int round = 0; round < 8; ++round) {
                Bytes garbage(length);
                for (uint8_t& byte : garbage) byte = static_cast<uint8_t>(random());
                DataStorageReset();
                Store(getter.key, garbage);
                const Bytes first = getter.read();
                const Bytes stored = Stored(getter.key);
                // At or beyond the full size the stored bytes must be unchanged; shorter data must
                // be rewritten to exactly the record's size.
                if (length >= getter.size) {
                    EXPECT_EQ(stored, garbage);
                } else {
                    EXPECT_EQ(static_cast<int>(stored.size()), getter.size);
                }
                // A second read must give the same bytes and leave the store as the first read
                // left it.
                EXPECT_EQ(getter.read(), first);
                EXPECT_EQ(Stored(getter.key), stored);
            }
        }
    }
}
