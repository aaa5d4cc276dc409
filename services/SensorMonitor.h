// The sensor monitor's entry points that the EventGenerator's records call. The sensor monitor
// itself (the part of the EventGenerator that listens to the sonar engine, keeps the latest
// values for the views and raises the depth alarms) is not built yet: until it is, each of these
// does nothing and the distance reads as record 13's default. Any task; no lock; never switch
// tasks.
#pragma once

#include "kernel/MailboxAddress.h"
#include "services/EventGeneratorRecords.h"

class Message;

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
// Loads the alarm limits and the calibration from records 9 and 10 and takes them. Does nothing
// until the sensor monitor is built.
inline void SensorMonitorLoadSettings() {}
// Registers the monitor with the sonar engine as the listener of depth, temperature, speed and
// chart notices, sent to the EventGenerator's mailbox. Does nothing until the sensor monitor is
// built.
inline void SensorMonitorRegister(const MailboxAddress&) {}
// The sonar notices (type 20) the EventGenerator's task hands on: chart updated (code 0), depth
// (1), temperatures (2), speed (3), ping samples (28) and sensitivity level (48). Each ends in a
// generator event once the monitor is built; until then they do nothing.
inline void SensorMonitorOnChartUpdated(const Message&) {}
inline void SensorMonitorOnDepth(const Message&) {}
inline void SensorMonitorOnTemperatures(const Message&) {}
inline void SensorMonitorOnSpeed(const Message&) {}
inline void SensorMonitorOnPingSamples(const Message&) {}
inline void SensorMonitorOnSensitivity(const Message&) {}
// Takes the distance loaded from record 13. Does nothing until the sensor monitor is built.
inline void SensorMonitorSetDistance(double) {}
