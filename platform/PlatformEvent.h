// Manual-reset events.
//
// Set releases every thread waiting at that moment, even one that is suspended: its wait is then
// satisfied and returns once the thread is resumed, whatever the event's state is by then. The
// event's state lives under the same lock as the suspend counts, so a waiter never holds a lock
// of the event while it is stopped.
#pragma once

struct PlatformThread;
struct PlatformWaitNode;
namespace ThreadGate {
class Lock;
}

class PlatformEvent {
public:
    PlatformEvent() = default;
    PlatformEvent(const PlatformEvent&) = delete;
    PlatformEvent& operator=(const PlatformEvent&) = delete;

    void Set();
    void Reset();
    // Waits until the event is set; a platform wait and a safe point.
    void Wait();
    bool IsSet() const;

private:
    friend void PlatformHandOver(PlatformEvent& done, PlatformThread* incoming);
    // Set, with the gate lock already held.
    void SetLocked(ThreadGate::Lock& lock);

    bool signalled_ = false;
    PlatformWaitNode* waiters_ = nullptr;
};
