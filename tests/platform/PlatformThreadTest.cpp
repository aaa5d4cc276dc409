// Counted, synchronous suspension at safe points, and the waits built on it.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/PlatformClock.h"
#include "platform/PlatformCriticalSection.h"
#include "platform/PlatformEvent.h"
#include "platform/PlatformThread.h"

namespace {

// Waits (in real time, bounded) for a condition that another thread is about to make true.
template <class Condition>
bool Eventually(Condition condition)
{
    uint32_t start = PlatformTickCount();
    while (!condition()) {
        if (PlatformTickCount() - start > 10000) return false;
        PlatformSleep(1);
    }
    return true;
}

struct Worker {
    std::atomic<long> rounds{0};
    std::atomic<bool> stop{false};
    PlatformThread* thread = nullptr;

    void Start()
    {
        thread = PlatformCreateThread(0, [](void* self) { static_cast<Worker*>(self)->Run(); }, this);
        ASSERT_NE(thread, nullptr);
    }
    void Run()
    {
        while (!stop) {
            ++rounds;
            PlatformYieldPoint();
        }
    }
    // True when the worker makes progress within a bounded real time.
    bool Advances()
    {
        long before = rounds;
        return Eventually([&] { return rounds > before + 10; });
    }
    // True when the worker does not move while the caller gives it every chance to.
    bool Holds()
    {
        long before = rounds;
        PlatformSleep(30);
        return rounds == before;
    }
};

}  // namespace

TEST(PlatformThread, SuspendIsCountedAndSynchronous)
{
    Worker worker;
    worker.Start();
    ASSERT_TRUE(worker.Advances());

    EXPECT_EQ(PlatformSuspendThread(worker.thread), 0);
    EXPECT_TRUE(worker.Holds());
    EXPECT_EQ(PlatformSuspendThread(worker.thread), 1);
    EXPECT_EQ(PlatformResumeThread(worker.thread), 2);
    EXPECT_TRUE(worker.Holds());
    EXPECT_EQ(PlatformResumeThread(worker.thread), 1);
    EXPECT_TRUE(worker.Advances());
    // Resuming a running thread changes nothing.
    EXPECT_EQ(PlatformResumeThread(worker.thread), 0);
    EXPECT_TRUE(worker.Advances());
    worker.stop = true;
}

TEST(PlatformThread, SetEventReleasesASuspendedWaiterOnlyWhenResumed)
{
    static PlatformEvent event;
    static std::atomic<int> phase{0};
    PlatformThread* waiter = PlatformCreateThread(0, [](void*) {
        phase = 1;
        event.Wait();
        phase = 2;
    }, nullptr);
    ASSERT_TRUE(Eventually([] { return phase == 1; }));
    PlatformSuspendThread(waiter);
    event.Set();
    // The wait is satisfied at the set, even though the event is reset before the waiter runs.
    event.Reset();
    PlatformSleep(30);
    EXPECT_EQ(phase, 1);
    PlatformResumeThread(waiter);
    EXPECT_TRUE(Eventually([] { return phase == 2; }));
}

TEST(PlatformThread, SuspendedThreadNeverTakesACriticalSection)
{
    static PlatformCriticalSection section;
    static std::atomic<int> taken{0};
    section.Enter();
    section.Enter();
    EXPECT_TRUE(section.OwnedByCurrentThread());
    PlatformThread* waiter = PlatformCreateThread(0, [](void*) {
        section.Enter();
        ++taken;
        section.Leave();
    }, nullptr);
    ASSERT_NE(waiter, nullptr);
    // The waiter blocks in Enter, which counts as stopped, so Suspend returns.
    PlatformSuspendThread(waiter);
    section.Leave();
    EXPECT_TRUE(section.OwnedByCurrentThread());
    section.Leave();
    EXPECT_FALSE(section.OwnedByCurrentThread());
    PlatformSleep(30);
    EXPECT_EQ(taken, 0);
    // The free section is not held by the suspended waiter: this thread can take it again.
    section.Enter();
    section.Leave();
    PlatformResumeThread(waiter);
    EXPECT_TRUE(Eventually([] { return taken == 1; }));
}

TEST(PlatformThread, SleepFollowsTheMonotonicClock)
{
    uint32_t start = PlatformTickCount();
    PlatformSleep(40);
    uint32_t elapsed = PlatformTickCount() - start;
    EXPECT_GE(elapsed, 40u);
    EXPECT_LT(elapsed, 1000u);
}

TEST(PlatformThread, SuspendedSleeperWakesOnlyWhenResumed)
{
    static std::atomic<int> phase{0};
    PlatformThread* sleeper = PlatformCreateThread(0, [](void*) {
        phase = 1;
        PlatformSleep(5);
        phase = 2;
    }, nullptr);
    ASSERT_TRUE(Eventually([] { return phase == 1; }));
    PlatformSuspendThread(sleeper);
    PlatformSleep(30);
    EXPECT_EQ(phase, 1);
    PlatformResumeThread(sleeper);
    EXPECT_TRUE(Eventually([] { return phase == 2; }));
}

TEST(PlatformThread, NamesShowInProc)
{
    static std::atomic<bool> named{false};
    static PlatformEvent done;
    PlatformCreateThread(0, [](void*) {
        PlatformSetThreadName("ContextSwitchThread");
        named = true;
        done.Wait();
    }, nullptr);
    ASSERT_TRUE(Eventually([] { return named.load(); }));
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        found = found || name == "ContextSwitchTh";
    }
    EXPECT_TRUE(found);
    done.Set();
}

TEST(PlatformThreadDeathTest, StoppingAThreadThatHoldsAGuardedSectionAborts)
{
    EXPECT_DEATH(
        {
            static PlatformCriticalSection guarded(true);
            static PlatformEvent never;
            static std::atomic<bool> holding{false};
            PlatformThread* holder = PlatformCreateThread(0, [](void*) {
                guarded.Enter();
                holding = true;
                never.Wait();
            }, nullptr);
            while (!holding) PlatformSleep(1);
            PlatformSuspendThread(holder);
        },
        "stopped holding the kernel lock");
}
