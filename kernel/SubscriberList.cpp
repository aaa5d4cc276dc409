/*
 * Implements the subscriber list over one counted array allocated up front. Add appends at the
 * end, and every removal fills the gap with the last entry and releases the context reference of
 * the vacated last slot.
 */
#include "kernel/SubscriberList.h"

// A failed allocation leaves capacity 0, so every Add then returns false instead of writing
// through a null array.
SubscriberList::SubscriberList(int16_t capacity)
    : entries_(NewCountedArray<Subscriber>(capacity)), capacity_(entries_ != nullptr ? capacity : 0)
{
}

SubscriberList::~SubscriberList() { DestroyCounted<Subscriber>(entries_); }

bool SubscriberList::Add(int key, const MailboxAddress& address, CountedObject* context)
{
    if (count_ >= capacity_) return false;
    Subscriber& entry = entries_[count_++];
    entry.key = key;
    entry.address = address;
    entry.context = context;
    return true;
}

bool SubscriberList::Remove(int key, const MailboxAddress& address)
{
    for (int16_t i = 0; i < count_; ++i) {
        if (entries_[i].key == key && entries_[i].address.Equals(address)) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

void SubscriberList::RemoveAt(int16_t& index)
{
    if (index < 0 || index >= count_) return;
    --count_;
    Subscriber& last = entries_[count_];
    if (index != count_) {
        entries_[index].key = last.key;
        entries_[index].address = last.address;
        entries_[index].context = last.context.Get();
    }
    last.context.Release();
    // Stepping back lets a forward scan look at index again, now holding the moved entry; removing
    // entry 0 leaves -1, and the loop's increment brings it back to 0.
    --index;
}

void SubscriberList::Clear()
{
    while (count_ > 0) entries_[--count_].context.Release();
}

void DestroySubscriberList(void* p) { DestroyCounted<SubscriberList>(p); }
