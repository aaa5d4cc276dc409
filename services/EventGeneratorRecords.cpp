/*
 * Keeps the EventGenerator's stored records and the two pieces of state beside them. Each getter
 * fills the caller's structure with defaults and loads the record over it through the record store
 * with the matching Read function; the alarm and calibration getters then bring values into range.
 * The alarm and calibration setters bring values into range the same way, store the record with
 * the matching Write function and then pass it on to the sensor monitor, and for the alarms to the
 * sonar link as well. The installed sonar link and the atomic demo flag are file-level state that
 * every caller reads.
 */
#include "services/EventGeneratorRecords.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "services/SensorMonitor.h"
#include "services/StoredRecord.h"

namespace {

// Bit positions of record 9's flags byte; AlarmFlags and ReadSonarAlarmSettings both use them, so
// changing one changes the stored format.
constexpr uint8_t ShallowBit = 0x01;
constexpr uint8_t DeepBit = 0x02;
constexpr uint8_t ZoneBit = 0x04;
constexpr uint8_t FishBit = 0x08;

// Default-constructed with every pointer empty, so until SetEventGeneratorSonarLink runs, each
// sonar step here is skipped.
EventGeneratorSonarLink sonarLink;
// Starts false whatever record 85 holds, until the ready step or the demo setter stores a value.
std::atomic<bool> demoFlag{false};

uint8_t AlarmFlags(const SonarAlarmSettings& settings)
{
    uint8_t flags = 0;
    if (settings.shallowOn) flags |= ShallowBit;
    if (settings.deepOn) flags |= DeepBit;
    if (settings.zoneOn) flags |= ZoneBit;
    if (settings.fishOn) flags |= FishBit;
    return flags;
}

}  // namespace

Stream& WriteSonarAlarmSettings(Stream& stream, const SonarAlarmSettings& settings)
{
    // Order and widths must match ReadSonarAlarmSettings: the flags byte, then shallow, deep, zone
    // upper and zone lower depth.
    return stream.WriteByte(AlarmFlags(settings))
        .WriteFloat(settings.shallowDepth)
        .WriteFloat(settings.deepDepth)
        .WriteFloat(settings.zoneUpperDepth)
        .WriteFloat(settings.zoneLowerDepth);
}

Stream& ReadSonarAlarmSettings(Stream& stream, SonarAlarmSettings& settings)
{
    // A read that finds no byte leaves flags, and so the four flags, as they were.
    uint8_t flags = AlarmFlags(settings);
    stream.ReadByte(flags);
    settings.shallowOn = (flags & ShallowBit) != 0;
    settings.deepOn = (flags & DeepBit) != 0;
    settings.zoneOn = (flags & ZoneBit) != 0;
    settings.fishOn = (flags & FishBit) != 0;
    return stream.ReadFloat(settings.shallowDepth)
        .ReadFloat(settings.deepDepth)
        .ReadFloat(settings.zoneUpperDepth)
        .ReadFloat(settings.zoneLowerDepth);
}

Stream& WriteSensorCalibration(Stream& stream, const SensorCalibration& calibration)
{
    return stream.WriteFloat(calibration.keelOffset).WriteShort(calibration.speedCalibration);
}

Stream& ReadSensorCalibration(Stream& stream, SensorCalibration& calibration)
{
    return stream.ReadFloat(calibration.keelOffset).ReadShort(calibration.speedCalibration);
}

Stream& WriteDistanceRecord(Stream& stream, const DistanceRecord& record) { return stream.WriteDouble(record.distance); }

Stream& ReadDistanceRecord(Stream& stream, DistanceRecord& record) { return stream.ReadDouble(record.distance); }

Stream& WriteDemoMode(Stream& stream, const bool& on) { return stream.WriteBool(on); }

Stream& ReadDemoMode(Stream& stream, bool& on) { return stream.ReadBool(on); }

Stream& WriteRunTimeRecord(Stream& stream, const RunTimeRecord& record)
{
    return stream.WriteDouble(record.unused).WriteInt(record.seconds);
}

Stream& ReadRunTimeRecord(Stream& stream, RunTimeRecord& record)
{
    return stream.ReadDouble(record.unused).ReadInt(record.seconds);
}

void SetEventGeneratorSonarLink(const EventGeneratorSonarLink& link) { sonarLink = link; }

const EventGeneratorSonarLink& CurrentEventGeneratorSonarLink() { return sonarLink; }

