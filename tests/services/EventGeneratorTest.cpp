// The EventGenerator server in virtual ticks: the test thread is the EventGenerator's task (no
// task runs, so mutexes pass through) and calls the tick and the handlers itself. The links to
// the layers above record what reaches them. The tick posting is tested on the real task in a
// booted kernel instead, the test thread posting as the host tick thread does. The server is one
// static object, so every test runs in its own process, as ctest runs them.
#include "services/EventGeneratorServer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/IdleTask.h"
#include "kernel/Mailbox.h"
#include "runtime/Crc.h"
#include "services/EventGeneratorMessages.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/services/UploadFrames.h"

namespace {

// Every call the recorder links receive, as one string each and in the order made; SetUp clears
// it, and tests also clear it between steps so each expectation sees only the calls of its own
// step.
std::vector<std::string> Calls;

void Record(const std::string& call) { Calls.push_back(call); }

// What the key-activity link reports on its next call; a test sets it to stand for a key press.
bool KeyPressed = false;

// Replaces each link the server calls upward with a lambda that logs the call into Calls, so a
// test compares plain strings such as "group 3,0" or "redraw 2" in place of real screen, alert and
// sonar effects.
void InstallRecorders()
{
    EventGeneratorLinks links;
    links.loadGroup = [](int32_t mode, int32_t group) {
        Record("group " + std::to_string(mode) + "," + std::to_string(group));
    };
    links.requestRedraw = [](int32_t urgency) { Record("redraw " + std::to_string(urgency)); };
    links.raiseAlert = [](int32_t id) { Record("alert " + std::to_string(id)); };
    // Reads and clears the flag, so one press set by a test is reported to exactly one call and
    // later calls see no activity.
    links.takeKeyActivity = [] {
        const bool pressed = KeyPressed;
        KeyPressed = false;
        return pressed;
    };
    links.resetAllOptions = [] { Record("reset options"); };
    links.reopenSerial = [] { Record("serial"); };
    links.applyUpload = [](const uint8_t*, int length) { Record("apply " + std::to_string(length)); };
    // Logs the element count and, when the first element is an envelope, its peak, else "-"; a
    // one-element sequence opening with an envelope of peak 1024 logs "sound 1 1024".
    links.playSound = [](const SoundSequence& s, int) {
        const SoundElement* first = s.head.Get();
        const bool envelope = first != nullptr && first->type == SoundEnvelope;
        Record("sound " + std::to_string(s.count) + " " +
               (envelope ? std::to_string(static_cast<const EnvelopeElement*>(first)->peak) : "-"));
    };
    SetEventGeneratorLinks(links);
    // The sonar hooks are installed through their own setter, separate from the other links.
    EventGeneratorSonarLink sonar;
    sonar.reapplySettings = [] { Record("reapply"); };
    sonar.startDemo = [] { Record("demo sonar"); };
    sonar.stopChart = [] { Record("stop chart"); };
    SetEventGeneratorSonarLink(sonar);
}

// A screen as the EventGenerator sees it: its event list and owner, and the events it took.
class RecordingScreen : public EventSubscriber {
public:
    // The event list may hold one event twice, and such a screen is then served twice for one
    // raise.
    RecordingScreen(std::vector<int32_t> events, MailboxAddress owner) : events(std::move(events)), owner(owner) {}
    int SubscribedEventCount() const override { return static_cast<int>(events.size()); }
    const int32_t* SubscribedEvents() const override { return events.data(); }
    MailboxAddress SubscriberOwner() const override { return owner; }
    // Logs the event first and then runs the hook, so a hook that removes this screen or starts
    // timers acts in the middle of a raise.
    void DeliverEvent(int event) override
    {
        delivered.push_back(event);
        if (onEvent) onEvent(*this);
    }
    std::vector<int32_t> events;
    MailboxAddress owner;
    std::vector<int> delivered;
    // A plain function pointer, so a hook can only be a captureless lambda and reaches outside
    // data through globals such as Doomed; null means nothing happens on delivery.
    void (*onEvent)(RecordingScreen&) = nullptr;
};

class EventGenerator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server is a single static object kept across tests in one process, so the log and
        // links are reset and its own address is pointed at a fresh mailbox here; timer expiries
        // the server posts to itself then land where Tick drains them.
        Calls.clear();
        InstallRecorders();
        own = new Mailbox;
        server.ownAddress = own->Address();
    }
    // Only the mailbox is freed here; the subscribed screens belong to the server's list.
    void TearDown() override { delete own; }

    // One tick, then whatever reached the own mailbox (timer expiries) is handled.
    void Tick(int count = 1)
    {
        // Each step runs the tick and then handles every message the tick left in the own mailbox,
        // so a timer expiring on tick N has reached its owner or subscribers before step N
        // returns.
        for (int i = 0; i < count; ++i) {
            server.OnTick();
            MessageRef message;
            while (own->Get(message) == 0) server.HandleMessage(*message.Get());
        }
    }

    // Hands the screen to the server's list, which destroys it once it is removed and held nowhere
    // else; the returned pointer stays usable only while the list or a CountedRef still holds it.
    RecordingScreen* Subscribe(std::vector<int32_t> events, MailboxAddress owner = MailboxAddress(1, 1))
    {
        RecordingScreen* screen = new RecordingScreen(std::move(events), owner);
        EventGeneratorServer::AddSubscriber(*screen);
        return screen;
    }

    EventGeneratorServer& server = EventGeneratorServer::Instance();
    Mailbox* own = nullptr;
};

