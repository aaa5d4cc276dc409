// The EventGenerator's timers in virtual ticks: when each kind fires and what its notice carries,
// removal while the tick scans, the capacity of 50, the two cancels, and the event timer's id
// check. Without a running kernel a send never switches, so the test thread drives the ticks and
// reads the owners' mailboxes itself.
#include "services/TimerList.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/Mailbox.h"
#include "runtime/ArenaHeap.h"
#include "services/EventGeneratorMessages.h"

namespace {

// A notice as an owner received it: the tick it came at, its command and its payload.
struct Notice {
    int tick;
    int command;
    int value;
    bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Notice& n)
{
    return out << "{tick " << n.tick << ", command " << n.command << ", value " << n.value << "}";
}

// The list, the tick count it is driven with, and owners whose mailboxes record what they get.
class Timers : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (Mailbox*& owner : owners) owner = new Mailbox;
    }
    void TearDown() override
    {
        for (Mailbox* owner : owners) delete owner;
    }

    MailboxAddress Owner(int n) const { return owners[n]->Address(); }

    // Runs count ticks; after each one every owner's mailbox is emptied into its record.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            ++tick;
            timers.RunTimers(tick);
            for (int n = 0; n < OwnerCount; ++n) Drain(n);
        }
    }

    void Drain(int n)
    {
        MessageRef message;
        while (owners[n]->Get(message) == 0) {
            EXPECT_EQ(message->type, ServerEventGenerator);
            int value = message->command == EventGeneratorTimerExpiredCommand
                            ? static_cast<TimerExpiredNotice*>(message.Get())->id
                            : static_cast<TimerTickNotice*>(message.Get())->periodMs;
            received[n].push_back({tick, message->command, value});
        }
    }

    static constexpr int OwnerCount = 2;
    TimerList timers;
    Mailbox* owners[OwnerCount] = {};
    std::vector<Notice> received[OwnerCount];
    int tick = 0;
};

constexpr int Expired = EventGeneratorTimerExpiredCommand;
constexpr int TickNotice = EventGeneratorTimerTickCommand;

TEST_F(Timers, EachTimerFiresAtItsTicksWithItsPayload)
{
    struct Case {
        std::string name;
        bool periodic;
        int ms;
        std::vector<int> fireTicks;  // after the start, within 12 ticks
        int payload;                 // the one-shot's id, or the period the notice carries
    };
    const Case cases[] = {
        {"one-shot 0 ms", false, 0, {1}, 7},
        {"one-shot 5 ms", false, 5, {1}, -3},
        {"one-shot 19 ms", false, 19, {1}, 32767},
        {"one-shot 39 ms", false, 39, {1}, 1},
        {"one-shot 40 ms", false, 40, {2}, 1},
        {"one-shot 100 ms", false, 100, {5}, -32768},
        {"one-shot of a negative time", false, -60, {1}, 2},
        {"periodic 10 ms", true, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 20},
        {"periodic 0 ms", true, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 20},
        {"periodic 50 ms", true, 50, {2, 4, 6, 8, 10, 12}, 50},
        {"periodic 100 ms", true, 100, {5, 10}, 100},
    };
    for (const Case& c : cases) {
        // Started part-way through the run, so due ticks are counted from the start's tick.
        tick = 9;
        received[0].clear();
        ASSERT_TRUE(c.periodic ? timers.StartPeriodic(c.ms, Owner(0), tick)
                               : timers.StartOneShot(c.ms, static_cast<int16_t>(c.payload), Owner(0), tick))
            << c.name;
        Tick(12);
        std::vector<Notice> expected;
        for (int t : c.fireTicks) expected.push_back({9 + t, c.periodic ? TickNotice : Expired, c.payload});
        EXPECT_EQ(received[0], expected) << c.name;
        EXPECT_EQ(timers.Count(), c.periodic ? 1 : 0) << c.name << ": a fired one-shot is removed";
        if (c.periodic) {
            EXPECT_TRUE(timers.CancelPeriodic(c.ms, Owner(0))) << c.name;
        }
    }
}

TEST_F(Timers, AFiredOneShotMakesRoomForTheLastEntryWhichIsExaminedInTheSameTick)
{
    // Entries in list order: 1 due, 2 not due, 3 due, 4 due. Removing 1 moves 4 to the front,
    // removing 4 moves 3 there, removing 3 moves 2 there; a scan that did not look again at the
    // moved entry would leave 3 or 4 for a later tick.
    timers.StartOneShot(0, 1, Owner(0), tick);
    timers.StartOneShot(200, 2, Owner(0), tick);
    timers.StartOneShot(0, 3, Owner(0), tick);
    timers.StartPeriodic(20, Owner(1), tick);
    timers.StartOneShot(0, 4, Owner(0), tick);
    Tick();
    EXPECT_EQ(received[0], (std::vector<Notice>{{1, Expired, 1}, {1, Expired, 4}, {1, Expired, 3}}));
    EXPECT_EQ(received[1], (std::vector<Notice>{{1, TickNotice, 20}}));
    EXPECT_EQ(timers.Count(), 2);
    Tick(10);
    EXPECT_EQ(received[0].back(), (Notice{10, Expired, 2}));
    EXPECT_EQ(received[1].size(), 11u) << "the periodic timer kept firing while it was moved";
}

