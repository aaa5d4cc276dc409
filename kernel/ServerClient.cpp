/*
 * Gives each server proxy a server address and a reply mailbox of its own, and runs a call as
 * send, reply wait, then check of the reply's type and command.
 */
#include "kernel/ServerClient.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"

ServerClient::ServerClient(int serverId, const MailboxAddress&) : serverId_(serverId), replyMailbox_(new Mailbox)
{
    // When the mailbox could not be made the reply address stays default, and Call refuses with
    // KernelBadReplyAddress.
    if (replyMailbox_ != nullptr) replyAddress_ = replyMailbox_->Address();
    RegistrationInfo info;
    ComponentRegistry::LookupPrimary(serverId, serverAddress_, info);
}

ServerClient::~ServerClient() { delete replyMailbox_; }

void ServerClient::Post(MessageRef& msg)
{
    if (msg) MailboxRegistry::Send(serverAddress_, msg, 12000);
}

int ServerClient::Call(RequestMessageRef request, int16_t expectedCommand, MessageRef& reply, int timeoutMs)
{
    if (!request || replyMailbox_ == nullptr) return KernelBadReplyAddress;
    request->replyAddress = replyAddress_;
    // The request goes out through a plain message reference, which Send takes by reference.
    MessageRef message = request.Get();
    int result = MailboxRegistry::Send(serverAddress_, message, timeoutMs);
    if (result == KernelSuccess) result = replyMailbox_->Get(reply);
    if (result == KernelSuccess && (reply->type != serverId_ || reply->command != expectedCommand))
        result = KernelReplyMismatch;
    // After any failure the mailbox is reset and gets a new address, so a reply that comes late is
    // refused.
    if (result != KernelSuccess) {
        replyMailbox_->Reset();
        replyAddress_ = replyMailbox_->Address();
    }
    return result;
}
