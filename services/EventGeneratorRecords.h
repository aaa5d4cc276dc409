// The EventGenerator's own stored settings: the sonar alarm limits (key 9), the keel offset and
// speed calibration (key 10), the travelled distance (key 13), the demo flag (key 85) and the run
// time (key 86), each at sub-index 0, with their stream forms, defaults and flat functions.
//
// Stream forms are little-endian with no padding (runtime/Stream.h). A stored record is outside
// input: its values are taken as stored, except the alarm depths of record 9, which its getter
// and its setter bring into the range the alarm screens can set (SettableSonarAlarms), and the
// keel offset of record 10, which its getter and its setter hold to the widest offset the keel
// offset screen can set in any depth unit (SettableCalibration), so that no depth a chart row or
// a sample index is computed from can be far off or not a number. The offset in force is the same
// whatever depth unit is shown. A reader that runs out of data leaves every field it could not
// read as it was. A getter fills the caller's structure with the defaults, reads the record over
// them and, when the record is missing, empty or short, writes the structure as it then stands
// back, so a short record keeps what it held and is rewritten whole.
// Bits of record 9's flags byte above bit 3 are ignored.
//
// The sonar engine sits above services, so the calls into it (the alarm limits, the demo
// switch-off) go through EventGeneratorSonarLink, which the sonar side installs
// (SonarLinkEventGenerator, sonar/EventGeneratorSonarLink.h) before any task runs. Without it the
// records are still kept but the engine is not told.
//
// Locks: every function takes the record store's mutex for each read and write, one at a time,
// and nothing else of its own; the sensor monitor and the sonar engine are called with no lock
// held here. So every function is task only, may switch tasks and is never called on an
// interrupt path.
#pragma once

#include <cstdint>

#include "runtime/Stream.h"
#include "services/UnitsSettings.h"

constexpr int SonarAlarmSettingsKey = 9;
constexpr int SensorCalibrationKey = 10;
constexpr int DistanceRecordKey = 13;
constexpr int DemoModeKey = 85;
constexpr int RunTimeRecordKey = 86;

// Key 9: the sonar alarm limits, depths in feet. The sonar engine reads only the fish flag; the
// sensor monitor raises the depth and zone alarms from the rest.
struct SonarAlarmSettings {
    bool shallowOn = false;
    float shallowDepth = 1.0f;
    bool deepOn = false;
    float deepDepth = 100.0f;
    bool zoneOn = false;
    float zoneUpperDepth = 20.0f;
    float zoneLowerDepth = 40.0f;
    bool fishOn = false;
};

// Key 10: the keel offset in feet, added to every depth, and the speed calibration in percent
// (speed x (100 + calibration) / 100).
struct SensorCalibration {
    float keelOffset = 0.0f;
    int16_t speedCalibration = 0;
};

// Key 13: travelled distance in nautical miles.
struct DistanceRecord {
    double distance = 0.0;
};

// Key 86. The double is carried as stored; nothing changes it.
struct RunTimeRecord {
    double unused = 0.0;
    int32_t seconds = 0;  // counted by the EventGenerator's tick
};

// The alarm screen's depth fields take whole units from 0 to this, in the depth unit.
constexpr int32_t SonarAlarmShownLimit = 1000;

// The deepest alarm depth in feet: SonarAlarmShownLimit fathoms, the deepest the alarm screen's
// fields reach in any unit; the zone screen keeps the zone inside the chart, whose lower limit the
// chart screens end at 1000 units too.
constexpr float SonarAlarmDepthLimit = SonarAlarmShownLimit * FeetPerFathom;

// The settings with each depth brought into 0..SonarAlarmDepthLimit; a depth that is not a
// number takes its default. Takes no lock; any context.
SonarAlarmSettings SettableSonarAlarms(const SonarAlarmSettings& settings);

// The keel offset screen's field, signed: its whole part reaches KeelOffsetShownWhole, and it has
// KeelOffsetShownDecimals decimals.
constexpr int32_t KeelOffsetShownWhole = 9;
constexpr int16_t KeelOffsetShownDecimals = 1;

// How far the field reaches either side of 0, in the depth unit: the whole part and a 9 in every
// decimal (9.9).
constexpr float KeelOffsetShownLimit = [] {
    int32_t scale = 1;
    for (int i = 0; i < KeelOffsetShownDecimals; ++i) scale *= 10;
    return static_cast<float>((KeelOffsetShownWhole + 1) * scale - 1) / static_cast<float>(scale);
}();

// The widest keel offset in feet the keel offset screen can set: KeelOffsetShownLimit fathoms.
constexpr float KeelOffsetLimit = KeelOffsetShownLimit * FeetPerFathom;