struct TimerCase {
    const char* name;
    bool periodic;
    int32_t ms;
    // Tick numbers counted from the first tick after every timer has been started.
    std::vector<int> fireTicks;  // within the first 12 ticks
    // The one-shot cases are all started with id 7, so their notices must carry 7.
    int32_t value;                // the id, or the period the notice carries
};

TEST_F(EventGenerator, TimersFireAtTheirTicks)
{
    // From the expected ticks: one-shot times of 0, 5 and 19 ms all fire on tick 1, 100 ms fires
    // on tick 5, and a 10 ms periodic timer fires every tick with its notices carrying 20 in place
    // of 10.
    const TimerCase cases[] = {
        {"0 ms", false, 0, {1}, 7},
        {"5 ms", false, 5, {1}, 7},
        {"19 ms", false, 19, {1}, 7},
        {"100 ms", false, 100, {5}, 7},
        {"periodic 10 ms", true, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 20},
        {"periodic 100 ms", true, 100, {5, 10}, 100},
    };
    std::vector<Mailbox*> owners;
    for (const TimerCase& c : cases) {
        // One mailbox per case, so each notice can be traced back to the timer that sent it.
        Mailbox* owner = new Mailbox;
        owners.push_back(owner);
        const bool fit = c.periodic ? EventGeneratorStartPeriodicTimer(c.ms, owner->Address())
                                    : EventGeneratorStartTimer(c.ms, 7, owner->Address());
        ASSERT_TRUE(fit) << c.name;
    }
    std::vector<std::vector<int>> fired(owners.size());
    for (int tick = 1; tick <= 12; ++tick) {
        Tick();
        for (size_t n = 0; n < owners.size(); ++n) {
            MessageRef message;
            while (owners[n]->Get(message) == 0) {
                fired[n].push_back(tick);
                // A one-shot sends an expiry notice carrying its id, a periodic one a tick notice
                // carrying its period; the case picks which type the message is read as.
                const int32_t value = cases[n].periodic ? static_cast<TimerTickNotice&>(*message.Get()).periodMs
                                                        : static_cast<TimerExpiredNotice&>(*message.Get()).id;
                EXPECT_EQ(value, cases[n].value) << cases[n].name;
            }
        }
    }
    // Comparing whole lists catches a missing firing, a late one and an extra one alike.
    for (size_t n = 0; n < owners.size(); ++n) EXPECT_EQ(fired[n], cases[n].fireTicks) << cases[n].name;
    for (Mailbox* owner : owners) delete owner;
}

