// The mode list and the mode window: the order of modes and windows and what naming one again
// does to it and to the widths; the walks; the window's load and geometry from the stored layout;
// its keys (window and mode changes with the groups they load, the wraps, PAGES by the choosable
// panes, the refused keys); what it paints where; and an empty list or a mode without windows.
// Each test boots its own kernel and runs as a script on the harness's task; what reaches the
// GroupManager is read back from the recording mailbox.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/GraphicsServer.h"
#include "kernel/KernelResult.h"
#include "runtime/ArenaHeap.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "tests/ui/ScreenHarness.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/Initialization.h"
#include "kernel/Mailbox.h"
#include "ui/ModeList.h"
#include "ui/ModeServer.h"
#include "ui/ModeWindow.h"
#include "ui/ResizeWindow.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerMessages.h"

namespace {

using Commands = std::vector<GroupManagerCall>;
using ModeWindowRef = CountedRef<ModeWindow, DestroyScreen>;

// The error tone carries no payload, so it matches any recorded tone because TakeCommands leaves
// the payload of such commands empty.
const GroupManagerCall Tone{GroupManagerErrorToneCommand, {}};
// The payload is the ViewKey's type, middle and id, in the order TakeCommands unpacks a
// pop-overlay message.
const GroupManagerCall PopWindow{GroupManagerPopOverlayCommand, {1, ViewKeyMiddle, 1}};
const GroupManagerCall FocusNext{GroupManagerFocusNextPaneCommand, {}};

// Builds the expected load command with its payload in TakeCommands' order, mode first and group
// second. For example, Load(4, 5) is Depth's mode id with its stored group.
GroupManagerCall Load(int mode, int group) { return {GroupManagerLoadGroupCommand, {mode, group}}; }

// The commands sent since the last take: 1 with its mode and group, 4 with the ViewKey as the
// harness gives it, 14 with the view's id (not the whole ViewKey), the KeyCode, the on byte and
// the period, every other one as its number alone.
Commands TakeCommands(ScreenHarness& harness)
{
    // Filled from the mailbox in arrival order, so expected lists compare order as well as
    // content.
    Commands commands;
    MessageRef message;
    // Drains until Get stops returning KernelSuccess, so the next take sees only commands sent
    // after this one. OpenWindow relies on this to drop what the opening sends.
    while (harness.groupManager.Get(message) == KernelSuccess) {
        // The payload starts empty, so commands not unpacked below compare by their number alone.
        GroupManagerCall call{message->command, {}};
        if (message->command == GroupManagerLoadGroupCommand) {
            // The command number alone decides the message type for this downcast.
            const auto& load = static_cast<const GroupManagerLoadGroupMessage&>(*message);
            call.payload = {load.mode, load.group};
        } else if (message->command == GroupManagerPopOverlayCommand) {
            const ViewKey& key = static_cast<const GroupManagerPopOverlayMessage&>(*message).key;
            call.payload = {key.type, key.middle, key.id};
        } else if (message->command == GroupManagerKeyRepeatCommand) {
            const auto& repeat = static_cast<const GroupManagerKeyRepeatMessage&>(*message);
            // Keeps only key.id of the ViewKey, so the expected repeat payloads hold four numbers,
            // not six.
            call.payload = {repeat.key.id, repeat.keyCode, repeat.on, repeat.period};
        }
        commands.push_back(call);
    }
    return commands;
}

TextString Text(const char* s) { return TextString::FromCString(s); }

// Measures a name in font 11 and keeps only its width, so the expected sums follow whatever that
// font measures rather than fixed pixel counts.
int16_t Width(const char* name)
{
    Point size;
    GraphicsMeasureText(11, Text(name), size);
    return size.x;
}

struct WindowSpec {
    int32_t id;
    const char* name;
};

// Describes one mode to install. Its windows are listed in the order Install gives them rising
// keys.
struct ModeSpec {
    int32_t id;
    const char* name;
    std::vector<WindowSpec> windows;
    // The stored current group of the mode.
    int32_t storedGroup;
};

// The sonar mode of the default layout, a second one of two windows, and an empty third one in
// some tests.
const ModeSpec Sonar{1, "Sonar", {{0, "Full Sonar Chart"}, {1, "Split Zoom Sonar Chart"}, {2, "Digital Data"}}, 1};
// Depth's stored group 5 is its second window, so UP from it reaches 3 and a second UP wraps back
// to 5. Single has one window, so it shows no list and UP or DOWN sound the tone. Empty has no
// windows, so the mode walks pass over it.
const ModeSpec Depth{4, "Depth", {{3, "Depth Gauge"}, {5, "Flasher"}}, 5};
const ModeSpec Single{7, "Single", {{0, "Only Window"}}, 0};
const ModeSpec Empty{9, "Empty", {}, 0};

// The list and the stored layout: the modes in the order given (order keys 10, 20, ...; windows
// likewise), the current mode and each mode's current group.
void Install(const std::vector<ModeSpec>& modes, int32_t currentMode)
{
    // Clears the stored layout so each case holds only the current mode, names and groups stored
    // below.
    DataStorageReset();
    ModeServerClient client;
    // Empties the list first, so modes of an earlier case cannot stay in the order.
    client.ClearModes();
    // One counter serves both modes and windows. With {Sonar, Depth}, Sonar gets 10, its windows
    // 20, 30 and 40, Depth 50, and its windows 60 and 70, so both lists keep the order given.
    int16_t key = 10;
    for (const ModeSpec& mode : modes) {
        client.AddMode(mode.id, Text(mode.name), key);
        // The stored mode name takes the same order key as the list entry.
        DataStorageSetModeName(mode.id, Text(mode.name), key);
        DataStorageSetCurrentGroup(mode.id, mode.storedGroup);
        // The cast is needed because key + 10 is computed as int.
        key = static_cast<int16_t>(key + 10);
        for (const WindowSpec& window : mode.windows) {
            client.AddWindow(mode.id, window.id, Text(window.name), key);
            key = static_cast<int16_t>(key + 10);
        }
    }
    // The stored current mode need not be in the list. One case stores 12 to reach the fallback to
    // the first mode.
    DataStorageSetCurrentMode(currentMode);
}

// The GroupManager's current group gets count panes, choosable ones first.
void SetChoosablePanes(int choosable, int count = 3)
{
    // The test writes the singleton's panes directly, with no messages, so the window sees them
    // when it is built and opened afterwards.
    GroupManager& manager = GroupManager::Instance();
    manager.paneCount = static_cast<int16_t>(count);
    // For example, SetChoosablePanes(2) gives panes 1, 1, 0 for the default count of three.
    for (int i = 0; i < count; ++i) manager.panes[i].choosable = i < choosable ? 1 : 0;
}

// An open mode window; the commands of the opening are taken.
ModeWindowRef OpenWindow(ScreenHarness& harness)
{
    // The counted ref takes DestroyScreen as its second parameter and holds the window for the
    // caller's scope, so a case loop starts each case with a fresh window.
    ModeWindowRef window = new ModeWindow(harness.Params(ModeWindowViewKey));
    // Opening registers the four arrow repeats, as the geometry test records. Taking them here
    // leaves the mailbox empty, so tests see only what their keys send.
    window->HandleEvent(ScreenEventOpen);
    TakeCommands(harness);
    return window;
}

std::vector<std::string> ModeNames()
{
    std::vector<std::string> names;
    const ModeList& list = ModeList::Instance();
    // Next(nullptr) starts the walk at the first mode, and nullptr after the last ends it.
    for (Mode* mode = list.Next(nullptr); mode != nullptr; mode = list.Next(mode)) {
        std::string name;
        // Rebuilds the name cell by cell through CellCharacter, narrowed to char. This is enough
        // for the plain names the tests use.
        for (int i = 0; i < mode->name.Length(); ++i) name += static_cast<char>(CellCharacter(*mode->name.CellAt(i)));
        // The "name:id" form checks order, name and identity at once, for example "A:2".
        names.push_back(name + ":" + std::to_string(mode->modeId));
    }
    return names;
}

std::vector<int32_t> WindowIds(const Mode& mode)
{
    std::vector<int32_t> ids;
    // The window walk works like the mode walk: NextWindow(nullptr) gives the first window and
    // nullptr ends it.
    for (ModeWindowItem* item = mode.NextWindow(nullptr); item != nullptr; item = mode.NextWindow(item))
        ids.push_back(item->windowId);
    return ids;
}

// Whether any pixel of the rectangle differs from level.
bool Painted(const GreyImage& image, int left, int top, int right, int bottom, uint8_t level)
{
    // Both bounds are inclusive and pixels are read row-major. Callers keep the rectangle inside
    // the image, since no bounds are checked here.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (image.levels[static_cast<size_t>(y * image.width + x)] != level) return true;
    return false;
}

// The canvas is cleared to this level before a paint, so any other level counts as painted.
constexpr uint8_t Backdrop = 8;

}  // namespace

