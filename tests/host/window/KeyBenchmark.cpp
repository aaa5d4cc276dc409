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
// The zoom level is told from what only the zoom changes. t7emu starts on a settings file with the
// automatic depth range off and a fixed range (FixedRangeSettings.h): the course's depth then
// moves neither the scale nor the zoomed window. The chart moves on by itself, so "changed" cannot
// mean any change of the display. Before timing, the benchmark watches each zoom level three
// times in turn and keeps as its signature the display pixels that stayed still through every
// watch and differ between the levels (the depth scale, the zoom mark, the alarm bar); a readout
// that happened to stand still through one watch of each level changes between the turns and
// drops out. A picture shows a level when more than half of the signature shows it.
//
// A tap has reached the screen when a picture shows the new level. When 2 s after the send the
// window has drawn nothing, or only the old level, the tap is lost and the run ends there. When a
// picture before it showed neither level, the benchmark cannot tell when the tap reached the
// screen: it says so and leaves the tap out of the figures; when no picture showed the new level
// but some showed neither, it cannot tell whether the tap did, and taps ZOUT until the start level
// shows again. Damage reports are waited
// for, not polled, so the benchmark keeps the X server free for the emulator's own drawing.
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
#include "tests/host/window/FixedRangeSettings.h"
#include "tests/host/window/WindowDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SettleMs = 3000;
// Long enough for a few dozen pings, so that the scrolling chart shows as moving.
constexpr int WatchMs = 1500;
// The watches of each level; alternating, so that what changes with time, not with the zoom,
// changes between them.
constexpr int WatchesPerLevel = 3;
// By then a tap has shown, been lost, or cannot be told.
constexpr int TapLimitMs = 2000;
constexpr int GapMs = 150;
constexpr std::size_t MinimumSignature = 100;
constexpr int LearnAttempts = 3;

// 0 is the chart's start level, 1 one step zoomed in.
constexpr int LevelCount = 2;
constexpr int NoLevel = -1;

std::string MachineLoad()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

int Fail(const char* message)
{
    std::fprintf(stderr, "KeyBenchmark: %s\n", message);
    return 1;
}

// What the display shows at one zoom level: the picture of its first watch, and which pixels
// stayed the same through every watch.
struct LevelLook {
    Picture picture;
    std::vector<bool> still;
};

bool WatchLevel(DisplayWatch& watch, LevelLook& look)
{
    Picture now;
    if (!watch.Read(now)) return false;
    if (look.picture.empty()) {
        look.picture = now;
        look.still.assign(now.size(), true);
    }
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(WatchMs);
    Clock::time_point when;
    for (;;) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != look.picture[i]) look.still[i] = false;
        if (Clock::now() >= end) return true;
        while (!watch.WaitForDamage(WatchMs, when) || !watch.Read(now))
            if (Clock::now() >= end) return true;
    }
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

// A tap that needs no timing, and the time for the screen to follow it.
void TapAndWait(Keyboard& keyboard, int level)
{
    keyboard.Tap(level);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}

// The pixels that tell the zoom levels apart and what each level shows there.
struct Signature {
    std::vector<std::size_t> pixels;
    Picture levels[LevelCount];

    // The level the picture shows, or NoLevel when it shows neither.
    int LevelOf(const Picture& picture) const
    {
        std::size_t counts[LevelCount] = {};
        for (std::size_t i : pixels)
            for (int level = 0; level < LevelCount; ++level)
                if (picture[i] == levels[level][i]) ++counts[level];
        for (int level = 0; level < LevelCount; ++level)
            if (2 * counts[level] > pixels.size() && counts[level] > counts[1 - level]) return level;
        return NoLevel;
    }
};

// The signature from watches of both levels in turn, starting and ending at level 0; its pixels
// are empty when too few tell the levels apart.
bool Learn(DisplayWatch& watch, Keyboard& keyboard, Signature& signature)
{
    LevelLook looks[LevelCount];
    for (int turn = 0; turn < WatchesPerLevel; ++turn)
        for (int level = 0; level < LevelCount; ++level) {
            if (turn > 0 || level > 0) TapAndWait(keyboard, level);
            watch.Forget();
            if (!WatchLevel(watch, looks[level])) return false;
        }
    TapAndWait(keyboard, 0);
    signature.pixels.clear();
    for (std::size_t i = 0; i < looks[0].picture.size(); ++i)
        if (looks[0].still[i] && looks[1].still[i] && looks[0].picture[i] != looks[1].picture[i])
            signature.pixels.push_back(i);
    if (signature.pixels.size() < MinimumSignature) signature.pixels.clear();
    for (int level = 0; level < LevelCount; ++level) signature.levels[level] = looks[level].picture;
    return true;
}

// Untold: a picture showed neither level, and none the new one. Unsure: one showed the new level,
// but an earlier one neither, when the tap may already have reached the screen.
enum class Outcome { Shown, Unsure, Lost, Untold, NoFrame };

struct TapResult {
    Outcome outcome = Outcome::NoFrame;
    double ms = 0;
    int frames = 0;
    int neither = 0;
};

