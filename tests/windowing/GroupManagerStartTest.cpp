// The GroupManager's start: the servers it waits for, the application's start-up duties, the
// start modes and the modes handed to the ModeServer, driven on the test thread before the
// kernel runs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "tests/windowing/GroupManagerFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Registration info and server address are handed over with every ready notice. The 5 shows up as
// "info 5" in the application calls.
const RegistrationInfo Info{5, 0};
const MailboxAddress Server(3, 4);

// Keeps only the calls that begin with "application". rfind from position 0 serves as a prefix
// test.
Strings ApplicationCalls(const RecordingNeighbours& recorder)
{
    Strings calls;
    for (const std::string& call : recorder.calls) {
        if (call.rfind("application", 0) == 0) calls.push_back(call);
    }
    return calls;
}

TEST_F(GroupManagerTest, TryStartWaitsForTheStartTheModesAndTheData)
{
    struct Order {
        const char* name;
        std::vector<int> steps;  // 0 the start command, else a server id
    };
    // Each order delivers the start command and both ready notices in a different sequence.
    // Nothing is built and no surface exists until the last of the three arrives.
    const Order orders[] = {
        {"start, modes, data", {0, ServerModeServer, ServerDataStorage}},
        {"data, start, modes", {ServerDataStorage, 0, ServerModeServer}},
        {"modes, data, start", {ServerModeServer, ServerDataStorage, 0}},
    };
    for (const Order& order : orders) {
        // Each order runs on a fresh fixture. It is torn down, and given a new recorder, at the
        // end of the loop body.
        SetUp();
        StoreGroup(3, 0, {Key(0, 101)});
        DataStorageSetCurrentMode(3);
        for (size_t i = 0; i < order.steps.size(); ++i) {
            EXPECT_TRUE(recorder.created.empty()) << order.name << " before step " << i;
            EXPECT_FALSE(gm.displaySurface) << order.name;
            if (order.steps[i] == 0) {
                gm.Start();
            } else {
                gm.OnServerReady(order.steps[i], Server, Info);
            }
        }
        EXPECT_EQ(recorder.created, std::vector<int32_t>{101}) << order.name;
        EXPECT_TRUE(gm.displaySurface) << order.name;
        EXPECT_FALSE(gm.displayHandle.IsEmpty()) << order.name;
        EXPECT_EQ(gm.periodicRedraw, 1) << order.name;
        EXPECT_EQ(gm.startRequested, 0) << order.name;
        // The three application duties run in this fixed order, whatever the order in which their
        // prerequisites arrived.
        EXPECT_EQ(ApplicationCalls(recorder),
                  (Strings{"application 10 info 5", "application 6 info 5", "application 11 info 5"}))
            << order.name;
        TearDown();
        recorder = RecordingNeighbours();
    }
}

TEST_F(GroupManagerTest, TheApplicationStartsOnceAndARestartKeepsTheDisplaySurface)
{
    StoreGroup(3, 0, {Key(0, 101)});
    DataStorageSetCurrentMode(3);
    gm.OnServerReady(ServerModeServer, Server, Info);
    gm.OnServerReady(ServerDataStorage, Server, Info);
    gm.Start();
    gm.PushOverlay(Key(1, 10));
    const Surface* surface = gm.displaySurface.Get();

    // Second ready notices and a second start must not repeat the application duties or replace
    // the display surface. They do close the overlay and rebuild pane 101.
    gm.OnServerReady(ServerDataStorage, Server, Info);
    gm.OnServerReady(ServerModeServer, Server, Info);
    EXPECT_EQ(gm.overlayCount, 1);
    gm.Start();

    EXPECT_EQ(ApplicationCalls(recorder).size(), 3u);
    EXPECT_EQ(gm.displaySurface.Get(), surface);
    EXPECT_EQ(gm.overlayCount, 0);
    EXPECT_EQ(recorder.views[10].UseCount(), 1);
    // Pane 101, then overlay 10, then pane 101 again, from the second start.
    EXPECT_EQ(recorder.created, (std::vector<int32_t>{101, 10, 101}));
}

struct StartModeCase {
    int startMode;
    std::vector<int32_t> panes;
    std::vector<int32_t> overlays;
    // The mode that GroupManager::CurrentMode reports after the start.
    int32_t modeInView;
};

