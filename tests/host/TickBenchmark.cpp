// How late the host tick thread wakes after its grid points on this host. Runs a TickGrid on the
// real monotonic clock, once with the sleep the tick thread uses (until the grid point, an absolute
// deadline) and once with a whole-millisecond sleep computed from the truncated clock reading, for
// comparison. Each step records the wake time at its interrupt entry; the figures are the median,
// the 99th percentile and the maximum of wake time minus grid point, in microseconds. Nothing
// enters the kernel. A benchmark, not a test: run it from a release build on a quiet machine.
//
// Usage: TickBenchmark [seconds per sleep form, default 10]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "host/TickThread.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformThread.h"

namespace {

uint32_t lastReading = 0;
std::vector<uint64_t> wakeNanoseconds;

uint64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

uint32_t Now()
{
    lastReading = PlatformTickCount();
    return lastReading;
}

// A whole-millisecond wait from a truncated reading: up to a millisecond lost before the sleep
// even starts, on top of the host's wake-up latency.
void SleepWholeMilliseconds(uint32_t tick)
{
    int32_t wait = static_cast<int32_t>(tick - PlatformTickCount());
    if (wait > 0) PlatformSleep(wait);
}

void Enter() { wakeNanoseconds.push_back(MonotonicNanoseconds()); }
void Leave() {}
void Nothing() {}

struct Lateness {
    double median;
    double p99;
    double max;
};

// PlatformTickCount is CLOCK_MONOTONIC in whole milliseconds cut to 32 bits; a wake's lateness is
// the signed millisecond difference to its grid point plus the wake's fraction of a millisecond.
Lateness Measure(void (*sleepUntil)(uint32_t tick), int steps)
{
    wakeNanoseconds.clear();
    wakeNanoseconds.reserve(static_cast<std::size_t>(steps));
    TickGrid grid({Now, sleepUntil, Enter, Leave});
    // The grid's first point lies 20 ms after its second reading.
    uint32_t firstPoint = lastReading + 20;
    const TickTargets targets{Nothing, Nothing, Nothing, Nothing};
    for (int i = 0; i < steps; ++i) grid.RunStep(targets);

    std::vector<double> micros;
    for (int i = 0; i < steps; ++i) {
        uint64_t wake = wakeNanoseconds[static_cast<std::size_t>(i)];
        uint32_t point = firstPoint + 20u * static_cast<uint32_t>(i);
        int32_t wholeMs = static_cast<int32_t>(static_cast<uint32_t>(wake / 1000000u) - point);
        micros.push_back(wholeMs * 1000.0 + static_cast<double>(wake % 1000000u) / 1000.0);
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double fraction) { return micros[static_cast<std::size_t>(fraction * (micros.size() - 1))]; };
    return {at(0.5), at(0.99), micros.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds per sleep form]\n", argv[0]);
        return 2;
    }
    int steps = seconds * 50;
    bool highest = PlatformSetThreadPriority(PlatformCurrentThread(), PlatformPriority::Highest);
    std::printf("tick lateness, wake minus grid point, %d steps of 20 ms each (%s priority)\n", steps,
                highest ? "highest" : "normal: the host refused a higher");
    struct Form {
        const char* name;
        void (*sleepUntil)(uint32_t tick);
    } forms[] = {
        {"sleep until the grid point (the tick thread's)", PlatformSleepUntilTick},
        {"whole-millisecond sleep from a truncated reading", SleepWholeMilliseconds},
    };
    for (const Form& form : forms) {
        Lateness lateness = Measure(form.sleepUntil, steps);
        std::printf("  %-50s median %7.1f us   p99 %7.1f us   max %8.1f us\n", form.name, lateness.median,
                    lateness.p99, lateness.max);
        std::fflush(stdout);
    }
    return 0;
}
