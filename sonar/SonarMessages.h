// The Sonar task's commands and the notices the engine sends its listeners, all of type 20.
//
// Commands come to the Sonar task's own mailbox: the tick from the tick thread's trigger, the
// depth, temperatures and ping-ready from the simulator (speed is sent by nobody). The notices
// live with their listener, the sensor monitor (services/SonarNotices.h). Every message is built
// afresh on the heap; a failed allocation gives null, which a send refuses.
#pragma once

#include <cstdint>

#include "kernel/Message.h"
#include "kernel/ServerId.h"
#include "services/SonarNotices.h"
#include "sonar/SonarRecords.h"

constexpr int16_t SonarPingReadyCommand = 4;
constexpr int16_t SonarTickCommand = 22;
constexpr int16_t SonarSpeedCommand = 23;
constexpr int16_t SonarTemperatureCommand = 24;
constexpr int16_t SonarDepthCommand = 25;

// Every notice is sent with this time-out, and its result is not looked at.
constexpr int SonarNoticeTimeoutMs = 12000;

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
