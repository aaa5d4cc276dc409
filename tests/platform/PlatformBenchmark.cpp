// Platform figures on this host: how often an idle sleeper wakes while a tick thread suspends and
// resumes it every 20 ms (the emulator's Idle task under the host tick), and what a suspend and
// resume pair costs against a thread that waits on an unset event. A benchmark, not a test: run
// it from a release build on a quiet machine.
#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/PlatformClock.h"
#include "platform/PlatformEvent.h"
#include "platform/PlatformThread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TickMs = 20;
constexpr int IdleSleepMs = 50;
constexpr int RunSeconds = 5;
constexpr int Pairs = 200000;

void IdleSleeper(void*)
{
    for (;;) PlatformSleep(IdleSleepMs);
}

void EventWaiter(void* event) { static_cast<PlatformEvent*>(event)->Wait(); }

}  // namespace

int main()
{
    PlatformThread* idle = PlatformCreateThread(0, IdleSleeper, nullptr);
    if (idle == nullptr) return 1;
    uint32_t start = PlatformTickCount();
    uint32_t next = start + TickMs;
    uint32_t wakesBefore = PlatformThreadWaitWakes(idle);
    int ticks = 0;
    for (; next - start <= RunSeconds * 1000u; next += TickMs, ++ticks) {
        PlatformSleepUntilTick(next);
        PlatformSuspendThread(idle);
        PlatformResumeThread(idle);
    }
    double seconds = (PlatformTickCount() - start) / 1000.0;
    uint32_t wakes = PlatformThreadWaitWakes(idle) - wakesBefore;
    std::printf("idle sleeper (%d ms sleeps) under a %d ms tick: %.1f wakes/s over %.1f s (%d ticks, %.1f wakes/s from its own deadlines)\n",
                IdleSleepMs, TickMs, wakes / seconds, seconds, ticks, 1000.0 / IdleSleepMs);

    static PlatformEvent never;
    PlatformThread* waiter = PlatformCreateThread(0, EventWaiter, &never);
    if (waiter == nullptr) return 1;
    PlatformSuspendThread(waiter);
    PlatformResumeThread(waiter);
    uint32_t waiterWakesBefore = PlatformThreadWaitWakes(waiter);
    auto begin = Clock::now();
    for (int i = 0; i < Pairs; ++i) {
        PlatformSuspendThread(waiter);
        PlatformResumeThread(waiter);
    }
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - begin).count() / Pairs;
    std::printf("suspend + resume of a thread waiting on an unset event: %.0f ns a pair, %u wakes of it in %d pairs\n",
                ns, PlatformThreadWaitWakes(waiter) - waiterWakesBefore, Pairs);
    return 0;
}
