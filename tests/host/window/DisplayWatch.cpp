/*
 * Watches the window through the X damage extension: WaitForDamage drains queued events and sleeps
 * on the connection's socket between batches, Forget subtracts the damage and records the serial
 * that filters out older reports, and Read copies the display area's pixels.
 */
#include "tests/host/window/DisplayWatch.h"

#include <X11/Xutil.h>
#include <cstddef>
#include <cstring>
#include <poll.h>

#include "host/Lcd.h"

DisplayWatch::DisplayWatch(Display* display, Window window, int damageEvent)
    : display_(display), window_(window), damageEvent_(damageEvent)
{
    // XDamageReportNonEmpty sends one notify as damage goes from empty to some, then none until it
    // is subtracted.
    damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
    // The sync makes the damage object exist on the server before the first wait.
    XSync(display_, False);
}

DisplayWatch::~DisplayWatch() { XDamageDestroy(display_, damage_); }

bool DisplayWatch::WaitForDamage(int timeoutMs, Clock::time_point& when)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // Other events, and reports whose serial is below takenAway_, are skipped.
            if (event.type != damageEvent_ + XDamageNotify || event.xany.serial < takenAway_) continue;
            when = Clock::now();
            Forget();
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
        // Sleeps until the socket has data or the time left runs out; XPending then reads it in.
        poll(&descriptor, 1, static_cast<int>(left));
    }
}

void DisplayWatch::Forget()
{
    // NextRequest is the serial the subtract below will carry.
    takenAway_ = NextRequest(display_);
    XDamageSubtract(display_, damage_, None, None);
    XFlush(display_);
}

bool DisplayWatch::Read(Picture& out)
{
    XImage* image = XGetImage(display_, window_, LcdLeft, LcdTop, LcdWidth, LcdHeight, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    out.resize(static_cast<std::size_t>(LcdWidth) * LcdHeight);
    for (int y = 0; y < LcdHeight; ++y) {
        uint32_t* row = out.data() + static_cast<std::ptrdiff_t>(y) * LcdWidth;
        if (image->bits_per_pixel == 32) {
            std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line, 4 * LcdWidth);
            // Masking drops the top byte, so pictures compare by colour only.
            for (int x = 0; x < LcdWidth; ++x) row[x] &= 0xFFFFFF;
        } else {
            for (int x = 0; x < LcdWidth; ++x) row[x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return true;
}
