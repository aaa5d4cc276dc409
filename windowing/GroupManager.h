// The GroupManager, as far as it exists so far: the start mode the command line selects, the
// current mode, and the redraw request of the window's Screen Copy command. The rest of the
// GroupManager comes with its own code.
#pragma once

#include <atomic>
#include <cstdint>

class GroupManager {
public:
    // 0 normal, 1 factory test page, 2 display test, 3 sonar test. Set once by the program entry
    // before the kernel starts.
    static void SetStartMode(int mode) { startMode_ = mode; }
    static int StartMode() { return startMode_; }

    // The mode of the pane set in view (3 is the "Sonar" mode). 0 until the panes exist. Any
    // context; takes no lock.
    static int CurrentMode() { return 0; }

    // Asks for a redraw (urgency 0 at the next pass). Safe on an interrupt path; never switches.
    static void RequestRedraw(int urgency);
    // Takes the pending request, if any.
    static bool TakeRedrawRequest();

private:
    static inline int startMode_ = 0;
    static inline std::atomic<bool> redrawPending_{false};
};