TEST(ModeList, ModesAndWindowsKeepTheirOrderKeysAndNamingAgainMovesThem)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        ModeServerClient client;
        ModeList& list = ModeList::Instance();
        // Starts from an empty list; the script's kernel may already hold modes.
        client.ClearModes();
        // The keys are 20, 10, 20, so A sorts first. C, added after B with the same key, lands
        // after it.
        client.AddMode(1, Text("B"), 20);
        client.AddMode(2, Text("A"), 10);
        client.AddMode(3, Text("C"), 20);
        EXPECT_EQ(ModeNames(), (std::vector<std::string>{"A:2", "B:1", "C:3"})) << "equal keys keep their order";
        // Each tab adds its name's width plus ModeTabPadding: three tabs give three paddings.
        EXPECT_EQ(list.TabWidthSum(), Width("A") + Width("B") + Width("C") + 3 * ModeTabPadding);

        // Naming id 2 again renames it and moves it to key 30 instead of adding a fourth mode.
        client.AddMode(2, Text("Longer name"), 30);
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(ModeNames(), (std::vector<std::string>{"B:1", "C:3", "Longer name:2"}));
        EXPECT_EQ(list.TabWidthSum(), Width("Longer name") + Width("B") + Width("C") + 3 * ModeTabPadding)
            << "the sum is corrected by the renamed tab";
        // Next of the last mode and Previous of the first both end the walk. Previous(nullptr)
        // starts a backward walk at the last mode.
        EXPECT_EQ(list.Next(list.Find(2)), nullptr);
        EXPECT_EQ(list.Previous(list.Find(1)), nullptr);
        EXPECT_EQ(list.Previous(nullptr), list.Find(2));
        EXPECT_EQ(list.Previous(list.Find(2)), list.Find(3)) << "the previous links follow the move";

        // The keys 50, 40, 60 order the windows 6, 5, 7, whatever the order they are added in.
        client.AddWindow(1, 5, Text("five"), 50);
        client.AddWindow(1, 6, Text("six"), 40);
        client.AddWindow(1, 7, Text("seven"), 60);
        // A window for a mode id not in the list changes nothing: Find(8) below still gives
        // nullptr.
        client.AddWindow(8, 1, Text("no such mode"), 10);
        Mode& mode = *list.Find(1);
        EXPECT_EQ(WindowIds(mode), (std::vector<int32_t>{6, 5, 7}));
        // Naming window 6 again with key 70 moves it to the end and renames it.
        client.AddWindow(1, 6, Text("six again"), 70);
        EXPECT_EQ(WindowIds(mode), (std::vector<int32_t>{5, 7, 6}));
        EXPECT_EQ(mode.windowCount, 3);
        // The list height is one ModeRowHeight per window, and stays so through the rename.
        EXPECT_EQ(mode.listHeight, 3 * ModeRowHeight) << "naming a window again does not lengthen the list";
        // PreviousWindow(nullptr) gives the last window, and the last window's NextWindow gives
        // nullptr.
        EXPECT_EQ(mode.PreviousWindow(nullptr)->windowId, 6);
        EXPECT_EQ(mode.PreviousWindow(mode.FindWindow(7))->windowId, 5);
        EXPECT_EQ(mode.NextWindow(mode.FindWindow(6)), nullptr);
        EXPECT_EQ(list.Find(8), nullptr);
    }));
}

