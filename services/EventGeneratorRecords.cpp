#include "services/EventGeneratorRecords.h"

#include <atomic>

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/SensorMonitor.h"

namespace {

constexpr uint8_t ShallowBit = 0x01;
constexpr uint8_t DeepBit = 0x02;
constexpr uint8_t ZoneBit = 0x04;
constexpr uint8_t FishBit = 0x08;

EventGeneratorSonarLink sonarLink;
std::atomic<bool> demoFlag{false};

template <class Record, class Writer>
void Store(int key, const Record& record, Writer write)
{
    DataStorageClient storage;
    RecordStream stream;
    write(stream, record);
    DataStorageWriteRecord(key, 0, stream);
}

// out holds the defaults. When the record is missing, empty or runs out before its last field,
// out as the read left it is written back.
template <class Record, class Reader, class Writer>
void LoadOrDefault(int key, Record& out, Reader read, Writer write)
{
    DataStorageClient storage;
    RecordStream stream;
    if (DataStorageReadRecord(key, 0, stream) == DataStorageDone) {
        read(stream, out);
        if (!stream.EndOfData()) return;
    }
    Store(key, out, write);
}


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

void EventGeneratorGetSonarAlarms(SonarAlarmSettings& out)
{
    out = SonarAlarmSettings();
    LoadOrDefault(SonarAlarmSettingsKey, out, ReadSonarAlarmSettings, WriteSonarAlarmSettings);
}

void EventGeneratorSetSonarAlarms(const SonarAlarmSettings& settings)
{
    Store(SonarAlarmSettingsKey, settings, WriteSonarAlarmSettings);
    if (sonarLink.setAlarmSettings) sonarLink.setAlarmSettings(settings);
    SensorMonitorApplySonarAlarms(settings);
}

void EventGeneratorGetCalibration(SensorCalibration& out)
{
    out = SensorCalibration();
    LoadOrDefault(SensorCalibrationKey, out, ReadSensorCalibration, WriteSensorCalibration);
}

void EventGeneratorSetCalibration(const SensorCalibration& calibration)
{
    Store(SensorCalibrationKey, calibration, WriteSensorCalibration);
    SensorMonitorApplyCalibration(calibration);
}

void LoadDistanceRecord(double& out)
{
    DistanceRecord record;
    LoadOrDefault(DistanceRecordKey, record, ReadDistanceRecord, WriteDistanceRecord);
    out = record.distance;
}

void StoreDistanceRecord(double distance) { Store(DistanceRecordKey, DistanceRecord{distance}, WriteDistanceRecord); }

void EventGeneratorResetDistance()
{
    SensorMonitorResetDistance();
    StoreDistanceRecord(0.0);
}

void EventGeneratorGetDemoMode(bool& on)
{
    on = false;
    LoadOrDefault(DemoModeKey, on, ReadDemoMode, WriteDemoMode);
}

void EventGeneratorSetDemoMode(bool on)
{
    Store(DemoModeKey, on, WriteDemoMode);
    if (demoFlag.load() && !on && sonarLink.leaveDemo) sonarLink.leaveDemo();
    demoFlag.store(on);
}

void EventGeneratorLoadRunTime(RunTimeRecord& out)
{
    out = RunTimeRecord();
    LoadOrDefault(RunTimeRecordKey, out, ReadRunTimeRecord, WriteRunTimeRecord);
}

void EventGeneratorStoreRunTime(const RunTimeRecord& record) { Store(RunTimeRecordKey, record, WriteRunTimeRecord); }

void EventGeneratorReleaseChartViews() { SensorMonitorReleaseChartViews(); }

bool EventGeneratorDemoFlag() { return demoFlag.load(); }

void EventGeneratorSetDemoFlag(bool on) { demoFlag.store(on); }
