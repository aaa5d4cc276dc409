// The system monitor behind the Tests server: its entry and handler on a stand-in Initialization
// task, the chain of sample timers keyed by id, the 320-sample ring, the history sources, the
// fixed voltage and product information, and the power-off hook.
//
// The kernel runs without a tick, so no EventGenerator timer ever fires: the test delivers the
// timer notices itself and counts the timers the monitor starts in the EventGenerator's list.
#include "services/SystemMonitor.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/WindowWake.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "runtime/ArenaHeap.h"
#include "services/EventGeneratorMessages.h"
#include "services/EventGeneratorServer.h"
#include "services/SharedHandle.h"
#include "tests/kernel/KernelHarness.h"

namespace {

std::function<void()> scenario;
std::atomic<bool> scenarioDone{false};

void RunScenario()
{
    scenario();
    scenarioDone = true;
    WaitForever();
}

// Runs body on the first task of a fresh kernel and waits for it to finish.
void OnTask(std::function<void()> body)
{
    scenario = std::move(body);
    BootKernel(RunScenario);
    ASSERT_TRUE(WaitUntil([] { return scenarioDone.load(); }));
}

int TimersListed()
{
    EventGeneratorServer& server = EventGeneratorServer::Instance();
    MutexGuard guard(server.mutex);
    return server.timers.Count();
}

// Stands where the Initialization task stands: the Tests entry runs against a shared mailbox,
// and Serve hands what arrived there to the handler the entry left.
class TestsHost {
public:
    TestsHost()
    {
        start_ = {shared_, -1, nullptr};
        TestsServer(start_);
    }

    // Every message queued on the shared mailbox goes to the handler; returns how many.
    int Serve()
    {
        int served = 0;
        MessageRef message;
        while (shared_->Get(message) == KernelSuccess) {
            EXPECT_EQ(message->destinationIndex, start_.mailboxIndex);
            start_.handler(message);
            ++served;
        }
        return served;
    }

    // A timer notice sent to the Tests mailbox, as the EventGenerator's tick sends it.
    static void DeliverTimer(int16_t id)
    {
        MessageRef notice = new TimerExpiredNotice(id);
        EXPECT_EQ(MailboxRegistry::Send(SystemMonitor::TestsMailbox(), notice, 0), KernelSuccess);
    }

    const StacklessServerStart& Start() const { return start_; }

private:
    Mailbox* shared_ = new Mailbox;
    StacklessServerStart start_{};
};

std::string Markup(const TextString& text)
{
    CharArrayRef bytes;
    int length = text.ToCString(bytes);
    return length < 0 ? std::string("(no buffer)") : std::string(bytes.Get(), length);
}

void ExpectIndices(int oldest, int newest)
{
    int16_t o = -1;
    int16_t n = -1;
    SystemMonitor::GetHistoryIndices(o, n);
    EXPECT_EQ(o, oldest);
    EXPECT_EQ(n, newest);
}

}  // namespace

TEST(SystemMonitor, EntryRegistersAndTheEventGeneratorsReadyNoticeStartsOneTimer)
{
    OnTask([] {
        TestsHost host;
        ASSERT_NE(host.Start().handler, nullptr);
        MailboxAddress registered;
        RegistrationInfo info;
        ASSERT_EQ(ComponentRegistry::Lookup(ServerTests, registered, info), 0);
        EXPECT_TRUE(registered.Equals(SystemMonitor::TestsMailbox()));
        EXPECT_EQ(info.value, 1);
        EXPECT_EQ(host.Serve(), 0) << "nothing before the EventGenerator is there";

        // Another server's primary change starts nothing; the EventGenerator's starts the chain.
        Mailbox other;
        ComponentRegistry::Register(ServerSonar, RegistrationPriority, other.Address(), {1, 0});
        host.Serve();
        EXPECT_EQ(TimersListed(), 0);
        Mailbox generator;
        ComponentRegistry::Register(ServerEventGenerator, RegistrationPriority, generator.Address(), {1, 0});
        EXPECT_EQ(host.Serve(), 1);
        EXPECT_EQ(SystemMonitor::TimerIdCounter(), 1);
        EXPECT_EQ(TimersListed(), 1);
        ExpectIndices(0, 0);

        // The current notice takes a sample and starts the next timer with the next id.
        TestsHost::DeliverTimer(1);
        EXPECT_EQ(host.Serve(), 1);
        EXPECT_EQ(SystemMonitor::TimerIdCounter(), 2);
        EXPECT_EQ(TimersListed(), 2);
        ExpectIndices(0, 1);
    });
}

