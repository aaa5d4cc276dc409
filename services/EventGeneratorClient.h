// EventGeneratorClient: the proxy of server 25. Its one send raises a generator event on the
// EventGenerator's own task, for code that holds a lock a screen's event operation may take (the
// sensor monitor's). The send is posted with 12000 ms and its result ignored, so an event sent
// before the EventGenerator registered is lost. Takes the kernel lock; may switch tasks; task
// only.
#pragma once

#include <cstdint>

#include "kernel/ServerClient.h"

class EventGeneratorClient : public ServerClient {
public:
    explicit EventGeneratorClient(const MailboxAddress& caller = MailboxAddress())
        : ServerClient(ServerEventGenerator, caller)
    {
    }

    void RaiseEvent(int32_t event);
};
