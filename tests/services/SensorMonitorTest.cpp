// The sensor monitor on scripted sonar notices, on the test thread before the kernel runs (the
// mutexes let it through), over the real record store. The links to the layers above are
// recorders: the alert calls, the range record, the depth range table, the chart registrations
// and the host clock, which the test sets by hand, so the distance integrates in virtual time.
// The monitor is a field of the one EventGenerator object, so every test runs in its own process,
// as ctest runs them; the one that races a reset against a speed notice boots the kernel.
#include "services/SensorMonitor.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/Mailbox.h"
#include "runtime/UnitsRecord.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorMessages.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitorLinks.h"
#include "services/UnitsSettings.h"
#include "tests/kernel/KernelHarness.h"

namespace {

// Each link recorder appends a readable line here, and the tests compare whole sequences of these
// lines against the expected ones.
std::vector<std::string> Calls;
// getRange hands out this value and setRange updates it, so a range the monitor writes is the one
// it reads back next.
SensorMonitorRange Range;
// The host clock in milliseconds; the tests advance it by hand, so an hour is 3600000.
uint32_t Now = 0;
bool SecondFrequency = false;
// Counts the FakeChart objects whose last handle has been dropped.
int ReleasedImages = 0;

struct SelectCall {
    float range;
    float depth;
    int unit;
};
std::vector<SelectCall> Selects;
// The value that selectDepthRange returns, set by each range case.
float Selected = 0.0f;

struct RangeWrite {
    float rangeStart;
    float rangeEnd;
};
std::vector<RangeWrite> RangeWrites;

// A chart image whose only behaviour is counting its release.
class FakeChart : public SharedObject {
public:
    void OnLastHandle() override { ++ReleasedImages; }
};

// Formats an address as index,generation, matching the address text in the recorded calls.
std::string Address(const MailboxAddress& a) { return std::to_string(a.index) + "," + std::to_string(a.generation); }

void InstallRecorders()
{
    // Every link is replaced by a recorder writing to the globals above; this must run before
    // Register, which calls the listener and chart links.
    SensorMonitorLinks links;
    links.makeSonarClient = [](const MailboxAddress&) { return new CountedObject; };
    links.addListeners = [](const MailboxAddress& a) { Calls.push_back("add listeners " + Address(a)); };
    links.removeListeners = [](const MailboxAddress& a) { Calls.push_back("remove listeners " + Address(a)); };
    links.secondFrequencySelected = [] { return SecondFrequency; };
    links.registerChart = [](Point size, int16_t zoom, int16_t row, bool base, bool skip, const MailboxAddress& owner,
                             SharedHandle& out) {
        Calls.push_back("chart " + std::to_string(size.x) + "x" + std::to_string(size.y) + " zoom " +
                        std::to_string(zoom) + " row " + std::to_string(row) + (base ? " base" : " zoom") +
                        (skip ? " skipped" : "") + " owner " + Address(owner));
        // When the skip flag is set, the recorder returns 1 and leaves out empty. Otherwise it
        // hands back a new FakeChart and returns 0.
        if (skip) return 1;
        HandleServerAcquire(new FakeChart, out);
        return 0;
    };
    links.addChartListener = [](int16_t id, const SharedHandle& image, const MailboxAddress& a) {
        Calls.push_back("chart listener " + std::to_string(id) + (image.IsEmpty() ? " no image " : " image ") +
                        Address(a));
    };
    links.getRange = [](SensorMonitorRange& out) { out = Range; };
    links.setRange = [](float start, float end) {
        RangeWrites.push_back({start, end});
        Range.rangeStart = start;
        Range.rangeEnd = end;
    };
    // A depth counts as in range from 40 % to 95 % of the range given; for a range of 100, that is
    // depths 40 through 95.
    links.isDepthInRange = [](float range, float depth) { return 0.4f * range <= depth && depth <= 0.95f * range; };
    links.selectDepthRange = [](float range, float depth, int unit) {
        Selects.push_back({range, depth, unit});
        return Selected;
    };
    links.displayWidth = [] { return int16_t{320}; };
    links.raiseAlert = [](int32_t id) { Calls.push_back("raise " + std::to_string(id)); };
    links.removeAlert = [](int32_t id) { Calls.push_back("remove " + std::to_string(id)); };
    links.now = [] { return Now; };
    SetSensorMonitorLinks(links);
}

// A screen that takes every event the monitor raises.
class RecordingScreen : public EventSubscriber {
public:
    // The screen subscribes to the six event numbers 2 through 7.
    int SubscribedEventCount() const override { return 6; }
    const int32_t* SubscribedEvents() const override { return events; }
    MailboxAddress SubscriberOwner() const override { return MailboxAddress(1, 1); }
    void DeliverEvent(int event) override { delivered.push_back(event); }
    static constexpr int32_t events[6] = {2, 3, 4, 5, 6, 7};
    std::vector<int> delivered;
};

class SensorMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataStorageReset();
        InstallRecorders();
        // The server's own address is pointed at this mailbox, so the raise-event messages the
        // monitor posts queue here for PostedEvents.
        own = new Mailbox;
        server.ownAddress = own->Address();
        screen = new RecordingScreen;
        EventGeneratorServer::AddSubscriber(*screen);
        // Registration calls the links, so Calls is cleared after it, and tests see only their own
        // calls.
        monitor.Register(own->Address());
        Range = SensorMonitorRange{0.0f, 115.52347f, false};
        Calls.clear();
    }
    void TearDown() override { delete own; }

    // Channel B is always valid and one foot deeper than channel A, so a keel offset applied to B
    // shows as depth + 1 + offset.
    void Depth(float depth, bool valid = true)
    {
        MessageRef notice = new SonarDepthNotice(0);
        auto& n = static_cast<SonarDepthNotice&>(*notice.Get());
        n.depthA = depth;
        n.validA = valid ? 1 : 0;
        n.depthB = depth + 1.0f;
        n.validB = 1;
        n.firstFrequencySelected = 1;
        monitor.OnDepth(*notice.Get());
    }

    void Speed(float knots, bool moving = true)
    {
        MessageRef notice = new SonarSpeedNotice(0, knots, moving ? 1 : 0);
        monitor.OnSpeed(*notice.Get());
    }

    // A ping of count samples at threshold 50: 10 everywhere, 49 at sample 1 and 50 (echoes) at
    // the given indices.
    void Ping(int count, std::vector<int> echoes, uint8_t channel = 0)
    {
        MessageRef notice = new PingSamplesNotice(0);
        PingRecord& ping = static_cast<PingSamplesNotice&>(*notice.Get()).ping;
        ping.chartThreshold = 50;
        ping.channel = channel;
        // With count 0, the ping keeps its default sample count and buffer, which gives a ping
        // without samples.
        if (count > 0) {
            ping.sampleCount = static_cast<int16_t>(count);
            ping.samples = NewBuffer<uint8_t>(count);
            std::memset(ping.samples.Get(), 10, static_cast<size_t>(count));
            // Sample 1 is set one below the threshold; echoes are written after it, so an echo at
            // index 1 would overwrite it with 50.
            ping.samples.Get()[1] = 49;
            for (int i : echoes) ping.samples.Get()[i] = 50;
        }
        monitor.OnPingSamples(*notice.Get());
    }

    // The events the EventGenerator was asked for by message, in order.
    std::vector<int> PostedEvents()
    {
        std::vector<int> events;
        MessageRef message;
        // Drains the mailbox until Get reports nothing left, and requires every message to be a
        // raise-event command to the EventGenerator.
        while (own->Get(message) == 0) {
            EXPECT_EQ(message->type, ServerEventGenerator);
            EXPECT_EQ(message->command, EventGeneratorRaiseEventCommand);
            events.push_back(static_cast<EventGeneratorRaiseEventMessage&>(*message.Get()).event);
        }
        return events;
    }

    std::vector<int> TakeDelivered()
    {
        std::vector<int> events;
        // Swapping empties the screen's list, so the next call sees only events delivered after
        // this one.
        events.swap(screen->delivered);
        return events;
    }

    EventGeneratorServer& server = EventGeneratorServer::Instance();
    // The monitor is a field of the single server instance, so its state lasts for the whole
    // process.
    SensorMonitor& monitor = server.sensorMonitor;
    Mailbox* own = nullptr;
    RecordingScreen* screen = nullptr;
};

