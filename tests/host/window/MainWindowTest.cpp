// The emulator window under a real X server (the tests' Xvfb): what keys, buttons, menu
// commands and the clipboard copy tell the firmware, the shape, the saved position, and that the
// idle window thread sleeps. Each test starts the probe program, which records every message that
// reaches the GroupManager's place. A sentinel key after each sequence proves that nothing more
// arrived.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/host/window/WindowDriver.h"

namespace {

constexpr int Sentinel = 8;  // PAGES, from F1
const std::string SentinelKey = "F1";

// Where a window without a saved position on the work area starts: the faceplate (671 x 504)
// centred on the screen the test runs on.
bool CentredPosition(int& x, int& y)
{
    int width = 0;
    int height = 0;
    if (!ScreenSize(width, height)) return false;
    x = (width - 671) / 2;
    y = (height - 504) / 2;
    return true;
}

class MainWindow : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
        stem_ = folder_.Path() + "/t7probe";
        ASSERT_TRUE(probe_.Start(stem_));
    }

    // The events so far must be expected, followed by the sentinel's press and release.
    void ExpectEventsThenSentinel(std::vector<std::string> expected)
    {
        probe_.Focus();
        probe_.Keys(SentinelKey);
        std::vector<std::string> sentinel = PressesAndReleases({Sentinel});
        expected.insert(expected.end(), sentinel.begin(), sentinel.end());
        EXPECT_TRUE(probe_.WaitForEvents(expected.size()));
        EXPECT_EQ(probe_.Events(), expected);
    }

    std::string IniPath() const { return stem_ + ".ini"; }

    TemporaryFolder folder_;
    std::string stem_;
    WindowProbe probe_;
};

struct Shortcut {
    const char* keys;
    int keyCode;
};

TEST_F(MainWindow, EachShortcutPressesAndReleasesItsKeyOnce)
{
    const Shortcut shortcuts[] = {
        {"KP_Subtract", 9}, {"a", 9}, {"A", 9},      {"KP_Add", 10},  {"z", 10},     {"Z", 10},
        {"F2", 4},          {"F3", 12}, {"Escape", 5}, {"Return", 6},   {"KP_Enter", 6}, {"End", 11},
        {"KP_End", 11},     {"Up", 0},  {"KP_Up", 0},  {"Down", 1},     {"KP_Down", 1}, {"Left", 2},
        {"KP_Left", 2},     {"Right", 3}, {"KP_Right", 3},
    };
    std::string keys;
    std::vector<int> codes;
    for (const Shortcut& shortcut : shortcuts) {
        keys += std::string(shortcut.keys) + " ";
        codes.push_back(shortcut.keyCode);
    }
    probe_.Focus();
    probe_.Keys(keys);
    ExpectEventsThenSentinel(PressesAndReleases(codes));
}

TEST_F(MainWindow, DeleteAndF5DoNothing)
{
    probe_.Focus();
    probe_.Keys("Delete F5 space b");
    ExpectEventsThenSentinel({});
    EXPECT_TRUE(probe_.Running());
}

TEST_F(MainWindow, AHeldKeyPressesOnceThoughTheKeyRepeats)
{
    KeyRepeatWatch watch(probe_.Window());
    ASSERT_TRUE(watch.Ready());
    probe_.Focus();
    probe_.Xdotool("keydown End");
    // Held until the X server has repeated it to the window three times.
    EXPECT_TRUE(watch.WaitForRepeats(3));
    probe_.Xdotool("keyup End");
    ExpectEventsThenSentinel(PressesAndReleases({11}));
}

TEST_F(MainWindow, EachClickedButtonPressesAndReleasesItsKeyOnceAndTheLogoNothing)
{
    struct Button {
        int x, y, keyCode;
    };
    // The centre of every button of the faceplate, the logo (no key code) in the middle.
    const Button buttons[] = {
        {520, 206, 9}, {591, 206, 10}, {520, 264, 8},  {591, 264, 12}, {520, 322, 4},  {591, 322, 5},
        {557, 157, -1}, {520, 381, 6}, {591, 381, 11}, {557, 52, 0},   {557, 117, 1},  {511, 84, 2},
        {601, 84, 3},
    };
    std::vector<int> codes;
    for (const Button& button : buttons) {
        probe_.Click(button.x, button.y);
        if (button.keyCode >= 0) codes.push_back(button.keyCode);
    }
    ExpectEventsThenSentinel(PressesAndReleases(codes));
}

