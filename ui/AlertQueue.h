// The alert queue, as far as it exists so far: the switch the command line turns off in the test
// start modes. The queue itself comes with its own code.
#pragma once

class AlertQueue {
public:
    // Set once by the program entry before the kernel starts; a disabled queue ignores posts.
    static void SetEnabled(bool enabled) { enabled_ = enabled; }
    static bool Enabled() { return enabled_; }

private:
    static inline bool enabled_ = true;
};