TEST(ModeList, TheWindowWidthIsTheWidestListedRowOrTheTabSum)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        ModeServerClient client;
        ModeList& list = ModeList::Instance();
        client.ClearModes();
        client.AddMode(1, Text("M"), 10);
        client.AddMode(2, Text("N"), 20);
        // Two tabs: both names' widths plus two paddings.
        const int16_t tabs = static_cast<int16_t>(Width("M") + Width("N") + 2 * ModeTabPadding);
        const char* wide = "A very long window name indeed";
        client.AddWindow(2, 0, Text(wide), 10);
        // A mode's widest row is kept even while it has one window: the name's width plus
        // ModeRowPadding.
        EXPECT_EQ(list.Find(2)->widestRow, Width(wide) + ModeRowPadding);
        EXPECT_EQ(list.WidestRow(), 0) << "a mode with one window shows no list";
        // With no list shown, the window width falls back to the tab sum.
        EXPECT_EQ(list.WindowWidth(), tabs);

        // A second window makes mode 2 show its list, and its wide row now exceeds the tabs.
        client.AddWindow(2, 1, Text("x"), 20);
        EXPECT_EQ(list.WidestRow(), Width(wide) + ModeRowPadding);
        EXPECT_EQ(list.WindowWidth(), Width(wide) + ModeRowPadding);

        // Naming window 0 again replaces the widest row. The width is recomputed from the rows
        // left, "x" and "y", not kept as a running maximum.
        client.AddWindow(2, 0, Text("y"), 10);
        EXPECT_EQ(list.Find(2)->widestRow, std::max(Width("x"), Width("y")) + ModeRowPadding)
            << "renaming the widest row narrows the mode";
        // Rows of "x" and "y" are narrower than the tabs here, so the tab sum wins again.
        EXPECT_EQ(list.WindowWidth(), tabs);

        // Renaming mode 1 changes only its tab's width. The tab sum now exceeds every row, so it
        // sets the width.
        client.AddMode(1, Text("A much longer mode name"), 10);
        EXPECT_EQ(list.WindowWidth(), Width("A much longer mode name") + Width("N") + 2 * ModeTabPadding);
    }));
}

