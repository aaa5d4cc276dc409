// The GroupManager's redraw scheduling and composition, its settings broadcast, the shutdown and
// the restart, driven on the test thread before the kernel runs, in virtual time: the fixture's
// timers fire only when a test advances the clock, and every composition shows as the paint
// events the fake views log.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "graphics/DisplaySettings.h"
#include "kernel/Mailbox.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/FlashImage.h"
#include "tests/windowing/GroupManagerFixture.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

namespace {

using Strings = std::vector<std::string>;

// The running test's recorder and settings file, for the links (plain function pointers).
RecordingNeighbours* activeRecorder = nullptr;
// Set only by the settings-file test, for its power-off link to read, and cleared when that test
// ends.
std::string activeSettingsPath;

// Events are logged as "id:code". The code after the first colon decides whether an event is a
// paint, so key handling that logs other codes does not count as a composition.
bool IsPaint(const std::string& event)
{
    // std::stoi throws if nothing numeric follows the colon, so every logged event must keep that
    // shape.
    const int code = std::stoi(event.substr(event.find(':') + 1));
    return (code >= PaneEventPaintHidden && code <= PaneEventPaintHelp) || code == PaneEventCovered;
}

// Stores a one-value record under key, so a later settings reload reads it back through
// DataStorage.
void WriteShort(int key, int16_t value)
{
    RecordStream stream;
    stream.WriteShort(value);
    DataStorageWriteRecord(key, 0, stream);
}

void WriteByte(int key, uint8_t value)
{
    RecordStream stream;
    stream.WriteByte(value);
    DataStorageWriteRecord(key, 0, stream);
}

// Reads the whole file in 4096-byte chunks. A file that cannot be opened gives an empty vector, so
// the size checks against FlashSize fail instead of reading past the end.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    uint8_t buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

// Whether the bank at offset carries its checksum: the first 4 bytes, least significant first,
// are the complement of the 32-bit sum of the bank's other bytes.
bool BankChecksumHolds(const std::vector<uint8_t>& file, int offset)
{
    // Assembles the stored word least significant byte first. For example, bytes 0x01 0x00 0x00
    // 0x00 give 1.
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(file[offset + i]) << (8 * i);
    // The sum wraps modulo 2^32. The caller must make sure that offset plus FlashBankSize fits
    // inside the file.
    uint32_t sum = 0;
    for (int i = 4; i < FlashBankSize; ++i) sum += file[offset + i];
    return stored == ~sum;
}

// The settings file of one test in a directory of its own, closed and removed at the end.
class TempSettingsFile {
public:
    // mkdtemp fills in the XXXXXX in place. If it fails, directory_ stays empty, Made() reports
    // it, and the test stops before it touches the flash image.
    TempSettingsFile()
    {
        char pattern[] = "/tmp/t7-gm-save-XXXXXX";
        if (mkdtemp(pattern) != nullptr) directory_ = pattern;
        path_ = directory_ + "/t7emu.dat";
        // Closes any image that is still open before the flash image is pointed at this test's
        // path.
        FlashImage::Close();
        FlashImage::SetPath(path_.c_str());
    }
    // Closes the image before unlinking it, and removes the directory only when mkdtemp made one.
    ~TempSettingsFile()
    {
        FlashImage::Close();
        unlink(path_.c_str());
        if (!directory_.empty()) rmdir(directory_.c_str());
    }
    const std::string& Path() const { return path_; }
    bool Made() const { return !directory_.empty(); }

private:
    std::string directory_;
    std::string path_;
};

// Publishes the fixture's recorder for the whole test, because the link lambdas cannot capture it.
// TearDown clears the pointer before the base fixture is torn down.
class GroupManagerRedraw : public GroupManagerTest {
protected:
    void SetUp() override
    {
        GroupManagerTest::SetUp();
        activeRecorder = &recorder;
    }
    void TearDown() override
    {
        activeRecorder = nullptr;
        GroupManagerTest::TearDown();
    }

