// The base of every server's client proxy: the server's address, looked up once when the client
// is made, and a reply mailbox of the client's own.
//
// A client is made right before a server is addressed and dropped right afterwards; its server
// address is never refreshed, so a client made before its server registered holds {-1, 0} and its
// sends are refused quietly. A client is used by one task at a time and takes a mailbox slot for
// its lifetime. The derived proxies add one send operation per command of their server.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Message.h"
#include "kernel/ServerId.h"
#include "runtime/CountedObject.h"

class Mailbox;

using RequestMessageRef = CountedRef<RequestMessage, DestroyMessage>;

class ServerClient : public CountedObject {
public:
    // Makes the reply mailbox and reads the server's primary registration under the kernel lock.
    // The caller's address is not used: replies always come to the client's own mailbox. Not on
    // an interrupt path.
    ServerClient(int serverId, const MailboxAddress& callerAddress);
    ~ServerClient() override;

    const MailboxAddress& ServerAddress() const { return serverAddress_; }
    const MailboxAddress& ReplyAddress() const { return replyAddress_; }
    int ServerIdentity() const { return serverId_; }

    // Sends a request (command 10000 or more) and waits up to timeoutMs for its reply, which must
    // be of the server's type and the expected command. Returns 0, a kernel result code, or
    // KernelReplyMismatch; on any failure the reply mailbox gets a new address, so that a late
    // reply is refused. Lock not held; may switch tasks; task only.
    int Call(RequestMessageRef request, int16_t expectedCommand, MessageRef& reply, int timeoutMs);

protected:
    // Sends msg to the server with 12000 ms and ignores the result, as every proxy does.
    void Post(MessageRef& msg);

private:
    int serverId_;
    MailboxAddress serverAddress_;
    Mailbox* replyMailbox_;
    MailboxAddress replyAddress_;
};

// The proxies of the servers that take messages from other tasks. Their send operations come
// with their servers; the GroupManager's, the EventGenerator's and the Sonar server's proxies
// live with them (windowing/GroupManagerClient.h, services/EventGeneratorClient.h,
// sonar/SonarClient.h).
class AlarmsClient : public ServerClient {
public:
    explicit AlarmsClient(const MailboxAddress& caller = MailboxAddress()) : ServerClient(ServerAlarms, caller) {}
};

class TestsClient : public ServerClient {
public:
    explicit TestsClient(const MailboxAddress& caller = MailboxAddress()) : ServerClient(ServerTests, caller) {}
};

class ApplicationClient : public ServerClient {
public:
    explicit ApplicationClient(const MailboxAddress& caller = MailboxAddress()) : ServerClient(ServerApplication, caller) {}
};