TEST(ModeList, ClearingGivesTheArenaBackAndUnlinksWhatIsStillHeld)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        ModeServerClient client;
        ModeList& list = ModeList::Instance();
        client.ClearModes();
        // The baseline is taken after the clear, so only what Install adds is counted.
        const int start = HeapBytesInUse();
        Install({Sonar, Depth}, Sonar.id);
        // The ModeRef holds a count on Sonar, so the mode outlives ClearModes below.
        ModeRef held = list.Find(Sonar.id);
        EXPECT_GT(HeapBytesInUse(), start);
        client.ClearModes();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.WindowWidth(), 0);
        EXPECT_EQ(list.Next(held.Get()), nullptr) << "a held mode no longer walks to its old neighbour";
        // The held mode is unlinked from the list but keeps its own window chain.
        EXPECT_EQ(WindowIds(*held), (std::vector<int32_t>{0, 1, 2})) << "but keeps its windows";
        // The arena comes back to the baseline only once both the held mode and the stored layout
        // are let go.
        held.Release();
        DataStorageReset();
        EXPECT_EQ(HeapBytesInUse(), start);
    }));
}

TEST(ModeServer, TheRowRegistersId13WithNoAddressAndLeavesNoHandler)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        // ModeServer runs directly with a start record that offers a mailbox but no index or
        // handler.
        Mailbox shared;
        StacklessServerStart start{&shared, -1, nullptr};
        ModeServer(start);
        MailboxAddress address(5, 5);
        RegistrationInfo info;
        // Lookup returns 0 and writes the address given as (5, 5). An index of -1 shows the
        // registration carries no mailbox.
        EXPECT_EQ(ComponentRegistry::Lookup(ServerModeServer, address, info), 0);
        EXPECT_EQ(address.index, -1);
        // The start record keeps -1 and nullptr, so ModeServer took no mailbox index and installed
        // no handler.
        EXPECT_EQ(start.mailboxIndex, -1);
        EXPECT_EQ(start.handler, nullptr);
    }));
}

