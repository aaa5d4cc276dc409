// The harness of the sonar engine tests and the benchmark: a booted kernel with the real Sonar
// task, the stored settings re-applied (which switches the simulator on), and a recording
// listener on all six notice lists.
//
// Time is virtual: Ping enters an interrupt on the test thread and runs the engine's 60 ms
// trigger in it, then waits, checking inside interrupts, until the Sonar task and the listener
// are both waiting on empty mailboxes again and the engine is ready; so a ping has run through
// all its commands and notices when Ping returns. Kernel ticks never happen. What the engine must
// be told from a task runs on the listener's task through OnTask. Everything the listener
// receives is kept, in arrival order, as flattened notices; Take hands them over. The harness
// boots once per process, so once per test case.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <source_location>
#include <vector>

#include "kernel/MailboxAddress.h"

// The ids under which the recording listener is on each list.
constexpr int16_t ChartListenerId = 10;
constexpr int16_t DepthListenerId = 11;
constexpr int16_t TemperatureListenerId = 12;
constexpr int16_t SpeedListenerId = 13;
constexpr int16_t SamplesListenerId = 14;
constexpr int16_t SensitivityListenerId = 15;

// One notice as the listener received it: its code, its listener id and its payload in order
// (floats as they are, bytes and shorts widened); a ping samples notice also keeps its samples.
// Payloads: 0 nothing; 1 depth A, valid A, depth B, valid B, first frequency selected;
// 2 three temperature and valid pairs; 3 speed, valid; 28 threshold, bottom row, surface row,
// range start, range end, sample count, channel; 48 the sensitivity.
struct SonarNotice {
    int code = 0;
    int id = 0;
    std::vector<double> values;
    std::vector<uint8_t> samples;
};

std::ostream& operator<<(std::ostream& out, const SonarNotice& notice);

// Every wait here lasts as long as the work takes: a wait that never ends is a hang, which ctest's
// time-out ends and the HangWatch reports with the caller's line (where). So the waits are always
// true; they return bool so that a test states each as ASSERT_TRUE(SonarHarness::Ping()).
class SonarHarness {
public:
    using Where = std::source_location;

    // Boots the kernel, starts the Sonar task and the listener, re-applies the stored settings on
    // a fresh record store and registers the listener.
    static bool Start(const Where& where = Where::current());
    // One 60 ms trigger and everything it sets off, until the engine is ready again.
    static bool Ping(const Where& where = Where::current());
    // The trigger alone, for a trigger that is expected to do nothing; waits until all is quiet.
    static bool Trigger(const Where& where = Where::current());
    // Runs fn on the listener's task and waits until it and everything it set off are done.
    static bool OnTask(const std::function<void()>& fn, const Where& where = Where::current());
    // Puts engine, simulator, record store and Random back to their start-up state and sets up
    // as Start does. On the test thread, between pings.
    static bool Restart(const Where& where = Where::current());
    // The notices received so far, and forgets them.
    static std::vector<SonarNotice> Take();
    // The listener's mailbox address, for further listeners of its own.
    static MailboxAddress ListenerAddress();
};