TEST_F(Timers, TheFiftyFirstStartIsRefusedAndNeverFires)
{
    int heapBefore = HeapBytesInUse();
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(timers.StartOneShot(100, static_cast<int16_t>(i), Owner(0), tick)) << i;
        ASSERT_TRUE(timers.StartPeriodic(1000 + i, Owner(1), tick)) << i;
    }
    EXPECT_FALSE(timers.StartOneShot(0, 99, Owner(0), tick));
    EXPECT_FALSE(timers.StartPeriodic(10, Owner(1), tick));
    EXPECT_EQ(timers.Count(), TimerListCapacity);
    Tick();
    EXPECT_TRUE(received[0].empty() && received[1].empty()) << "no refused timer was kept";

    EXPECT_TRUE(timers.CancelPeriodic(1000, Owner(1)));
    EXPECT_TRUE(timers.StartOneShot(0, 99, Owner(0), tick)) << "a cancel makes room";
    Tick();
    EXPECT_EQ(received[0], (std::vector<Notice>{{2, Expired, 99}}));

    Tick(4);
    EXPECT_EQ(received[0].size(), 26u);
    for (int i = 1; i < 25; ++i) EXPECT_TRUE(timers.CancelPeriodic(1000 + i, Owner(1))) << i;
    EXPECT_EQ(timers.Count(), 0);
    EXPECT_EQ(HeapBytesInUse(), heapBefore) << "every fired and cancelled entry was released";
}

TEST_F(Timers, EachCancelRemovesOnlyItsOwnEntry)
{
    // Same key under both kinds and two owners; the periodic one keyed by the 10 ms it was given.
    timers.StartOneShot(100, 100, Owner(0), tick);
    timers.StartPeriodic(100, Owner(0), tick);
    timers.StartOneShot(100, 100, Owner(1), tick);
    timers.StartPeriodic(10, Owner(1), tick);

    EXPECT_FALSE(timers.CancelOneShot(101, Owner(0)));
    EXPECT_FALSE(timers.CancelPeriodic(20, Owner(1))) << "keyed by ms as given, not the period it runs with";
    EXPECT_TRUE(timers.CancelOneShot(100, Owner(0)));
    EXPECT_FALSE(timers.CancelOneShot(100, Owner(0))) << "the periodic timer of the same key stays";
    EXPECT_TRUE(timers.CancelPeriodic(10, Owner(1)));
    EXPECT_EQ(timers.Count(), 2);

    Tick(5);
    EXPECT_EQ(received[0], (std::vector<Notice>{{5, TickNotice, 100}}));
    EXPECT_EQ(received[1], (std::vector<Notice>{{5, Expired, 100}}));

    EXPECT_TRUE(timers.CancelPeriodic(100, Owner(0)));
    EXPECT_FALSE(timers.CancelPeriodic(100, Owner(0)));
    Tick(5);
    EXPECT_EQ(received[0].size(), 1u);
    EXPECT_EQ(timers.Count(), 0);
}

TEST_F(Timers, TheEventTimerCountsOnlyTheExpiryOfItsLatestStart)
{
    EventTimer eventTimer;
    std::vector<int> eventTicks;
    auto TickAndCheck = [&](int count) {
        for (int i = 0; i < count; ++i) {
            size_t seen = received[0].size();
            Tick();
            for (size_t k = seen; k < received[0].size(); ++k)
                if (eventTimer.Expired(static_cast<int16_t>(received[0][k].value))) eventTicks.push_back(tick);
        }
    };

    // Restarted before it expires: one event, at the second timer's expiry.
    ASSERT_TRUE(eventTimer.Start(timers, 100, Owner(0), tick));
    TickAndCheck(2);
    ASSERT_TRUE(eventTimer.Start(timers, 100, Owner(0), tick));
    EXPECT_EQ(timers.Count(), 1) << "the earlier start's entry is gone";
    TickAndCheck(10);
    EXPECT_EQ(eventTicks, (std::vector<int>{7}));

    // An expiry already queued when the timer is restarted counts for nothing.
    eventTicks.clear();
    eventTimer.Start(timers, 0, Owner(0), tick);
    Tick();
    ASSERT_EQ(received[0].size(), 2u);
    int16_t stale = static_cast<int16_t>(received[0].back().value);
    eventTimer.Start(timers, 20, Owner(0), tick);
    EXPECT_FALSE(eventTimer.Expired(stale));
    TickAndCheck(1);
    EXPECT_EQ(eventTicks, (std::vector<int>{tick}));
    EXPECT_FALSE(eventTimer.Armed());

    // Cancelled: nothing fires and nothing is left in the list.
    eventTimer.Start(timers, 40, Owner(0), tick);
    eventTimer.Cancel(timers, Owner(0));
    EXPECT_EQ(timers.Count(), 0);
    size_t before = received[0].size();
    TickAndCheck(5);
    EXPECT_EQ(received[0].size(), before);
    EXPECT_FALSE(eventTimer.Expired(eventTimer.Id()));
}

TEST_F(Timers, AnEventTimerThatDoesNotFitIsNotArmed)
{
    for (int i = 0; i < TimerListCapacity; ++i) timers.StartPeriodic(1000, Owner(1), tick);
    EventTimer eventTimer;
    EXPECT_FALSE(eventTimer.Start(timers, 0, Owner(0), tick));
    EXPECT_FALSE(eventTimer.Armed());
    EXPECT_FALSE(eventTimer.Expired(eventTimer.Id()));
}

}  // namespace