TEST(ModeWindow, OpensOnTheStoredModeAndGroupWithItsGeometry)
{
    struct Case {
        const char* what;
        std::vector<ModeSpec> modes;
        int32_t storedMode;
        int32_t mode;
        int32_t window;
    };
    // A Depth whose stored group, 17, names none of its windows.
    ModeSpec unknownGroup = Depth;
    unknownGroup.storedGroup = 17;
    // The expected window 1 in the second case is Sonar's stored group. A stored mode missing from
    // the list still takes the first mode's stored group.
    const std::vector<Case> cases = {
        {"the stored mode and group", {Sonar, Depth}, Depth.id, Depth.id, 5},
        {"a stored mode not in the list gives the first", {Sonar, Depth}, 12, Sonar.id, 1},
        {"a stored group not in the mode gives its first window", {Sonar, unknownGroup}, Depth.id, Depth.id, 3},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            // Each case reinstalls the list and the stored layout, so the cases do not carry over
            // into each other.
            Install(c.modes, c.storedMode);
            // Set to 1 beforehand so that the constructor resetting it to 0 can be seen.
            ResizeWindowMode = 1;
            ModeWindowRef window = new ModeWindow(harness.Params(ModeWindowViewKey));
            EXPECT_EQ(ResizeWindowMode, 0) << "building the mode window ends Resize Window mode";
            EXPECT_EQ(window->fullScreen, 0) << "the groups it loads stay visible";
            window->HandleEvent(ScreenEventOpen);
            // Read through TakeCommands' layout, each repeat is view id 1, key code 0 to 3, on 1
            // and period 200: one for each arrow key.
            EXPECT_EQ(TakeCommands(harness), (Commands{{14, {1, 0, 1, 200}},
                                                      {14, {1, 1, 1, 200}},
                                                      {14, {1, 2, 1, 200}},
                                                      {14, {1, 3, 1, 200}}}))
                << "the arrows repeat; opening loads nothing";
            // An ASSERT failure returns from the script and skips the remaining cases, since both
            // pointers are dereferenced just below.
            ASSERT_TRUE(window->currentMode && window->currentWindow) << c.what;
            EXPECT_EQ(window->currentMode->modeId, c.mode) << c.what;
            EXPECT_EQ(window->currentWindow->windowId, c.window) << c.what;
            // Every case has Sonar's rows, wider than the two tabs.
            const int16_t width = static_cast<int16_t>(Width("Split Zoom Sonar Chart") + ModeRowPadding);
            ASSERT_GT(width, Width("Sonar") + Width("Depth") + 2 * ModeTabPadding);
            // The height follows the current mode: 19 a window plus 38. That gives 76 for Depth's
            // two windows and 95 for Sonar's three.
            EXPECT_EQ(window->size, Point(width, 19 * window->currentMode->windowCount + 38)) << c.what;
            // Centred on a 320-pixel width by integer division, with the top fixed at 68.
            EXPECT_EQ(window->position, Point((320 - width) / 2, 68)) << c.what;
            // bottomRight is inclusive: position plus size, less one on each axis.
            EXPECT_EQ(window->bottomRight, window->position.Add(window->size).Add(Point(-1, -1))) << c.what;
        }
    }));
}

TEST(ModeWindow, ArrowsChangeTheWindowAndTheModeAndLoadTheirGroups)
{
    struct Case {
        const char* what;
        std::vector<ModeSpec> modes;
        int32_t storedMode;
        // Events pressed (and released) in turn.
        std::vector<int> keys;
        Commands sent;
        int32_t mode;
        int32_t window;
    };
    // Traces from the stored groups: Sonar starts on 1, so DOWN gives 2, and from 2 DOWN wraps to
    // 0. Depth starts on 5, so UP gives 3, then wraps to 5. A mode change loads the new mode's
    // stored group, not its first window. With one mode, LEFT and RIGHT reload its stored group
    // each time. Single's one window sends only tones.
    const std::vector<Case> cases = {
        {"DOWN and UP step through the windows", {Sonar}, Sonar.id,
         {ScreenEventDownPress, ScreenEventUpPress, ScreenEventUpPress}, {Load(1, 2), Load(1, 1), Load(1, 0)}, 1, 0},
        {"DOWN on the last window wraps", {Sonar}, Sonar.id, {ScreenEventDownPress, ScreenEventDownPress},
         {Load(1, 2), Load(1, 0)}, 1, 0},
        {"UP on the first window wraps", {Depth}, Depth.id, {ScreenEventUpPress, ScreenEventUpPress},
         {Load(4, 3), Load(4, 5)}, 4, 5},
        {"one window: UP and DOWN a tone each", {Single, Sonar}, Single.id,
         {ScreenEventUpPress, ScreenEventDownPress}, {Tone, Tone}, 7, 0},
        {"RIGHT on the last mode wraps and loads its stored group", {Sonar, Depth}, Depth.id,
         {ScreenEventRightPress}, {Load(1, 1)}, 1, 1},
        {"LEFT on the first mode wraps", {Sonar, Depth, Single}, Sonar.id, {ScreenEventLeftPress},
         {Load(7, 0)}, 7, 0},
        {"RIGHT then LEFT come back", {Sonar, Depth}, Sonar.id, {ScreenEventRightPress, ScreenEventLeftPress},
         {Load(4, 5), Load(1, 1)}, 1, 1},
        {"one mode: LEFT and RIGHT keep it", {Sonar}, Sonar.id, {ScreenEventLeftPress, ScreenEventRightPress},
         {Load(1, 1), Load(1, 1)}, 1, 1},
        {"a mode without windows is passed over", {Sonar, Empty, Depth}, Sonar.id, {ScreenEventRightPress},
         {Load(4, 5)}, 4, 5},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            Install(c.modes, c.storedMode);
            ModeWindowRef window = OpenWindow(harness);
            // Keys go in order and the commands are taken after all of them, so c.sent lists every
            // key's command in sequence.
            for (int key : c.keys) Press(*window, key);
            EXPECT_EQ(TakeCommands(harness), c.sent) << c.what;
            EXPECT_EQ(window->currentMode->modeId, c.mode) << c.what;
            EXPECT_EQ(window->currentWindow->windowId, c.window) << c.what;
            // The height follows the mode reached, so a mode change also resizes the window.
            EXPECT_EQ(window->size.y, 19 * window->currentMode->windowCount + 38) << c.what;
        }
    }));
}

