// The Sonar task's commands and the notices the engine sends its listeners, all of type 20.
//
// Commands come to the Sonar task's own mailbox: the tick from the tick thread's trigger, the
// depth, temperatures and ping-ready from the simulator (speed is sent by nobody). Notices carry
// the listener id first, the key of the listener's entry. Every message is built afresh on the
// heap; a failed allocation gives null, which a send refuses.
#pragma once

#include <cstdint>

#include "kernel/Message.h"
#include "kernel/ServerId.h"
#include "sonar/SonarRecords.h"

constexpr int16_t SonarPingReadyCommand = 4;
constexpr int16_t SonarTickCommand = 22;
constexpr int16_t SonarSpeedCommand = 23;
constexpr int16_t SonarTemperatureCommand = 24;
constexpr int16_t SonarDepthCommand = 25;

constexpr int16_t SonarChartUpdatedNoticeCode = 0;
constexpr int16_t SonarDepthNoticeCode = 1;
constexpr int16_t SonarTemperatureNoticeCode = 2;
constexpr int16_t SonarSpeedNoticeCode = 3;
constexpr int16_t PingSamplesNoticeCode = 28;
constexpr int16_t SonarSensitivityNoticeCode = 48;

// Every notice is sent with this time-out, and its result is not looked at.
constexpr int SonarNoticeTimeoutMs = 12000;

constexpr int SonarTemperatureCount = 3;

struct SonarTemperature {
    float temperature = 0.0f;
    uint8_t valid = 0;
};

class SonarPingReadyMessage : public Message {
public:
    SonarPingReadyMessage() : Message(ServerSonar, SonarPingReadyCommand) {}
};

class SonarTickMessage : public Message {
public:
    SonarTickMessage() : Message(ServerSonar, SonarTickCommand) {}
};

class SonarSpeedMessage : public Message {
public:
    SonarSpeedMessage(float speed, uint8_t valid) : Message(ServerSonar, SonarSpeedCommand), speed(speed), valid(valid) {}
    float speed;
    uint8_t valid;
};

class SonarTemperatureMessage : public Message {
public:
    SonarTemperatureMessage() : Message(ServerSonar, SonarTemperatureCommand) {}
    SonarTemperature temperatures[SonarTemperatureCount];
};

class SonarDepthMessage : public Message {
public:
    SonarDepthMessage(float depth, uint8_t valid, uint8_t channel)
        : Message(ServerSonar, SonarDepthCommand), depth(depth), valid(valid), channel(channel)
    {
    }
    float depth;
    uint8_t valid;
    uint8_t channel;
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