TEST_F(EventGenerator, TimerStartsReportFitAndCancelsRemoveOnlyTheirOwn)
{
    Mailbox owner;
    // The one-shot's id and the periodic timer's period are both 100, so each cancel below has to
    // tell the two kinds apart by more than that number.
    ASSERT_TRUE(EventGeneratorStartTimer(100, 100, owner.Address()));
    ASSERT_TRUE(EventGeneratorStartPeriodicTimer(100, owner.Address()));
    // Starts at 2 because two entries are already in use, so after this loop the list is exactly
    // full.
    for (int i = 2; i < TimerListCapacity; ++i) {
        ASSERT_TRUE(EventGeneratorStartTimer(1000, int16_t(1000 + i), owner.Address()));
    }
    // With the list full, a start reports false and adds nothing.
    EXPECT_FALSE(EventGeneratorStartTimer(100, 1, owner.Address()));

    EXPECT_TRUE(EventGeneratorCancelTimer(100, owner.Address()));
    // The only one-shot with id 100 is already gone, so this second cancel finds nothing to
    // remove.
    EXPECT_FALSE(EventGeneratorCancelTimer(100, owner.Address()));
    EXPECT_EQ(server.timers.Count(), TimerListCapacity - 1);
    // The periodic 100 ms timer fires on tick 5, so the notice arriving now shows that cancelling
    // the one-shot left it in place.
    Tick(5);
    MessageRef message;
    ASSERT_EQ(owner.Get(message), 0);
    EXPECT_EQ(message->command, EventGeneratorTimerTickCommand);
    EXPECT_TRUE(EventGeneratorCancelPeriodicTimer(100, owner.Address()));
    EXPECT_EQ(server.timers.Count(), TimerListCapacity - 2);
}

TEST_F(EventGenerator, RestartedEventTimerRaisesEventZeroOnceAtTheSecondExpiry)
{
    RecordingScreen* screen = Subscribe({EventTimerExpired});
    // The first start would fire at tick 3; the restart at tick 2 replaces it instead of adding a
    // second timer, so the single delivery comes at tick 5, three ticks after the restart.
    ASSERT_TRUE(EventGeneratorServer::StartEventTimer(60));
    Tick(2);
    ASSERT_TRUE(EventGeneratorServer::StartEventTimer(60));
    Tick(2);
    EXPECT_TRUE(screen->delivered.empty());
    Tick(1);
    EXPECT_EQ(screen->delivered, std::vector<int>{0});
    // Ten more ticks add nothing, so the event timer fires once and is not rearmed.
    Tick(10);
    EXPECT_EQ(screen->delivered.size(), 1u);
}

TEST_F(EventGenerator, BlinkVoltageAndSecondsCount)
{
    RecordingScreen* screen = Subscribe({EventBlinkToggled});
    std::vector<int> toggles;
    std::vector<int> voltageTicks;
    for (int tick = 1; tick <= 130; ++tick) {
        const size_t before = screen->delivered.size();
        const int32_t secondsBefore = server.runTime.seconds;
        // Cleared before every tick, so a nonzero value afterwards marks the ticks that sampled
        // the supply voltage.
        server.supplyVoltage = 0;
        Tick();
        if (screen->delivered.size() != before) toggles.push_back(tick);
        if (server.supplyVoltage != 0) voltageTicks.push_back(tick);
        // The seconds count only ever steps by one within a tick.
        if (server.runTime.seconds != secondsBefore) {
            EXPECT_EQ(server.runTime.seconds, secondsBefore + 1);
        }
        if (tick == 1) {
            EXPECT_EQ(server.blinkState, 0);
        }
        if (tick == 22) {
            EXPECT_EQ(server.blinkState, 1);
        }
    }
    // The toggle gaps alternate between 21 and 41 ticks, and the voltage is sampled every 51 ticks
    // from tick 1.
    EXPECT_EQ(toggles, (std::vector<int>{1, 22, 63, 84, 125}));
    EXPECT_EQ(voltageTicks, (std::vector<int>{1, 52, 103}));
    EXPECT_EQ(server.runTime.seconds, 3);
}

