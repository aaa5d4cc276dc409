// The EventGenerator's interrupt entries, the tick and the serial port, while a task is making the
// server. The first call of EventGeneratorServer::Instance() makes it under the guard of a
// function's static, and the constructor takes the kernel lock. The test thread is the interrupt:
// it holds the kernel lock before the task starts to make the server, so that the task waits for
// the lock inside the constructor, then enters as an interrupt, which stops the task there, and
// calls the entry. The entry neither waits for the server nor makes it; once the interrupt has
// left, the task makes the server and a tick reaches its mailbox. The server is one static
// object, so every case runs in its own process, as ctest runs them.
#include "services/EventGeneratorServer.h"

#include <atomic>
#include <ostream>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "platform/PlatformEvent.h"
#include "platform/PlatformThread.h"
#include "tests/HangWatch.h"
#include "tests/kernel/KernelHarness.h"

namespace {

std::atomic<Mailbox*> inbox{nullptr};
PlatformEvent startMaking;
std::atomic<bool> making{false};
std::atomic<bool> made{false};
std::atomic<bool> tickArrived{false};

// The first task: makes the mailbox the server's ticks go to, waits for the word, makes the
// server, then waits for a tick.
void MakeServer()
{
    Mailbox* own = new Mailbox;
    inbox = own;
    startMaking.Wait();
    making = true;
    EventGeneratorServer& server = EventGeneratorServer::Instance();
    KernelLock();
    server.ownAddress = own->Address();
    KernelUnlock();
    made = true;
    WaitForMessage(own);
    tickArrived = true;
    WaitForever();
}

struct EntryCase {
    const char* name;
    void (*enter)();
};

void PrintTo(const EntryCase& entry, std::ostream* out) { *out << entry.name; }

void PostTick() { EventGeneratorServer::PostTick(); }

void ReceiveNothing() { EventGeneratorServer::ReceiveSerial(nullptr, 0, nullptr); }

const EntryCase EntryCases[] = {
    {"Tick", PostTick},
    {"SerialChunk", ReceiveNothing},
};

class EventGeneratorInterrupt : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EventGeneratorInterrupt, AnEntryWhileATaskMakesTheServerNeitherWaitsNorMakesIt)
{
    BootKernel(MakeServer);
    ASSERT_TRUE(WaitUntil([] { return inbox.load() != nullptr; }));

    // As the tick does: the lock first, the task stopped next.
    KernelLock();
    startMaking.Set();
    {
        const HangWatch watch("the task to start making the server", std::source_location::current());
        while (!making) PlatformSleep(1);
    }
    // Returns once the task has stopped: at the lock inside the server's constructor, the first
    // wait on its way.
    InterruptEnter();
    {
        const HangWatch watch("the entry, entered while a task makes the server", std::source_location::current());
        GetParam().enter();
    }
    EXPECT_FALSE(made);
    InterruptLeave();
    KernelUnlock();

    ASSERT_TRUE(WaitUntil([] { return made.load(); }));
    AsInterrupt(PostTick);
    ASSERT_TRUE(WaitUntil([] { return tickArrived.load(); }));
}

INSTANTIATE_TEST_SUITE_P(Entries, EventGeneratorInterrupt, ::testing::ValuesIn(EntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

}  // namespace
