// Kernel figures on this host, printed beside the floors the design is meant to hold: task
// switches a second under mixed load, and how long InterruptEnter takes while the current task
// computes 50 us between kernel calls. A benchmark, not a test: run it on a quiet machine from a
// release build (build/release/tests/kernel/KernelBenchmark).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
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
    std::printf("task switches: %.0f a second (floor 6000)\n", switches / seconds);
    std::printf("InterruptEnter: median %.0f us (floor 80), p99 %.0f us (floor 300), %zu samples\n", median, p99,
                latencies.size());
    std::fflush(stdout);
    _exit(0);
}