TEST_F(EventGenerator, LoadLevelFollowsTheIdleTask)
{
    struct Case {
        bool idle;
        int32_t level;
        std::vector<int> refreshGaps;  // between the refreshes after tick 160
    };
    const Case cases[] = {{true, -2, {2, 2, 2}}, {false, 80, {4, 4, 4}}};
    for (const Case& c : cases) {
        // Level and countdown persist on the server between cases, so each case starts from level
        // 10 with a check due on its first tick.
        server.loadLevel = 10;
        server.loadCountdown = 0;
        RecordingScreen* screen = Subscribe({EventRefresh});
        std::vector<int> refreshTicks;
        int firstSlowCheck = 0;
        for (int tick = 1; tick <= 200; ++tick) {
            // Set before every tick, so each load check sees the idle task as having run, or not,
            // since the previous check.
            IdleRan = c.idle ? 1 : 0;
            const size_t before = screen->delivered.size();
            Tick();
            // Only refreshes after tick 160 are counted, when the level has settled at its end
            // value.
            if (tick > 160 && screen->delivered.size() != before) refreshTicks.push_back(tick);
            if (firstSlowCheck == 0 && server.loadLevel >= 40) firstSlowCheck = tick;
        }
        // Level 10 climbs by 1 a check (every second tick from tick 1) and is 40 at tick 59.
        EXPECT_EQ(firstSlowCheck, c.idle ? 0 : 59);
        EXPECT_EQ(server.loadLevel, c.level) << c.idle;
        std::vector<int> gaps;
        // Three gaps from four refreshes; with idle the refresh comes every second tick, and under
        // full load every fourth tick.
        for (size_t i = 1; i < refreshTicks.size() && gaps.size() < 3; ++i) {
            gaps.push_back(refreshTicks[i] - refreshTicks[i - 1]);
        }
        EXPECT_EQ(gaps, c.refreshGaps) << c.idle;
        // Taking this case's screen off leaves the list empty for the next case.
        EventGeneratorServer::RemoveSubscriber(*screen);
    }
}

TEST_F(EventGenerator, EventsReachListedScreensAndEachOwnerRedrawsOnce)
{
    // Owner (1,1) has two screens, one of which lists event 3 twice, so that screen is served
    // twice and its owner still gets only one redraw.
    RecordingScreen* twice = Subscribe({3, 3}, MailboxAddress(1, 1));
    RecordingScreen* sameOwner = Subscribe({3}, MailboxAddress(1, 1));
    RecordingScreen* otherOwner = Subscribe({3, 2, 13}, MailboxAddress(2, 1));
    RecordingScreen* notListed = Subscribe({4}, MailboxAddress(3, 1));
    EventGeneratorServer::RaiseEvent(3);
    EXPECT_EQ(twice->delivered, (std::vector<int>{3, 3}));
    EXPECT_EQ(sameOwner->delivered, std::vector<int>{3});
    EXPECT_EQ(otherOwner->delivered, std::vector<int>{3});
    EXPECT_TRUE(notListed->delivered.empty());
    // Two redraws for three served screens: owners (1,1) and (2,1) each get one, and owner (3,1)
    // gets none because its screen does not list event 3.
    EXPECT_EQ(Calls, (std::vector<std::string>{"redraw 2", "redraw 2"}));
    Calls.clear();
    EventGeneratorServer::RaiseEvent(2);
    // The urgency depends on the event: 2 for event 3, 1 for event 2, 0 for event 13.
    EXPECT_EQ(Calls, std::vector<std::string>{"redraw 1"});
    Calls.clear();
    EventGeneratorServer::RaiseEvent(13);
    EXPECT_EQ(Calls, std::vector<std::string>{"redraw 0"});
}

TEST_F(EventGenerator, RemovingOneOfThreeSubscribersLeavesTheOtherTwoTheirEvents)
{
    // Removes the first, the middle and the last entry in turn, so every position in the list is
    // covered.
    for (int removed = 0; removed < 3; ++removed) {
        SCOPED_TRACE(removed);
        RecordingScreen* screens[3];
        CountedRef<EventSubscriber, DestroyObject> keep[3];
        for (int i = 0; i < 3; ++i) {
            screens[i] = Subscribe({5}, MailboxAddress(static_cast<int16_t>(i + 1), 1));
            // Holds each screen so its delivered list can still be read after the list lets it go.
            keep[i] = screens[i];
        }
        EventGeneratorServer::RemoveSubscriber(*screens[removed]);
        EXPECT_EQ(server.subscriberCount, 2);
        EventGeneratorServer::RaiseEvent(5);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(screens[i]->delivered, i == removed ? std::vector<int>{} : std::vector<int>{5}) << i;
        // Removes the already-removed screen a second time as well; the count staying at 0 shows
        // that removing a screen not on the list changes nothing.
        for (int i = 0; i < 3; ++i) EventGeneratorServer::RemoveSubscriber(*screens[i]);
        EXPECT_EQ(server.subscriberCount, 0);
    }
}

