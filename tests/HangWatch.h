// What every wait of the tests for the system under test holds while it waits.
//
// A wait has no deadline of its own: on a busy machine a slow but right run may take any time, and
// only a hang keeps a wait going until ctest's time-out ends the case. So that the output of such a
// case says where it hung, a watchdog thread (started by the first watch of a process) writes to
// standard error, once a wait has lasted ReportAfterSeconds and again every ReportAfterSeconds,
// what it waits for and the line of the test that waits. A slow run that gets there only prints
// those lines. Known limits: it cannot tell a hang from a slow run (nothing can before ctest's
// time-out); it reports only waits that hold a watch, and a hang outside one shows only as the
// time-out.
#pragma once

#include <chrono>
#include <source_location>

class HangWatch {
public:
    static constexpr int ReportAfterSeconds = 30;

    // what: a plain-words name of the awaited event, a string that outlives the watch. where: the
    // line of the test whose wait it is (a harness function takes it as a defaulted argument).
    HangWatch(const char* what, const std::source_location& where);
    ~HangWatch();
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

private:
    friend class HangWatchdog;

    // Linked into the process's list of waits for the life of the watch, so a wait allocates
    // nothing.
    const char* what_;
    std::source_location where_;
    std::chrono::steady_clock::time_point since_;
    int reports_ = 0;
    HangWatch* previous_ = nullptr;
    HangWatch* next_ = nullptr;
};
