/*
 * Feeds the GroupManager's neighbour calls and links into recorders, so a test reads as strings
 * what the GroupManager asked for. SetUp resets the store and the GroupManager, installs the
 * recorder and points the file-scope pointers at this test's members; the links are plain function
 * pointers and reach the test only through those pointers. TearDown rebuilds before clearing them.
 * Timers exist only as entries in TimerRecorder.live: Advance takes the due ones one at a time,
 * dispatches each expiry and settles, so a timer started by a handler can fire within the same
 * Advance.
 */
#include "tests/windowing/GroupManagerFixture.h"

#include "runtime/TextString.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorMessages.h"
#include "windowing/KeyEventMessage.h"

namespace {

// The fixture of the running test, for the GroupManager's links (plain function pointers).
TimerRecorder* activeTimers = nullptr;
std::vector<std::string>* activeSounds = nullptr;
RecordingNeighbours* activeRecorder = nullptr;

// Logs the start even when it is refused. A refused start leaves no live entry, so a later cancel
// of its id logs "cancel ?". The due time comes from the virtual clock: at nowMs 1000 a 300 ms
// start falls due at 1300.
bool RecordStart(int32_t ms, int16_t id, const MailboxAddress&)
{
    activeTimers->log.push_back("start " + std::to_string(ms));
    if (activeTimers->refuseStarts) return false;
    activeTimers->live.push_back({id, ms, activeTimers->nowMs + ms});
    return true;
}

// Removes only the first live timer with the id, and logs its length rather than its id, so a zoom
// wait's cancel reads "cancel 300".
bool RecordCancel(int16_t id, const MailboxAddress&)
{
    auto& live = activeTimers->live;
    for (auto it = live.begin(); it != live.end(); ++it) {
        if (it->id != id) continue;
        activeTimers->log.push_back("cancel " + std::to_string(it->ms));
        live.erase(it);
        return true;
    }
    activeTimers->log.push_back("cancel ?");
    return false;
}

// Tones as "<Hz>/<ms>", any other element by its type as "#<type>".
void RecordSound(const SoundSequence& sequence, int)
{
    std::string tones;
    // Walks the sequence with Next, starting from nullptr and stopping at the first nullptr;
    // elements are joined by single spaces.
    for (const SoundElement* element = sequence.Next(nullptr); element != nullptr; element = sequence.Next(element)) {
        if (!tones.empty()) tones += " ";
        if (element->type != SoundTone) {
            tones.append("#").append(std::to_string(element->type));
            continue;
        }
        // The downcast rests on the type check above; other element types contribute only their
        // number.
        const auto& tone = static_cast<const ToneElement&>(*element);
        tones += std::to_string(tone.frequencyHz) + "/" + std::to_string(tone.durationMs);
    }
    activeSounds->push_back(tones);
}

std::string Text(const TextString& text)
{
    // Narrows each cell's character to a char, enough for the plain names the tests store.
    std::string out;
    for (int i = 0; i < text.Length(); ++i) out += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return out;
}

std::string Address(const MailboxAddress& address)
{
    return std::to_string(address.index) + "/" + std::to_string(address.generation);
}

}  // namespace

int RecordingNeighbours::CreatePane(const ViewKey& key, const SharedHandle&, Point, Point, int32_t, PaneBytes& out,
                                    ViewRecord& view)
{
    // The id is recorded before the refusal check, so refused ids still show in created; a refused
    // id returns 1 with out and view untouched.
    created.push_back(key.id);
    for (int32_t id : refused) {
        if (id == key.id) return 1;
    }
    auto found = bytes.find(key.id);
    // Ids without an entry in bytes leave out as the caller gave it.
    if (found != bytes.end()) out = found->second;
    // Fills the view record from the id: a new FakeView, owner address 7/id and tag id. The copy
    // kept in views is what lets a test see, through its use count, whether the GroupManager still
    // holds the view; building the same id again replaces that copy.
    HandleServerAcquire(new FakeView(key.id), view.view);
    view.owner = MailboxAddress(7, static_cast<int16_t>(key.id));
    view.tag = key.id;
    views[key.id] = view.view;
    return 0;
}

void RecordingNeighbours::DispatchEvent(const SharedHandle& view, int32_t event)
{
    // Every view the GroupManager dispatches to is taken to be a FakeView built by CreatePane.
    const auto* fake = static_cast<const FakeView*>(view.Object());
    events.push_back(std::to_string(fake->id) + ":" + std::to_string(event));
}

void RecordingNeighbours::ApplicationServerReady(int serverId, const MailboxAddress&, const RegistrationInfo& info)
{
    calls.push_back("application " + std::to_string(serverId) + " info " + std::to_string(info.value));
}

void RecordingNeighbours::RegisterMenuEntry(const ViewKey& key, int32_t priority)
{
    calls.push_back("entry " + std::to_string(key.type) + "," + std::to_string(key.middle) + "," +
                    std::to_string(key.id) + " " + std::to_string(priority));
}

void RecordingNeighbours::AddMode(int32_t mode, const TextString& name, int16_t id)
{
    calls.push_back("mode " + std::to_string(mode) + " " + Text(name) + " " + std::to_string(id));
}

void RecordingNeighbours::AddWindow(int32_t mode, int32_t group, const TextString& name, int16_t id)
{
    calls.push_back("window " + std::to_string(mode) + "," + std::to_string(group) + " " + Text(name) + " " +
                    std::to_string(id));
}