    // Panes 101 and 102, the second focused, composed once; the events so far are dropped.
    void LoadTwoPanes()
    {
        StoreGroup(3, 0, {Key(0, 101), Key(0, 102)}, 1);
        // Only pane 102 gets its third byte set, which is the byte that the focus test below
        // varies as the focusable flag.
        recorder.bytes[102] = {0, 0, 1};
        LoadAndCompose();
    }
    void LoadAndCompose()
    {
        // The surface is handed over before the load so that the first composition has somewhere
        // to paint.
        GiveDisplaySurface();
        gm.LoadGroup(3, 0);
        Settle();
        // Drops the creation and first-paint events, so each test sees only the events it causes.
        recorder.events.clear();
    }

    void Send(Message* message)
    {
        MessageRef ref = message;
        gm.Dispatch(ref);
    }
    // By the tests below, urgency 0 composes at the next idle step and urgency 2 waits for the 200
    // ms debounce.
    void Request(int urgency) { Send(new GroupManagerRedrawMessage(urgency)); }
    void QueueKey(int16_t command, int32_t key) { Send(new KeyEventMessage(command, 0, key)); }

    // The events the views received since the last call.
    Strings Events()
    {
        Strings events;
        // Swapping empties the recorder's log and returns what was in it, so consecutive calls
        // never report the same event twice.
        events.swap(recorder.events);
        return events;
    }

