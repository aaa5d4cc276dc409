// The notices the sonar engine sends its listeners (type 20, the notice code as the command) and
// the ping record its samples notice carries. They live below the engine because their one
// listener, the EventGenerator's sensor monitor, reads them in services; the engine's own
// commands stay with it (sonar/SonarMessages.h).
//
// Every notice carries the listener id first, the key of the listener's entry. A notice is built
// afresh on the heap for each listener; nothing here locks or allocates.
#pragma once

#include <cstdint>

#include "kernel/Message.h"
#include "kernel/ServerId.h"
#include "runtime/CountedBlock.h"

constexpr int16_t SonarChartUpdatedNoticeCode = 0;
constexpr int16_t SonarDepthNoticeCode = 1;
constexpr int16_t SonarTemperatureNoticeCode = 2;
constexpr int16_t SonarSpeedNoticeCode = 3;
constexpr int16_t PingSamplesNoticeCode = 28;
constexpr int16_t SonarSensitivityNoticeCode = 48;

constexpr int SonarTemperatureCount = 3;

struct SonarTemperature {
    float temperature = 0.0f;
    uint8_t valid = 0;
};

// The latest ping of one channel, as the ping samples notice carries it and the sensor monitor
// keeps it. The samples are shared by reference: copying a PingRecord does not copy them.
struct PingRecord {
    uint8_t chartThreshold = 0;
    int16_t bottomRow = 2000;  // 2000: no bottom found
    int16_t surfaceRow = 0;
    float rangeStart = 0.0f;
    float rangeEnd = 0.0f;
    int16_t sampleCount = 0;
    ByteArrayRef samples;  // sampleCount bytes
    uint8_t channel = 0;
};

class SonarChartUpdatedNotice : public Message {
public:
    explicit SonarChartUpdatedNotice(int16_t listenerId)
        : Message(ServerSonar, SonarChartUpdatedNoticeCode), listenerId(listenerId)
    {
    }
    int16_t listenerId;
};

class SonarDepthNotice : public Message {
public:
    explicit SonarDepthNotice(int16_t listenerId) : Message(ServerSonar, SonarDepthNoticeCode), listenerId(listenerId) {}
    int16_t listenerId;
    float depthA = 0.0f;
    uint8_t validA = 0;
    float depthB = 0.0f;
    uint8_t validB = 0;
    // 1 when the second-frequency selector is 0.
    uint8_t firstFrequencySelected = 0;
};

class SonarTemperatureNotice : public Message {
public:
    explicit SonarTemperatureNotice(int16_t listenerId)
        : Message(ServerSonar, SonarTemperatureNoticeCode), listenerId(listenerId)
    {
    }
    int16_t listenerId;
    SonarTemperature temperatures[SonarTemperatureCount];
};

class SonarSpeedNotice : public Message {
public:
    SonarSpeedNotice(int16_t listenerId, float speed, uint8_t valid)
        : Message(ServerSonar, SonarSpeedNoticeCode), listenerId(listenerId), speed(speed), valid(valid)
    {
    }
    int16_t listenerId;
    float speed;
    uint8_t valid;
};

class PingSamplesNotice : public Message {
public:
    explicit PingSamplesNotice(int16_t listenerId) : Message(ServerSonar, PingSamplesNoticeCode), listenerId(listenerId) {}
    int16_t listenerId;
    PingRecord ping;
};

class SonarSensitivityNotice : public Message {
public:
    SonarSensitivityNotice(int16_t listenerId, int16_t sensitivity)
        : Message(ServerSonar, SonarSensitivityNoticeCode), listenerId(listenerId), sensitivity(sensitivity)
    {
    }
    int16_t listenerId;
    int16_t sensitivity;
};
