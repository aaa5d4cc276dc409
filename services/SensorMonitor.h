// The sensor monitor's entry points that the EventGenerator's records call. The sensor monitor
// itself (the part of the EventGenerator that listens to the sonar engine, keeps the latest
// values for the views and raises the depth alarms) is not built yet: until it is, each of these
// does nothing and the distance reads as record 13's default. Any task; no lock; never switch
// tasks.
#pragma once

#include "services/EventGeneratorRecords.h"

// Takes the alarm limits the monitor raises the shallow, deep and zone alarms from. Does nothing
// until the sensor monitor is built.
inline void SensorMonitorApplySonarAlarms(const SonarAlarmSettings&) {}
// Takes the keel offset and speed calibration. Does nothing until the sensor monitor is built.
inline void SensorMonitorApplyCalibration(const SensorCalibration&) {}
// Sets the monitor's distance to 0; the caller writes record 13. Does nothing until the sensor
// monitor is built.
inline void SensorMonitorResetDistance() {}
// Replaces both chart-image handles with empty ones. Does nothing until the sensor monitor is
// built.
inline void SensorMonitorReleaseChartViews() {}
// The travelled distance in nautical miles; 0.0, the record's default, until the sensor monitor
// is built.
inline double SensorMonitorDistance() { return 0.0; }