TEST_F(MainWindow, DraggingOffAButtonReleasesItsKeyOnce)
{
    std::string window = std::to_string(probe_.Window());
    probe_.Xdotool("mousemove --sync --window " + window + " 520 206 mousedown 1");
    ASSERT_TRUE(probe_.WaitForEvents(1));
    // Leaving the button releases the key while the mouse button is still down.
    probe_.Xdotool("mousemove --sync --window " + window + " 520 240");
    ASSERT_TRUE(probe_.WaitForEvents(2));
    EXPECT_EQ(probe_.Events(), PressesAndReleases({9}));
    // Along the body, back onto the button and up there: nothing more.
    probe_.Xdotool("mousemove --sync --window " + window + " 300 460");
    probe_.Xdotool("mousemove --sync --window " + window + " 520 206 mouseup 1");
    ExpectEventsThenSentinel(PressesAndReleases({9}));
}

TEST_F(MainWindow, ARightClickWhileAButtonIsHeldReleasesItOnceAndTheNextClickCounts)
{
    // ZOUT, as drawn up: a face of many colours, not the blank of a window not yet painted.
    const int x = 490, y = 184, width = 60, height = 45;
    std::vector<unsigned long> up;
    std::vector<unsigned long> seen;
    ASSERT_TRUE(PollUntil([&] {
        return WindowPixels(probe_.Window(), x, y, width, height, up) &&
               std::count(up.begin(), up.end(), up.front()) != static_cast<long>(up.size());
    }));
    std::string window = std::to_string(probe_.Window());
    probe_.Xdotool("mousemove --sync --window " + window + " 520 206 mousedown 1");
    ASSERT_TRUE(probe_.WaitForEvents(1));
    EXPECT_TRUE(PollUntil([&] { return WindowPixels(probe_.Window(), x, y, width, height, seen) && seen != up; }))
        << "drawn down";

    // The pop-up menu's grab takes the pointer, and with it the left button's release.
    probe_.Xdotool("click 3");
    EXPECT_TRUE(probe_.WaitForEvents(2));
    EXPECT_EQ(probe_.Events(), PressesAndReleases({9}));
    ASSERT_TRUE(PollUntil([&] { return probe_.VisibleWindowCount() > 1; })) << "the menu opens";
    probe_.Keys("Escape");
    ASSERT_TRUE(PollUntil([&] { return probe_.VisibleWindowCount() == 1; })) << "the menu closes";
    EXPECT_TRUE(PollUntil([&] { return WindowPixels(probe_.Window(), x, y, width, height, seen) && seen == up; }))
        << "drawn up";
    probe_.Xdotool("mouseup 1");
    probe_.Click(591, 206);
    ExpectEventsThenSentinel({"press 9", "release 9", "press 10", "release 10"});
}

TEST_F(MainWindow, ScreenCopyPutsThePictureOnTheClipboard)
{
    probe_.Send("pattern");
    ASSERT_TRUE(probe_.WaitForLine("pattern"));
    probe_.Focus();
    probe_.Keys("ctrl+c");

    ClipboardPicture image;
    ASSERT_TRUE(PollUntil([&] { return ReadClipboardPicture(image); }));
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 320);
    auto grey = [&](int x, int y) {
        const uint32_t pixel = image.At(x, y);
        int red = (pixel >> 16) & 0xFF;
        EXPECT_EQ(red, static_cast<int>(pixel & 0xFF)) << "not grey at " << x << "," << y;
        return red;
    };
    // Levels 15, 8 and 14 through the colour table at start (contrast 10, backlight off).
    EXPECT_EQ(grey(0, 0), 159);
    EXPECT_EQ(grey(1, 0), 38);
    EXPECT_EQ(grey(318, 159), 159);
    EXPECT_EQ(grey(319, 159), 38);
    EXPECT_EQ(grey(0, 160), 120);
    EXPECT_EQ(grey(319, 319), 120);
    // The copy asked the GroupManager for its redraw by a message, which woke its task.
    ExpectEventsThenSentinel({"message 11 10"});
}

TEST_F(MainWindow, TheLastFrameOfABurstIsWhatTheDisplayShows)
{
    probe_.Send("burst");
    ASSERT_TRUE(probe_.WaitForLine("pattern"));
    // Levels 15, 8 and 14 through the colour table at start, at the display's corners.
    const int left = 97;
    const int top = 84;
    struct Pixel {
        int x, y;
        unsigned long grey;
    };
    const Pixel expected[] = {{0, 0, 159}, {1, 0, 38}, {319, 159, 38}, {0, 160, 120}, {319, 319, 120}};
    std::vector<unsigned long> seen;
    EXPECT_TRUE(PollUntil([&] {
        for (const Pixel& p : expected) {
            if (!WindowPixels(probe_.Window(), left + p.x, top + p.y, 1, 1, seen) ||
                (seen[0] & 0xFFFFFF) != p.grey * 0x010101)
                return false;
        }
        return true;
    })) << "a frame that came while the one before was still being put was lost";
}

