#include "tests/HangWatch.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Watched {
    const char* what;
    std::source_location where;
    Clock::time_point since;
    int reports;
};

// Guards everything here; held only to add, remove or look at a watch, never across a wait.
std::mutex watchesMutex;
std::map<unsigned long, Watched> watches;
unsigned long nextId = 0;
// The process the watchdog runs in: a forked child has no watchdog until it makes one.
pid_t watchdogProcess = 0;

// A fork never copies the mutex held by the watchdog, which the child could then never take.
void HoldForFork() { watchesMutex.lock(); }
void ReleaseAfterFork() { watchesMutex.unlock(); }

void Report(const Watched& watch, long seconds)
{
    std::fprintf(stderr, "%s:%u: still waiting after %ld s of real time for %s\n", watch.where.file_name(),
                 static_cast<unsigned>(watch.where.line()), seconds, watch.what);
    std::fflush(stderr);
}

[[noreturn]] void Watchdog()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(watchesMutex);
        for (auto& [id, watch] : watches) {
            const long seconds = std::chrono::duration_cast<std::chrono::seconds>(now - watch.since).count();
            if (seconds < static_cast<long>(watch.reports + 1) * HangWatch::ReportAfterSeconds) continue;
            ++watch.reports;
            Report(watch, seconds);
        }
    }
}

}  // namespace

HangWatch::HangWatch(const char* what, const std::source_location& where)
{
    std::lock_guard<std::mutex> lock(watchesMutex);
    if (watchdogProcess != getpid()) {
        if (watchdogProcess == 0) pthread_atfork(HoldForFork, ReleaseAfterFork, ReleaseAfterFork);
        watchdogProcess = getpid();
        std::thread(Watchdog).detach();
    }
    id_ = nextId++;
    watches.emplace(id_, Watched{what, where, Clock::now(), 0});
}

HangWatch::~HangWatch()
{
    std::lock_guard<std::mutex> lock(watchesMutex);
    watches.erase(id_);
}