TEST(SystemMonitor, ANoticeWithAnotherIdIsIgnoredAndStartsNoTimer)
{
    OnTask([] {
        TestsHost host;
        Mailbox generator;
        ComponentRegistry::Register(ServerEventGenerator, RegistrationPriority, generator.Address(), {1, 0});
        host.Serve();
        TestsHost::DeliverTimer(1);
        host.Serve();
        ASSERT_EQ(SystemMonitor::TimerIdCounter(), 2);
        ASSERT_EQ(TimersListed(), 2);

        // The outdated id, ids never given, and a message of type 22 change nothing.
        for (int16_t id : {1, 0, 3, -1}) TestsHost::DeliverTimer(id);
        MessageRef unserved = new Message(ServerTests, 3);
        MailboxRegistry::Send(SystemMonitor::TestsMailbox(), unserved, 0);
        EXPECT_EQ(host.Serve(), 5);
        EXPECT_EQ(SystemMonitor::TimerIdCounter(), 2);
        EXPECT_EQ(TimersListed(), 2);
        ExpectIndices(0, 1);

        TestsHost::DeliverTimer(2);
        host.Serve();
        EXPECT_EQ(SystemMonitor::TimerIdCounter(), 3);
        EXPECT_EQ(TimersListed(), 3);
        ExpectIndices(0, 2);
    });
}

TEST(SystemMonitor, TheRingKeepsTheLast320SamplesAndOverwritesTheFirst)
{
    OnTask([] {
        // The first sample (index 1) holds the mailbox count, every later one 0 (handles), so
        // the 321st shows whether index 1 was written again.
        Mailbox counted;
        SystemMonitor::SetHistorySource(HistoryMailboxesInUse);
        SystemMonitor::TakeSample();
        ASSERT_GT(SystemMonitor::HistoryAt(1), 0);
        SystemMonitor::SetHistorySource(HistoryHandlesInUse);
        for (int i = 2; i <= 319; ++i) SystemMonitor::TakeSample();
        ExpectIndices(0, 319);
        SystemMonitor::TakeSample();
        ExpectIndices(1, 0);
        EXPECT_GT(SystemMonitor::HistoryAt(1), 0) << "the 320th sample wrote index 0";
        SystemMonitor::TakeSample();
        ExpectIndices(2, 1);
        EXPECT_EQ(SystemMonitor::HistoryAt(1), 0);
    });
}

TEST(SystemMonitor, EachHistorySourceGivesItsFigure)
{
    OnTask([] {
        std::vector<Mailbox*> extra;
        for (int i = 0; i < 3; ++i) extra.push_back(new Mailbox);
        struct Case {
            int32_t source;
            int expected;
        };
        const Case cases[] = {
            {HistoryHeapBytes, HeapBytesInUse()},
            {HistoryHandlesInUse, 0},
            {HistoryMailboxesInUse, MailboxRegistry::MailboxCount()},
            {7, 0},
        };
        EXPECT_GE(cases[2].expected, 3);
        EXPECT_GT(cases[0].expected, 0);
        for (const Case& c : cases) {
            SystemMonitor::SetHistorySource(c.source);
            SystemMonitor::TakeSample();
            int16_t oldest = 0;
            int16_t newest = 0;
            SystemMonitor::GetHistoryIndices(oldest, newest);
            EXPECT_EQ(SystemMonitor::HistoryAt(newest), c.expected) << "source " << c.source;
        }
        EXPECT_EQ(HandleServerGetUsedCount(), 0);
        for (Mailbox* m : extra) delete m;
    });
}

TEST(SystemMonitor, VoltageProductInformationAndPowerOff)
{
    int voltage = 0;
    SystemMonitor::GetVoltage(voltage);
    EXPECT_EQ(voltage, 1470);
    EXPECT_EQ(SystemMonitor::LowBattery(), 0);

    TextString name;
    TextString build;
    int version = -1;
    int subVersion = -1;
    ProductVersionPair pair;
    EXPECT_EQ(SystemMonitorGetProductInfo(name, version, subVersion, pair, build), 0);
    EXPECT_EQ(Markup(name), "Tarnwell T7");
    EXPECT_EQ(version, 0);
    EXPECT_EQ(subVersion, 8);
    EXPECT_EQ(pair.major, 1);
    EXPECT_EQ(pair.minor, 1);
    EXPECT_EQ(pair.extra, 0);
    EXPECT_EQ(Markup(build), "Jan 16 2003  09:28:01");

    // Without a hook nothing happens; with the host's, the quit flag is set.
    SystemMonitorPowerOff();
    EXPECT_FALSE(HostQuitRequested());
    SystemMonitor::SetPowerOffHook(HostPowerOff);
    SystemMonitorPowerOff();
    EXPECT_TRUE(HostQuitRequested());
    SystemMonitor::GetVoltage(voltage);
    EXPECT_EQ(voltage, 1470);
}