// An X server of the test's own, started without shared memory, as a display on another host
// would be; DISPLAY names it while it runs. The server picks a free display number itself and
// tells it through a pipe, so two runs of this test at once never meet on one number.
class ServerWithoutSharedMemory {
public:
    ServerWithoutSharedMemory()
    {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            fcntl(pipeEnds[1], F_SETFD, 0);
            const std::string tellFd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", tellFd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", "-extension", "MIT-SHM", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        // The number comes once the server listens; a server that could not start closes the pipe.
        std::string number;
        char c;
        while (pid_ > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeEnds[0]);
        started_ = pid_ > 0 && !number.empty();
        name_ = ":" + number;
        const char* display = std::getenv("DISPLAY");
        previous_ = display != nullptr ? display : "";
        if (started_) setenv("DISPLAY", name_.c_str(), 1);
    }
    ~ServerWithoutSharedMemory()
    {
        setenv("DISPLAY", previous_.c_str(), 1);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return started_; }

private:
    std::string name_;
    std::string previous_;
    pid_t pid_ = -1;
    bool started_ = false;
};

TEST(MainWindowWithoutSharedMemory, FramesStillReachTheDisplay)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    ServerWithoutSharedMemory server;
    ASSERT_TRUE(server.Started());
    TemporaryFolder folder;
    WindowProbe probe;
    ASSERT_TRUE(probe.Start(folder.Path() + "/t7probe"));
    probe.Send("burst");
    ASSERT_TRUE(probe.WaitForLine("pattern"));
    std::vector<unsigned long> seen;
    EXPECT_TRUE(PollUntil([&] {
        return WindowPixels(probe.Window(), 97, 84, 2, 1, seen) && (seen[0] & 0xFFFFFF) == 159 * 0x010101u &&
               (seen[1] & 0xFFFFFF) == 38 * 0x010101u &&
               WindowPixels(probe.Window(), 97 + 319, 84 + 319, 1, 1, seen) && (seen[0] & 0xFFFFFF) == 120 * 0x010101u;
    }));
    probe.Send("poweroff");
    EXPECT_EQ(probe.WaitForExit(), 0);
}

TEST_F(MainWindow, TheShapeIsTheFaceplate)
{
    // GTK may shape the window a moment after it shows; until then its bounding shape is the one
    // rectangle of the whole window.
    std::vector<ShapeRectangle> shape;
    ASSERT_TRUE(PollUntil([&] {
        shape.clear();
        return WindowShape(probe_.Window(), shape) && !(shape.size() == 1 && shape[0].x == 0 && shape[0].y == 0);
    }));
    auto inside = [&](int x, int y) {
        for (const ShapeRectangle& r : shape)
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
        return false;
    };
    EXPECT_FALSE(inside(0, 0)) << "the rounded corner is cut away";
    EXPECT_FALSE(inside(12, 12));
    EXPECT_TRUE(inside(40, 40));
    EXPECT_FALSE(inside(670, 503)) << "nothing beyond the faceplate";
    EXPECT_TRUE(inside(30, 250));
    EXPECT_TRUE(inside(257, 244)) << "the display";
    EXPECT_TRUE(inside(557, 157)) << "the logo";
}

TEST_F(MainWindow, ExitAndTheCloseBoxAskTheGroupManagerToShutDownAndTheWindowStays)
{
    probe_.Click(300, 460, 3);
    probe_.Keys("f x");
    ASSERT_TRUE(probe_.WaitForEvents(1));

    ASSERT_TRUE(SendCloseRequest(probe_.Window()));

    ExpectEventsThenSentinel({"message 11 18", "message 11 18"});
    CommandResult visible = RunCommand("xdotool search --onlyvisible --pid " + std::to_string(probe_.Pid()) +
                                       " --name 'Tarnwell T7'");
    EXPECT_EQ(visible.status, 0);
}

TEST_F(MainWindow, KeyHelpOpensModalAndClosesWithOk)
{
    probe_.Click(300, 460, 3);
    probe_.Keys("h k");
    std::string dialog;
    ASSERT_TRUE(PollUntil([&] {
        CommandResult result = RunCommand("xdotool search --onlyvisible --name '^Key Help$'");
        dialog = result.output;
        return result.status == 0 && !dialog.empty();
    }));
    probe_.Xdotool("windowfocus --sync " + dialog.substr(0, dialog.find('\n')) + " key Return");
    EXPECT_TRUE(PollUntil([&] { return RunCommand("xdotool search --onlyvisible --name '^Key Help$'").status != 0; }));
    // The Return that closed the dialog is no ENTER key.
    ExpectEventsThenSentinel({});
}

