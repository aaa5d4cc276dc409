// The GroupManager's commands from the client's send to the GroupManager's dispatch, and its two
// records. The test thread is the GroupManager's task before the kernel runs; a mailbox of its
// own is registered as server 11, so every client send lands there and is dispatched by hand.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "tests/windowing/GroupManagerFixture.h"
#include "services/EventGeneratorMessages.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

namespace {

// One row per client call. The name labels failures, send drives a fresh client, command is the
// number the message must carry, and payload checks the typed message or is null when the call
// carries nothing.
struct CommandCase {
    const char* name;
    std::function<void(GroupManagerClient&)> send;
    int16_t command;
    // Checks the payload as it arrived.
    std::function<void(Message&)> payload;
};

// The downcast is unchecked. It is right only because each payload check names the message type
// that its own row's send produces, so the cast must stay paired with the row.
template <class M>
M& As(Message& m)
{
    return static_cast<M&>(m);
}

// Every key these rows send has the first part 1, so only the id is compared.
void ExpectKey(const ViewKey& key, int32_t id) { EXPECT_EQ(key, Key(1, id)); }

// The fixture's own mailbox is registered under ServerGroupManager, so each client send is queued
// there to be read and dispatched by the test.
class GroupManagerCommands : public GroupManagerTest {
protected:
    void SetUp() override
    {
        GroupManagerTest::SetUp();
        inbox = new Mailbox;
        ComponentRegistry::Register(ServerGroupManager, RegistrationPriority, inbox->Address(), {1, 0});
    }
    void TearDown() override
    {
        // The registry is cleared before the mailbox is deleted, so it never keeps the address of
        // a freed mailbox.
        ComponentRegistry::Clear();
        delete inbox;
        GroupManagerTest::TearDown();
    }
    Mailbox* inbox = nullptr;
};

TEST_F(GroupManagerCommands, EverySendReachesTheDispatchWithItsPayload)
{
    // The test keeps one use of this view. The PushView row hands a second use through the
    // message, and the final use-count check shows that use was given back.
    SharedHandle view;
    HandleServerAcquire(new FakeView(33), view);
    AudioSettings audio;
    audio.volume = 512;
    audio.alarmStyle = 2;
    // Rows are in command order 0 to 23, and the size check after the table ties them to the
    // command count, so a new command without a row fails the test.
    const CommandCase cases[] = {
        {"Start", [](GroupManagerClient& c) { c.Start(); }, 0, nullptr},
        {"LoadGroup", [](GroupManagerClient& c) { c.LoadGroup(3, 4); }, 1,
         [](Message& m) {
             EXPECT_EQ(As<GroupManagerLoadGroupMessage>(m).mode, 3);
             EXPECT_EQ(As<GroupManagerLoadGroupMessage>(m).group, 4);
         }},
        {"PushOverlay", [](GroupManagerClient& c) { c.PushOverlay(Key(1, 21)); }, 2,
         [](Message& m) { ExpectKey(As<GroupManagerPushOverlayMessage>(m).key, 21); }},
        {"PushView",
         [&](GroupManagerClient& c) { c.PushView(Key(1, 22), ViewRecord{view, MailboxAddress(6, 7), 8}, 1); }, 3,
         [&](Message& m) {
             const auto& push = As<GroupManagerPushViewMessage>(m);
             ExpectKey(push.key, 22);
             EXPECT_TRUE(push.view.view == view);
             EXPECT_EQ(push.view.owner.Packed(), MailboxAddress(6, 7).Packed());
             EXPECT_EQ(push.view.tag, 8);
             EXPECT_EQ(push.focusable, 1);
         }},
        {"PopOverlay", [](GroupManagerClient& c) { c.PopOverlay(Key(1, 23)); }, 4,
         [](Message& m) { ExpectKey(As<GroupManagerPopOverlayMessage>(m).key, 23); }},
        {"CloseOverlays", [](GroupManagerClient& c) { c.CloseOverlays(); }, 5, nullptr},
        {"ShowOverlay", [](GroupManagerClient& c) { c.ShowOverlay(Key(1, 24), 1); }, 6,
         [](Message& m) {
             ExpectKey(As<GroupManagerShowOverlayMessage>(m).key, 24);
             // Only the low byte of the value is compared, since that is all this call is checked
             // to carry.
             EXPECT_EQ(As<GroupManagerShowOverlayMessage>(m).value & 0xFF, 1);
         }},
        {"ShowAllOverlays", [](GroupManagerClient& c) { c.ShowAllOverlays(1); }, 7,
         [](Message& m) { EXPECT_EQ(As<GroupManagerShowAllOverlaysMessage>(m).shown, 1); }},
        {"ChoosePane", [](GroupManagerClient& c) { c.ChoosePane(); }, 8, nullptr},
        {"ChooseCustomPane", [](GroupManagerClient& c) { c.ChooseCustomPane(Point(-5, 300)); }, 9,
         [](Message& m) { EXPECT_EQ(As<GroupManagerChooseCustomPaneMessage>(m).point, Point(-5, 300)); }},
        {"Redraw", [](GroupManagerClient& c) { c.Redraw(2); }, 10,
         [](Message& m) { EXPECT_EQ(As<GroupManagerRedrawMessage>(m).urgency, 2); }},
        {"SetAudioSettings", [&](GroupManagerClient& c) { c.SetAudioSettings(audio); }, 11,
         [](Message& m) {
             EXPECT_EQ(As<GroupManagerAudioSettingsMessage>(m).settings.volume, 512);
             EXPECT_EQ(As<GroupManagerAudioSettingsMessage>(m).settings.alarmStyle, 2);
         }},
        {"ErrorTone", [](GroupManagerClient& c) { c.ErrorTone(); }, 12, nullptr},
        {"ReloadSettings", [](GroupManagerClient& c) { c.ReloadSettings(); }, 13, nullptr},
        {"SetKeyRepeat", [](GroupManagerClient& c) { c.SetKeyRepeat(Key(1, 25), 6, 1, 150); }, 14,
         [](Message& m) {
             const auto& repeat = As<GroupManagerKeyRepeatMessage>(m);
             ExpectKey(repeat.key, 25);
             EXPECT_EQ(repeat.keyCode, 6);
             EXPECT_EQ(repeat.on, 1);
             EXPECT_EQ(repeat.period, 150);
         }},
        {"SetViewByte", [](GroupManagerClient& c) { c.SetViewByte(Key(1, 26), 1); }, 15,
         [](Message& m) {
             ExpectKey(As<GroupManagerSetViewByteMessage>(m).key, 26);
             EXPECT_EQ(As<GroupManagerSetViewByteMessage>(m).value & 0xFF, 1);
         }},
        {"SetPopupHelp", [](GroupManagerClient& c) { c.SetPopupHelp(1); }, 16,
         [](Message& m) { EXPECT_EQ(As<GroupManagerPopupHelpMessage>(m).on, 1); }},
        {"InjectKey", [](GroupManagerClient& c) { c.InjectKey(27); }, 17,
         [](Message& m) { EXPECT_EQ(As<GroupManagerInjectKeyMessage>(m).code, 27); }},
        {"Shutdown", [](GroupManagerClient& c) { c.Shutdown(); }, 18, nullptr},
        {"Restart", [](GroupManagerClient& c) { c.Restart(4); }, 19,
         [](Message& m) { EXPECT_EQ(As<GroupManagerRestartMessage>(m).language, 4); }},
        {"KeyClick", [](GroupManagerClient& c) { c.KeyClick(); }, 20, nullptr},
        {"FocusNextPane", [](GroupManagerClient& c) { c.FocusNextPane(); }, 21, nullptr},
        {"RefreshOverlay", [](GroupManagerClient& c) { c.RefreshOverlay(MailboxAddress(9, 3), 44, 1); }, 22,
         [](Message& m) {
             const auto& refresh = As<GroupManagerRefreshOverlayMessage>(m);
             EXPECT_EQ(refresh.sender.Packed(), MailboxAddress(9, 3).Packed());
             EXPECT_EQ(refresh.tag, 44);
             EXPECT_EQ(refresh.urgency, 1);
         }},
        {"RefreshFocus", [](GroupManagerClient& c) { c.RefreshFocus(); }, 23, nullptr},
    };
    // A table shorter or longer than the command set would leave a command unchecked, so the test
    // stops here.
    ASSERT_EQ(std::size(cases), size_t(GroupManagerCommandCount));
    // Both ready flags are raised so the dispatched commands take effect, which the checks after
    // the loop depend on.
    gm.modesReady = 1;
    gm.dataReady = 1;
    for (const CommandCase& c : cases) {
        // A fresh client per row keeps one call's state out of the next.
        GroupManagerClient client;
        c.send(client);
        MessageRef message;
        // Get returns 0 only when a message was waiting. Without one there is nothing to check or
        // dispatch, so the test stops.
        ASSERT_EQ(inbox->Get(message), 0) << c.name;
        EXPECT_EQ(message->type, ServerGroupManager) << c.name;
        EXPECT_EQ(message->command, c.command) << c.name;
        // The payload is checked before Dispatch, because dispatching acts on the message, and for
        // PushView it takes over the view the message holds.
        if (c.payload) c.payload(*message.Get());
        gm.Dispatch(message);
    }
    // What the dispatched commands left: the pushed overlay was closed again, the pushed view's
    // handle went with the message and the overlays. The custom pane selection of a group without
    // panes ended at once as if ENTER had chosen, which opens the Customize screen 7; the shutdown
    // closed it again.
    EXPECT_EQ(gm.overlayCount, 0);
    // Only the test's own handle is left, so neither the message nor any overlay still holds the
    // view.
    EXPECT_EQ(view.UseCount(), 1);
    EXPECT_EQ(recorder.created, (std::vector<int32_t>{21, 7}));
}

TEST_F(GroupManagerCommands, EachHandledCommandReachesItsOperation)
{
    struct Effect {
        const char* name;
        std::function<void(GroupManagerClient&)> send;
        std::function<bool()> done;
    };
    // Two stored panes give LoadGroup a pane count of 2, and they make Key(0, 102) pane 1, which
    // the key-repeat and view-byte rows address.
    StoreGroup(3, 4, {Key(0, 101), Key(0, 102)});
    // Each done check relies on the rows before it. For example, after pushing 21 and the view 22,
    // hiding 21 leaves overlay 1 shown; popping 21 then leaves 22 alone at index 0.
    const Effect effects[] = {
        {"LoadGroup", [](GroupManagerClient& c) { c.LoadGroup(3, 4); }, [&] { return gm.paneCount == 2; }},
        {"PushOverlay", [](GroupManagerClient& c) { c.PushOverlay(Key(1, 21)); },
         [&] { return gm.overlayCount == 1; }},
        {"PushView", [](GroupManagerClient& c) { c.PushView(Key(1, 22), ViewRecord(), 0); },
         [&] { return gm.overlayCount == 2; }},
        {"ShowOverlay", [](GroupManagerClient& c) { c.ShowOverlay(Key(1, 21), 0); },
         [&] { return gm.overlays[0].shown == 0 && gm.overlays[1].shown == 1; }},
        {"ShowAllOverlays", [](GroupManagerClient& c) { c.ShowAllOverlays(0); },
         [&] { return gm.overlays[1].shown == 0; }},
        {"PopOverlay", [](GroupManagerClient& c) { c.PopOverlay(Key(1, 21)); },
         [&] { return gm.overlayCount == 1 && gm.overlays[0].key.id == 22; }},
        {"SetKeyRepeat", [](GroupManagerClient& c) { c.SetKeyRepeat(Key(0, 102), 6, 1, 150); },
         [&] { return gm.panes[1].keyRepeats.count == 1 && gm.panes[1].keyRepeats.entries[0].periodMs == 150; }},
        {"SetViewByte", [](GroupManagerClient& c) { c.SetViewByte(Key(0, 102), 1); },
         [&] { return gm.panes[1].multiKey == 1; }},
        {"CloseOverlays", [](GroupManagerClient& c) { c.CloseOverlays(); }, [&] { return gm.overlayCount == 0; }},
        {"ReloadSettings", [](GroupManagerClient& c) { c.ReloadSettings(); }, [&] { return gm.settingsChanged == 1; }},
    };
    for (const Effect& e : effects) {
        {
            GroupManagerClient client;
            e.send(client);
        }
        MessageRef message;
        ASSERT_EQ(inbox->Get(message), 0) << e.name;
        gm.Dispatch(message);
        EXPECT_TRUE(e.done()) << e.name;
    }
    // These two commands are checked only by the redraw they request, so the flag is reset before
    // each one to credit that row alone.
    struct Redraw {
        const char* name;
        std::function<void(GroupManagerClient&)> send;
    };
    const Redraw redraws[] = {
        {"Redraw", [](GroupManagerClient& c) { c.Redraw(2); }},
        {"RefreshOverlay", [](GroupManagerClient& c) { c.RefreshOverlay(MailboxAddress(9, 3), 44, 0); }},
    };
    for (const Redraw& r : redraws) {
        gm.redrawPending = 0;
        GroupManagerClient client;
        r.send(client);
        MessageRef message;
        ASSERT_EQ(inbox->Get(message), 0) << r.name;
        gm.Dispatch(message);
        EXPECT_EQ(gm.redrawPending, 1) << r.name;
    }
}

TEST_F(GroupManagerTest, CommandsOutsideTheTableAndOtherTypesAreDropped)
{
    // A loaded pane gives a stray command something it could act on, so the empty records
    // afterwards mean the command really was dropped.
    StoreGroup(3, 0, {Key(0, 101)});
    gm.LoadGroup(3, 0);
    // Flags and logs are cleared so anything seen after the dispatches comes from them.
    gm.redrawPending = 0;
    recorder.events.clear();
    recorder.calls.clear();
    // 24 is one past the last command number, since the commands run 0 to 23. -1 and 10000 lie
    // further outside.
    for (int16_t command : {int16_t(24), int16_t(-1), int16_t(10000)}) {
        MessageRef message = new Message(ServerGroupManager, command);
        gm.Dispatch(message);
    }
    // A valid Redraw command number carried under another server's type must still be ignored, so
    // the type is checked as well as the command.
    MessageRef other = new GroupManagerRedrawMessage(0);
    other->type = ServerMenuServer;
    gm.Dispatch(other);
    // With the periodic redraw off, this event-generator tick changes nothing. The same message
    // asks for a redraw once the flag is set.
    MessageRef tick = new Message(ServerEventGenerator, 1);
    gm.Dispatch(tick);
    EXPECT_EQ(gm.redrawPending, 0);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(recorder.calls.empty());
    // The local event queue is read only with the kernel lock held.
    KernelLock();
    EXPECT_EQ(gm.localEvents.Count(), 0);
    KernelUnlock();

    gm.periodicRedraw = 1;
    gm.Dispatch(tick);
    EXPECT_EQ(gm.redrawPending, 1);
}

TEST_F(GroupManagerTest, KeyAndTimerEventsAreQueuedWholeAndTakenOneAtEachIdleStep)
{
    MessageRef press = new KeyEventMessage(KeyPressMessage, 0, KeyMenu);
    MessageRef release = new KeyEventMessage(KeyReleaseMessage, 0, KeyMenu);
    MessageRef expired = new TimerExpiredNotice(5);
    MessageRef other = new KeyEventMessage(2, 0, KeyMenu);
    // Press, release and timer expiry are queued, while a key event of type 2 is dropped, giving
    // the count of 3 with the press at the head.
    for (MessageRef* m : {&press, &release, &expired, &other}) gm.Dispatch(*m);
    KernelLock();
    EXPECT_EQ(gm.localEvents.Count(), 3);
    EXPECT_EQ(gm.localEvents.Head(), press.Get());
    KernelUnlock();
    // Each of the first three steps takes one queued event and returns false. The fourth finds the
    // queue empty and returns true.
    EXPECT_FALSE(gm.IdleStep());
    EXPECT_FALSE(gm.IdleStep());
    EXPECT_FALSE(gm.IdleStep());
    EXPECT_TRUE(gm.IdleStep());

    // Five more presses than the limit leave the queue exactly at the limit, so the extra ones are
    // not queued.
    for (int i = 0; i < LocalEventLimit + 5; ++i) {
        MessageRef event = new KeyEventMessage(KeyPressMessage, 0, KeyMenu);
        gm.Dispatch(event);
    }
    KernelLock();
    EXPECT_EQ(gm.localEvents.Count(), LocalEventLimit);
    KernelUnlock();
}

TEST(GroupManagerRecords, APushViewMessageDestroyedUnsentGivesBackItsUse)
{
    SharedHandle view;
    HandleServerAcquire(new FakeView(1), view);
    {
        MessageRef message = new GroupManagerPushViewMessage(Key(1, 1), ViewRecord{view, MailboxAddress(), 0}, 0);
        // While it exists, the message holds its own use of the view on top of the test's.
        EXPECT_EQ(view.UseCount(), 2);
    }
    EXPECT_EQ(view.UseCount(), 1);
    // Outside the fixture no GroupManager mailbox is registered, so the send cannot deliver. The
    // message's use is still given back.
    GroupManagerClient().PushView(Key(1, 1), ViewRecord{view, MailboxAddress(), 0}, 0);
    EXPECT_EQ(view.UseCount(), 1);
}

// Reads the first short of a record. -1000 marks a missing record, matching the stored convention
// in the language cases, and it also stays if the read sets nothing.
int16_t StoredShort(int key)
{
    RecordStream stream;
    if (DataStorageReadRecord(key, 0, stream) != DataStorageDone) return -1000;
    int16_t value = -1000;
    stream.ReadShort(value);
    return value;
}

TEST(GroupManagerRecords, TheLanguageIsZeroOnAFreshStoreOrWhenOutOfRangeAndIsWrittenBack)
{
    // In-range languages 5 and 10 survive. 11, 99 and -1 fall back to 0, and the resulting value
    // is written back, so after always equals the language loaded.
    struct Case {
        const char* name;
        int16_t stored;  // -1000: no record
        int32_t language;
        int16_t after;
    };
    const Case cases[] = {
        {"fresh", -1000, 0, 0},
        {"stored 5", 5, 5, 5},
        {"stored 10", 10, 10, 10},
        {"stored 99", 99, 0, 0},
        {"stored 11", 11, 0, 0},
        {"stored -1", -1, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty store so no record carries over from the case before.
        DataStorageReset();
        if (c.stored != -1000) {
            RecordStream stream;
            stream.WriteShort(c.stored);
            DataStorageWriteRecord(LanguageRecordKey, 0, stream);
        }
        // -7 lies in no case's expectations, so a match proves LoadLanguage set the value.
        int32_t language = -7;
        LoadLanguage(language);
        EXPECT_EQ(language, c.language) << c.name;
        EXPECT_EQ(StoredShort(LanguageRecordKey), c.after) << c.name;
    }
}

TEST(GroupManagerRecords, PopupHelpIsStoredEvenWithNoGroupManagerToTell)
{
    DataStorageReset();
    uint8_t on = 0;
    // A fresh store loads popup help as on, and the setting is written, which the record read
    // below confirms.
    LoadPopupHelpSetting(on);
    EXPECT_EQ(on, 1);
    RecordStream stream;
    EXPECT_EQ(DataStorageReadRecord(PopupHelpRecordKey, 0, stream), DataStorageDone);

    // With no GroupManager registered the client still stores the new value, which the next load
    // reads back as off.
    GroupManagerClient().SetPopupHelp(0);
    LoadPopupHelpSetting(on);
    EXPECT_EQ(on, 0);
}

}  // namespace
