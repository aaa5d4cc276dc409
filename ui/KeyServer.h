// The KeyServer: the one publisher of the device's key presses and releases.
//
// The host window publishes from inside an interrupt entry; every subscriber (in practice the
// GroupManager) gets a key event message, in the order they subscribed. The subscriber list is
// guarded by the kernel lock, so it never changes while a key is being published. The server has
// no task: its table row runs once on the Initialization task, registers server id 12 and leaves
// a handler for its (empty) command table.
#pragma once

#include <atomic>
#include <cstdint>

#include "kernel/Initialization.h"
#include "kernel/MailboxAddress.h"
#include "kernel/Message.h"
#include "kernel/ServerId.h"
#include "kernel/SubscriberList.h"
#include "windowing/KeyEventMessage.h"

// Set by every press and release; the demo-mode watch reads and clears it.
extern std::atomic<uint8_t> KeyActivity;

class KeySubscriberRegistry {
public:
    // Publish a key event to every subscriber. Interrupt path (the host window thread inside
    // InterruptEnter/InterruptLeave); never switches tasks.
    static void PublishPress(int32_t keyCode);
    static void PublishRelease(int32_t keyCode);

    // Each takes the kernel lock itself; never switches tasks.
    static void Subscribe(int16_t tag, const MailboxAddress& address);
    static void Unsubscribe(int16_t tag, const MailboxAddress& address);
    static void Clear();
    static int Count();

private:
    static void Publish(int16_t command, int32_t keyCode);
    static SubscriberList subscribers_;
};

// The client through which tasks subscribe; it acts on the registry directly.
class KeyServerClient : public ArenaObject {
public:
    void Subscribe(int16_t tag, const MailboxAddress& address) { KeySubscriberRegistry::Subscribe(tag, address); }
    void Unsubscribe(int16_t tag, const MailboxAddress& address) { KeySubscriberRegistry::Unsubscribe(tag, address); }
};

// The KeyServer's table row (stackless).
void KeyServer(StacklessServerStart& start);
