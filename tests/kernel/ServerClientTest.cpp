// A synchronous call through a server client, against a server task that answers it.
#include <atomic>

#include <gtest/gtest.h>

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/ServerClient.h"
#include "tests/kernel/KernelHarness.h"

namespace {

constexpr int EchoServerId = 45;
constexpr int16_t EchoRequest = 10000;
constexpr int16_t EchoReply = 7;

std::atomic<int> results[2] = {-1, -1};
std::atomic<bool> addressChanged[2];
// Stored after every result: the client may be stopped between any two of its stores (releasing
// the call's request is a safe point), so the test reads nothing before this is set.
std::atomic<bool> clientDone{false};

// Answers every request with command 7, or with command 8 when the request's flag asks for the
// wrong one.
class EchoRequestMessage : public RequestMessage {
public:
    explicit EchoRequestMessage(bool wrong) : RequestMessage(EchoServerId, EchoRequest, MailboxAddress()), wrong(wrong) {}
    bool wrong;
};

void EchoServer()
{
    Mailbox* mailbox = new Mailbox;
    ComponentRegistry::Register(EchoServerId, RegistrationPriority, mailbox->Address(), {1, 0});
    for (;;) {
        if (mailbox->Wait(-1) != KernelSuccess) continue;
        MessageRef message;
        if (mailbox->Get(message) != KernelSuccess) continue;
        auto* request = static_cast<EchoRequestMessage*>(message.Get());
        MessageRef reply = new Message(EchoServerId, request->wrong ? EchoReply + 1 : EchoReply);
        MailboxRegistry::Send(request->replyAddress, reply, 12000);
    }
}

void Client()
{
    ServerClient client(EchoServerId, MailboxAddress());
    for (int wrong : {0, 1}) {
        MailboxAddress before = client.ReplyAddress();
        MessageRef reply;
        results[wrong] = client.Call(new EchoRequestMessage(wrong != 0), EchoReply, reply, 12000);
        addressChanged[wrong] = client.ReplyAddress().NotEquals(before);
    }
    clientDone = true;
    WaitForever();
}

void Boot()
{
    StartTask(30, EchoServer, "Echo");
    StartTask(20, Client, "Client");
    WaitForever();
}

}  // namespace

TEST(ServerClient, CallWithAMismatchedReplyFailsAndTakesANewReplyAddress)
{
    BootKernel(Boot);
    ASSERT_TRUE(WaitUntil([] { return clientDone.load(); }));
    AsInterrupt([] {
        EXPECT_EQ(results[0], KernelSuccess);
        EXPECT_FALSE(addressChanged[0]);
        EXPECT_EQ(results[1], KernelReplyMismatch);
        EXPECT_TRUE(addressChanged[1]);
    });
}
