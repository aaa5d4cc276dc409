// The sensor monitor: the part of the EventGenerator that listens to the sonar engine. It keeps the
// latest depth, temperatures, speed, distance, sensitivity level and ping of each channel for the
// views, raises and removes the shallow, deep and zone alarms, changes the depth range
// automatically, integrates the travelled distance and turns each notice into a generator event.
//
// The notice handlers run on the EventGenerator's task, which hands each sonar notice over
// without the EventGenerator's mutex. Each takes the monitor's own mutex for its fields and raises
// its event once that mutex is released; the automatic range posts its event 7 to the
// EventGenerator's mailbox instead, since it runs with the mutex held. The sonar range is read
// and written, and the alerts raised and removed, with the monitor's mutex held: the engine and
// the alert queue take their own mutexes and never call back into the monitor. Views on other
// tasks lock the mutex to read the fields directly.
//
// The layers above are reached through SensorMonitorLinks (services/SensorMonitorLinks.h).
//
// Limits: the shallow and deep alerts are raised only on the depth's way into alarm (their raised
// flags), so an alert the queue dropped on its own (the user's EXIT) comes back only once the depth
// has left its band and come back; they are removed at every depth outside their band, raised flag
// or not. The zone alarm is raised or removed on every ping. A ping of a channel other than 0 or 1
// is dropped. The distance spans at most one wrap of the 32-bit host milliseconds between two
// moving speed notices (49.7 days).
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Mutex.h"
#include "runtime/CountedObject.h"
#include "services/EventGeneratorRecords.h"
#include "services/SharedHandle.h"
#include "services/SonarNotices.h"

class EventGeneratorServer;
class Message;

constexpr int SensorMonitorChannelCount = 2;

// One temperature as the monitor keeps it for the views.
struct SensorTemperature {
    float temperature = 0.0f;  // degrees Celsius
    int32_t valid = 0;
};

class SensorMonitor {
public:
    // Reads records 9 and 10 and writes each back through its setter, which stores it, hands the
    // alarm limits to the sonar engine and applies both here. Takes no lock of its own while the
    // records are read; the setters take the monitor's mutex to apply. Task only; may switch
    // tasks.
    void LoadSettings();
    // Take the alarm limits (switching the shallow or deep alarm off clears its raised flag; an
    // alert already raised stays) and the calibration. Take the monitor's mutex; task only.
    void ApplySonarAlarms(const SonarAlarmSettings& settings);
    void ApplyCalibration(const SensorCalibration& calibration);
    // The distance as loaded from record 13. Takes the monitor's mutex; task only.
    void SetDistance(double value);
    // Distance 0, written as record 13 with the monitor's mutex held, so that no speed notice
    // comes between the two. Takes the monitor's mutex, then DataStorage's; task only; may switch
    // tasks.
    void ResetDistance();
    // Registers with the sonar engine as the listener at address (the EventGenerator's mailbox):
    // the five listeners with id 0, the base chart image of the frequency in use (full width, or
    // half width with the second-frequency selector set) and the chart listener on that image.
    // The engine is called with the monitor's mutex released; the mutex is taken to keep the
    // address, the client and the handles. EventGenerator's task; may switch tasks.
    void Register(const MailboxAddress& address);
    // After ReleaseChartViews, or when the engine refused them: the two base images and the chart
    // listener as Register makes them, for the address it was given; nothing while the monitor is
    // not registered or still holds an image. Takes the monitor's mutex to read and keep the
    // handles, calls the engine with it released. Task only; may switch tasks.
    void RegisterChartViews();
    // Both chart-image handles become empty. Takes the monitor's mutex to take them out and
    // releases them after it, since the last release takes the engine's mutex. Task only.
    void ReleaseChartViews();

    // The sonar notices, one per code. Each takes the monitor's mutex and raises its event after
    // releasing it; EventGenerator's task only; may switch tasks.
    // Chart updated: event 2, or under load 3 and 2 in turn. Reads the EventGenerator's load
    // level without its mutex: the tick that writes it runs on the same task.
    void OnChartUpdated(const Message& notice);
    // Depths, the shallow and deep alarms and the automatic range; event 3.
    void OnDepth(const Message& notice);
    void OnTemperatures(const Message& notice);  // event 4
    void OnSpeed(const Message& notice);         // calibration and distance; event 5
    void OnPingSamples(const Message& notice);   // keeps the ping, the zone alarm; no event
    void OnSensitivity(const Message& notice);   // event 6

    // Views lock it to read the fields below.
    Mutex mutex;
    float depthA = 0.0f;  // channel 0 plus the keel offset, feet
    float depthB = 0.0f;  // channel 1 plus the keel offset
    uint8_t depthBValid = 0;
    uint8_t channelFlag = 0;  // the notice's channel flag: 1 when the first frequency is in use
    float rawDepthA = 0.0f;   // channel 0 as received
    uint8_t depthAValid = 0;
    SensorTemperature temperatures[SonarTemperatureCount];  // water temperature first
    float speed = 0.0f;  // knots, calibrated
    uint8_t moving = 0;
    double distance = 0.0;  // nautical miles, record 13
    SensorCalibration calibration;
    SonarAlarmSettings alarms;
    uint8_t shallowRaised = 0;
    uint8_t deepRaised = 0;
    PingRecord pings[SensorMonitorChannelCount];
    int32_t sensitivity = 0;
    SharedHandle fullWidthChart;
    SharedHandle halfWidthChart;
    // Host milliseconds of the last moving speed notice, when speedTimeKept is set (0 is a time
    // like any other).
    uint32_t lastSpeedTime = 0;
    uint8_t speedTimeKept = 0;
    ObjectRef sonarClient;
    MailboxAddress listener;
    EventGeneratorServer* server = nullptr;
    uint8_t chartAlternation = 0;

private:
    // The shallow and deep alarms on channel 0's depth with the keel offset. Mutex held.
    void CheckDepthAlarms(float depth);
    // Mutex held; calls the engine and posts event 7.
    void RunAutomaticRange(float rangeStart, float rangeEnd);
    // Mutex held.
    void CheckZone(const PingRecord& ping);
};

// The EventGenerator's entry points: each forwards to the server's sensor monitor with the
// contract of the operation of the same name.
void SensorMonitorApplySonarAlarms(const SonarAlarmSettings& settings);
void SensorMonitorApplyCalibration(const SensorCalibration& calibration);
void SensorMonitorResetDistance();
void SensorMonitorReleaseChartViews();
void SensorMonitorRegisterChartViews();
void SensorMonitorLoadSettings();
void SensorMonitorRegister(const MailboxAddress& address);
void SensorMonitorOnChartUpdated(const Message& notice);
void SensorMonitorOnDepth(const Message& notice);
void SensorMonitorOnTemperatures(const Message& notice);
void SensorMonitorOnSpeed(const Message& notice);
void SensorMonitorOnPingSamples(const Message& notice);
void SensorMonitorOnSensitivity(const Message& notice);
void SensorMonitorSetDistance(double distance);