    // A view of id pushed as an overlay by its owner (not built by the factory).
    void PushOwnView(int32_t id, uint8_t opaque)
    {
        SharedHandle view;
        HandleServerAcquire(new FakeView(id), view);
        // The owner is mailbox (7, id) and the tag is id, which is the address and tag that the
        // RefreshOverlay tests name.
        gm.PushView(Key(1, id), ViewRecord{view, MailboxAddress(7, static_cast<int16_t>(id)), id}, opaque);
    }
};

TEST_F(GroupManagerRedraw, TwoDebouncedRequestsComposeOnce200MsAfterTheFirst)
{
    LoadTwoPanes();
    timers.log.clear();

    // The first request starts the 200 ms timer. The second one, at 120 ms, must not restart it,
    // or the composition would come at 320 ms.
    Request(2);
    Settle();
    Advance(120);
    Request(2);
    Settle();
    Advance(79);
    EXPECT_TRUE(Events().empty()) << "at 199 ms";
    Advance(1);
    EXPECT_EQ(Events(), (Strings{"101:29", "102:30"})) << "at 200 ms";
    Advance(1000);
    EXPECT_TRUE(Events().empty());
    // Exactly one timer start was logged, and no timer is left live after it fired.
    EXPECT_EQ(timers.log, Strings{"start 200"});
    EXPECT_TRUE(timers.live.empty());
}

TEST_F(GroupManagerRedraw, AnUrgentRequestComposesAtTheNextStepAndEndsTheDebounce)
{
    LoadTwoPanes();
    Request(2);
    Settle();
    Advance(50);
    ASSERT_EQ(timers.live.size(), 1u);

    // An urgent request while the debounce is pending composes at the very next idle step.
    // IdleStep returns true here because nothing else is queued.
    Request(0);
    EXPECT_TRUE(gm.IdleStep());
    EXPECT_EQ(Events(), (Strings{"101:29", "102:30"}));
    EXPECT_TRUE(timers.live.empty()) << "the composition cancels the debounce it made unnecessary";
    Advance(1000);
    EXPECT_TRUE(Events().empty());

    // A request that is not urgent while an urgent one waits does not delay it.
    timers.log.clear();
    Request(0);
    Request(2);
    // The urgent request wins: one composition at the next step, and no new timer is started for
    // the request that follows it.
    EXPECT_TRUE(gm.IdleStep());
    EXPECT_EQ(Events(), (Strings{"101:29", "102:30"}));
    EXPECT_TRUE(timers.log.empty());
}

TEST_F(GroupManagerRedraw, EachUrgencyComposesAtItsOwnPointBetweenQueuedKeys)
{
    struct Case {
        const char* name;
        int overlays;
        int urgency;
        // The idle step (from 1) that composes; 0: none, the debounce does.
        int composingStep;
    };
    // Urgency 1 composes at step 4, after the three queued keys, as long as there are fewer than
    // two overlays. With two overlays it falls back to the debounce, just as urgency 2 does.
    const Case cases[] = {
        {"urgency 0", 0, 0, 1},
        {"urgency 1", 0, 1, 4},
        {"urgency 1 over one overlay", 1, 1, 4},
        {"urgency 1 over two overlays", 2, 1, 0},
        {"urgency 2", 0, 2, 0},
    };
    LoadTwoPanes();
    for (const Case& c : cases) {
        // Each case starts from the same two panes with its own overlay stack, and the push events
        // are dropped.
        gm.CloseOverlays();
        for (int i = 0; i < c.overlays; ++i) gm.PushOverlay(Key(1, 50 + i));
        Settle();
        Events();

        // Three key events wait in the local queue, so three idle steps each take one.
        QueueKey(KeyPressMessage, KeyEnter);
        QueueKey(KeyReleaseMessage, KeyEnter);
        QueueKey(KeyPressMessage, KeyExit);
        Request(c.urgency);
        // Records the first step whose first event is a paint. Key handling also logs events,
        // which IsPaint filters out.
        int composed = 0;
        for (int step = 1; step <= 4; ++step) {
            const bool empty = gm.IdleStep();
            // Each of the first three steps takes one queued key, so only step 4 finds the queue
            // empty.
            EXPECT_EQ(empty, step == 4) << c.name << " step " << step;
            const Strings events = Events();
            if (composed == 0 && !events.empty() && IsPaint(events.front())) composed = step;
        }
        EXPECT_EQ(composed, c.composingStep) << c.name;
        Advance(199);
        const Strings early = Events();
        Advance(1);
        const Strings late = Events();
        EXPECT_TRUE(early.empty()) << c.name;
        // A case that composed at a step leaves no debounce behind, so nothing more comes at 200
        // ms. A case that did not compose gets its paints exactly then.
        EXPECT_EQ(late.empty(), c.composingStep != 0) << c.name;
        // Releases the Exit key pressed above, so no key is held when the next case starts.
        QueueKey(KeyReleaseMessage, KeyExit);
        Settle();
        Events();
    }
}

TEST_F(GroupManagerRedraw, OnlyALoneFocusedPaneIsRepaintedAloneEveryOtherGroupInFull)
{
    struct Case {
        const char* name;
        std::vector<ViewKey> keys;
        std::vector<uint8_t> focusable;
        Strings repaint;
    };
    // Only a lone pane that holds the focus gets the partial code 31. Any other group is repainted
    // in full, with the focused pane painted last.
    const Case cases[] = {
        {"one focused pane", {Key(0, 101)}, {1}, {"101:31"}},
        {"one pane without the focus", {Key(0, 101)}, {0}, {"101:29"}},
        {"two panes, the second focused", {Key(0, 101), Key(0, 102)}, {0, 1}, {"101:29", "102:30"}},
        {"two panes, the first focused", {Key(0, 101), Key(0, 102)}, {1, 1}, {"102:29", "101:30"}},
    };
    for (const Case& c : cases) {
        // Resets storage, panes and flags so each case loads only its own group.
        DataStorageReset();
        gm.ClearPanes();
        recorder.bytes.clear();
        for (size_t i = 0; i < c.keys.size(); ++i) recorder.bytes[c.keys[i].id] = {0, 0, c.focusable[i]};
        StoreGroup(3, 0, c.keys, 0);
        LoadAndCompose();

        Request(2);
        Advance(200);
        EXPECT_EQ(Events(), c.repaint) << c.name;
        // The urgent path must give the same paints as the debounced path.
        Request(0);
        Settle();
        EXPECT_EQ(Events(), c.repaint) << c.name;
    }
}

TEST_F(GroupManagerRedraw, UnderAnOpaqueOverlayEveryPaneIsOnlyCovered)
{
    LoadTwoPanes();
    gm.PushOverlay(Key(1, 40));
    // Overlay 50 is pushed as opaque, so the panes and overlay 40 below it lose their normal
    // paints.
    PushOwnView(50, 1);
    gm.PushOverlay(Key(1, 60));
    Settle();
    // Under the opaque overlay the panes only get the covered code 37, overlay 40 gets nothing,
    // and 50 and 60 are painted as lower and top overlay.
    const Strings covered = {"101:37", "102:37", "50:32", "60:30"};
    EXPECT_EQ(Events(), (Strings{"40:0", "50:0", "60:0", "101:37", "102:37", "50:32", "60:30"}));

    Request(2);
    Advance(200);
    EXPECT_EQ(Events(), covered) << "the overlay under the opaque one is not painted either";
    Request(0);
    Settle();
    EXPECT_EQ(Events(), covered);

    // Hidden, the opaque overlay hides nothing.
    gm.ShowOverlay(Key(1, 50), 0);
    Settle();
    // With 50 hidden, 40 becomes an ordinary lower overlay and the focused pane 102 is painted as
    // inactive.
    EXPECT_EQ(Events(), (Strings{"101:29", "102:32", "40:32", "60:30"}));

    gm.CloseOverlays();
    Request(0);
    Settle();
    EXPECT_EQ(Events(), (Strings{"101:29", "102:30"}));
}

TEST_F(GroupManagerRedraw, TheFirstCompositionAfterAnOpaqueOverlayRepaintsTheLonePaneInFull)
{
    StoreGroup(3, 0, {Key(0, 101)}, 0);
    recorder.bytes[101] = {0, 0, 1};
    recorder.bytes[60] = {0, 0, 1};
    GiveDisplaySurface();
    gm.LoadGroup(3, 0);
    Settle();
    // Nothing has been composed yet, so the pane counts as having been covered.
    EXPECT_EQ(Events(), (Strings{"101:0", "101:38", "101:30"}));
    for (uint8_t help : {0, 1}) {
        const std::string fresh = help ? "101:34" : "101:31";
        const std::string full = help ? "101:33" : "101:30";
        // The help flag switches the codes: 31 becomes 34 for a lone pane, and 30 becomes 33 for a
        // full paint.
        gm.helpShown = help;
        Request(0);
        Settle();
        EXPECT_EQ(Events(), Strings{fresh}) << "help " << int(help);

        gm.PushOverlay(Key(1, 60));
        Settle();
        EXPECT_EQ(Events(), (Strings{"60:0", "101:37", help ? "60:33" : "60:30"})) << "help " << int(help);
        gm.PopOverlay(Key(1, 60));
        Settle();
        // After the covering overlay is popped, the first composition repaints the pane in full.
        // Only the request after that goes back to the lone-pane code.
        EXPECT_EQ(Events(), Strings{full}) << "help " << int(help);
        Request(0);
        Settle();
        EXPECT_EQ(Events(), Strings{fresh}) << "help " << int(help);
    }
}

TEST_F(GroupManagerRedraw, ShownOverlaysMakeTheFocusedPaneInactiveUnlessTheyPassKeysThrough)
{
    struct Overlay {
        int32_t type;
        int32_t id;
        uint8_t shown;
    };
    struct Case {
        const char* name;
        std::vector<Overlay> stack;  // bottom first
        Strings paints;
    };
    // Types 1 and 2 make the focused pane 102 inactive (32) when shown, and type 3 does not. Any
    // overlay below the top one is painted with 32, and a hidden overlay is not painted at all.
    const Case cases[] = {
        {"a menu", {{1, 50, 1}}, {"101:29", "102:32", "50:30"}},
        {"a pass-through overlay", {{3, 50, 1}}, {"101:29", "102:30", "50:30"}},
        {"an alarm pop-up", {{2, 50, 1}}, {"101:29", "102:32", "50:30"}},
        {"a hidden menu", {{1, 50, 0}}, {"101:29", "102:30"}},
        {"a menu under a pass-through overlay", {{1, 50, 1}, {3, 60, 1}}, {"101:29", "102:32", "50:32", "60:30"}},
        {"a pass-through overlay under a menu", {{3, 50, 1}, {1, 60, 1}}, {"101:29", "102:32", "50:32", "60:30"}},
        {"a hidden menu under a pass-through overlay", {{1, 50, 0}, {3, 60, 1}}, {"101:29", "102:30", "60:30"}},
        {"three menus", {{1, 50, 1}, {1, 60, 1}, {1, 70, 1}}, {"101:29", "102:32", "50:32", "60:32", "70:30"}},
    };
    LoadTwoPanes();
    for (const Case& c : cases) {
        gm.CloseOverlays();
        for (const Overlay& o : c.stack) {
            gm.PushOverlay(Key(o.type, o.id));
            // Each overlay is shown or hidden right after its push, before the next one is stacked
            // above it.
            gm.ShowOverlay(Key(o.type, o.id), o.shown);
        }
        Settle();
        Events();
        Request(0);
        Settle();
        EXPECT_EQ(Events(), c.paints) << c.name;
    }
}

TEST_F(GroupManagerRedraw, TheHelpCalloutIsPaintedWholeOnAFullRedrawAndAloneOtherwise)
{
    LoadTwoPanes();
    gm.helpShown = 1;
    Request(0);
    Settle();
    EXPECT_EQ(Events(), (Strings{"101:29", "102:33"}));

    gm.PushOverlay(Key(1, 50));
    Settle();
    // With an overlay on top, the help call-out moves to the top overlay (50:33), and the focused
    // pane is painted as inactive.
    EXPECT_EQ(Events(), (Strings{"50:0", "101:29", "102:32", "50:33"}));

    // Only the top overlay is due: the call-out is added to it, not repainted around it.
    gm.RefreshOverlay(MailboxAddress(7, 50), 50, 0);
    // The refresh composes at once, without an idle step, and paints only the top overlay with the
    // call-out code 34.
    EXPECT_EQ(Events(), Strings{"50:34"});
}

TEST_F(GroupManagerRedraw, RefreshOverlayComposesTheTopOverlayAtOnceThenDebounces)
{
    LoadTwoPanes();
    gm.PushOverlay(Key(1, 50));
    gm.PushOverlay(Key(1, 60));
    Settle();
    Events();
    const Strings full = {"101:29", "102:32", "50:32", "60:30"};

    timers.log.clear();
    // A refresh whose owner and tag match the top overlay paints that overlay at once. It also
    // starts the 200 ms debounce for the full composition.
    Send(new GroupManagerRefreshOverlayMessage(MailboxAddress(7, 60), 60, 0));
    EXPECT_EQ(Events(), Strings{"60:30"}) << "before any idle step";
    EXPECT_EQ(timers.log, Strings{"start 200"});
    Settle();
    Advance(199);
    EXPECT_TRUE(Events().empty());
    Advance(1);
    EXPECT_EQ(Events(), full);

    struct Case {
        const char* name;
        MailboxAddress owner;
        int32_t tag;
        int urgency;
        // Whether the idle steps compose before the debounce.
        bool atNextStep;
    };
    // Any other refresh acts like a redraw request of its urgency: urgency 0 composes at the next
    // step, and urgency 1 over two overlays or urgency 2 waits for the debounce.
    const Case cases[] = {
        {"an overlay below the top", MailboxAddress(7, 50), 50, 0, true},
        {"an overlay below the top, not urgent", MailboxAddress(7, 50), 50, 2, false},
        {"the top overlay's owner with another tag", MailboxAddress(7, 60), 50, 0, true},
        {"the top overlay, urgency 1 over two overlays", MailboxAddress(7, 60), 60, 1, false},
        {"the top overlay, urgency 2", MailboxAddress(7, 60), 60, 2, false},
        {"no overlay of that owner", MailboxAddress(8, 60), 60, 0, true},
    };
    for (const Case& c : cases) {
        Send(new GroupManagerRefreshOverlayMessage(c.owner, c.tag, c.urgency));
        EXPECT_TRUE(Events().empty()) << c.name;
        Settle();
        EXPECT_EQ(Events(), c.atNextStep ? full : Strings{}) << c.name;
        Advance(200);
        EXPECT_EQ(Events(), c.atNextStep ? Strings{} : full) << c.name;
    }

    // A full redraw waiting for its debounce does not widen the refresh; it follows 200 ms later.
    Request(2);
    Advance(100);
    // The debounce that was due at 200 ms is restarted by the refresh at 100 ms, so the full
    // composition lands at 300 ms.
    Send(new GroupManagerRefreshOverlayMessage(MailboxAddress(7, 60), 60, 0));
    EXPECT_EQ(Events(), Strings{"60:30"});
    Advance(199);
    EXPECT_TRUE(Events().empty());
    Advance(1);
    EXPECT_EQ(Events(), full);

    // A composition already due at the next step is not run ahead of it.
    Request(0);
    // With an urgent composition already pending, the refresh paints nothing itself. The next step
    // does the full composition.
    Send(new GroupManagerRefreshOverlayMessage(MailboxAddress(7, 60), 60, 0));
    EXPECT_TRUE(Events().empty());
    Settle();
    EXPECT_EQ(Events(), full);
}

TEST_F(GroupManagerRedraw, ASettingsChangeIsAnnouncedToEveryViewBeforeTheyArePainted)
{
    LoadTwoPanes();
    gm.PushOverlay(Key(1, 50));
    gm.PushOverlay(Key(1, 60));
    Settle();
    Events();
    // The new language and help flag are only stored here. The reload message must pick them up
    // from storage.
    WriteShort(LanguageRecordKey, 4);
    WriteByte(PopupHelpRecordKey, 0);
    recorder.calls.clear();

    Send(new GroupManagerReloadSettingsMessage());
    // The reload only marks the work. Nothing is painted and the language does not change until
    // the next idle step.
    EXPECT_TRUE(Events().empty()) << "nothing before the composition";
    EXPECT_EQ(gm.language, 0);
    EXPECT_TRUE(gm.IdleStep());
    // Every view gets event 39 in stacking order (panes, then overlays bottom first), then the
    // focused pane gets 38, and only after that comes the full composition.
    EXPECT_EQ(Events(), (Strings{"101:39", "102:39", "50:39", "60:39", "102:38", "101:29", "102:32", "50:32",
                                 "60:30"}));
    EXPECT_EQ(recorder.calls, Strings{"clear entries"});
    EXPECT_EQ(gm.language, 4);
    EXPECT_EQ(gm.popupHelp, 0);

    Request(0);
    Settle();
    // The next composition carries no 39, so the change is announced only once.
    EXPECT_EQ(Events(), (Strings{"101:29", "102:32", "50:32", "60:30"})) << "announced once";
}

TEST_F(GroupManagerRedraw, ShutdownClosesEverythingThenSavesAndPowersOffAndSwallowsPowersRelease)
{
    LoadTwoPanes();
    gm.PushOverlay(Key(1, 50));
    gm.PushOverlay(Key(1, 60));
    Settle();
    // These presses leave state behind that the shutdown must clear, which the keyHeld check below
    // verifies.
    Press(KeyUpArrow);
    Press(KeyEnter);
    Events();
    recorder.calls.clear();
    uint8_t backlight = 0;
    GraphicsGetBacklight(backlight);
    // Logs the overlay count at the moment the run time is saved. A count of 0 shows that the
    // menus were closed before that save.
    gm.links.saveRunTime = [] {
        activeRecorder->calls.push_back("run time, " + std::to_string(GroupManager::Instance().overlayCount) +
                                        " overlays");
    };

    Send(new GroupManagerShutdownMessage());

    EXPECT_EQ(recorder.calls, (Strings{"close menus", "run time, 0 overlays", "save", "power off"}));
    // A use count of 1 means only the recorder still holds the overlay views.
    EXPECT_EQ(recorder.views[50].UseCount(), 1);
    EXPECT_EQ(recorder.views[60].UseCount(), 1);
    for (int row = 0; row < GroupManagerKeyCount; ++row) EXPECT_EQ(gm.keyHeld[row], 0) << "row " << row;
    EXPECT_EQ(gm.shutdownRequested, 0);

    // The first POWER release after the shutdown is swallowed: no events are logged and the
    // backlight does not step.
    Release(KeyPower);
    EXPECT_TRUE(Events().empty());
    uint8_t after = 0;
    GraphicsGetBacklight(after);
    EXPECT_EQ(after, backlight) << "the swallowed release does not step the backlight";
    Release(KeyPower);
    // The second release is handled normally, which shows that only one release is swallowed.
    EXPECT_EQ(Events(), (Strings{"102:28", "102:28", "101:29", "102:30"})) << "only the one release is swallowed";
}

// The window's close box while POWER is held: the hold timer goes with the shutdown, so it does
// not run a second one a second later.
TEST_F(GroupManagerRedraw, AShutdownWhilePowerIsHeldRunsOnce)
{
    LoadTwoPanes();
    Press(KeyPower);
    recorder.calls.clear();

    Send(new GroupManagerShutdownMessage());
    // Two seconds pass with POWER still held. The call log shows a single shutdown, and no timer
    // is left live.
    Advance(2000);

    EXPECT_EQ(recorder.calls, (Strings{"close menus", "run time", "save", "power off"}));
    EXPECT_TRUE(timers.live.empty());
}

TEST_F(GroupManagerRedraw, ShutdownWritesBothBanksOfTheSettingsFileBeforeThePowerOff)
{
    TempSettingsFile file;
    ASSERT_TRUE(file.Made());
    // Opens the image at the temporary path, so the real save writes there.
    ASSERT_TRUE(FlashImage::Open());
    activeSettingsPath = file.Path();
    StoreGroup(3, 0, {Key(0, 101), Key(0, 102)}, 1);
    DataStorageSetCurrentMode(3);
    gm.LoadGroup(3, 0);
    // Uses the real DataStorageSave instead of the recorder's link, so the file is actually
    // written before the power-off link runs.
    gm.links.saveSettings = DataStorageSave;
    gm.links.powerOff = [] {
        const std::vector<uint8_t> bytes = ReadFile(activeSettingsPath);
        // The size check short-circuits before the checksum reads, so a short or missing file
        // reports "before the save" instead of reading out of bounds.
        const bool saved = bytes.size() == static_cast<size_t>(FlashSize) && BankChecksumHolds(bytes, 0) &&
                           BankChecksumHolds(bytes, FlashBankSize);
        activeRecorder->calls.push_back(saved ? "power off after the save" : "power off before the save");
    };

    Send(new GroupManagerShutdownMessage());

    EXPECT_EQ(recorder.calls.back(), "power off after the save");
    const std::vector<uint8_t> bytes = ReadFile(file.Path());
    ASSERT_EQ(bytes.size(), static_cast<size_t>(FlashSize));
    // The two banks must be byte-for-byte identical.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + FlashBankSize, bytes.begin() + FlashBankSize));
    EXPECT_TRUE(BankChecksumHolds(bytes, 0));
    EXPECT_TRUE(BankChecksumHolds(bytes, FlashBankSize));

    // Reloading from the file after a reset shows that the saved group and current mode survive
    // the round trip.
    DataStorageReset();
    DataStorageLoad();
    int16_t panes = 0;
    EXPECT_EQ(DataStorageGetPaneCount(3, 0, panes), DataStorageDone);
    EXPECT_EQ(panes, 2);
    int mode = 0;
    DataStorageGetCurrentMode(mode);
    EXPECT_EQ(mode, 3);
    activeSettingsPath.clear();
}

TEST_F(GroupManagerRedraw, RestartTakesTheLanguageReinstallsTheDefaultsAndStartsAgain)
{
    struct Case {
        int32_t language;
        int32_t taken;
    };
    // Languages 0, 2 and 10 are kept, while 11, -1 and 1000 fall back to 0, so the cases bound the
    // accepted range at 0 and 10.
    const Case cases[] = {{2, 2}, {0, 0}, {10, 10}, {11, 0}, {-1, 0}, {1000, 0}};
    for (const Case& c : cases) {
        recorder.calls.clear();
        Send(new GroupManagerRestartMessage(c.language));
        EXPECT_EQ(gm.language, c.taken) << "language " << c.language;
        EXPECT_EQ(recorder.calls, (Strings{"close menus", "defaults 1"})) << "language " << c.language;
    }

    StoreGroup(3, 0, {Key(0, 101), Key(0, 102)}, 1);
    DataStorageSetCurrentMode(3);
    WriteShort(LanguageRecordKey, 2);
    GiveDisplaySurface();
    // Both readiness flags are set so that the posted start can go ahead without ready notices.
    gm.modesReady = 1;
    gm.dataReady = 1;
    gm.LoadGroup(3, 0);
    gm.PushOverlay(Key(1, 50));
    // The restart posts its start command to ownAddress, so a mailbox of its own is installed to
    // catch it.
    Mailbox* own = new Mailbox;
    gm.ownAddress = own->Address();
    recorder.created.clear();

    Send(new GroupManagerRestartMessage(2));

    MessageRef start;
    ASSERT_EQ(own->Get(start), 0);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->type, ServerGroupManager);
    EXPECT_EQ(start->command, GroupManagerStartCommand);
    EXPECT_TRUE(recorder.created.empty()) << "nothing is rebuilt before the start";
    // The start is dispatched by hand. It is only then that the panes are rebuilt, the overlay is
    // dropped and released, and the stored language 2 is read back.
    gm.Dispatch(start);
    start.Release();
    delete own;

    EXPECT_EQ(recorder.created, (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(gm.paneCount, 2);
    EXPECT_EQ(gm.overlayCount, 0);
    EXPECT_EQ(recorder.views[50].UseCount(), 1);
    EXPECT_EQ(gm.language, 2);
}

}  // namespace
