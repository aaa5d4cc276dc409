/*
 * Remembers which arming of the shared event timer a screen made, by reading its id under the
 * generator's mutex after starting it, so that Cancel stops only that arming.
 */
#include "services/EventTimerClaim.h"

#include "services/EventGeneratorServer.h"

bool EventTimerClaim::Start(int32_t ms)
{
    // Cleared first, so a start that fails leaves nothing held.
    held_ = 0;
    if (!EventGeneratorServer::StartEventTimer(ms)) return false;
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    MutexGuard guard(generator.mutex);
    held_ = 1;
    id_ = generator.eventTimer.Id();
    return true;
}

void EventTimerClaim::Cancel()
{
    if (!held_) return;
    held_ = 0;
    bool stillOurs = false;
    {
        EventGeneratorServer& generator = EventGeneratorServer::Instance();
        MutexGuard guard(generator.mutex);
        stillOurs = generator.eventTimer.Armed() && generator.eventTimer.Id() == id_;
    }
    if (stillOurs) EventGeneratorServer::CancelEventTimer();
}