TEST_F(EventGenerator, TheFortySixthSubscriberIsIgnored)
{
    // Fills the list to capacity, so the next subscription has no room.
    for (int i = 0; i < EventSubscriberCapacity; ++i) Subscribe({5});
    RecordingScreen* extra = Subscribe({5});
    // The count stays at capacity and the extra screen is served nothing, so the subscription is
    // dropped rather than replacing an existing entry.
    EXPECT_EQ(server.subscriberCount, EventSubscriberCapacity);
    EventGeneratorServer::RaiseEvent(5);
    EXPECT_TRUE(extra->delivered.empty());
}

TEST_F(EventGenerator, AnEventOperationMayStartTimersAndUnsubscribe)
{
    RecordingScreen* screen = Subscribe({6});
    // From inside its own delivery, the screen arms the event timer and takes itself off the list.
    screen->onEvent = [](RecordingScreen& self) {
        EXPECT_TRUE(EventGeneratorServer::StartEventTimer(20));
        EventGeneratorServer::RemoveSubscriber(self);
    };
    // Keeps the screen alive once the list lets go of it.
    CountedRef<EventSubscriber, DestroyObject> keep = screen;
    EventGeneratorServer::RaiseEvent(6);
    // The screen left the list during the first raise, so this second raise reaches it no more.
    EventGeneratorServer::RaiseEvent(6);
    EXPECT_EQ(screen->delivered, std::vector<int>{6});
    EXPECT_EQ(server.subscriberCount, 0);
    EXPECT_TRUE(server.eventTimer.Armed());
}

// A screen that says when it is served and when it is destroyed.
class MortalScreen : public RecordingScreen {
public:
    MortalScreen(int name, std::vector<int32_t> events)
        : RecordingScreen(std::move(events), MailboxAddress(1, 1)), name(name)
    {
        // Replaces the base hook, so a served MortalScreen logs its name; a test that sets its own
        // hook drops this log.
        onEvent = [](RecordingScreen& self) { Record("served " + std::to_string(static_cast<MortalScreen&>(self).name)); };
    }
    // Logs the destruction, so the test sees exactly when the last holder let the screen go.
    ~MortalScreen() override { Record("destroyed " + std::to_string(name)); }
    int name;
};

// A global, because a captureless hook can reach the screens to remove only through one.
MortalScreen* Doomed[2];

// The raise holds every screen it copied until it has served them all, whatever their event
// operations take off the list, and then lets each go once, the last copied first; the screens
// the list still holds live on.
TEST_F(EventGenerator, ARaiseHoldsTheScreensItServesAndLetsEachGoOnce)
{
    MortalScreen* screens[4];
    for (int i = 0; i < 4; ++i) {
        // Screens 0, 1 and 3 listen for event 5, while screen 2 listens only for event 9.
        screens[i] = new MortalScreen(i, i == 2 ? std::vector<int32_t>{9} : std::vector<int32_t>{5});
        EventGeneratorServer::AddSubscriber(*screens[i]);
    }
    Doomed[0] = screens[1];
    Doomed[1] = screens[3];
    screens[0]->onEvent = [](RecordingScreen&) {
        for (MortalScreen* screen : Doomed) EventGeneratorServer::RemoveSubscriber(*screen);
    };
    EventGeneratorServer::RaiseEvent(5);
    // The redraw follows the first delivery to owner (1,1), which is screen 0 and logs nothing;
    // screens 1 and 3 are served although screen 0 removed them, and then destroyed, 3 before 1.
    EXPECT_EQ(Calls, (std::vector<std::string>{"redraw 2", "served 1", "served 3", "destroyed 3", "destroyed 1"}));
    // Screens 0 and 2 remain on the list.
    EXPECT_EQ(server.subscriberCount, 2);

    Calls.clear();
    screens[0]->onEvent = nullptr;
    EventGeneratorServer::RaiseEvent(5);
    EventGeneratorServer::RaiseEvent(9);
    EXPECT_EQ(screens[0]->delivered, (std::vector<int>{5, 5}));
    // "redraw 2" for event 5 (screen 0 only), then "served 2" and its redraw for event 9, where
    // the screen's log again comes before its owner's redraw.
    EXPECT_EQ(Calls, (std::vector<std::string>{"redraw 2", "served 2", "redraw 2"}));
    Calls.clear();
    EventGeneratorServer::RemoveSubscriber(*screens[2]);
    EventGeneratorServer::RemoveSubscriber(*screens[0]);
    // Nothing else holds these two, so each is destroyed right at its removal.
    EXPECT_EQ(Calls, (std::vector<std::string>{"destroyed 2", "destroyed 0"}));
}

