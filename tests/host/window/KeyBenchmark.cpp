// How long a key takes to reach the screen on this host. Starts t7emu under the X server of
// DISPLAY (a copy in a temporary folder, so that its settings file goes there), waits until the
// sonar chart runs and start-up has settled, then taps Z (ZIN) and A (ZOUT) in turn through the X
// server's test extension and times each tap from its send to the first damage report of the
// window whose pixels show the other zoom level. Prints the median and the 99th percentile with
// the goals and the machine's load (the figures mean little on a busy machine). A benchmark, not
// a test: run it from a release build.
//
// A tap's press and release are sent together. The GroupManager holds a zoom key's press for up
// to 300 ms in case the other zoom key joins it (the ZIN and ZOUT chord) and delivers it at the
// release when that comes first, so a tap measures the path from the key to the screen without
// that deliberate wait.
//
// The chart moves on by itself, so "changed" cannot mean any change of the display. Before
// timing, the benchmark watches each of the two zoom levels for a while and keeps as its
// signature the display pixels that stayed still at both levels and differ between them (the
// depth scale, the zoom mark, the alarm bar). A tap has reached the screen when more than half of
// the signature shows the new level. The window's damage reports are waited for, not polled, so
// the benchmark keeps the X server free for the emulator's own drawing.
//
// Usage: KeyBenchmark [taps, default 50]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/window/DisplayWatch.h"
#include "tests/host/window/WindowDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SettleMs = 3000;
// Long enough for a few dozen pings, so that the scrolling chart shows as moving.
constexpr int WatchMs = 1500;
// A tap that has not shown by then is lost.
constexpr int ChangeTimeoutMs = 2000;
constexpr int GapMs = 150;
constexpr std::size_t MinimumSignature = 100;
constexpr int LearnAttempts = 5;

// 0 is the chart's start level, 1 one step zoomed in.
constexpr int LevelCount = 2;

std::string MachineLoad()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// What the display shows at one zoom level: the last picture, and which pixels stayed the same
// over the whole watch.
struct LevelLook {
    Picture picture;
    std::vector<bool> still;
};

bool WatchLevel(DisplayWatch& watch, LevelLook& look)
{
    if (!watch.Read(look.picture)) return false;
    look.still.assign(look.picture.size(), true);
    Picture now;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(WatchMs);
    Clock::time_point when;
    while (Clock::now() < end) {
        if (!watch.WaitForDamage(WatchMs, when) || !watch.Read(now)) continue;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != look.picture[i]) look.still[i] = false;
        look.picture = now;
    }
    return true;
}

class Keyboard {
public:
    Keyboard(Display* display, Window window) : display_(display)
    {
        keys_[0] = XKeysymToKeycode(display, XK_a);
        keys_[1] = XKeysymToKeycode(display, XK_z);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }
    bool Ready() const { return keys_[0] != 0 && keys_[1] != 0; }
    // A tap of the key that leads to level: its press and release leave together.
    void Tap(int level)
    {
        XTestFakeKeyEvent(display_, keys_[level], True, CurrentTime);
        XTestFakeKeyEvent(display_, keys_[level], False, CurrentTime);
        XFlush(display_);
    }

private:
    Display* display_;
    unsigned keys_[LevelCount] = {};
};

// How many signature pixels show each level.
struct Score {
    std::size_t counts[LevelCount] = {};
};

Score ScoreOf(const Picture& picture, const std::vector<std::size_t>& signature, const Picture (&levels)[LevelCount])
{
    Score score;
    for (std::size_t i : signature)
        for (int level = 0; level < LevelCount; ++level)
            if (picture[i] == levels[level][i]) ++score.counts[level];
    return score;
}

bool Shows(const Score& score, int level, std::size_t signatureSize)
{
    return 2 * score.counts[level] > signatureSize && score.counts[level] > score.counts[1 - level];
}

// A tap that needs no timing, and the time for the screen to follow it.
void TapAndWait(Keyboard& keyboard, int level)
{
    keyboard.Tap(level);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}

