#include "kernel/IdleTask.h"

#include "platform/PlatformThread.h"

EventGroup IdleEventGroup(1);
uint8_t IdleRequest = 0;
uint8_t IdleRan = 0;

void Idle()
{
    for (;;) {
        if (IdleRequest != 0) IdleEventGroup.Set(1);
        IdleRan = 1;
        PlatformSleep(50);
    }
}
