// A fixed-capacity list of mailbox addresses with keys, through which a publisher fans messages
// out to everyone who asked for them.
//
// Entries keep insertion order until a removal, which moves the last entry into the freed place.
// A publisher scanning the list may remove the entry it is looking at with RemoveAt, which steps
// its index back so that the loop looks at the moved entry next. The list has no lock of its own:
// its owner guards it (with its mutex, or with the kernel lock).
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/CountedObject.h"

constexpr int SubscriberKeyAny = 2147483647;

struct Subscriber {
    int key = 0;
    MailboxAddress address;
    ObjectRef context;
};

class SubscriberList : public ArenaObject {
public:
    explicit SubscriberList(int16_t capacity);
    ~SubscriberList();
    SubscriberList(const SubscriberList&) = delete;
    SubscriberList& operator=(const SubscriberList&) = delete;

    // Appends an entry and takes a reference to context; false when the list is full.
    bool Add(int key, const MailboxAddress& address, CountedObject* context = nullptr);
    bool AddAny(const MailboxAddress& address) { return Add(SubscriberKeyAny, address); }
    // Removes the first entry whose key and address are both equal; false when there is none.
    bool Remove(int key, const MailboxAddress& address);
    bool RemoveAny(const MailboxAddress& address) { return Remove(SubscriberKeyAny, address); }
    // Removes entry index (nothing when index >= count) and lowers index by one.
    void RemoveAt(int16_t& index);
    // Removes every entry, releasing each context.
    void Clear();
    // Forgets every entry without releasing the contexts.
    void Forget() { count_ = 0; }

    int16_t Count() const { return count_; }
    int16_t Capacity() const { return capacity_; }
    // Not range-checked.
    Subscriber& At(int index) const { return entries_[index]; }

private:
    Subscriber* entries_;
    int16_t count_ = 0;
    int16_t capacity_;
};

void DestroySubscriberList(void* p);