SonarAlarmSettings SettableSonarAlarms(const SonarAlarmSettings& settings)
{
    const SonarAlarmSettings defaults;
    // A NaN depth takes its default, and anything else, infinities included, is clamped: -5
    // becomes 0 and +infinity becomes SonarAlarmDepthLimit. The four switches pass through
    // unchanged.
    auto settable = [](float depth, float fallback) {
        return std::isnan(depth) ? fallback : std::clamp(depth, 0.0f, SonarAlarmDepthLimit);
    };
    SonarAlarmSettings result = settings;
    result.shallowDepth = settable(settings.shallowDepth, defaults.shallowDepth);
    result.deepDepth = settable(settings.deepDepth, defaults.deepDepth);
    result.zoneUpperDepth = settable(settings.zoneUpperDepth, defaults.zoneUpperDepth);
    result.zoneLowerDepth = settable(settings.zoneLowerDepth, defaults.zoneLowerDepth);
    return result;
}

void EventGeneratorGetSonarAlarms(SonarAlarmSettings& out)
{
    out = SonarAlarmSettings();
    // The store is written back only when whole is false, so a whole record holding a shallow
    // depth of -3 returns 0 here but keeps -3 in the store.
    const bool whole = LoadRecord(SonarAlarmSettingsKey, 0, out, ReadSonarAlarmSettings);
    out = SettableSonarAlarms(out);
    if (!whole) StoreRecord(SonarAlarmSettingsKey, 0, out, WriteSonarAlarmSettings);
}

void EventGeneratorSetSonarAlarms(const SonarAlarmSettings& settings)
{
    // Clamped once, so the store, the sonar engine and the sensor monitor get the same values, in
    // that order; the engine step is skipped while the link has no setAlarmSettings.
    const SonarAlarmSettings settable = SettableSonarAlarms(settings);
    StoreRecord(SonarAlarmSettingsKey, 0, settable, WriteSonarAlarmSettings);
    if (sonarLink.setAlarmSettings) sonarLink.setAlarmSettings(settable);
    SensorMonitorApplySonarAlarms(settable);
}

SensorCalibration SettableCalibration(const SensorCalibration& calibration)
{
    SensorCalibration result = calibration;
    const float keel = calibration.keelOffset;
    // NaN and both infinities read as 0, not as the limit: +infinity gives 0 while 1e6 gives
    // KeelOffsetLimit. The speed calibration passes through without a check.
    result.keelOffset = std::isfinite(keel) ? std::clamp(keel, -KeelOffsetLimit, KeelOffsetLimit) : 0.0f;
    return result;
}

void EventGeneratorGetCalibration(SensorCalibration& out)
{
    out = SensorCalibration();
    LoadRecordOrDefault(SensorCalibrationKey, 0, out, ReadSensorCalibration, WriteSensorCalibration);
    // The clamp comes after the load and nothing stores its result, so an out-of-range offset
    // stays in the record and only the caller sees the clamped one.
    out = SettableCalibration(out);
}

void EventGeneratorSetCalibration(const SensorCalibration& calibration)
{
    const SensorCalibration settable = SettableCalibration(calibration);
    StoreRecord(SensorCalibrationKey, 0, settable, WriteSensorCalibration);
    SensorMonitorApplyCalibration(settable);
}

void LoadDistanceRecord(double& out)
{
    DistanceRecord record;
    LoadRecordOrDefault(DistanceRecordKey, 0, record, ReadDistanceRecord, WriteDistanceRecord);
    out = record.distance;
}

void StoreDistanceRecord(double distance)
{
    StoreRecord(DistanceRecordKey, 0, DistanceRecord{distance}, WriteDistanceRecord);
}

void EventGeneratorResetDistance() { SensorMonitorResetDistance(); }

void EventGeneratorGetDemoMode(bool& on)
{
    on = false;
    LoadRecordOrDefault(DemoModeKey, 0, on, ReadDemoMode, WriteDemoMode);
}

void EventGeneratorSetDemoMode(bool on)
{
    StoreRecord(DemoModeKey, 0, on, WriteDemoMode);
    // The flag still holds the old value while leaveDemo runs and changes only afterwards; a
    // switch on, or off when already off, only stores the record and the flag.
    if (demoFlag.load() && !on && sonarLink.leaveDemo) sonarLink.leaveDemo();
    demoFlag.store(on);
}

void EventGeneratorLoadRunTime(RunTimeRecord& out)
{
    out = RunTimeRecord();
    LoadRecordOrDefault(RunTimeRecordKey, 0, out, ReadRunTimeRecord, WriteRunTimeRecord);
}

void EventGeneratorStoreRunTime(const RunTimeRecord& record)
{
    StoreRecord(RunTimeRecordKey, 0, record, WriteRunTimeRecord);
}

void EventGeneratorReleaseChartViews() { SensorMonitorReleaseChartViews(); }

void EventGeneratorRegisterChartViews() { SensorMonitorRegisterChartViews(); }

bool EventGeneratorDemoFlag() { return demoFlag.load(); }

void EventGeneratorSetDemoFlag(bool on) { demoFlag.store(on); }