TEST(ModeWindow, KeysThatCloseOrAreRefused)
{
    struct Case {
        const char* what;
        int choosablePanes;
        // Events delivered in turn (presses and releases).
        std::vector<int> events;
        Commands sent;
    };
    // PAGES needs at least two choosable panes: otherwise it sounds the tone, else it pops the
    // window and focuses the next pane. ENTER and EXIT send nothing on the press. In the last case
    // a press repeated before its release gives no second tone: ZIN gives two, ZOUT one and the
    // spare key one, four in all.
    const std::vector<Case> cases = {
        {"PAGES with one choosable pane", 1, {ScreenEventPagesPress, ScreenEventPagesRelease}, {Tone}},
        {"PAGES with two", 2, {ScreenEventPagesPress, ScreenEventPagesRelease}, {PopWindow, FocusNext}},
        {"ENTER closes on the release", 1, {ScreenEventEnterPress, ScreenEventEnterRelease}, {PopWindow}},
        {"EXIT closes on the release", 1, {ScreenEventExitPress, ScreenEventExitRelease}, {PopWindow}},
        {"ZIN, ZOUT and the spare key: one tone a press",
         1,
         {ScreenEventZoomInPress, ScreenEventZoomInPress, ScreenEventZoomInRelease, ScreenEventZoomInPress,
          ScreenEventZoomInRelease, ScreenEventZoomOutPress, ScreenEventZoomOutRelease, ScreenEventSparePress,
          ScreenEventSparePress, ScreenEventSpareRelease},
         {Tone, Tone, Tone, Tone}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            Install({Sonar, Depth}, Sonar.id);
            // The panes are set before the window is built, so the opening sees this case's count.
            SetChoosablePanes(c.choosablePanes);
            ModeWindowRef window = OpenWindow(harness);
            window->HandleEvent(ScreenEventPaintActive);
            // Each event goes straight to HandleEvent, so a press and its release arrive as
            // separate events.
            for (int event : c.events) window->HandleEvent(event);
            EXPECT_EQ(TakeCommands(harness), c.sent) << c.what;
        }
    }));
}

