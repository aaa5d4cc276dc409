// The sensor monitor in a virtual-time run of the real DataStorage, Graphics, Sonar and
// EventGenerator tasks: the EventGenerator starts as it does in the program, registers the
// monitor with the engine, and the simulated course then pings through it. The test thread
// enters each 60 ms sonar trigger by hand and waits, checking inside interrupts, until the Sonar
// and EventGenerator tasks are both waiting on empty mailboxes and the engine is ready again; no
// kernel or EventGenerator tick ever happens, so the load level stays at its start value. The
// alert calls are recorded behind the monitor's alert links, tagged with the course position of
// the ping that made them. Each test boots the kernel once, so runs in its own process.
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/GraphicsServer.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/Initialization.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorRecords.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitorLinks.h"
#include "sonar/ChartImage.h"
#include "sonar/EventGeneratorSonarLink.h"
#include "sonar/SensorMonitorSonarLink.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "sonar/SonarSimulator.h"
#include "sonar/SonarTask.h"
#include "tests/kernel/KernelHarness.h"

namespace {

// One call, or a run of the same call on consecutive pings, from the first to the last position.
struct AlertCall {
    std::string call;
    int first;
    int last;
    bool operator==(const AlertCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const AlertCall& c)
{
    out << c.call << " @" << c.first;
    if (c.last != c.first) out << '-' << c.last;
    return out;
}

// Written on the EventGenerator's task, read by the test thread inside an interrupt.
std::vector<std::string> AlertCalls;
std::vector<int> Events;

std::function<void()> BeforeTheServers;
std::function<void()> Pending;
std::atomic<bool> Booted{false};
std::atomic<bool> PendingDone{false};
Mailbox* Helper = nullptr;

class RecordingScreen : public EventSubscriber {
public:
    int SubscribedEventCount() const override { return 2; }
    const int32_t* SubscribedEvents() const override { return events; }
    MailboxAddress SubscriberOwner() const override { return MailboxAddress(1, 1); }
    void DeliverEvent(int event) override { Events.push_back(event); }
    static constexpr int32_t events[2] = {EventChartColumn, EventAutoRange};
};

void InstallLinks()
{
    SonarLinkEventGenerator();
    SensorMonitorLinks links;
    SonarFillSensorMonitorLinks(links);
    links.displayWidth = [] {
        DisplayInfo info;
        GraphicsGetDisplayInfo(info);
        return info.width;
    };
    links.raiseAlert = [](int32_t id) { AlertCalls.push_back("raise " + std::to_string(id)); };
    links.removeAlert = [](int32_t id) { AlertCalls.push_back("remove " + std::to_string(id)); };
    SetSensorMonitorLinks(links);
    EventGeneratorServer::AddSubscriber(*new RecordingScreen);
}

// The first task: DataStorage first, so that the test's records go into the loaded store, then
// the other servers; afterwards it runs what the test hands it.
void Boot()
{
    Helper = new Mailbox;
    ComponentRegistry::WatchPrimary(ServerDataStorage, Helper->Address());
    StartTask(160, DataStorageTask, "DataStorage");
    WaitForMessage(Helper);
    if (BeforeTheServers) BeforeTheServers();
    StartTask(190, Sonar, "Sonar");
    StacklessServerStart graphics{new Mailbox, -1, nullptr};
    GraphicsServerStart(graphics);
    StartTask(140, EventGeneratorServer::Task, "EventGenerator");
    Booted = true;
    for (;;) {
        WaitForMessage(Helper);
        Pending();
        PendingDone = true;
    }
}

// Inside an interrupt.
bool Quiet()
{
    KernelLock();
    const bool quiet = MailboxIdle(SonarEngine::GetMailbox()) &&
                       MailboxIdle(EventGeneratorServer::Instance().ownAddress) &&
                       MailboxIdle(Helper->Address()) && SonarEngine::State().ready;
    KernelUnlock();
    return quiet;
}

SensorMonitor& Monitor() { return EventGeneratorServer::Instance().sensorMonitor; }

// Boots and waits until the EventGenerator has registered the monitor and all is quiet.
bool Start()
{
    DataStorageReset();
    InstallLinks();
    BootKernel(Boot);
    return WaitUntil([] { return Booted.load(); }) && WaitUntil([] {
               return Quiet() && Monitor().sonarClient && SonarEngine::State().simulatorMode;
           });
}

bool Ping()
{
    AsInterrupt(SonarEngine::Tick);
    return WaitUntil(Quiet);
}

bool OnTask(const std::function<void()>& fn)
{
    Pending = fn;
    PendingDone = false;
    AsInterrupt([] { Poke(Helper); });
    return WaitUntil([] { return PendingDone.load() && Quiet(); });
}

int Position()
{
    int position = 0;
    AsInterrupt([&] { position = SonarSimulator::Instance().Position(); });
    return position;
}

std::vector<std::string> TakeAlertCalls()
{
    std::vector<std::string> calls;
    AsInterrupt([&] { calls.swap(AlertCalls); });
    return calls;
}

std::vector<int> TakeEvents()
{
    std::vector<int> events;
    AsInterrupt([&] { events.swap(Events); });
    return events;
}

SonarRangeRecord EngineRange()
{
    SonarRangeRecord range;
    AsInterrupt([&] { range = SonarEngine::State().range; });
    return range;
}

uint32_t ColumnsCharted()
{
    uint32_t columns = 0;
    AsInterrupt([&] { columns = SonarEngine::State().columnCounter[0]; });
    return columns;
}

// Twelve pings, each bringing event 2 exactly when it charted a column; the columns charted. A
// ping after a range change (the automatic range's among them) charts no column.
int PingsChartedWithEvent2()
{
    TakeEvents();
    int charted = 0;
    for (int ping = 1; ping <= 12; ++ping) {
        const uint32_t before = ColumnsCharted();
        if (!Ping()) {
            ADD_FAILURE() << "ping " << ping;
            break;
        }
        const bool column = ColumnsCharted() != before;
        charted += column ? 1 : 0;
        const std::vector<int> events = TakeEvents();
        EXPECT_EQ(std::count(events.begin(), events.end(), EventChartColumn), column ? 1 : 0) << "ping " << ping;
    }
    return charted;
}

TEST(SensorMonitorRun, TheCourseRaisesAndRemovesTheShallowAlarmAndItsFirstDepthSetsTheRange)
{
    BeforeTheServers = [] {
        SonarAlarmSettings alarms;
        alarms.shallowOn = true;
        alarms.shallowDepth = 40.0f;
        EventGeneratorSetSonarAlarms(alarms);
    };
    ASSERT_TRUE(Start());
    const SonarRangeRecord before = EngineRange();
    ASSERT_TRUE(before.autoRange);
    EXPECT_EQ(before.rangeEnd, 115.52347f) << "a shown 100 ft";

    std::vector<AlertCall> calls;
    int previousPosition = -1;
    for (int ping = 1; ping <= 341; ++ping) {
        ASSERT_TRUE(Ping()) << ping;
        const int position = Position();
        for (const std::string& call : TakeAlertCalls()) {
            if (!calls.empty() && calls.back().call == call && calls.back().last == previousPosition)
                calls.back().last = position;
            else
                calls.push_back({call, position, position});
        }
        previousPosition = position;
        if (ping == 1) {
            const SonarRangeRecord range = EngineRange();
            EXPECT_EQ(range.rangeStart, 0.0f);
            EXPECT_EQ(range.rangeEnd, 30.0f * 1.1552347f) << "a shown 30 ft";
            const std::vector<int> events = TakeEvents();
            EXPECT_EQ(std::count(events.begin(), events.end(), EventAutoRange), 1)
                << "event 7 arrived as a message and reached the screen";
            EXPECT_FLOAT_EQ(Monitor().depthA, 15.0f);
        }
    }
    // Past the band the alert is removed at every depth, raised flag or not.
    const std::vector<AlertCall> expected = {{"raise 1", 1, 1}, {"remove 1", 124, 334}, {"raise 1", 341, 341}};
    EXPECT_EQ(calls, expected);
}

TEST(SensorMonitorRun, AFreshStartChartsOnTheFullWidthImageAndEveryChartedPingBringsEvent2)
{
    ASSERT_TRUE(Start());
    ChartImage* image = nullptr;
    AsInterrupt([&] { image = static_cast<ChartImage*>(Monitor().fullWidthChart.Object()); });
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->viewWidth, 320);
    EXPECT_EQ(image->viewHeight, 1280);
    EXPECT_EQ(image->zoomLevel, 2);
    EXPECT_TRUE(image->base);
    EXPECT_TRUE(Monitor().halfWidthChart.IsEmpty());

