// The EventGenerator's timers in virtual time, for the screen tests whose screens use them.
#pragma once

#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxAddress.h"
#include "kernel/Mutex.h"
#include "services/EventGeneratorServer.h"

// The EventGenerator's timers in virtual time: the server's notices come to a mailbox of the
// test, each tick runs the timer step as the server's tick does, and the notices go back to the
// server as its task would hand them over.
class GeneratorClock {
public:
    GeneratorClock() { saved_ = SetOwnAddress(notices_.Address()); }
    ~GeneratorClock() { SetOwnAddress(saved_); }
    GeneratorClock(const GeneratorClock&) = delete;
    GeneratorClock& operator=(const GeneratorClock&) = delete;

    void Advance(int ticks)
    {
        EventGeneratorServer& server = EventGeneratorServer::Instance();
        for (int i = 0; i < ticks; ++i) {
            {
                MutexGuard guard(server.mutex);
                server.timers.RunTimers(++server.tickCount);
            }
            MessageRef notice;
            while (notices_.Get(notice) == KernelSuccess) server.HandleMessage(*notice);
        }
    }

    static bool TimerArmed()
    {
        EventGeneratorServer& server = EventGeneratorServer::Instance();
        MutexGuard guard(server.mutex);
        return server.eventTimer.Armed();
    }

    static int16_t TimerId()
    {
        EventGeneratorServer& server = EventGeneratorServer::Instance();
        MutexGuard guard(server.mutex);
        return server.eventTimer.Id();
    }

private:
    static MailboxAddress SetOwnAddress(const MailboxAddress& address)
    {
        EventGeneratorServer& server = EventGeneratorServer::Instance();
        MutexGuard guard(server.mutex);
        KernelLock();
        const MailboxAddress old = server.ownAddress;
        server.ownAddress = address;
        KernelUnlock();
        return old;
    }

    Mailbox notices_;
    MailboxAddress saved_;
};
