// The hand-over from tasks and host threads to the window thread, and the quit flag.
//
// Only the window thread may call GTK, so everything else posts work bits here: a new frame, a
// clipboard copy that is ready, the quit request. Posting sets the bits and, when none were
// pending, writes the eventfd that the window thread's GLib main loop watches; the window thread
// then takes all bits at once. Posting never blocks and never enters the kernel, so it is safe
// on task threads, on interrupt paths and while holding the display lock. Nothing ever wakes
// the window thread without a bit to act on.
#pragma once

#include <cstdint>

enum WindowWork : uint32_t {
    WindowWorkFrame = 1,      // the display picture changed: repaint the display rectangle
    WindowWorkClipboard = 2,  // a picture waits to be put on the clipboard
    WindowWorkQuit = 4,       // write the INI file and end the process
};

class WindowWake {
public:
    // The eventfd to watch; made on first use, -1 when the host refuses one (posts are then
    // only remembered).
    static int Fd();
    // Any thread.
    static void Post(uint32_t work);
    // Window thread: empties the eventfd and returns every bit posted since the last take.
    static uint32_t Take();
};

// Sets the quit flag and wakes the window thread, which saves the window position and ends the
// process. Any thread; never blocks.
void HostPowerOff();
bool HostQuitRequested();