TEST_F(EventGenerator, DemoWatchRaisesTheAlertAndRestartsTheDemoAfterFiveIdlePeriods)
{
    EventGeneratorSetDemoFlag(true);
    // With the flag set, the first 200 ticks pass without a call, and the next tick starts the
    // demo: a group load and alert 9.
    Tick(200);
    EXPECT_TRUE(Calls.empty());
    Tick();
    EXPECT_EQ(Calls, (std::vector<std::string>{"group 3,0", "alert 9"}));
    Calls.clear();
    // The link reads the press once, on the first tick of the next block.
    KeyPressed = true;
    // Each block of 1500 ticks raises alert 9 once while the demo runs.
    Tick(1500);
    EXPECT_EQ(Calls, std::vector<std::string>{"alert 9"});
    for (int period = 1; period <= 4; ++period) {
        Calls.clear();
        Tick(1500);
        EXPECT_EQ(Calls, std::vector<std::string>{"alert 9"}) << period;
    }
    Calls.clear();
    // On the sixth block after the press, options are reset and the demo restarts.
    Tick(1500);
    // Reset Options, then the demo start, which runs it once more.
    EXPECT_EQ(Calls,
              (std::vector<std::string>{"reset options", "reset options", "demo sonar", "group 3,0", "alert 9"}));
}

TEST_F(EventGenerator, DemoWatchIsQuietWithTheFlagClearOrAHeaderPending)
{
    // With the demo flag clear, 400 ticks, twice the 200 that start the demo, stay quiet.
    Tick(400);
    EXPECT_TRUE(Calls.empty());
    EventGeneratorSetDemoFlag(true);
    server.upload.headerReceived = 1;
    // Marked handled so the tick does not open the update page, which would log a group load of
    // its own.
    server.upload.uploadHandled = 1;
    Tick(20000);
    EXPECT_TRUE(Calls.empty());
}

// A header for this product opens the page and stops the chart; one for another product only
// opens the page, so the stored chart state stays as it was.
TEST_F(EventGenerator, UploadHeaderOpensTheUpdatePageOnceAndStopsTheChartOnlyForThisProduct)
{
    server.upload.headerReceived = 1;
    // Three ticks, yet the page opens and the chart stops only once, and the header stays pending.
    Tick(3);
    EXPECT_EQ(Calls, (std::vector<std::string>{"group 7,0", "stop chart"}));
    EXPECT_EQ(server.upload.headerReceived, 1);

    Calls.clear();
    // Clearing the handled mark lets the page open again for the header from another product.
    server.upload.uploadHandled = 0;
    server.upload.wrongProduct = 1;
    server.upload.block = NewBuffer<uint8_t>(4);
    Tick();
    EXPECT_EQ(Calls, (std::vector<std::string>{"group 7,0"}));
    // The wrong-product header is dropped together with its block.
    EXPECT_EQ(server.upload.headerReceived, 0);
    EXPECT_EQ(server.upload.block.Get(), nullptr);
}

TEST_F(EventGenerator, CompleteBlockReachesTheHookOnlyWithAGoodChecksum)
{
    for (bool good : {true, false}) {
        Calls.clear();
        const uint8_t data[] = {1, 2, 3, 4, 5};
        const uint16_t crc = Crc16(data, sizeof data);
        server.upload.block = NewBuffer<uint8_t>(7);
        uint8_t* bytes = server.upload.block.Get();
        for (int i = 0; i < 5; ++i) bytes[i] = data[i];
        // The CRC-16 of the five data bytes is stored high byte first after them; the bad case
        // adds one to its low byte, so that byte always differs.
        bytes[5] = static_cast<uint8_t>(crc >> 8);
        bytes[6] = static_cast<uint8_t>(good ? crc : crc + 1);
        server.upload.expectedLength = 7;
        server.upload.headerReceived = 1;
        server.upload.uploadHandled = 1;
        server.upload.blockComplete = 1;
        Tick();
        // Only the five data bytes reach the hook, as "apply 5", never the two CRC bytes.
        EXPECT_EQ(Calls, good ? std::vector<std::string>{"apply 5"} : std::vector<std::string>{}) << good;
        // Good or bad, the header, the complete flag and the block are all cleared by the tick.
        EXPECT_EQ(server.upload.headerReceived, 0);
        EXPECT_EQ(server.upload.blockComplete, 0);
        EXPECT_EQ(server.upload.block.Get(), nullptr);
    }
}

