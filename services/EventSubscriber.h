// EventSubscriber: what the EventGenerator sees of a screen that wants generator events.
//
// The screen lists the event numbers it wants (a static table of its own, count 0 = none),
// names the mailbox whose owner is asked to redraw after a delivery, and takes a delivered event
// on the EventGenerator's task. It is a SharedObject, so the EventGenerator can hold a counted
// reference to each subscriber while it delivers outside its own mutex.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/SharedObject.h"

class EventSubscriber : public SharedObject {
public:
    virtual int SubscribedEventCount() const = 0;
    // SubscribedEventCount() event numbers; may be null when the count is 0.
    virtual const int32_t* SubscribedEvents() const = 0;
    virtual MailboxAddress SubscriberOwner() const = 0;
    // Takes the subscriber's own lock; runs on the EventGenerator's task; may switch tasks; not
    // on an interrupt path.
    virtual void DeliverEvent(int event) = 0;
};
