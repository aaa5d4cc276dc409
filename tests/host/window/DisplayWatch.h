// The emulator's display area as the benchmarks watch it from outside, through the X server: the
// window's damage reports, waited for rather than polled, so the watcher keeps the server free for
// the emulator's own drawing, and the display area's pixels read back.
//
// The server reports damage only as the window's damage goes from none to some, and the watcher
// takes the damage away after each report. A report can be on its way while the damage is taken
// away: it then stands for drawing that the taking away already covered. Each request carries a
// serial number and each event the serial of the last request the server had handled when it sent
// the event, so a report is of a drawing after the last taking away exactly when its serial is not
// below that request's; the earlier ones are passed over, and no later one is dropped, so that a
// drawing always brings a report.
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

    // Waits until the window reports damage drawn after the last report or Forget; when, the time
    // the report was read. False after timeoutMs. The damage is taken away, so the next report is
    // of a later drawing.
    bool WaitForDamage(int timeoutMs, Clock::time_point& when);
    // The damage drawn so far is taken away: the next report is of a drawing after now.
    void Forget();
    // The display area's pixels; false when they cannot be read.
    bool Read(Picture& out);

private:
    Display* display_;
    Window window_;
    int damageEvent_;
    Damage damage_;
    // The serial of the request that last took the damage away.
    unsigned long takenAway_ = 0;
};