struct DepthStep {
    float depth;
    bool valid;
    std::vector<std::string> calls;
};

struct DepthAlarmCase {
    const char* name;
    SonarAlarmSettings alarms;
    float keelOffset;
    std::vector<DepthStep> steps;
};

SonarAlarmSettings Shallow(float depth)
{
    SonarAlarmSettings settings;
    settings.shallowOn = true;
    settings.shallowDepth = depth;
    return settings;
}

SonarAlarmSettings Deep(float depth)
{
    SonarAlarmSettings settings;
    settings.deepOn = true;
    settings.deepDepth = depth;
    return settings;
}

TEST_F(SensorMonitorTest, ShallowAndDeepAlarmsKeepTheirTwoFootBands)
{
    // The shallow alarm raises only below its depth (10.0 does nothing, 9.9 raises) and clears
    // only beyond depth + 2 (12.0 keeps it, 12.1 removes it). Each later depth outside the band
    // calls remove again, as 30 does after 12.1. The deep alarm mirrors this, raising above 100
    // and removing below 98.
    const DepthAlarmCase cases[] = {
        {"shallow 10 ft",
         Shallow(10.0f),
         0.0f,
         {{10.0f, true, {}},
          {9.9f, true, {"raise 1"}},
          {5.0f, true, {}},
          {12.0f, true, {}},
          {9.0f, true, {}},
          {12.1f, true, {"remove 1"}},
          {30.0f, true, {"remove 1"}},
          {9.9f, true, {"raise 1"}}}},
        {"deep 100 ft",
         Deep(100.0f),
         0.0f,
         {{100.0f, true, {}},
          {100.1f, true, {"raise 0"}},
          {150.0f, true, {}},
          {98.0f, true, {}},
          {97.9f, true, {"remove 0"}},
          {50.0f, true, {"remove 0"}}}},
        {"shallow 10 ft with a keel offset of 1.5 ft",
         Shallow(10.0f),
         1.5f,
         {{8.5f, true, {}}, {8.3f, true, {"raise 1"}}, {10.5f, true, {}}, {10.7f, true, {"remove 1"}}}},
        {"channel 0 invalid changes no alarm",
         Shallow(10.0f),
         0.0f,
         {{5.0f, false, {}}, {9.0f, true, {"raise 1"}}, {30.0f, false, {}}, {30.0f, true, {"remove 1"}}}},
        {"both off", SonarAlarmSettings(), 0.0f, {{0.5f, true, {}}, {500.0f, true, {}}}},
    };
    for (const DepthAlarmCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Switching the alarms off first clears any raised flag left by the previous case before
        // the new settings apply.
        monitor.ApplySonarAlarms(SonarAlarmSettings());
        monitor.ApplySonarAlarms(c.alarms);
        monitor.ApplyCalibration(SensorCalibration{c.keelOffset, 0});
        for (const DepthStep& step : c.steps) {
            Calls.clear();
            Depth(step.depth, step.valid);
            EXPECT_EQ(Calls, step.calls) << "at " << step.depth;
            // EventDepth is delivered for every notice, including those with channel A invalid and
            // those that change no alarm.
            EXPECT_EQ(TakeDelivered(), std::vector<int>{EventDepth});
        }
    }
    monitor.ApplyCalibration(SensorCalibration{1.5f, 0});
    Depth(30.0f);
    // The keel offset is added to both channels: A gives 30 + 1.5, and B gives 30 + 1 + 1.5. The
    // raw depth keeps the received 30.
    EXPECT_FLOAT_EQ(monitor.depthA, 31.5f);
    EXPECT_FLOAT_EQ(monitor.rawDepthA, 30.0f);
    EXPECT_FLOAT_EQ(monitor.depthB, 32.5f);
    EXPECT_EQ(monitor.depthBValid, 1);
    EXPECT_EQ(monitor.channelFlag, 1);
}

