// Counted, synchronous suspension at safe points, and the waits built on it.
//
// Nothing here waits for a state that lasts only a moment: a thread under test stays in the state
// the test looks at until the test lets it go, and the waits below have no bound of their own:
// only a hang keeps one waiting (tests/HangWatch.h).
// Sleeps that "give a thread every chance" only make a fault more likely to show; they never
// decide a correct run.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <source_location>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/PlatformClock.h"
#include "platform/PlatformCriticalSection.h"
#include "platform/PlatformEvent.h"
#include "platform/PlatformThread.h"
#include "platform/ThreadGate.h"
#include "tests/HangWatch.h"

namespace {

// Waits for a condition that, once true, stays true, however long that takes: only a hang keeps
// it waiting, and the HangWatch reports where. Always true.
template <class Condition>
bool Eventually(Condition condition, const std::source_location& where = std::source_location::current())
{
    const HangWatch watch("a thread's step", where);
    while (!condition()) PlatformSleep(1);
    return true;
}

// Runs body on a thread of its own and waits until it has returned; always true.
bool Finishes(std::function<void()> body, const std::source_location& where = std::source_location::current())
{
    struct Run {
        std::function<void()> body;
        std::atomic<bool> done{false};
    };
    Run* run = new Run{std::move(body)};
    PlatformThread* thread = PlatformCreateThread(0, [](void* raw) {
        Run* self = static_cast<Run*>(raw);
        self->body();
        self->done = true;
    }, run);
    if (thread == nullptr) return false;
    Eventually([run] { return run->done.load(); }, where);
    delete run;
    PlatformCloseThread(thread);
    return true;
}

// Waits until thread has woken inside its wait more often than before: it has then seen whatever
// woke it, under the gate lock, and either left the wait or blocked again.
bool WokeSince(PlatformThread* thread, uint32_t before,
               const std::source_location& where = std::source_location::current())
{
    return Eventually([=] { return PlatformThreadWaitWakes(thread) > before; }, where);
}

struct Worker {
    std::atomic<long> rounds{0};
    std::atomic<bool> stop{false};
    PlatformEvent ended;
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
        ended.Set();
    }
    // The worker lives on the test's stack, so its thread must be done with it first.
    ~Worker()
    {
        if (thread == nullptr) return;
        stop = true;
        ended.Wait();
        PlatformCloseThread(thread);
    }
    bool Advances(const std::source_location& where = std::source_location::current())
    {
        long before = rounds;
        return Eventually([&] { return rounds > before + 10; }, where);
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
    ASSERT_NE(waiter, nullptr);
    // The event wait is the waiter's first stop.
    PlatformSuspendThread(waiter);
    EXPECT_EQ(phase, 1);
    uint32_t wakes = PlatformThreadWaitWakes(waiter);
    event.Set();
    // The wait is satisfied at the set, even though the event is reset before the waiter runs.
    // The suspended waiter is not even woken: the resume does that.
    event.Reset();
    EXPECT_EQ(PlatformThreadWaitWakes(waiter), wakes);
    EXPECT_EQ(phase, 1);
    PlatformResumeThread(waiter);
    EXPECT_TRUE(Eventually([] { return phase == 2; }));
}

TEST(PlatformThread, ResumeLeavesAWaiterAsleepUntilItsWaitIsOver)
{
    static PlatformEvent event;
    static std::atomic<bool> passed{false};
    PlatformThread* eventWaiter = PlatformCreateThread(0, [](void*) {
        event.Wait();
        passed = true;
    }, nullptr);
    // A deadline far beyond the test, so only a resume could wake it.
    PlatformThread* sleeper =
        PlatformCreateThread(0, [](void*) { PlatformSleepUntilTick(PlatformTickCount() + 0x7fffffffu); }, nullptr);
    ASSERT_NE(eventWaiter, nullptr);
    ASSERT_NE(sleeper, nullptr);
    // As the kernel does with a task that waits while interrupts come and go.
    for (PlatformThread* thread : {eventWaiter, sleeper}) {
        for (int i = 0; i < 1000; ++i) {
            EXPECT_EQ(PlatformSuspendThread(thread), 0);
            EXPECT_EQ(PlatformResumeThread(thread), 1);
        }
    }
    EXPECT_EQ(PlatformThreadWaitWakes(eventWaiter), 0u);
    event.Set();
    ASSERT_TRUE(Eventually([] { return passed.load(); }));
    EXPECT_EQ(PlatformThreadWaitWakes(eventWaiter), 1u);
    EXPECT_EQ(PlatformThreadWaitWakes(sleeper), 0u);
    PlatformCloseThread(eventWaiter);
    PlatformCloseThread(sleeper);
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
    const uint32_t wakes = PlatformThreadWaitWakes(waiter);
    section.Leave();
    EXPECT_TRUE(section.OwnedByCurrentThread());
    section.Leave();
    EXPECT_FALSE(section.OwnedByCurrentThread());
    // The suspended waiter is not even woken by the leave, so it cannot take the free section,
    // and this thread can take it again.
    EXPECT_EQ(PlatformThreadWaitWakes(waiter), wakes);
    section.Enter();
    section.Leave();
    EXPECT_EQ(PlatformThreadWaitWakes(waiter), wakes);
    EXPECT_EQ(taken, 0);
    // The leave marked it parked, so its resume wakes it; the section is owned again by then, so
    // it blocks once more, and the next leave lets it in.
    section.Enter();
    PlatformResumeThread(waiter);
    ASSERT_TRUE(WokeSince(waiter, wakes));
    EXPECT_EQ(taken, 0);
    section.Leave();
    EXPECT_TRUE(Eventually([] { return taken == 1; }));
}

// The quick way into a free section must still read the taker's suspend count: a thread asked to
// stop while it runs towards Enter parks there instead of taking the section.
TEST(PlatformThread, AThreadAskedToStopParksBeforeTakingAFreeSection)
{
    static PlatformCriticalSection section(true);
    static std::atomic<bool> go{false};
    static std::atomic<bool> entered{false};
    static PlatformThread* runner = nullptr;
    runner = PlatformCreateThread(0, [](void*) {
        // No safe point until it is let go.
        while (!go) {
        }
        section.Enter();
        entered = true;
        section.Leave();
    }, nullptr);
    ASSERT_NE(runner, nullptr);
    static std::atomic<bool> suspended{false};
    PlatformThread* suspender = PlatformCreateThread(0, [](void*) {
        PlatformSuspendThread(runner);
        suspended = true;
    }, nullptr);
    ASSERT_NE(suspender, nullptr);
    // The count is raised at once; the suspender then waits for the runner to stop.
    ASSERT_TRUE(Eventually([] { return runner->suspendCount.load() == 1; }));
    EXPECT_FALSE(suspended);
    go = true;
    ASSERT_TRUE(Eventually([] { return suspended.load(); }));
    EXPECT_FALSE(entered);
    EXPECT_TRUE(PlatformThreadHeld(runner));
    // The parked runner holds nothing: the section is free to this thread.
    EXPECT_TRUE(Finishes([] {
        section.Enter();
        section.Leave();
    }));
    EXPECT_FALSE(entered);
    PlatformResumeThread(runner);
    EXPECT_TRUE(Eventually([] { return entered.load(); }));
    PlatformCloseThread(runner);
    PlatformCloseThread(suspender);
}

// Threads that take a section in turns, some rounds nested, while another thread suspends and
// resumes them as interrupts do: the count the section guards comes out exact (a plain int, so the
// ThreadSanitizer build sees any hand-over without ordering), no waiter is left asleep (the run
// finishes), and no thread is ever stopped inside the section (the suspend would abort).
TEST(PlatformThread, ASectionTakenInTurnsUnderSuspensionsKeepsItsCount)
{
    constexpr int Takers = 4;
    constexpr int Rounds = 20000;
    static PlatformCriticalSection section(true);
    static int guarded = 0;
    static std::atomic<int> finished{0};
    static std::atomic<bool> stopInterrupts{false};
    static PlatformEvent interruptsDone;
    static PlatformThread* takers[Takers];
    guarded = 0;
    for (PlatformThread*& taker : takers) {
        taker = PlatformCreateThread(0, [](void*) {
            for (int round = 0; round < Rounds; ++round) {
                section.Enter();
                if (round % 8 == 0) section.Enter();
                int seen = guarded;
                // A longer hold now and then, so that others queue behind it (a host yield, not a
                // safe point: no thread may park inside the section).
                if (round % 64 == 0) std::this_thread::yield();
                guarded = seen + 1;
                if (round % 8 == 0) section.Leave();
                section.Leave();
            }
            ++finished;
        }, nullptr);
        ASSERT_NE(taker, nullptr);
    }
    PlatformThread* interrupts = PlatformCreateThread(0, [](void*) {
        for (unsigned n = 0; !stopInterrupts; ++n) {
            PlatformThread* target = takers[n % Takers];
            PlatformSuspendThread(target);
            PlatformResumeThread(target);
        }
        interruptsDone.Set();
    }, nullptr);
    ASSERT_NE(interrupts, nullptr);
    EXPECT_TRUE(Eventually([] { return finished == Takers; }));
    stopInterrupts = true;
    interruptsDone.Wait();
    section.Enter();
    EXPECT_EQ(guarded, Takers * Rounds);
    section.Leave();
    for (PlatformThread* taker : takers) PlatformCloseThread(taker);
    PlatformCloseThread(interrupts);
}

TEST(PlatformThread, SleepsFollowTheMonotonicClock)
{
    uint32_t start = PlatformTickCount();
    PlatformSleep(40);
    EXPECT_GE(PlatformTickCount() - start, 40u);

    start = PlatformTickCount();
    PlatformSleepUntilTick(start + 40);
    EXPECT_GE(PlatformTickCount() - start, 40u);
}

TEST(PlatformThread, SleepUntilATickAlreadyPastReturns)
{
    // Past by the signed 32-bit difference, up to a minute short of the half-way point of the
    // wrap: the clock moves on between reading it here and inside the sleep, and a tick that
    // falls behind by more than half the wrap reads as ahead again.
    for (uint32_t behind : {0u, 1u, 1000u, 0x7fffffffu - 60000u}) {
        SCOPED_TRACE(behind);
        EXPECT_TRUE(Finishes([behind] { PlatformSleepUntilTick(PlatformTickCount() - behind); }));
    }
}

TEST(PlatformThread, SuspendedSleeperWakesOnlyWhenResumed)
{
    static PlatformEvent release;
    static std::atomic<int> phase{0};
    PlatformThread* sleeper = PlatformCreateThread(0, [](void*) {
        phase = 1;
        while (!release.IsSet()) PlatformSleep(1);
        phase = 2;
    }, nullptr);
    ASSERT_NE(sleeper, nullptr);
    // Its only stops are inside the sleeps, and it cannot pass phase 1 before the release.
    PlatformSuspendThread(sleeper);
    EXPECT_EQ(phase, 1);
    release.Set();
    // 30 ms on the clock: its 1 ms deadline passes while it is suspended. (Whether it has woken to
    // see that is not observable: a thread that finds its deadline gone on entry parks unwoken.)
    PlatformSleep(30);
    EXPECT_EQ(phase, 1);
    PlatformResumeThread(sleeper);
    EXPECT_TRUE(Eventually([] { return phase == 2; }));
}

TEST(PlatformThread, AnEndedThreadCountsAsStopped)
{
    static PlatformEvent lastStep;
    PlatformThread* ended = PlatformCreateThread(0, [](void*) { lastStep.Set(); }, nullptr);
    ASSERT_NE(ended, nullptr);
    lastStep.Wait();
    // Whether the thread is already gone or still on its way out, suspending it returns.
    EXPECT_TRUE(Finishes([ended] {
        EXPECT_EQ(PlatformSuspendThread(ended), 0);
        EXPECT_EQ(PlatformSuspendThread(ended), 1);
        EXPECT_EQ(PlatformResumeThread(ended), 2);
        EXPECT_EQ(PlatformResumeThread(ended), 1);
        EXPECT_EQ(PlatformSuspendThread(ended), 0);
        EXPECT_EQ(PlatformResumeThread(ended), 1);
        EXPECT_EQ(PlatformResumeThread(ended), 0);
    }));
    PlatformCloseThread(ended);
}

// Two threads take turns as tasks do, each handing over to the other: whenever one runs, the
// other is suspended and stopped, and the event of the hand-over is set.
TEST(PlatformThread, HandOverParksTheCallerAndReleasesTheIncomingThreadInOneStep)
{
    constexpr int Turns = 2000;
    static PlatformEvent go;
    static PlatformEvent done;
    static PlatformThread* players[2];
    static std::atomic<int> turns{0};
    static std::atomic<int> violations{0};
    static std::atomic<int> finished{0};
    PlatformThreadEntry play = [](void* raw) {
        const int me = static_cast<int>(reinterpret_cast<intptr_t>(raw));
        go.Wait();
        for (int turn = 0; turn < Turns; ++turn) {
            if (!PlatformThreadHeld(players[1 - me]) || PlatformThreadHeld(players[me]) || !done.IsSet())
                ++violations;
            ++turns;
            if (me == 1 && turn == Turns - 1) break;
            done.Reset();
            PlatformHandOver(done, players[1 - me]);
        }
        ++finished;
    };
    players[0] = PlatformCreateThread(0, play, reinterpret_cast<void*>(intptr_t{0}));
    players[1] = PlatformCreateThread(0, play, reinterpret_cast<void*>(intptr_t{1}));
    ASSERT_NE(players[0], nullptr);
    ASSERT_NE(players[1], nullptr);
    PlatformSuspendThread(players[1]);
    done.Set();
    go.Set();
    ASSERT_TRUE(Eventually([] { return finished == 1; }));
    EXPECT_EQ(turns, 2 * Turns);
    EXPECT_EQ(violations, 0);
    // The first player handed over last and stays parked until it is resumed.
    EXPECT_TRUE(PlatformThreadHeld(players[0]));
    EXPECT_TRUE(done.IsSet());
    PlatformResumeThread(players[0]);
    ASSERT_TRUE(Eventually([] { return finished == 2; }));
    PlatformCloseThread(players[0]);
    PlatformCloseThread(players[1]);
}

TEST(PlatformThread, NamesShowInProc)
{
    static PlatformEvent named;
    static PlatformEvent done;
    PlatformCreateThread(0, [](void*) {
        PlatformSetThreadName("ContextSwitchThread");
        named.Set();
        done.Wait();
    }, nullptr);
    named.Wait();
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
            static PlatformEvent holding;
            static PlatformEvent never;
            PlatformThread* holder = PlatformCreateThread(0, [](void*) {
                guarded.Enter();
                holding.Set();
                never.Wait();
            }, nullptr);
            holding.Wait();
            PlatformSuspendThread(holder);
        },
        "stopped holding the kernel lock");
}

TEST(PlatformThreadDeathTest, HandingOverWhileHoldingAGuardedSectionAborts)
{
    EXPECT_DEATH(
        {
            static PlatformCriticalSection guarded(true);
            static PlatformEvent done;
            PlatformThread* other = PlatformCreateThread(0, [](void*) { done.Wait(); }, nullptr);
            PlatformSuspendThread(other);
            guarded.Enter();
            PlatformHandOver(done, other);
        },
        "handed over holding the kernel lock");
}