double Percentile(const std::vector<double>& sorted, int percent)
{
    // Nearest rank: the smallest value that percent of the samples do not exceed.
    std::size_t rank = (sorted.size() * static_cast<std::size_t>(percent) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

int Fail(const char* message)
{
    std::fprintf(stderr, "KeyBenchmark: %s\n", message);
    return 1;
}

// Starts the emulator, finds the signature and times the taps; prints the figures.
int Measure(Display* display, int damageEvent, int taps)
{
    Emulator emulator;
    if (!emulator.Start()) return Fail("the window did not show");
    const Window window = emulator.Window();
    DisplayWatch watch(display, window, damageEvent);
    Keyboard keyboard(display, window);
    if (!keyboard.Ready()) return Fail("the keyboard has no A or Z key");

    // The start frame stands still; the chart shows once the display keeps changing.
    int frames = 0;
    Clock::time_point when;
    Picture first, now;
    if (!PollUntil([&] { return watch.Read(first); }, WindowWaitMs)) return Fail("cannot read the window's pixels");
    const bool charting = PollUntil([&] {
        if (watch.WaitForDamage(100, when) && watch.Read(now) && now != first) ++frames;
        return frames >= 10;
    }, WindowWaitMs);
    if (!charting) {
        std::fprintf(stderr, "KeyBenchmark: the sonar chart did not show (%d changed frames in %d ms)\n", frames,
                     WindowWaitMs);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));

    // The course starts in shallow water, so the automatic range may move the depth scale while
    // the levels are watched: they are learnt again until ZOUT is seen to bring the start level
    // back.
    std::vector<std::size_t> signature;
    Picture levels[LevelCount];
    bool learnt = false;
    for (int attempt = 0; attempt < LearnAttempts && !learnt; ++attempt) {
        LevelLook looks[LevelCount];
        watch.Forget();
        if (!WatchLevel(watch, looks[0])) return Fail("cannot read the window's pixels");
        TapAndWait(keyboard, 1);
        watch.Forget();
        if (!WatchLevel(watch, looks[1])) return Fail("cannot read the window's pixels");
        TapAndWait(keyboard, 0);
        signature.clear();
        for (std::size_t i = 0; i < looks[0].picture.size(); ++i)
            if (looks[0].still[i] && looks[1].still[i] && looks[0].picture[i] != looks[1].picture[i])
                signature.push_back(i);
        if (signature.size() < MinimumSignature) continue;
        levels[0] = looks[0].picture;
        levels[1] = looks[1].picture;
        learnt = watch.Read(now) && Shows(ScoreOf(now, signature, levels), 0, signature.size());
    }
    if (signature.size() < MinimumSignature) return Fail("the zoom keys changed no still part of the display");
    if (!learnt) return Fail("ZOUT did not bring the chart back to its start level");

    const std::string loadBefore = MachineLoad();
    std::vector<double> latencies;
    int level = 0;
    for (int tap = 0; tap < taps; ++tap) {
        const int target = 1 - level;
        watch.Forget();
        const Clock::time_point sent = Clock::now();
        keyboard.Tap(target);
        bool shown = false;
        while (!shown) {
            if (!watch.WaitForDamage(ChangeTimeoutMs, when)) break;
            shown = watch.Read(now) && Shows(ScoreOf(now, signature, levels), target, signature.size());
        }
        if (!shown) {
            std::fprintf(stderr, "KeyBenchmark: tap %d of %s did not reach the screen within %d ms\n", tap + 1,
                         target == 1 ? "Z" : "A", ChangeTimeoutMs);
            return 1;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(when - sent).count());
        level = target;
        std::this_thread::sleep_for(std::chrono::milliseconds(GapMs));
        // The chart under the signature moves on: the level just reached is what it now shows.
        if (watch.Read(now)) levels[level] = now;
    }
    const std::string loadAfter = MachineLoad();

    std::sort(latencies.begin(), latencies.end());
    const double median = Percentile(latencies, 50);
    const double p99 = Percentile(latencies, 99);
    std::printf("t7emu key to changed pixels under DISPLAY=%s: %d taps of Z and A (zoom in, zoom out) on the "
                "sonar chart, %zu signature pixels\n",
                std::getenv("DISPLAY"), taps, signature.size());
    std::printf("  median %.2f ms, p99 %.2f ms, fastest %.2f ms, slowest %.2f ms\n", median, p99, latencies.front(),
                latencies.back());
    std::printf("goal: p99 at most 16 ms, median at most 5 ms on a quiet machine: %s, %s\n", p99 <= 16 ? "met" : "missed",
                median <= 5 ? "met" : "missed");
    std::printf("machine load (1, 5, 15 min): %s before, %s after\n", loadBefore.c_str(), loadAfter.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int taps = argc > 1 ? std::atoi(argv[1]) : 50;
    if (taps <= 0) {
        std::fprintf(stderr, "usage: %s [taps]\n", argv[0]);
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "KeyBenchmark: needs an X server in DISPLAY, e.g. Xvfb :71 & DISPLAY=:71 %s\n", argv[0]);
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return Fail("cannot open the X display");
    int damageEvent = 0;
    int damageError = 0;
    int xtestEvent = 0;
    int xtestError = 0;
    int major = 0;
    int minor = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError))
        return Fail("the X server has no damage extension");
    if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor))
        return Fail("the X server has no test extension");
    // The focus may be set before the window is viewable; that must not end the benchmark.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const int result = Measure(display, damageEvent, taps);
    XCloseDisplay(display);
    return result;
}