TEST_F(SensorMonitorTest, AnAlarmSwitchedOffAndOnStillRemovesItsAlertOutsideTheBand)
{
    struct Case {
        const char* name;
        SonarAlarmSettings alarm;
        // A pointer to member picks the raised flag of the alarm under test, so one body checks
        // both the shallow and the deep alarm.
        uint8_t SensorMonitor::*raised;
        float inAlarm;
        float farOutside;
        const char* raise;
        const char* remove;
    } cases[] = {
        {"shallow 10 ft", Shallow(10.0f), &SensorMonitor::shallowRaised, 9.0f, 80.0f, "raise 1", "remove 1"},
        {"deep 100 ft", Deep(100.0f), &SensorMonitor::deepRaised, 120.0f, 5.0f, "raise 0", "remove 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls.clear();
        monitor.ApplySonarAlarms(c.alarm);
        Depth(c.inAlarm);
        EXPECT_EQ(monitor.*c.raised, 1);
        // Switched off, the flag is cleared and the alert left to the queue, whatever the depth.
        monitor.ApplySonarAlarms(SonarAlarmSettings());
        EXPECT_EQ(monitor.*c.raised, 0);
        Depth(c.farOutside);
        // While the alarm is off, a depth far outside the band makes no call, so only the earlier
        // raise is recorded.
        EXPECT_EQ(Calls, std::vector<std::string>{c.raise});
        // Switched on again, the first depth outside the band removes the alert still up.
        monitor.ApplySonarAlarms(c.alarm);
        Depth(c.farOutside);
        EXPECT_EQ(Calls, (std::vector<std::string>{c.raise, c.remove}));
        // Back in alarm it is raised again.
        Depth(c.inAlarm);
        EXPECT_EQ(Calls, (std::vector<std::string>{c.raise, c.remove, c.raise}));
        monitor.ApplySonarAlarms(SonarAlarmSettings());
    }
}

struct RangeCase {
    const char* name;
    int unit;  // 0 feet, 1 fathoms, 2 metres
    float rangeStart;
    float rangeEnd;
    float depth;  // feet, as received
    // Selecting and writing are separate flags, because a selection within 0.001 of the shown
    // range selects without writing.
    bool selects;
    SelectCall expectedSelect;  // in the depth unit
    float selected;
    bool writes;
    float writtenEnd;  // feet
};

TEST_F(SensorMonitorTest, AutomaticRangeKeepsAWellPlacedDepthAndOtherwiseWritesTheSelectedRange)
{
    // The expected numbers show the range handed to the links is the stored end divided by
    // 1.1552347. For example, 115.52347 becomes 100 ft, and a selected 150 is written back as 150
    // × 1.1552347 = 173.2852. In fathoms, 12 ft is 2 and 100 ft is 16.66667; 5 fathoms (30 ft) are
    // written back as 34.65704.
    const RangeCase cases[] = {
        {"just above 40 % of the shown range is kept", 0, 0.0f, 115.52347f, 40.1f, false, {}, 0.0f, false, 0.0f},
        {"just below 95 % is kept", 0, 0.0f, 115.52347f, 94.9f, false, {}, 0.0f, false, 0.0f},
        {"just above 95 % changes", 0, 0.0f, 115.52347f, 95.1f, true, {100.0f, 95.1f, 0}, 150.0f, true, 173.2852f},
        {"just below 40 % changes", 0, 0.0f, 115.52347f, 39.9f, true, {100.0f, 39.9f, 0}, 50.0f, true, 57.7617f},
        {"a selection within 0.001 is no change", 0, 0.0f, 115.52347f, 15.0f, true, {100.0f, 15.0f, 0}, 100.0005f,
         false, 0.0f},
        {"a start other than 0 forces start 0", 0, 10.0f, 125.52347f, 50.0f, true, {100.0f, 50.0f, 0}, 100.0f, true,
         115.52347f},
        {"fathoms kept", 1, 0.0f, 115.52347f, 60.0f, false, {}, 0.0f, false, 0.0f},
        {"fathoms", 1, 0.0f, 115.52347f, 12.0f, true, {16.66667f, 2.0f, 1}, 5.0f, true, 34.65704f},
        {"metres", 2, 0.0f, 115.52347f, 20.0f, true, {30.48f, 6.096f, 2}, 10.0f, true, 37.90140f},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        UnitsRecord units;
        units.values[UnitsDepth] = c.unit;
        // The monitor takes its depth unit from the stored units record, so each case saves the
        // record before sending its depth.
        SaveUnitsRecord(MailboxAddress(), units);
        Range = SensorMonitorRange{c.rangeStart, c.rangeEnd, true};
        Selects.clear();
        RangeWrites.clear();
        Selected = c.selected;
        Depth(c.depth);
        ASSERT_EQ(Selects.size(), c.selects ? 1u : 0u);
        if (c.selects) {
            EXPECT_NEAR(Selects[0].range, c.expectedSelect.range, 1e-4);
            EXPECT_NEAR(Selects[0].depth, c.expectedSelect.depth, 1e-4);
            EXPECT_EQ(Selects[0].unit, c.expectedSelect.unit);
        }
        ASSERT_EQ(RangeWrites.size(), c.writes ? 1u : 0u);
        if (c.writes) {
            EXPECT_EQ(RangeWrites[0].rangeStart, 0.0f);
            EXPECT_NEAR(RangeWrites[0].rangeEnd, c.writtenEnd, 1e-3);
        }
        // Event 7 comes as a message to the EventGenerator, never straight to the screens.
        EXPECT_EQ(PostedEvents(), c.writes ? std::vector<int>{EventAutoRange} : std::vector<int>{});
        EXPECT_EQ(TakeDelivered(), std::vector<int>{EventDepth});
    }
}

TEST_F(SensorMonitorTest, AutomaticRangeWaitsForAValidDepthAndTheAutomaticFlag)
{
    Selected = 30.0f;
    Range = SensorMonitorRange{10.0f, 115.52347f, true};
    // With the automatic flag on, an invalid depth changes nothing. With a valid depth but the
    // flag off, a start of 10, which would otherwise force a write, changes nothing either.
    Depth(15.0f, false);
    Range.autoRange = false;
    Depth(15.0f);
    EXPECT_TRUE(Selects.empty());
    EXPECT_TRUE(RangeWrites.empty());
    EXPECT_TRUE(PostedEvents().empty());
}

struct ZoneCase {
    const char* name;
    // With a range start of 0 and 100 samples, a depth maps to sample depth / rangeEnd × 100. A
    // zone from 20 to 40 ft on a 100 ft range covers samples 20 to 39.
    float rangeEnd;  // start 0, 100 samples
    float upper;
    float lower;
    std::vector<int> echoes;
    const char* call;
};

TEST_F(SensorMonitorTest, ZoneAlarmLooksAtTheSamplesOfTheZoneCutToThePing)
{
    // Half a sample rounds away from zero: on a 50 ft range, 10.25 ft is sample 20.5, which
    // becomes 21. A sample counts as an echo only at or above the threshold, so the 49 at sample 1
    // does not.
    const ZoneCase cases[] = {
        {"echo at i1 - 1", 100.0f, 20.0f, 40.0f, {39}, "raise 2"},
        {"echo at i1", 100.0f, 20.0f, 40.0f, {40}, "remove 2"},
        {"echo at i0", 100.0f, 20.0f, 40.0f, {20}, "raise 2"},
        {"echo at i0 - 1", 100.0f, 20.0f, 40.0f, {19}, "remove 2"},
        {"a sample just under the threshold", 100.0f, 0.0f, 40.0f, {}, "remove 2"},
        {"a zone above the surface is cut at sample 0", 100.0f, -30.0f, 5.0f, {0}, "raise 2"},
        {"a zone past the last sample is cut there", 100.0f, 90.0f, 400.0f, {99}, "raise 2"},
        {"a zone below the last sample", 100.0f, 150.0f, 200.0f, {99}, "remove 2"},
        {"half a sample rounds away from zero", 50.0f, 10.25f, 20.0f, {20}, "remove 2"},
        {"half a sample rounds away from zero, inside", 50.0f, 10.25f, 20.0f, {21}, "raise 2"},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        SonarAlarmSettings zone;
        zone.zoneOn = true;
        zone.zoneUpperDepth = c.upper;
        zone.zoneLowerDepth = c.lower;
        monitor.ApplySonarAlarms(zone);
        Range = SensorMonitorRange{0.0f, c.rangeEnd, false};
        Calls.clear();
        Ping(100, c.echoes);
        // With the zone alarm on, each ping with samples ends in exactly one call, either raise or
        // remove.
        EXPECT_EQ(Calls, std::vector<std::string>{c.call});
    }
    EXPECT_TRUE(TakeDelivered().empty()) << "ping samples raise no event";
}

TEST_F(SensorMonitorTest, PingsAreKeptByChannelAndAPingWithoutSamplesFindsNoEcho)
{
    SonarAlarmSettings zone;
    zone.zoneOn = true;
    monitor.ApplySonarAlarms(zone);
    Range = SensorMonitorRange{0.0f, 100.0f, false};
    // Pings are stored by channel, so this channel-1 ping leaves pings[0] empty.
    Ping(100, {30}, 1);
    EXPECT_EQ(monitor.pings[1].sampleCount, 100);
    EXPECT_EQ(monitor.pings[1].samples.Get()[30], 50);
    EXPECT_EQ(monitor.pings[0].sampleCount, 0);
    Ping(0, {});
    Ping(100, {30}, 2);
    // The three pings give only two calls. The ping without samples removes the alert, and the
    // channel-2 ping calls nothing and leaves pings[1] as it was.
    EXPECT_EQ(Calls, (std::vector<std::string>{"raise 2", "remove 2"}));
    EXPECT_EQ(monitor.pings[1].channel, 1);

    monitor.ApplySonarAlarms(SonarAlarmSettings());
    Calls.clear();
    Ping(100, {30});
    EXPECT_TRUE(Calls.empty()) << "zone alarm off";
    // With the zone alarm off, the ping is still stored.
    EXPECT_EQ(monitor.pings[0].sampleCount, 100);
}

TEST_F(SensorMonitorTest, ChartUpdatedAlternatesDepthAndColumnUnderLoad)
{
    MessageRef notice = new SonarChartUpdatedNotice(0);
    // At load level 10, every update delivers event 2. From 40 upward, the updates alternate 3, 2,
    // 3, 2, starting with 3. An update at 39 gives 2, and the next busy one starts again with 3.
    server.loadLevel = 10;
    for (int i = 0; i < 2; ++i) monitor.OnChartUpdated(*notice.Get());
    EXPECT_EQ(TakeDelivered(), (std::vector<int>{2, 2}));
    server.loadLevel = 40;
    for (int i = 0; i < 4; ++i) monitor.OnChartUpdated(*notice.Get());
    EXPECT_EQ(TakeDelivered(), (std::vector<int>{3, 2, 3, 2}));
    monitor.OnChartUpdated(*notice.Get());
    server.loadLevel = 39;
    monitor.OnChartUpdated(*notice.Get());
    server.loadLevel = 80;
    monitor.OnChartUpdated(*notice.Get());
    EXPECT_EQ(TakeDelivered(), (std::vector<int>{3, 2, 3})) << "a quiet ping starts the alternation again";
}

TEST_F(SensorMonitorTest, DistanceGrowsBetweenMovingSpeedNoticesInVirtualTime)
{
    monitor.SetDistance(2.5);
    Now = 1000;
    Speed(10.0f);
    // Distance grows between two moving notices by speed × elapsed hours: 10 knots over 3600000 ms
    // adds 10, taking 2.5 to 12.5. The result is also written to the distance record.
    EXPECT_EQ(monitor.distance, 2.5) << "the first moving notice adds nothing";
    Now += 3600000;
    Speed(10.0f);
    EXPECT_DOUBLE_EQ(monitor.distance, 12.5);
    double stored = 0.0;
    LoadDistanceRecord(stored);
    EXPECT_DOUBLE_EQ(stored, 12.5);

    Now += 3600000;
    Speed(0.0f, false);
    EXPECT_EQ(monitor.moving, 0);
    Now += 3600000;
    Speed(10.0f);
    EXPECT_DOUBLE_EQ(monitor.distance, 12.5) << "the first moving notice after a stop adds nothing";

    // Half an hour on, the host milliseconds have wrapped: the interval is the short one across
    // the wrap, not 2^32 ms less it.
    Speed(0.0f, false);
    // This starts 900000 ms before the 32-bit wrap, so adding 1800000 lands on 900000. Half an
    // hour at 10 knots adds 5, which gives 17.5.
    Now = 0xFFFFFFFFu - 899999u;
    Speed(10.0f);
    Now += 1800000u;
    ASSERT_LT(Now, 1000000u);
    Speed(10.0f);
    EXPECT_DOUBLE_EQ(monitor.distance, 17.5);

    // A moving notice at host millisecond 0 is a time like any other.
    Speed(0.0f, false);
    Now = 0;
    Speed(10.0f);
    // 360000 ms is 0.1 h, which adds 1 and gives 18.5.
    Now = 360000;
    Speed(10.0f);
    EXPECT_DOUBLE_EQ(monitor.distance, 18.5);
    // All ten speed notices, moving or stopped, deliver one EventSpeedDistance each.
    EXPECT_EQ(TakeDelivered(), std::vector<int>(10, EventSpeedDistance));
}

// A reset and a speed notice on two tasks. The notice's task has the higher priority and waits
// for the monitor's mutex while the reset holds it, so it runs the moment the reset lets go: the
// reset must have stored its 0 by then, or it overwrites the distance the notice stored.
namespace race {

// The holder task creates this mailbox; the test polls for it before poking.
Mailbox* holderInbox = nullptr;
std::atomic<bool> noticeDone{false};
std::atomic<bool> done{false};
double distanceAfter = -1.0;
double storedAfter = -1.0;
// Set if the notice had finished by the time the reset returned, as the higher priority requires.
bool noticeBeforeRead = false;

SensorMonitor& Monitor() { return EventGeneratorServer::Instance().sensorMonitor; }

void Notices()
{
    MessageRef notice = new SonarSpeedNotice(0, 10.0f, 1);
    Monitor().OnSpeed(*notice.Get());
    noticeDone = true;
    // The task stays parked rather than returning once its work is done.
    WaitForever();
}

void Resets()
{
    EventGeneratorResetDistance();
    // Read right after the reset returns; if the notice preempted when the mutex was released,
    // this is already true.
    noticeBeforeRead = noticeDone;
    LoadDistanceRecord(storedAfter);
    {
        // The distance is read under the monitor's mutex, the same lock the reset and the notice
        // take.
        MutexGuard guard(Monitor().mutex);
        distanceAfter = Monitor().distance;
    }
    done = true;
    WaitForever();
}

void Holds()
{
    holderInbox = new Mailbox;
    // The mutex is taken before the reset task starts, so the reset blocks on it.
    Monitor().mutex.Lock();
    StartTask(100, Resets, "Resets");
    // Poked once the reset waits for the mutex.
    WaitForMessage(holderInbox);
    Monitor().mutex.Unlock();
    // The notice task starts at priority 150, above the reset's 100, after the holder releases the
    // mutex to the waiting reset.
    StartTask(150, Notices, "Notices");
    WaitForever();
}

}  // namespace race

TEST(SensorMonitorDistance, ASpeedNoticeThatWaitsForAResetCountsFromZeroInMemoryAndRecord)
{
    DataStorageReset();
    InstallRecorders();
    SensorMonitor& monitor = race::Monitor();
    monitor.SetDistance(2.5);
    Now = 1000;
    MessageRef first = new SonarSpeedNotice(0, 10.0f, 1);
    // This first moving notice at 1000 sets the starting point, so the notice in the task adds one
    // hour at 10 knots, that is 10, counted from the reset's 0.
    monitor.OnSpeed(*first.Get());
    Now += 3600000;

    BootKernel(race::Holds);
    // Two lockers means the holder plus the reset waiting on the mutex, which is the moment to let
    // the holder go.
    ASSERT_TRUE(WaitUntil([&] { return race::holderInbox != nullptr && monitor.mutex.Lockers() == 2; }));
    AsInterrupt([] { Poke(race::holderInbox); });
    ASSERT_TRUE(WaitUntil([] { return race::done.load(); }));
    AsInterrupt([] {
        EXPECT_TRUE(race::noticeBeforeRead);
        EXPECT_DOUBLE_EQ(race::distanceAfter, 10.0);
        EXPECT_DOUBLE_EQ(race::storedAfter, 10.0);
    });
}

TEST_F(SensorMonitorTest, SpeedCalibrationScalesTheReceivedSpeed)
{
    // The second calibration value scales the speed by a percentage: 10 at -10 % becomes 9, and 8
    // at +25 % becomes 10. The speed is kept even when the notice says the vessel is not moving.
    monitor.ApplyCalibration(SensorCalibration{0.0f, -10});
    Speed(10.0f);
    EXPECT_EQ(monitor.speed, 9.0f);
    EXPECT_EQ(monitor.moving, 1);
    monitor.ApplyCalibration(SensorCalibration{0.0f, 25});
    Speed(8.0f, false);
    EXPECT_EQ(monitor.speed, 10.0f);
    EXPECT_EQ(monitor.moving, 0);
}

TEST_F(SensorMonitorTest, TemperaturesAndSensitivityAreKeptAndRaiseTheirEvents)
{
    MessageRef temperatures = new SonarTemperatureNotice(0);
    auto& t = static_cast<SonarTemperatureNotice&>(*temperatures.Get());
    t.temperatures[0] = {18.5f, 1};
    t.temperatures[2] = {-2.0f, 1};
    monitor.OnTemperatures(*temperatures.Get());
    MessageRef sensitivity = new SonarSensitivityNotice(0, 87);
    monitor.OnSensitivity(*sensitivity.Get());
    // Slot 1 was never set in the notice, so it stays invalid; the events come in notice order.
    EXPECT_EQ(monitor.temperatures[0].temperature, 18.5f);
    EXPECT_EQ(monitor.temperatures[0].valid, 1);
    EXPECT_EQ(monitor.temperatures[1].valid, 0);
    EXPECT_EQ(monitor.temperatures[2].temperature, -2.0f);
    EXPECT_EQ(monitor.sensitivity, 87);
    EXPECT_EQ(TakeDelivered(), (std::vector<int>{EventTemperatures, EventSensitivity}));
}

TEST_F(SensorMonitorTest, RegistrationTakesTheBaseImageOfTheFrequencyInUse)
{
    // SetUp registered once with the first frequency.
    EXPECT_FALSE(monitor.fullWidthChart.IsEmpty());
    EXPECT_TRUE(monitor.halfWidthChart.IsEmpty());
    EXPECT_TRUE(monitor.sonarClient);

    SecondFrequency = true;
    const MailboxAddress again(7, 3);
    monitor.Register(again);
    const std::string own = Address(server.ownAddress);
    // Registering again removes the listeners of the previous address and adds them for the new
    // one. The full-width chart is requested with skip set, so it gets no image; only the 160-wide
    // half-width chart gets one, which is registered with its listener.
    EXPECT_EQ(Calls, (std::vector<std::string>{"remove listeners " + own, "add listeners 7,3",
                                               "chart 320x1280 zoom 2 row 0 base skipped owner 0,0",
                                               "chart 160x1280 zoom 2 row 0 base owner 0,0",
                                               "chart listener 0 image 7,3"}));
    EXPECT_EQ(ReleasedImages, 1) << "the earlier image goes before the new ones are made";
    EXPECT_TRUE(monitor.fullWidthChart.IsEmpty());
    EXPECT_FALSE(monitor.halfWidthChart.IsEmpty());
    EXPECT_TRUE(monitor.listener.Equals(again));

    // Releasing the views drops the half-width image, which makes the second release.
    monitor.ReleaseChartViews();
    EXPECT_TRUE(monitor.fullWidthChart.IsEmpty());
    EXPECT_TRUE(monitor.halfWidthChart.IsEmpty());
    EXPECT_EQ(ReleasedImages, 2);
}

}  // namespace
