// The EventGenerator's messages: type 25 (its server id), the command in the header and the
// payload after it. These are the two notices its timers send to their owners.
#pragma once

#include <cstdint>

#include "kernel/Message.h"
#include "kernel/ServerId.h"

enum EventGeneratorCommand : int16_t {
    EventGeneratorTimerExpiredCommand = 0,
    EventGeneratorTimerTickCommand = 1,
};

// A one-shot timer expired; id is the one its owner started it with.
class TimerExpiredNotice : public Message {
public:
    explicit TimerExpiredNotice(int16_t id)
        : Message(ServerEventGenerator, EventGeneratorTimerExpiredCommand), id(id)
    {
    }
    int16_t id;
};

// A periodic timer came round; periodMs is the period the timer runs with, which is 20 for any
// period given below one tick.
class TimerTickNotice : public Message {
public:
    explicit TimerTickNotice(int32_t periodMs)
        : Message(ServerEventGenerator, EventGeneratorTimerTickCommand), periodMs(periodMs)
    {
    }
    int32_t periodMs;
};

constexpr int16_t EventGeneratorTickCommand = 2;
constexpr int16_t EventGeneratorRaiseEventCommand = 42;

// The host tick, posted by the tick thread; no payload.
class EventGeneratorTickMessage : public Message {
public:
    EventGeneratorTickMessage() : Message(ServerEventGenerator, EventGeneratorTickCommand) {}
};

// Raise event on the EventGenerator's task, for code that holds a lock a screen may take.
class EventGeneratorRaiseEventMessage : public Message {
public:
    explicit EventGeneratorRaiseEventMessage(int32_t event)
        : Message(ServerEventGenerator, EventGeneratorRaiseEventCommand), event(event)
    {
    }
    int32_t event;
};