// The receiver fed as serial port 1's callback feeds it, a tick after every chunk: the image
// reaches the apply link once, after the tick that follows its last byte, and the receiver keeps
// what the tick found.
struct UploadCase {
    const char* name;
    Bytes stream;
    bool applied;
    uint8_t lastBlock;
    uint8_t headerPending;
};

TEST_F(EventGenerator, TheTickAppliesOnlyAFinishedVerifiedBlockAndKeepsTheOutcome)
{
    const Bytes image = Pattern(100, 3);
    // The expected log carries the CRC of the image, so the hook must receive exactly its 100
    // bytes.
    const std::string applied = "apply 100 " + std::to_string(Crc16(image.data(), 100));
    const UploadCase cases[] = {
        {"verified", Header(100) + WithCrc(image), true, UploadBlockVerified, 0},
        {"bad CRC-16", Header(100) + WithCrc(image, false), false, UploadBlockFailed, 0},
        {"unfinished", Header(100) + image, false, UploadBlockNone, 1},
        {"too large to store", Header(0xFFFFFF) + Bytes(0xFFFFFF + 2, 0x5A), false, UploadBlockNotStored, 0},
    };
    EventGeneratorLinks links;
    // A no-op group load keeps the update page from logging, so only an apply can show up in
    // Calls.
    links.loadGroup = [](int32_t, int32_t) {};
    links.applyUpload = [](const uint8_t* bytes, int length) {
        Record("apply " + std::to_string(length) + " " + std::to_string(Crc16(bytes, static_cast<unsigned>(length))));
    };
    SetEventGeneratorLinks(links);
    SetEventGeneratorSonarLink(EventGeneratorSonarLink{});
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case, so the outcome read afterwards is this case's own.
        server.upload.lastBlock = UploadBlockNone;
        // The 16 MB block in one chunk, the others 25 bytes at a time.
        const size_t chunk = c.stream.size() > 100000 ? c.stream.size() : 25;
        for (size_t at = 0; at < c.stream.size(); at += chunk) {
            // Nothing may be applied before the tick that follows the last chunk.
            EXPECT_EQ(Calls, std::vector<std::string>{}) << "before byte " << at;
            Bytes bytes(c.stream.begin() + at, c.stream.begin() + std::min(at + chunk, c.stream.size()));
            EventGeneratorServer::ReceiveSerial(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
            Tick();
        }
        // Five more ticks would reveal a late or repeated apply.
        Tick(5);
        EXPECT_EQ(Calls, c.applied ? std::vector<std::string>{applied} : std::vector<std::string>{});
        EXPECT_EQ(server.upload.lastBlock, c.lastBlock);
        EXPECT_EQ(server.upload.headerReceived, c.headerPending);
        EXPECT_EQ(server.upload.block.Get() != nullptr, c.headerPending != 0) << "the block goes with the header";
        Calls.clear();
        // Drops the header and block an unfinished case leaves behind, so the next case starts
        // with none.
        server.upload.headerReceived = 0;
        server.upload.block.Release();
    }
}

TEST_F(EventGenerator, ReadyNoticesInAnyOrder)
{
    const std::vector<int> orders[] = {{6, 3, 25, 10, 20}, {20, 10, 25, 3, 6}, {3, 20, 6, 25, 10}};
    for (const std::vector<int>& order : orders) {
        Calls.clear();
        // All five ready flags cleared, so each order starts from no notice received.
        server.audioReady = server.dataStorageReady = server.ownReady = server.graphicsReady = server.sonarReady = 0;
        for (int id : order) {
            // Each notice clears a pending header, as checked right after it.
            server.upload.headerReceived = 1;
            server.OnReady(id);
            EXPECT_EQ(server.upload.headerReceived, 0);
        }
        int sounds = 0, reapplies = 0, serials = 0;
        for (const std::string& call : Calls) {
            // One sound in total: a single element opening with an envelope of peak 1024.
            sounds += call == "sound 1 1024";
            reapplies += call == "reapply";
            serials += call == "serial";
        }
        EXPECT_EQ(sounds, 1);
        // Once for the DataStorage's settings reload, once for the start-up re-apply.
        EXPECT_EQ(reapplies, 2);
        // One serial reopen per notice, five in all, and the last call of each order is a reopen.
        EXPECT_EQ(serials, 5);
        EXPECT_EQ(Calls.back(), "serial");
    }
}

