// The emulator's display area as the benchmarks watch it from outside, through the X server: the
// window's damage reports, waited for rather than polled, so the watcher keeps the server free for
// the emulator's own drawing, and the display area's pixels read back.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <chrono>
#include <cstdint>
#include <vector>

// The display area's pixels as 0xRRGGBB, rows top first.
using Picture = std::vector<uint32_t>;

class DisplayWatch {
public:
    using Clock = std::chrono::steady_clock;

    DisplayWatch(Display* display, Window window, int damageEvent);
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // Waits until the window reports damage; when, the time the report was read. False after
    // timeoutMs. The damage is taken away, so the next report is of a later drawing.
    bool WaitForDamage(int timeoutMs, Clock::time_point& when);
    // Every damage report read so far is dropped.
    void Forget();
    // The display area's pixels; false when they cannot be read.
    bool Read(Picture& out);

private:
    Display* display_;
    Window window_;
    int damageEvent_;
    Damage damage_;
};
