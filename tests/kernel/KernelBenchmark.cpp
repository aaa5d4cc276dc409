// Kernel figures on this host, printed beside the goals the design is meant to hold and the
// machine's load: task switches a second under mixed load, and how long InterruptEnter takes
// while the current task computes 50 us between kernel calls. A benchmark, not a test: run it
// from a release build (build/release/tests/kernel/KernelBenchmark).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "tests/kernel/KernelHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int RingSize = 3;
Mailbox* ring[RingSize];
std::atomic<long> hops{0};
std::atomic<bool> booted{false};

template <int N>
void RingMember()
{
    ring[N] = new Mailbox;
    for (;;) {
        if (ring[N]->Wait(-1) != KernelSuccess) continue;
        MessageRef token;
        if (ring[N]->Get(token) != KernelSuccess) continue;
        ++hops;
        MailboxRegistry::Send(ring[(N + 1) % RingSize]->Address(), token, 12000);
    }
}

// Computes 50 us at a time, entering the kernel in between.
void Computer()
{
    for (;;) {
        Clock::time_point until = Clock::now() + std::chrono::microseconds(50);
        while (Clock::now() < until) {
        }
        KernelLock();
        KernelUnlock();
    }
}

void Start()
{
    StartTask(30, RingMember<0>, "Ring30");
    StartTask(20, RingMember<1>, "Ring20");
    StartTask(10, RingMember<2>, "Ring10");
    StartTask(5, Computer, "Computer");
    booted = true;
    WaitForever();
}

// The one-minute load average, or -1 where the host does not tell.
double LoadAverage()
{
    double load = -1;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = -1;
        std::fclose(file);
    }
    return load;
}

}  // namespace

int main()
{
    BootKernel(Start);
    WaitUntil([] { return booted && ring[0] && ring[1] && ring[2]; });
    AsInterrupt([] {
        MessageRef token = new Message(99, 1);
        MailboxRegistry::Send(ring[0]->Address(), token, 12000);
    });

    // Interrupts at a 1 ms pace, as the host threads make them, timed from call to return.
    std::vector<double> latencies;
    Clock::time_point start = Clock::now();
    long startHops = hops;
    while (Clock::now() - start < std::chrono::seconds(3)) {
        Clock::time_point before = Clock::now();
        InterruptEnter();
        Clock::time_point entered = Clock::now();
        if (latencies.size() % 100 == 0) KernelTick();
        InterruptLeave();
        latencies.push_back(std::chrono::duration<double, std::micro>(entered - before).count());
        usleep(1000);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    long switches = hops - startHops;
    std::sort(latencies.begin(), latencies.end());
    double median = latencies[latencies.size() / 2];
    double p99 = latencies[latencies.size() * 99 / 100];
    const char* anyCpu = std::getenv("T7_TASKS_ANY_CPU");
    std::printf("load %.1f on %ld CPUs, task threads %s\n", LoadAverage(), sysconf(_SC_NPROCESSORS_ONLN),
                anyCpu != nullptr && anyCpu[0] != '\0' && anyCpu[0] != '0' ? "on any CPU" : "on one CPU");
    std::printf("task switches: %.0f a second (goal 50000 on a quiet machine, 25000 at load 30)\n",
                switches / seconds);
    std::printf("InterruptEnter: median %.0f us, p99 %.0f us (goal 300), %zu samples\n", median, p99,
                latencies.size());
    std::fflush(stdout);
    _exit(0);
}