TEST_F(EventGenerator, RaiseEventByMessageRunsOnTheServer)
{
    RecordingScreen* screen = Subscribe({7});
    // Raising through a message reaches the same subscribers as a direct RaiseEvent.
    MessageRef message = new EventGeneratorRaiseEventMessage(7);
    server.HandleMessage(*message.Get());
    EXPECT_EQ(screen->delivered, std::vector<int>{7});
}

// The tick posting on the real task. The first task (above the EventGenerator's priority) starts
// it and, when poked, holds the server's mutex until it is poked again, so that a tick the task
// has taken waits in its handler.
namespace posting {

// Made by the first task, so it stays null until that task has run; Boot waits for it.
Mailbox* holderInbox = nullptr;

void StartsAndHolds()
{
    // Each WaitForMessage below is one poke: the first takes the mutex, the second releases it.
    holderInbox = new Mailbox;
    StartTask(140, EventGeneratorServer::Task, "EventGenerator");
    WaitForMessage(holderInbox);
    EventGeneratorServer::Instance().mutex.Lock();
    WaitForMessage(holderInbox);
    EventGeneratorServer::Instance().mutex.Unlock();
    WaitForever();
}

// Boots the kernel and waits until the EventGenerator waits on its mailbox, its start done.
void Boot()
{
    // StartsAndHolds runs as the first task, and it starts the EventGenerator task.
    BootKernel(StartsAndHolds);
    ASSERT_TRUE(WaitUntil([] {
        const MailboxAddress own = EventGeneratorServer::Instance().ownAddress;
        // An address index of 0 or more shows the server has made its own mailbox, and an idle
        // mailbox shows it is waiting on it.
        return holderInbox != nullptr && own.index >= 0 && MailboxIdle(own);
    }));
}

void PostTicks(int count)
{
    // All the posts come from one simulated interrupt, as the host tick thread sends them.
    AsInterrupt([count] {
        for (int i = 0; i < count; ++i) EventGeneratorServer::PostTick();
    });
}

// The ticks the EventGenerator has counted once it has handled all it was sent.
int32_t CountedTicks()
{
    // Stays -1 if the server never goes idle before the wait gives up.
    int32_t counted = -1;
    EXPECT_TRUE(WaitUntil([&] {
        const EventGeneratorServer& server = EventGeneratorServer::Instance();
        // The count is read only once the mailbox is idle, so every posted tick has been handled.
        if (!MailboxIdle(server.ownAddress)) return false;
        counted = server.tickCount;
        return true;
    }));
    return counted;
}

}  // namespace posting

TEST(EventGeneratorTickPosting, TicksPostedTenInOneInterruptAreEachCounted)
{
    posting::Boot();
    for (int batch = 1; batch <= 100; ++batch) {
        posting::PostTicks(10);
        // The count is cumulative, so batch n must reach 10·n; a lost tick fails every later batch
        // too.
        ASSERT_EQ(posting::CountedTicks(), batch * 10) << "after batch " << batch;
    }
}

TEST(EventGeneratorTickPosting, TicksPostedWhileATickIsHandledAreEachCounted)
{
    posting::Boot();
    EventGeneratorServer& server = EventGeneratorServer::Instance();
    AsInterrupt([] { Poke(posting::holderInbox); });
    // One locker means the first task holds the mutex, and its idle inbox shows it has taken the
    // poke.
    ASSERT_TRUE(WaitUntil([&] { return server.mutex.Lockers() == 1 && MailboxIdle(posting::holderInbox->Address()); }));
    posting::PostTicks(1);
    // The task has taken the tick and waits for the mutex inside its handler.
    ASSERT_TRUE(WaitUntil([&] { return server.mutex.Lockers() == 2; }));
    // Nine more ticks while the task waits in its handler; each must be counted, not merged into
    // the pending one.
    for (int i = 0; i < 9; ++i) posting::PostTicks(1);
    // The second poke releases the mutex, letting the task finish the held tick and the queued
    // ones.
    AsInterrupt([] { Poke(posting::holderInbox); });
    EXPECT_EQ(posting::CountedTicks(), 10);
    posting::PostTicks(1);
    // Posting goes on working normally after the hold.
    EXPECT_EQ(posting::CountedTicks(), 11);
}

}  // namespace
