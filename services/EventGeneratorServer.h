// The EventGenerator's entries that other modules call before the EventGenerator itself exists:
// the tick, which the host tick thread posts every 20 ms inside its interrupt, the list of
// screens that want generator events, and its settings records (EventGeneratorRecords.h), which
// the sonar engine reads and sets (calibration, demo flag). The EventGenerator comes with its own
// code; until then the tick goes nowhere and the subscriber list keeps nobody.
#pragma once

#include <cstdint>

#include "services/EventGeneratorRecords.h"

class EventSubscriber;

class EventGeneratorServer {
public:
    // Interrupt path; never switches tasks.
    static void PostTick();

    // Adds a screen to the subscriber list (at most 45; a further one is ignored) and removes it
    // again. They do nothing until the EventGenerator is built. Task only; take the
    // EventGenerator's mutex, so they may switch tasks; not on an interrupt path.
    static void AddSubscriber(EventSubscriber&) {}
    static void RemoveSubscriber(EventSubscriber&) {}
};
