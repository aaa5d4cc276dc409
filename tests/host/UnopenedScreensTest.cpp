// The screens nothing in the firmware opens, in the headless virtual-time run of the whole
// firmware: the test adds a factory row of its own for each to the setup screens' rows, pushes
// its ViewKey from a task of the run as a screen asking for an overlay would (GroupManager command
// 2), and expects the screen on top of the overlay stack. The copying box is built over the view
// that has the focus, with a progress function of the test; EXIT on it leaves it open and gives
// one error tone, which the run's WAV file holds. Each case boots the kernel once, so runs in its
// own process.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/MailboxAddress.h"
#include "screens/ScreenFactoryRows.h"
#include "screens/frmCardFormatError.h"
#include "screens/frmCopying.h"
#include "screens/frmStorageUsed.h"
#include "services/SharedHandle.h"
#include "sonar/SonarApplication.h"
#include "tests/host/HeadlessRun.h"
#include "tests/services/AudioRender.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

void PrintTo(const ViewKey& key, std::ostream* out)
{
    *out << "{" << key.type << ", " << key.middle << ", " << key.id << "}";
}

namespace {

// Ids that no row of the firmware's factory holds.
constexpr ViewKey StorageUsedKey{ViewTypeSetting, ViewKeyMiddle, 1901};
constexpr ViewKey CardFormatErrorKey{ViewTypeSetting, ViewKeyMiddle, 1902};

int32_t HalfCopied(Screen&) { return 50; }

// The copying box over the focused pane's view. Runs in the pane factory on the GroupManager's
// task, so the GroupManager's panes hold still while it reads them.
Screen* BuildCopyingOverFocusedView(const ScreenCreateParams&)
{
    const GroupManager& manager = GroupManager::Instance();
    const int16_t focused = manager.GetFocusedPane();
    if (focused < 0 || !manager.panes[focused].holder) return nullptr;
    SharedObjectRef object;
    HandleServerGetObject(object, manager.panes[focused].holder->view);
    Screen* view = dynamic_cast<Screen*>(object.Get());
    if (view == nullptr) return nullptr;
    return new frmCopying(*view, TextString::FromCString("TRACK01.DAT"), 100, HalfCopied);
}

// The setup screens' rows and the test's three; kept for the whole run.
std::vector<FactoryRow> rows;

void InstallTestRows()
{
    const std::span<const FactoryRow> library = ScreenFactoryRows();
    rows.assign(library.begin(), library.end());
    rows.push_back({ViewTypeSetting, CopyingScreenId, CopyingScreenId, BuildCopyingOverFocusedView});
    rows.push_back({ViewTypeSetting, StorageUsedKey.id, StorageUsedKey.id, BuildScreen<frmStorageUsed>});
    rows.push_back({ViewTypeSetting, CardFormatErrorKey.id, CardFormatErrorKey.id, BuildScreen<frmCardFormatError>});
    SonarApplicationInstallFactoryRows(rows);
}

// The run started, the test's rows in the factory and key pushed from the run's task; false when
// the run stopped on the way.
bool PushOnStartedRun(const ViewKey& key)
{
    if (!StartHeadlessRun("") || !RunHeadlessUntilStarted()) return false;
    if (!RunOnHeadlessTask(InstallTestRows)) return false;
    return RunOnHeadlessTask([key] { GroupManagerClient(MailboxAddress(0, 0)).PushOverlay(key); });
}

struct UnopenedScreen {
    const char* name;
    ViewKey key;
};

void PrintTo(const UnopenedScreen& screen, std::ostream* out) { *out << screen.name; }

const UnopenedScreen Screens[] = {
    {"Copying", CopyingScreenKey},
    {"StorageUsed", StorageUsedKey},
    {"CardFormatError", CardFormatErrorKey},
};

class UnopenedScreenPush : public testing::TestWithParam<UnopenedScreen> {};

TEST_P(UnopenedScreenPush, PutsItsScreenOnTop)
{
    const UnopenedScreen& screen = GetParam();
    ASSERT_TRUE(PushOnStartedRun(screen.key)) << "the run stopped by " << HeadlessTime() << " ms of virtual time";
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    RemoveHeadlessFiles();
    EXPECT_EQ(overlays, std::vector<ViewKey>{screen.key});
}

INSTANTIATE_TEST_SUITE_P(Screens, UnopenedScreenPush, testing::ValuesIn(Screens),
                         [](const testing::TestParamInfo<UnopenedScreen>& info) { return info.param.name; });

// The sound in 20 ms windows of 8000 Hz samples: each window's pitch (half the crossings of the
// middle level a second) and its swing from the lowest sample to the highest.
struct Window {
    int hz;
    int swing;
};

std::vector<Window> Windows(const Samples& samples, std::size_t from)
{
    constexpr std::size_t Length = 160;
    constexpr int PerSecond = 50;
    constexpr int Middle = 128;
    std::vector<Window> windows;
    for (std::size_t start = from; start + Length <= samples.size(); start += Length) {
        int crossings = 0;
        int low = 255;
        int high = 0;
        for (std::size_t i = start; i < start + Length; ++i) {
            low = std::min<int>(low, samples[i]);
            high = std::max<int>(high, samples[i]);
            if (i > start && (samples[i] >= Middle) != (samples[i - 1] >= Middle)) ++crossings;
        }
        windows.push_back({crossings * PerSecond / 2, high - low});
    }
    return windows;
}

// A tone's envelope rises to its peak (nearly the whole 8-bit swing) and falls back to half of
// it; a tone started again rises again, even when no silence came between.
constexpr int PeakSwing = 192;
constexpr int AudibleSwing = 16;
constexpr int WindowMs = 20;

struct Pitched {
    int ms = 0;
    int starts = 0;
};

// The sound whose pitch lies between lowHz and highHz: how long it lasts, and how often it rises
// to the peak.
Pitched PitchedSound(const std::vector<Window>& windows, int lowHz, int highHz)
{
    Pitched pitched;
    bool peakBefore = false;
    for (const Window& w : windows) {
        const bool inBand = w.swing > AudibleSwing && w.hz >= lowHz && w.hz <= highHz;
        const bool peak = inBand && w.swing >= PeakSwing;
        if (inBand) pitched.ms += WindowMs;
        if (peak && !peakBefore) ++pitched.starts;
        peakBefore = peak;
    }
    return pitched;
}

// The error tone is 200 ms at 384 Hz and its release; the key click is higher, near 2 kHz.
constexpr int ErrorToneLowHz = 300;
constexpr int ErrorToneHighHz = 470;
constexpr int ErrorToneMs = 200;

TEST(UnopenedScreens, ExitOnTheCopyingBoxKeepsItOpenWithOneErrorTone)
{
    ASSERT_TRUE(PushOnStartedRun(CopyingScreenKey));
    ASSERT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{CopyingScreenKey});
    Samples before;
    ReadWav(HeadlessSoundPath(), before);
    // Held and followed by time enough for the tone to end and the file to be closed.
    const HeadlessKeyStep exit[] = {{KeyExit, 60, 1000}};
    ASSERT_TRUE(RunHeadlessKeys(exit));
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    Samples after;
    const bool read = ReadWav(HeadlessSoundPath(), after);
    RemoveHeadlessFiles();

    EXPECT_EQ(overlays, std::vector<ViewKey>{CopyingScreenKey});
    ASSERT_TRUE(read) << "no sound in " << HeadlessSoundPath();
    ASSERT_GE(after.size(), before.size());
    const Pitched tone = PitchedSound(Windows(after, before.size()), ErrorToneLowHz, ErrorToneHighHz);
    EXPECT_EQ(tone.starts, 1) << "error tones";
    EXPECT_GE(tone.ms, ErrorToneMs) << "the tone was cut short";
}

}  // namespace