TEST_F(GroupManagerTest, EachStartModeLoadsItsGroupAndOpensItsTestScreen)
{
    // Mode 0 loads the stored current group (3,1). Mode 1 loads the factory test group. Modes 2
    // and 3 also open overlay 14 or 1015. Mode 4 loads nothing and reports mode 0.
    const StartModeCase cases[] = {
        {0, {131}, {}, 3},
        {1, {601}, {}, FactoryTestMode},
        {2, {131}, {14}, 3},
        {3, {131}, {1015}, 3},
        {4, {}, {}, 0},
    };
    for (const StartModeCase& c : cases) {
        SetUp();
        StoreGroup(3, 0, {Key(0, 130)});
        StoreGroup(3, 1, {Key(0, 131)});
        StoreGroup(FactoryTestMode, 0, {Key(0, 601)});
        DataStorageSetCurrentMode(3);
        DataStorageSetCurrentGroup(3, 1);
        GroupManager::SetStartMode(c.startMode);
        gm.OnServerReady(ServerModeServer, Server, Info);
        gm.OnServerReady(ServerDataStorage, Server, Info);

        gm.Start();

        std::vector<int32_t> panes;
        for (int i = 0; i < gm.paneCount; ++i) panes.push_back(ViewIdOf(gm.panes[i]));
        std::vector<int32_t> overlays;
        for (int i = 0; i < gm.overlayCount; ++i) overlays.push_back(gm.overlays[i].key.id);
        EXPECT_EQ(panes, c.panes) << "start mode " << c.startMode;
        EXPECT_EQ(overlays, c.overlays) << "start mode " << c.startMode;
        EXPECT_EQ(GroupManager::CurrentMode(), c.modeInView) << "start mode " << c.startMode;
        int mode = 0;
        int group = 0;
        DataStorageGetCurrentMode(mode);
        DataStorageGetCurrentGroup(mode, group);
        // Whatever the start mode, the stored current mode and group stay at 3 and 1.
        EXPECT_EQ(mode, 3) << "start mode " << c.startMode;
        EXPECT_EQ(group, 1) << "start mode " << c.startMode;
        TearDown();
        recorder = RecordingNeighbours();
    }
}

TEST_F(GroupManagerTest, TheStoredModesAndGroupsReachTheModeServerInStoreOrder)
{
    // The fifth argument becomes the mode's number sent to the ModeServer, and the sixth the
    // group's. A -1 leaves out the group's window call, or the whole mode, as mode 5 shows.
    StoreGroup(3, 0, {Key(0, 101)}, 0, 31, 41);
    StoreGroup(3, 2, {Key(0, 102)}, 0, 31, -1);
    StoreGroup(3, 1, {Key(0, 103)}, 0, 31, 42);
    StoreGroup(5, 0, {Key(0, 104)}, 0, -1, 43);
    StoreGroup(4, 0, {Key(0, 105)}, 0, 33, 44);
    gm.OnServerReady(ServerModeServer, Server, Info);
    gm.OnServerReady(ServerDataStorage, Server, Info);
    recorder.calls.clear();

    gm.Start();

    Strings modeCalls;
    for (const std::string& call : recorder.calls) {
        if (call.rfind("mode", 0) == 0 || call.rfind("window", 0) == 0 || call == "clear modes")
            modeCalls.push_back(call);
    }
    // Groups in the order the store keeps them; group 2's id is -1 and mode 5's too.
    Strings expected = {"clear modes", "mode 3 M3 31"};
    // Builds the expected windows of mode 3 by walking the store's own group order, so the check
    // does not depend on the order of the StoreGroup calls.
    int16_t count = 0;
    DataStorageGetGroupCount(3, count);
    for (int g = 0; g < count; ++g) {
        int group = 0;
        DataStorageGetGroupAt(3, g, group);
        if (group == 0) expected.emplace_back("window 3,0 G0 41");
        if (group == 1) expected.emplace_back("window 3,1 G1 42");
    }
    expected.push_back("mode 4 M4 33");
    expected.push_back("window 4,0 G0 44");
    EXPECT_EQ(modeCalls, expected);
}

TEST_F(GroupManagerTest, ASecondReadyNoticeOfTheKeyServerOrTheEventGeneratorLeavesOne)
{
    gm.ownAddress = MailboxAddress(8, 2);
    gm.OnServerReady(ServerKeyServer, Server, Info);
    gm.OnServerReady(ServerKeyServer, Server, Info);
    // The second KeyServer notice unsubscribes and subscribes again, leaving one subscription at
    // the manager's own address.
    EXPECT_EQ(recorder.subscriptions, Strings{"0@8/2"});
    EXPECT_EQ(recorder.calls, (Strings{"subscribe 0", "unsubscribe 0", "subscribe 0"}));

    const int timers = EventGeneratorServer::Instance().timers.Count();
    gm.OnServerReady(ServerEventGenerator, Server, Info);
    gm.OnServerReady(ServerEventGenerator, Server, Info);
    // A second EventGenerator notice adds no second timer.
    EXPECT_EQ(EventGeneratorServer::Instance().timers.Count(), timers + 1);
}

TEST_F(GroupManagerTest, TheCustomizeItemIsRegisteredOnlyWithAMenuServerAndACustomisablePane)
{
    StoreGroup(3, 0, {Key(0, 101)});
    // The second byte set here is what distinguishes this pane from the others. The item is
    // registered only once a menu server is also known.
    recorder.bytes[101] = {0, 1, 1};
    gm.LoadGroup(3, 0);
    // Without a menu server the load only clears the entries.
    EXPECT_EQ(recorder.calls, Strings{"clear entries"});

    gm.OnServerReady(ServerMenuServer, Server, Info);
    recorder.calls.clear();
    MessageRef refresh = new GroupManagerRefreshFocusMessage();
    gm.Dispatch(refresh);
    // The focus refresh clears the entries again and then registers the customize item. Pane 101
    // then receives the focus event 38.
    EXPECT_EQ(recorder.calls, (Strings{"clear entries", "entry 4,8,7 32767"}));
    EXPECT_EQ(recorder.events.back(), "101:38");
}

}  // namespace
