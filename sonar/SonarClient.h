// SonarClient: the proxy a task makes before it calls the flat sonar API (SonarApi.h).
//
// It is the ServerClient of server id 20 and carries no state of its own: the sonar functions
// call the engine directly, so the client only ties the caller to the Sonar server the way every
// server's client does. Made with the caller's reply address, mostly on the stack and dropped
// after the calls; a client kept on the heap (the sensor monitor keeps one) is held by a counted
// reference whose destroy callback is DestroySonarClient. Making one takes the kernel lock and a
// mailbox slot; task only, never on an interrupt path.
#pragma once

#include "kernel/MailboxAddress.h"
#include "kernel/ServerClient.h"
#include "runtime/CountedBlock.h"

class SonarClient : public ServerClient {
public:
    explicit SonarClient(const MailboxAddress& caller = MailboxAddress()) : ServerClient(ServerSonar, caller) {}
};

// Destroys a heap-held SonarClient through its virtual destructor; null is ignored.
void DestroySonarClient(void* p);

using SonarClientRef = CountedRef<SonarClient, DestroySonarClient>;