TEST_F(MainWindow, PositionIsSavedAtPowerOff)
{
    int centreX = 0;
    int centreY = 0;
    ASSERT_TRUE(CentredPosition(centreX, centreY));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(probe_.Position(x, y));
    EXPECT_EQ(x, centreX) << "centred without an INI file";
    EXPECT_EQ(y, centreY);

    // Dragged by the body: the window follows the pointer, through (+40, +30) to (-200, -130).
    // Anywhere but at the start or half-way, the window has taken the drag's last step.
    std::string window = std::to_string(probe_.Window());
    probe_.Xdotool("mousemove --sync --window " + window + " 300 460 mousedown 1");
    probe_.Xdotool("mousemove_relative --sync 40 30");
    probe_.Xdotool("mousemove_relative --sync -- -240 -160 mouseup 1");
    ASSERT_TRUE(PollUntil([&] {
        return probe_.Position(x, y) && !(x == centreX && y == centreY) && !(x == centreX + 40 && y == centreY + 30);
    })) << "at " << x << "," << y;
    EXPECT_EQ(x, centreX - 200);
    EXPECT_EQ(y, centreY - 130);

    // The X server has moved the window when xdotool returns.
    probe_.Xdotool("windowmove --sync " + window + " 100 120");
    ASSERT_TRUE(probe_.Position(x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);
    probe_.Send("poweroff");
    EXPECT_EQ(probe_.WaitForExit(), 0);

    std::ifstream ini(IniPath());
    std::stringstream text;
    text << ini.rdbuf();
    EXPECT_NE(text.str().find("[WINDOW POSITION]"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("X=100\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Y=120\n"), std::string::npos) << text.str();
}

// The next start reads the position from the INI file. Each start is a case of its own: a start
// of the probe is most of a window test's time.
struct SavedPosition {
    const char* name;
    const char* ini;
    bool centred;
    // Where the window starts, unless it is centred.
    int x;
    int y;
};

void PrintTo(const SavedPosition& position, std::ostream* out) { *out << position.name; }

class MainWindowStart : public testing::TestWithParam<SavedPosition> {};

TEST_P(MainWindowStart, PutsTheWindowWhereTheSavedPositionSays)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    TemporaryFolder folder;
    const std::string stem = folder.Path() + "/t7probe";
    std::ofstream(stem + ".ini") << GetParam().ini;
    WindowProbe probe;
    ASSERT_TRUE(probe.Start(stem));
    int expectedX = GetParam().x;
    int expectedY = GetParam().y;
    if (GetParam().centred) {
        ASSERT_TRUE(CentredPosition(expectedX, expectedY));
    }
    int x = 0;
    int y = 0;
    ASSERT_TRUE(probe.Position(x, y));
    EXPECT_EQ(x, expectedX);
    EXPECT_EQ(y, expectedY);
    probe.Send("poweroff");
    EXPECT_EQ(probe.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, MainWindowStart,
                         testing::Values(SavedPosition{"AsSaved", "[WINDOW POSITION]\nX=100\nY=120\n", false, 100, 120},
                                         // Off the work area: centred again.
                                         SavedPosition{"OffTheWorkArea", "[WINDOW POSITION]\nX=5000\nY=120\n", true, 0, 0}),
                         [](const testing::TestParamInfo<SavedPosition>& info) { return info.param.name; });

long VoluntarySwitches(const std::string& statusPath)
{
    std::ifstream file(statusPath);
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
    return -1;
}

// The CPU that idling costs depends on the host's load: IdleBenchmark prints it.
TEST_F(MainWindow, TheWindowThreadDoesNotWakeWhileIdle)
{
    // The window thread is the main thread, whose id is the process's.
    std::string pid = std::to_string(probe_.Pid());
    std::string windowThread = "/proc/" + pid + "/task/" + pid + "/status";
    // Start-up ends with a one-shot timer of GTK's about half a second after the window shows:
    // wait for a quiet second first.
    ASSERT_TRUE(PollUntil([&] {
        long before = VoluntarySwitches(windowThread);
        RunCommand("sleep 1");
        return VoluntarySwitches(windowThread) == before;
    }));

    long switchesBefore = VoluntarySwitches(windowThread);
    // Showing that nothing happens needs an interval: 5 s of idle, with nothing to show.
    RunCommand("sleep 5");
    EXPECT_EQ(VoluntarySwitches(windowThread) - switchesBefore, 0) << "the window thread woke with nothing to show";
}

}  // namespace