// The calibration with the keel offset held to -KeelOffsetLimit..KeelOffsetLimit; an offset that
// is not finite reads as 0. Takes no lock; any context.
SensorCalibration SettableCalibration(const SensorCalibration& calibration);

// Flags byte (bit 0 shallow, 1 deep, 2 zone, 3 fish), then the four depths as floats: 17 bytes.
Stream& WriteSonarAlarmSettings(Stream& stream, const SonarAlarmSettings& settings);
Stream& ReadSonarAlarmSettings(Stream& stream, SonarAlarmSettings& settings);
// Float, short: 6 bytes.
Stream& WriteSensorCalibration(Stream& stream, const SensorCalibration& calibration);
Stream& ReadSensorCalibration(Stream& stream, SensorCalibration& calibration);
// Double: 8 bytes.
Stream& WriteDistanceRecord(Stream& stream, const DistanceRecord& record);
Stream& ReadDistanceRecord(Stream& stream, DistanceRecord& record);
// One byte.
Stream& WriteDemoMode(Stream& stream, const bool& on);
Stream& ReadDemoMode(Stream& stream, bool& on);
// Double, int: 12 bytes.
Stream& WriteRunTimeRecord(Stream& stream, const RunTimeRecord& record);
Stream& ReadRunTimeRecord(Stream& stream, RunTimeRecord& record);

// What the sonar side does for these records. Installed once, before the tasks run; either
// pointer may be empty, and then that step is left out.
struct EventGeneratorSonarLink {
    // Hands the alarm limits to the sonar engine.
    void (*setAlarmSettings)(const SonarAlarmSettings& settings) = nullptr;
    // The engine's part of leaving the demo: simulator off with its chart index kept, the default
    // range, the first frequency's sensitivity raised by 2, GroupManager command 13.
    void (*leaveDemo)() = nullptr;
    // The start-up re-apply: every stored sonar setting read and written back, the chart overlay
    // options of both slots included, then the sensitivity reloaded.
    void (*reapplySettings)() = nullptr;
    // The engine's part of starting the demo: simulator on with chart 0, automatic range off and
    // the range end that places a 60 ft lower limit.
    void (*startDemo)() = nullptr;
    // The range written back with its chart-running byte 0.
    void (*stopChart)() = nullptr;
};
// Not locked: call it before the tasks start (or, in a test, while none runs).
void SetEventGeneratorSonarLink(const EventGeneratorSonarLink& link);
const EventGeneratorSonarLink& CurrentEventGeneratorSonarLink();

// Record 9: read (defaults first); the setter stores it, hands it to the sonar engine and applies
// it to the sensor monitor. Both bring the depths into range first (SettableSonarAlarms); a whole
// stored record is left as stored by the getter, a short one is rewritten with the depths in range.
void EventGeneratorGetSonarAlarms(SonarAlarmSettings& out);
void EventGeneratorSetSonarAlarms(const SonarAlarmSettings& settings);
// Record 10: the setter stores it and applies it to the sensor monitor. The sonar engine reads
// it while it holds its own mutex.
void EventGeneratorGetCalibration(SensorCalibration& out);
void EventGeneratorSetCalibration(const SensorCalibration& calibration);
// Record 13: a missing or unreadable record gives 0.0 and is written as such.
void LoadDistanceRecord(double& out);
void StoreDistanceRecord(double distance);
// The sensor monitor's distance to 0, and record 13 written as 0.0.
void EventGeneratorResetDistance();
// Record 85. Setting it stores it and then switches the demo: only a switch from on (the
// EventGenerator's demo flag) to off does anything further, through the sonar link's leaveDemo;
// a switch on takes effect at the next power-up. In every case the EventGenerator's demo flag
// then takes the new value. The Sonar task calls it with the engine's mutex held, so the engine
// steps reenter that recursive mutex on the same task.
void EventGeneratorGetDemoMode(bool& on);
void EventGeneratorSetDemoMode(bool on);
// Record 86.
void EventGeneratorLoadRunTime(RunTimeRecord& out);
void EventGeneratorStoreRunTime(const RunTimeRecord& record);
// Frees the chart images the sensor monitor holds (the software update page needs the memory),
// and makes them again once the page has gone, so that no chart view shown later is left without
// its image. Task only; may switch tasks.
void EventGeneratorReleaseChartViews();
void EventGeneratorRegisterChartViews();

// The EventGenerator's demo flag, which its demo watch reads and its ready step sets from record
// 85. It lives beside the record rather than under the server's mutex, because the Sonar task
// switches the demo off holding the engine's mutex; a lone atomic byte, so it takes no lock; any
// context.
bool EventGeneratorDemoFlag();
void EventGeneratorSetDemoFlag(bool on);
