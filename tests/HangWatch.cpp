#include "tests/HangWatch.h"

#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Guards everything here; held only to add, remove or look at a watch, never across a wait.
std::mutex watchesMutex;
// The watches of the process, newest first.
HangWatch* watches = nullptr;
// Whether this process has its watchdog: a forked child has none until it makes one.
bool watchdogRunning = false;
bool forkHandlersInstalled = false;

// A fork never copies the mutex held by the watchdog, which the child could then never take.
// Its threads are not copied either: the child starts a watchdog of its own at its first watch.
void HoldForFork() { watchesMutex.lock(); }
void ReleaseInParent() { watchesMutex.unlock(); }
void ReleaseInChild()
{
    watchdogRunning = false;
    watchesMutex.unlock();
}

}  // namespace

class HangWatchdog {
public:
    [[noreturn]] static void Run()
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const Clock::time_point now = Clock::now();
            std::lock_guard<std::mutex> lock(watchesMutex);
            for (HangWatch* watch = watches; watch != nullptr; watch = watch->next_) {
                const long seconds = std::chrono::duration_cast<std::chrono::seconds>(now - watch->since_).count();
                if (seconds < static_cast<long>(watch->reports_ + 1) * HangWatch::ReportAfterSeconds) continue;
                ++watch->reports_;
                Report(*watch, seconds);
            }
        }
    }

private:
    static void Report(const HangWatch& watch, long seconds)
    {
        std::fprintf(stderr, "%s:%u: still waiting after %ld s of real time for %s\n", watch.where_.file_name(),
                     static_cast<unsigned>(watch.where_.line()), seconds, watch.what_);
        std::fflush(stderr);
    }
};

HangWatch::HangWatch(const char* what, const std::source_location& where)
    : what_(what), where_(where), since_(Clock::now())
{
    std::lock_guard<std::mutex> lock(watchesMutex);
    if (!watchdogRunning) {
        if (!forkHandlersInstalled) pthread_atfork(HoldForFork, ReleaseInParent, ReleaseInChild);
        forkHandlersInstalled = true;
        watchdogRunning = true;
        std::thread(HangWatchdog::Run).detach();
    }
    next_ = watches;
    if (watches != nullptr) watches->previous_ = this;
    watches = this;
}

HangWatch::~HangWatch()
{
    std::lock_guard<std::mutex> lock(watchesMutex);
    if (previous_ != nullptr) {
        previous_->next_ = next_;
    } else {
        watches = next_;
    }
    if (next_ != nullptr) next_->previous_ = previous_;
}
