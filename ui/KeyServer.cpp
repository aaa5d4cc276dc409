/*
 * Delivers key presses and releases to subscribed mailboxes and starts the KeyServer component.
 * Publish marks KeyActivity, then sends each subscriber its own KeyEventMessage under the kernel
 * lock; Subscribe, Unsubscribe, Clear and Count take the same lock on the shared subscriber list.
 * KeyServer creates its mailbox, redirects it to the start record's shared mailbox, registers it,
 * and hands back its index and a handler that releases every message.
 */
#include "ui/KeyServer.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"

std::atomic<uint8_t> KeyActivity{0};

SubscriberList KeySubscriberRegistry::subscribers_(2);

namespace {

Mailbox* keyServerMailbox = nullptr;

// No component sends the KeyServer a message: commands 0 to 3 have no handler, and anything else
// is ignored, so every message is simply released.
void HandleKeyServerMessage(MessageRef& message) { message.Release(); }

}  // namespace

void KeySubscriberRegistry::Publish(int16_t command, int32_t keyCode)
{
    // Set for every key event, even when the list has no subscribers.
    KeyActivity = 1;
    KernelLock();
    for (int16_t i = 0; i < subscribers_.Count(); ++i) {
        const Subscriber& entry = subscribers_.At(i);
        // Each message carries the entry's own tag, so one code reaches subscribers under
        // different tags.
        MessageRef message = new KeyEventMessage(command, static_cast<int16_t>(entry.key), keyCode);
        // An allocation that yields no message skips that subscriber; the rest still get theirs.
        if (message) MailboxRegistry::Send(entry.address, message, 12000);
    }
    KernelUnlock();
}

void KeySubscriberRegistry::PublishPress(int32_t keyCode) { Publish(KeyPressMessage, keyCode); }

void KeySubscriberRegistry::PublishRelease(int32_t keyCode) { Publish(KeyReleaseMessage, keyCode); }

void KeySubscriberRegistry::Subscribe(int16_t tag, const MailboxAddress& address)
{
    KernelLock();
    subscribers_.Add(tag, address);
    KernelUnlock();
}

void KeySubscriberRegistry::Unsubscribe(int16_t tag, const MailboxAddress& address)
{
    KernelLock();
    subscribers_.Remove(tag, address);
    KernelUnlock();
}

void KeySubscriberRegistry::Clear()
{
    KernelLock();
    subscribers_.Clear();
    KernelUnlock();
}

int KeySubscriberRegistry::Count()
{
    KernelLock();
    int count = subscribers_.Count();
    KernelUnlock();
    return count;
}

void KeyServer(StacklessServerStart& start)
{
    keyServerMailbox = new Mailbox;
    keyServerMailbox->Redirect(start.sharedMailbox->Address());
    ComponentRegistry::Register(ServerKeyServer, RegistrationPriority, keyServerMailbox->Address(), {1, 0});
    start.mailboxIndex = keyServerMailbox->Address().index;
    start.handler = HandleKeyServerMessage;
}
