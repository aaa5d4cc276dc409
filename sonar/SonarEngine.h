// The sonar engine's step entry, called by the host tick thread every 60 ms inside its interrupt.
// The engine itself comes with its own code; until then the step does nothing.
#pragma once

class SonarEngine {
public:
    // Interrupt path; never switches tasks.
    static void Tick();
};