    EXPECT_GE(PingsChartedWithEvent2(), 9);

    ASSERT_TRUE(OnTask([] { Monitor().ReleaseChartViews(); }));
    EXPECT_TRUE(Monitor().fullWidthChart.IsEmpty());
    EXPECT_TRUE(Monitor().halfWidthChart.IsEmpty());
    int images = -1;
    AsInterrupt([&] { images = SonarEngine::State().imageCount; });
    EXPECT_EQ(images, 0) << "the last handle took the image out of the engine";
}

TEST(SensorMonitorRun, TheSecondFrequencySelectorRegistersTheHalfWidthImage)
{
    BeforeTheServers = [] {
        SonarFeatureFlags flags;
        flags.secondFrequency = true;
        SonarSetFeatureFlags(flags);
    };
    ASSERT_TRUE(Start());
    ChartImage* image = nullptr;
    AsInterrupt([&] { image = static_cast<ChartImage*>(Monitor().halfWidthChart.Object()); });
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->viewWidth, 160);
    EXPECT_EQ(image->viewHeight, 1280);
    EXPECT_TRUE(Monitor().fullWidthChart.IsEmpty());
    // The chart listener is on that image, so its columns reach the screens.
    EXPECT_GE(PingsChartedWithEvent2(), 9);
}

}  // namespace
