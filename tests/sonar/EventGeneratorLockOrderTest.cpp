// The EventGenerator's mutex against the sonar engine's: a task holds the EventGenerator's mutex
// across a charted ping whose end leaves the demo (which reaches the EventGenerator's records
// from the Sonar task), then calls a sonar setter with it still held. Neither side may wait for
// the other. Virtual time through the sonar harness; a deadlock shows as a ping or task that
// never finishes (the harness's waits fail instead of hanging).
#include <atomic>

#include <gtest/gtest.h>

#include "kernel/Mailbox.h"
#include "kernel/Mutex.h"
#include "services/EventGeneratorRecords.h"
#include "services/EventGeneratorServer.h"
#include "sonar/EventGeneratorSonarLink.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/sonar/SonarHarness.h"

namespace {

Mailbox* Inbox = nullptr;
std::atomic<bool> Holding{false};
std::atomic<bool> Done{false};

void HoldTheEventGeneratorsMutex()
{
    EventGeneratorServer& server = EventGeneratorServer::Instance();
    server.mutex.Lock();
    Holding = true;
    WaitForMessage(Inbox);
    SonarRangeRecord range;
    SonarGetRange(range);
    range.chartSpeed = 7;
    SonarSetRange(range);
    server.mutex.Unlock();
    Done = true;
    WaitForever();
}

TEST(EventGeneratorLockOrder, ASetterUnderTheEventGeneratorsMutexAndADemoSwitchOffBothFinish)
{
    ASSERT_TRUE(SonarHarness::Start());
    SonarLinkEventGenerator();
    ASSERT_TRUE(SonarHarness::OnTask([] {
        EventGeneratorSetDemoMode(true);
        Inbox = new Mailbox;
        StartTask(150, HoldTheEventGeneratorsMutex, "Holder");
    }));
    ASSERT_TRUE(WaitUntil([] { return Holding.load(); }));
    AsInterrupt([] {
        SonarEngineState& s = SonarEngine::State();
        s.demoChecked = false;
        s.demoSwitchOffPending = true;
    });

    // The first charted ping runs the switch-off.
    for (int ping = 0; ping < 20 && EventGeneratorDemoFlag(); ++ping) ASSERT_TRUE(SonarHarness::Ping());
    EXPECT_FALSE(EventGeneratorDemoFlag());
    ASSERT_TRUE(SonarHarness::OnTask([] { Poke(Inbox); }));
    ASSERT_TRUE(WaitUntil([] { return Done.load(); }));
    ASSERT_TRUE(SonarHarness::Ping());
    SonarRangeRecord range;
    ASSERT_TRUE(SonarHarness::OnTask([&range] { SonarGetRange(range); }));
    EXPECT_EQ(range.chartSpeed, 7);
}

}  // namespace