// Taps the key to target and follows the window's pictures until one shows target, or for
// TapLimitMs.
TapResult TimeTap(DisplayWatch& watch, Keyboard& keyboard, const Signature& signature, int target)
{
    TapResult result;
    Picture now;
    Clock::time_point when;
    watch.Forget();
    const Clock::time_point sent = Clock::now();
    keyboard.Tap(target);
    const Clock::time_point limit = sent + std::chrono::milliseconds(TapLimitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0 || !watch.WaitForDamage(static_cast<int>(left), when)) break;
        if (!watch.Read(now)) continue;
        ++result.frames;
        const int level = signature.LevelOf(now);
        if (level == target) {
            result.outcome = result.neither > 0 ? Outcome::Unsure : Outcome::Shown;
            result.ms = std::chrono::duration<double, std::milli>(when - sent).count();
            return result;
        }
        if (level == NoLevel) ++result.neither;
    }
    if (result.frames > 0) result.outcome = result.neither > 0 ? Outcome::Untold : Outcome::Lost;
    return result;
}

// ZOUT until the display shows level 0 (ZOUT at level 0 is refused, so a few are harmless).
bool BackToStartLevel(DisplayWatch& watch, Keyboard& keyboard, const Signature& signature)
{
    Picture now;
    for (int tap = 0; tap < LevelCount + 1; ++tap) {
        TapAndWait(keyboard, 0);
        if (watch.Read(now) && signature.LevelOf(now) == 0) return true;
    }
    return false;
}

double Percentile(const std::vector<double>& sorted, int percent)
{
    // Nearest rank: the smallest value that percent of the samples do not exceed.
    std::size_t rank = (sorted.size() * static_cast<std::size_t>(percent) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

void PrintFigures(std::vector<double> latencies, int taps, int untold, std::size_t signatureSize,
                  const std::string& loadBefore)
{
    const std::string loadAfter = MachineLoad();
    std::printf("t7emu key to changed pixels under DISPLAY=%s: %d taps of Z and A (zoom in, zoom out) on the "
                "sonar chart, %zu signature pixels\n",
                std::getenv("DISPLAY"), taps, signatureSize);
    if (untold > 0) std::printf("  %d of the taps could not be timed and are left out of the figures\n", untold);
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        const double median = Percentile(latencies, 50);
        const double p99 = Percentile(latencies, 99);
        std::printf("  %zu timed: median %.2f ms, p99 %.2f ms, fastest %.2f ms, slowest %.2f ms\n", latencies.size(),
                    median, p99, latencies.front(), latencies.back());
        std::printf("goal: p99 at most 16 ms, median at most 5 ms on a quiet machine: %s, %s\n",
                    p99 <= 16 ? "met" : "missed", median <= 5 ? "met" : "missed");
    }
    std::printf("machine load (1, 5, 15 min): %s before, %s after\n", loadBefore.c_str(), loadAfter.c_str());
}

// Starts the emulator, finds the signature and times the taps; prints the figures.
int Measure(Display* display, int damageEvent, int taps)
{
    Emulator emulator;
    if (!WriteFixedRangeSettings(emulator.File("t7emu.dat")))
        return Fail("cannot write the settings file with the fixed range");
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

    Signature signature;
    bool learnt = false;
    for (int attempt = 0; attempt < LearnAttempts && !learnt; ++attempt) {
        if (!Learn(watch, keyboard, signature)) return Fail("cannot read the window's pixels");
        learnt = !signature.pixels.empty() && watch.Read(now) && signature.LevelOf(now) == 0;
    }
    if (signature.pixels.empty())
        return Fail("cannot tell the zoom levels apart: they differ in no still part of the display");
    if (!learnt) return Fail("cannot tell the zoom levels apart: after ZOUT the display showed neither");

    const std::string loadBefore = MachineLoad();
    std::vector<double> latencies;
    int untold = 0;
    int level = 0;
    for (int tap = 0; tap < taps; ++tap) {
        const int target = 1 - level;
        const char* key = target == 1 ? "Z" : "A";
        const TapResult result = TimeTap(watch, keyboard, signature, target);
        switch (result.outcome) {
        case Outcome::Shown:
            latencies.push_back(result.ms);
            level = target;
            break;
        case Outcome::Unsure:
            ++untold;
            std::printf("  tap %d of %s: cannot tell when it reached the screen: %d frames before the one at %.2f ms "
                        "showed neither zoom level\n", tap + 1, key, result.neither, result.ms);
            level = target;
            break;
        case Outcome::Lost:
            std::fprintf(stderr, "KeyBenchmark: tap %d of %s did not reach the screen within %d ms: the window drew %d "
                         "frames, all at the old zoom level\n", tap + 1, key, TapLimitMs, result.frames);
            PrintFigures(latencies, tap, untold, signature.pixels.size(), loadBefore);
            return 1;
        case Outcome::NoFrame:
            std::fprintf(stderr, "KeyBenchmark: the window drew nothing within %d ms of tap %d of %s\n", TapLimitMs,
                         tap + 1, key);
            PrintFigures(latencies, tap, untold, signature.pixels.size(), loadBefore);
            return 1;
        case Outcome::Untold:
            ++untold;
            std::printf("  tap %d of %s: cannot tell whether it reached the screen: %d of the %d frames in %d ms "
                        "showed neither zoom level\n", tap + 1, key, result.neither, result.frames, TapLimitMs);
            if (!BackToStartLevel(watch, keyboard, signature)) {
                std::fprintf(stderr, "KeyBenchmark: cannot tell which zoom level the display shows after tap %d\n",
                             tap + 1);
                PrintFigures(latencies, tap + 1, untold, signature.pixels.size(), loadBefore);
                return 1;
            }
            level = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(GapMs));
    }
    PrintFigures(latencies, taps, untold, signature.pixels.size(), loadBefore);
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