TEST(ModeWindow, WithoutAWindowTheArrowsRefuseAndOnlyTheFramePaints)
{
    struct Case {
        const char* what;
        std::vector<ModeSpec> modes;
        int32_t storedMode;
    };
    const std::vector<Case> cases = {
        {"an empty mode list", {}, 0},
        {"the only mode has no windows", {Empty}, Empty.id},
        {"no mode has windows", {Empty, ModeSpec{3, "Also empty", {}, 0}}, Empty.id},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            Install(c.modes, c.storedMode);
            // Two choosable panes would elsewhere bring the call-out and PAGES. Here the expected
            // tone shows that, without a window, neither is given.
            SetChoosablePanes(2);
            ModeWindowRef window = OpenWindow(harness);
            EXPECT_FALSE(window->currentWindow) << c.what;
            for (int key : {ScreenEventUpPress, ScreenEventDownPress, ScreenEventLeftPress, ScreenEventRightPress})
                Press(*window, key);
            // Each of the four arrows sounds a tone and loads nothing.
            EXPECT_EQ(TakeCommands(harness), (Commands{Tone, Tone, Tone, Tone})) << c.what;

            // Cleared just before the paint, so Painted sees only what this paint draws.
            harness.ClearCanvas(Backdrop);
            window->HandleEvent(ScreenEventPaintActive);
            const GreyImage image = harness.Capture();
            const int x = window->position.x;
            const int y = window->position.y;
            const int right = window->bottomRight.x;
            const int bottom = window->bottomRight.y;
            // With no windows the height is 19 × 0 + 38 = 38.
            EXPECT_EQ(bottom - y + 1, 38) << c.what;
            EXPECT_GT(right - x + 1, 0) << c.what;
            // The frame band from y + 28 down to the bottom is painted even with nothing listed.
            EXPECT_TRUE(Painted(image, x, y + 28, right, bottom, Backdrop)) << c.what << ": the frame";
            // Everything below the window down to row 319 stays backdrop.
            EXPECT_FALSE(Painted(image, 0, bottom + 1, 319, 319, Backdrop)) << c.what << ": no call-out";
            // Checked only with fewer than two modes. The last case has two empty modes and may
            // draw tabs.
            if (c.modes.size() < 2) {
                EXPECT_FALSE(Painted(image, 0, 0, 319, y + 27, Backdrop)) << c.what << ": no tabs";
            }
            Press(*window, ScreenEventPagesPress);
            EXPECT_EQ(TakeCommands(harness), (Commands{Tone})) << c.what << ": no call-out, no PAGES";
        }
    }));
}

TEST(ModeWindow, TabsListAndCallOutPaintOnlyWhenTheyHaveSomethingToShow)
{
    struct Case {
        const char* what;
        std::vector<ModeSpec> modes;
        int32_t storedMode;
        int choosablePanes;
        bool tabs;
        bool list;
        bool callout;
    };
    // The tabs need two modes and the list needs a current mode with more than one window. The
    // call-out needs two choosable panes. Each part is judged on its own, as the last case shows
    // with the call-out alone.
    const std::vector<Case> cases = {
        {"one mode: no tabs", {Sonar}, Sonar.id, 1, false, true, false},
        {"two modes, one window", {Single, Sonar}, Single.id, 1, true, false, false},
        {"two modes, three windows, two panes", {Sonar, Depth}, Sonar.id, 2, true, true, true},
        {"one mode, one window, two panes: only the call-out", {Single}, Single.id, 2, false, false, true},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            Install(c.modes, c.storedMode);
            SetChoosablePanes(c.choosablePanes);
            ModeWindowRef window = OpenWindow(harness);
            harness.ClearCanvas(Backdrop);
            window->HandleEvent(ScreenEventPaintActive);
            const GreyImage image = harness.Capture();
            const int x = window->position.x;
            const int y = window->position.y;
            const int right = window->bottomRight.x;
            const int bottom = window->bottomRight.y;
            // The tab strip is rows y to y + 27.
            EXPECT_EQ(Painted(image, x, y, right, y + 27, Backdrop), c.tabs) << c.what;
            // The list is checked from y + 33, so the band y + 28 to y + 32, which an empty window
            // also paints, is outside both checks.
            EXPECT_EQ(Painted(image, x, y + 33, right, bottom, Backdrop), c.list) << c.what;
            // The call-out is looked for anywhere below the window.
            EXPECT_EQ(Painted(image, 0, bottom + 1, 319, 319, Backdrop), c.callout) << c.what;
            // severalPanes is 1 exactly when the call-out is drawn.
            EXPECT_EQ(window->severalPanes, c.callout ? 1 : 0) << c.what;
            // Apart from the call-out below, the paint stays inside the window's rectangle.
            EXPECT_FALSE(Painted(image, 0, 0, 319, y - 1, Backdrop)) << c.what << ": nothing above";
            EXPECT_FALSE(Painted(image, 0, y, x - 1, bottom, Backdrop)) << c.what << ": nothing on the left";
            EXPECT_FALSE(Painted(image, right + 1, y, 319, bottom, Backdrop)) << c.what << ": nothing on the right";
        }
    }));
}
