// EventGenerator ticks a second on this host: the real EventGenerator task with 50 periodic
// timers that fire every tick and 45 subscribed screens that take the blink and refresh events.
// The test thread posts each tick as the host tick thread would, inside an interrupt, in
// batches of ten, and waits until the timers' notices of the batch have all arrived. The floor is 5,000 ticks a second (100 times
// real time). A benchmark, not a test: run it on a quiet machine from a release build
// (build/release/tests/kernel/EventGeneratorBenchmark).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sched.h>

#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "services/EventGeneratorServer.h"
#include "tests/kernel/KernelHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Timers = 50;
constexpr int Screens = 45;
constexpr int Ticks = 20000;
constexpr int Batch = 10;

std::atomic<bool> ready{false};
std::atomic<long> deliveries{0};
std::atomic<long> redraws{0};
std::atomic<long> notices{0};
Mailbox* sink = nullptr;

class Screen : public EventSubscriber {
public:
    explicit Screen(int n) : owner(static_cast<int16_t>(n % 4), 1) {}
    int SubscribedEventCount() const override { return 2; }
    const int32_t* SubscribedEvents() const override { return events; }
    MailboxAddress SubscriberOwner() const override { return owner; }
    void DeliverEvent(int) override { deliveries.fetch_add(1, std::memory_order_relaxed); }

    static constexpr int32_t events[2] = {EventBlinkToggled, EventRefresh};
    MailboxAddress owner;
};

// Takes the timers' notices so that their mailbox never grows.
void Sink()
{
    for (;;) {
        sink->Wait(-1);
        MessageRef message;
        while (sink->Get(message) == 0) notices.fetch_add(1, std::memory_order_relaxed);
    }
}

void Setup()
{
    sink = new Mailbox;
    StartTask(130, Sink, "Sink");
    StartTask(140, EventGeneratorServer::Task, "EventGenerator");
    for (int i = 0; i < Timers; ++i) EventGeneratorStartPeriodicTimer(20, sink->Address());
    for (int i = 0; i < Screens; ++i) EventGeneratorServer::AddSubscriber(*new Screen(i));
    ready = true;
    WaitForever();
}


}  // namespace

int main()
{
    EventGeneratorLinks links;
    links.requestRedraw = [](int32_t) { redraws.fetch_add(1, std::memory_order_relaxed); };
    SetEventGeneratorLinks(links);
    BootKernel(Setup);
    if (!WaitUntil([] { return ready.load(); })) return 1;
    // Ticks posted before the task has its mailbox go nowhere.
    if (!WaitUntil([] { return EventGeneratorServer::Instance().ownAddress.index >= 0; })) return 1;

    const Clock::time_point start = Clock::now();
    for (int posted = 0; posted < Ticks; posted += Batch) {
        AsInterrupt([] {
            for (int i = 0; i < Batch; ++i) EventGeneratorServer::PostTick();
        });
        // Every tick fires all timers once; their notices count the ticks without stopping the
        // tasks to look.
        const long target = static_cast<long>(posted + Batch) * Timers;
        while (notices.load(std::memory_order_relaxed) < target) sched_yield();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double perSecond = Ticks / seconds;
    std::printf("EventGenerator ticks: %d in %.3f s = %.0f a second (%.0f x real time; floor 5000)\n", Ticks,
                seconds, perSecond, perSecond * 0.02);
    std::printf("deliveries %ld, redraw requests %ld\n", deliveries.load(), redraws.load());
    return perSecond >= 5000.0 ? 0 : 2;
}