void RecordingNeighbours::SubscribeKeys(int16_t tag, const MailboxAddress& address)
{
    calls.push_back("subscribe " + std::to_string(tag));
    // A subscription is stored as tag@index/generation, so an unsubscribe removes one entry that
    // matches both tag and address exactly.
    subscriptions.push_back(std::to_string(tag) + "@" + Address(address));
}

void RecordingNeighbours::UnsubscribeKeys(int16_t tag, const MailboxAddress& address)
{
    calls.push_back("unsubscribe " + std::to_string(tag));
    const std::string entry = std::to_string(tag) + "@" + Address(address);
    for (auto it = subscriptions.begin(); it != subscriptions.end(); ++it) {
        if (*it == entry) {
            subscriptions.erase(it);
            break;
        }
    }
}

int32_t ViewIdOf(const Pane& pane)
{
    // -1 covers a pane without a holder and one whose view handle is empty, as after a refused
    // CreatePane.
    if (!pane.holder || pane.holder->view.IsEmpty()) return -1;
    return static_cast<const FakeView*>(pane.holder->view.Object())->id;
}

int StoreGroup(int32_t mode, int32_t group, const std::vector<ViewKey>& keys, int16_t focus, int16_t modeTag,
               int16_t groupTag)
{
    // The mode is named "M<mode>" and the group "G<group>". Pane i goes to (10*i, i) with size 100
    // x 50. Only adds that return DataStorageDone are counted, and the focus is stored whatever
    // the count.
    DataStorageSetModeName(mode, TextString::FromCString(std::string("M").append(std::to_string(mode)).c_str()), modeTag);
    DataStorageSetGroupName(mode, group, TextString::FromCString(std::string("G").append(std::to_string(group)).c_str()), groupTag);
    int stored = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        int16_t index = 0;
        const Point position(static_cast<int16_t>(10 * i), static_cast<int16_t>(i));
        if (DataStorageAddPane(mode, group, keys[i], position, Point(100, 50), static_cast<int16_t>(0x10 + i), index) ==
            DataStorageDone)
            ++stored;
    }
    DataStorageSetFocusedPane(mode, group, focus);
    return stored;
}

bool TimerRecorder::TakeDue(int64_t untilMs, LiveTimer& out)
{
    // The strict < keeps the first of equal due times in list order, which is start order, so two
    // timers due at 1300 fire in the order they started.
    auto first = live.end();
    for (auto it = live.begin(); it != live.end(); ++it) {
        if (it->dueMs <= untilMs && (first == live.end() || it->dueMs < first->dueMs)) first = it;
    }
    if (first == live.end()) return false;
    out = *first;
    live.erase(first);
    return true;
}

const LiveTimer* TimerRecorder::Find(int16_t id) const
{
    for (const LiveTimer& timer : live) {
        if (timer.id == id) return &timer;
    }
    return nullptr;
}

void GroupManagerTest::SetUp()
{
    DataStorageReset();
    GroupManager::Rebuild();
    SetGroupManagerNeighbours(&recorder);
    activeTimers = &timers;
    activeSounds = &sounds;
    activeRecorder = &recorder;
    gm.links.startTimer = RecordStart;
    gm.links.cancelTimer = RecordCancel;
    gm.links.playSound = RecordSound;
    // Captureless lambdas convert to the links' function pointers; they reach the test only
    // through activeRecorder.
    gm.links.saveRunTime = [] { activeRecorder->calls.push_back("run time"); };
    gm.links.saveSettings = [] {
        activeRecorder->calls.push_back("save");
        return 0;
    };
    gm.links.powerOff = [] { activeRecorder->calls.push_back("power off"); };
}

void GroupManagerTest::TearDown()
{
    GroupManager::Rebuild();
    SetGroupManagerNeighbours(nullptr);
    activeTimers = nullptr;
    activeSounds = nullptr;
    activeRecorder = nullptr;
}

void GroupManagerTest::Settle()
{
    // Each idle step handles queued work; the loop ends at the first step that reports true.
    while (!gm.IdleStep()) {
    }
}

void GroupManagerTest::Press(int32_t key)
{
    MessageRef message = new KeyEventMessage(KeyPressMessage, 0, key);
    gm.Dispatch(message);
    Settle();
}

void GroupManagerTest::Release(int32_t key)
{
    MessageRef message = new KeyEventMessage(KeyReleaseMessage, 0, key);
    gm.Dispatch(message);
    Settle();
}

void GroupManagerTest::Advance(int64_t ms)
{
    // The target time is fixed before any timer fires. Each due timer moves nowMs to its own due
    // time before its expiry is dispatched, so a timer the handler restarts counts from that
    // moment. Example: a 500 ms first repeat with a 200 ms period, Advance(800) from 0, fires at
    // 500 and 700, and the start made at 700, due at 900, stays live.
    const int64_t until = timers.nowMs + ms;
    LiveTimer due{};
    while (timers.TakeDue(until, due)) {
        timers.nowMs = due.dueMs;
        MessageRef message = new TimerExpiredNotice(due.id);
        gm.Dispatch(message);
        Settle();
    }
    // The clock ends at the target even when nothing fell due.
    timers.nowMs = until;
}

// Only a Surface object, with no canvas attached.
void GroupManagerTest::GiveDisplaySurface() { gm.displaySurface = new Surface; }
