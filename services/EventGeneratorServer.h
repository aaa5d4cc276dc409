// The EventGenerator's entries that other modules call before the EventGenerator itself exists:
// the tick, which the host tick thread posts every 20 ms inside its interrupt, the list of
// screens that want generator events, and the records of its own that the sonar engine reads
// (calibration, demo flag). The EventGenerator comes with its own code; until
// then the tick goes nowhere, the subscriber list keeps nobody, the calibration reads as its
// default, the demo is known off and switching it does nothing.
#pragma once

#include <cstdint>

class EventSubscriber;

// Record 10: the keel offset in feet, added to every depth, and the speed calibration in percent.
struct SensorCalibration {
    float keelOffset = 0.0f;
    int16_t speedCalibration = 0;
};

// Each takes the record store's mutex once the EventGenerator is built; task only; may switch
// tasks. They return 0.
inline int EventGeneratorGetCalibration(SensorCalibration& out)
{
    out = SensorCalibration();
    return 0;
}
// Record 85.
inline int EventGeneratorGetDemoMode(bool& on)
{
    on = false;
    return 0;
}
inline int EventGeneratorSetDemoMode(bool) { return 0; }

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
