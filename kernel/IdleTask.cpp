#include "kernel/IdleTask.h"

#include "kernel/Task.h"
#include "platform/PlatformEvent.h"

EventGroup IdleEventGroup(1);
uint8_t IdleRequest = 0;
uint8_t IdleRan = 0;
void (*IdleQuietHook)() = nullptr;

namespace {

// Set while a request waits for the Idle task's thread; the thread resets it before it looks.
PlatformEvent requestPending;

}  // namespace

void IdleTaskBecameCurrent(const Task* task)
{
    if (task->priority != 0) return;
    IdleRan = 1;
    if (IdleRequest != 0) requestPending.Set();
    if (IdleQuietHook != nullptr) IdleQuietHook();
}

void Idle()
{
    for (;;) {
        requestPending.Wait();
        requestPending.Reset();
        if (IdleRequest != 0) IdleEventGroup.Set(1);
    }
}
