// Publishing keys to subscribers, as the window thread does inside an interrupt.
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "ui/KeyServer.h"

namespace {

struct Event {
    int command;
    int tag;
    int key;
    bool operator==(const Event&) const = default;
};

void PrintTo(const Event& event, std::ostream* out)
{
    *out << "{command " << event.command << ", tag " << event.tag << ", key " << event.key << '}';
}

std::vector<Event> Drain(Mailbox& mailbox)
{
    std::vector<Event> events;
    MessageRef message;
    while (mailbox.Get(message) == KernelSuccess) {
        auto* key = static_cast<KeyEventMessage*>(message.Get());
        EXPECT_EQ(key->type, 12);
        events.push_back({key->command, key->tag, key->keyCode});
    }
    return events;
}

}  // namespace

// Before the kernel runs the kernel lock is inert, so the test thread can publish on its own.
TEST(KeyServer, SubscribersGetEveryEventInOrderWithTheirTags)
{
    KeyActivity = 0;
    KeySubscriberRegistry::PublishPress(KeyMenu);
    EXPECT_EQ(KeyActivity, 1) << "with no subscriber a press only marks activity";

    Mailbox first, second, third;
    KeyServerClient client;
    client.Subscribe(0, first.Address());
    client.Subscribe(5, second.Address());
    client.Subscribe(9, third.Address());
    EXPECT_EQ(KeySubscriberRegistry::Count(), 2) << "a third subscriber is refused";

    KeySubscriberRegistry::PublishPress(KeyZoomIn);
    KeySubscriberRegistry::PublishRelease(KeyZoomIn);
    EXPECT_EQ(Drain(first), (std::vector<Event>{{0, 0, 10}, {1, 0, 10}}));
    EXPECT_EQ(Drain(second), (std::vector<Event>{{0, 5, 10}, {1, 5, 10}}));
    EXPECT_TRUE(Drain(third).empty());

    // Subscribing again after unsubscribing does not duplicate the entry.
    client.Unsubscribe(0, first.Address());
    client.Subscribe(0, first.Address());
    EXPECT_EQ(KeySubscriberRegistry::Count(), 2);
    KeySubscriberRegistry::PublishPress(KeyPower);
    EXPECT_EQ(Drain(first), (std::vector<Event>{{0, 0, 11}}));
    EXPECT_EQ(Drain(second), (std::vector<Event>{{0, 5, 11}}));
    KeySubscriberRegistry::Clear();
    EXPECT_EQ(KeySubscriberRegistry::Count(), 0);
}

// The subscribers share one mailbox, so the order of its messages is the order they were served.
TEST(KeyServer, SubscribersAreServedInTheOrderTheySubscribed)
{
    Mailbox shared;
    KeyServerClient client;
    client.Subscribe(5, shared.Address());
    client.Subscribe(0, shared.Address());
    KeySubscriberRegistry::PublishPress(KeyEnter);
    KeySubscriberRegistry::PublishRelease(KeyEnter);
    EXPECT_EQ(Drain(shared), (std::vector<Event>{{0, 5, 6}, {0, 0, 6}, {1, 5, 6}, {1, 0, 6}}));

    // One that subscribes again after unsubscribing is served last.
    client.Unsubscribe(5, shared.Address());
    client.Subscribe(5, shared.Address());
    KeySubscriberRegistry::PublishPress(KeyExit);
    EXPECT_EQ(Drain(shared), (std::vector<Event>{{0, 0, 5}, {0, 5, 5}}));
    KeySubscriberRegistry::Clear();
}
