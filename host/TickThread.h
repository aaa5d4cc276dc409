// The host tick thread: the device's timer interrupt.
//
// On a fixed 20 ms grid it enters the kernel as an interrupt and runs the kernel tick every
// 100 ms, the EventGenerator tick every 20 ms, the sonar step every 60 ms (the first grid point
// at or past 50 ms) and the 10 ms serial tick twice at every point, all judged by grid time, not
// by the time read. The grid never skips a point:
// a late thread runs every missed step, each after a 15 ms sleep, so it catches up 5 ms a step.
// An on-time step sleeps until its grid point as an absolute deadline on the monotonic clock, so
// neither the millisecond truncation of the clock reading nor the time between the reading and
// the sleep makes it late; what is left is the host's wake-up latency. All comparisons are
// differences of unsigned 32-bit values, so the wrap of the clock does no harm.
#pragma once

#include <cstdint>

// What a step needs of its host, so that tests can run the grid in virtual time.
struct TickHost {
    uint32_t (*now)();
    // Returns once now() has reached tick; a tick already past returns at once.
    void (*sleepUntil)(uint32_t tick);
    void (*enter)();
    void (*leave)();
};

// What a step drives.
struct TickTargets {
    void (*kernelTick)();
    void (*eventGeneratorTick)();
    void (*sonarStep)();
    // Run twice a step: its period is 10 ms.
    void (*serialTick)();
};

class TickGrid {
public:
    explicit TickGrid(const TickHost& host);
    // One round of the thread: wait for the next grid point (or, when late, 15 ms past the clock's
    // reading), then run what is due there inside one interrupt section. Tick thread, outside the
    // kernel lock; the targets run with it held and must not wait; leaving may switch tasks.
    void RunStep(const TickTargets& targets);

private:
    TickHost host_;
    uint32_t next_;
    uint32_t kernelMark_;
    uint32_t eventGeneratorMark_;
    uint32_t sonarMark_;
};

// The firmware's targets: KernelTick, the EventGenerator's tick and the sonar engine's trigger.
extern const TickTargets FirmwareTickTargets;

// Starts the tick thread at the host's highest priority with the real clock and targets. Main
// thread, once, from StartKernel; takes no lock.
void StartTickThread();
