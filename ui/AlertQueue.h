// The alert queue, as far as it exists so far: the switch the command line turns off in the test
// start modes, and the entries that raise and remove an alert by id. The queue itself comes with
// its own code; until then a raise or a removal does nothing.
#pragma once

#include <cstdint>

// Raises alert id (0 to 9) with an extra text; does nothing until the queue is built. Task only.
inline void RaiseAlertById(int32_t, const char* = "") {}
// Removes alert id (0 to 9) when it is queued; does nothing until the alert queue fills it. Task
// only.
inline void RemoveAlert(int32_t) {}

class AlertQueue {
public:
    // Set once by the program entry before the kernel starts; a disabled queue ignores posts.
    static void SetEnabled(bool enabled) { enabled_ = enabled; }
    static bool Enabled() { return enabled_; }

private:
    static inline bool enabled_ = true;
};
