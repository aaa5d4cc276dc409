// The EventGenerator's tick entry, called by the host tick thread every 20 ms inside its
// interrupt. The EventGenerator itself comes with its own code; until then the tick goes nowhere.
#pragma once

class EventGeneratorServer {
public:
    // Interrupt path; never switches tasks.
    static void PostTick();
};
