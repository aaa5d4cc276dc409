/*
 * Keeps, for each server id, a list of registrations ordered by priority, whose head is the
 * primary server. Three watcher lists keyed by id receive RegistryNotice messages when a server
 * registers or when the primary changes. mutex_ serialises the public operations and the notices
 * they send. The kernel lock is held only while list links are read or changed, and never while a
 * notice is sent. RegistrationRef values keep a registration usable after the kernel lock is
 * released.
 */
#include "kernel/ComponentRegistry.h"

#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"

void DestroyRegistration(void* p) { DestroyCounted<Registration>(p); }

RegistrationList ComponentRegistry::lists_[ServerIdCount];
Mutex ComponentRegistry::mutex_;
SubscriberList ComponentRegistry::registeredWatchers_(50);
SubscriberList ComponentRegistry::removedWatchers_(50);
SubscriberList ComponentRegistry::primaryWatchers_(50);

namespace {

// A watcher entry's key is compared with the id taken as a 16-bit unsigned number.
bool KeyMatches(const Subscriber& entry, int serverId) { return entry.key == static_cast<uint16_t>(serverId); }

}  // namespace

// Walks past every entry of strictly higher priority and links the new one before the first entry
// that is not higher. Among equal priorities the newest therefore comes first and becomes primary.
// For example, priorities 200, 150, 100 plus a new 150 give 200, new 150, old 150, 100.
void RegistrationList::Insert(Registration* registration)
{
    Registration* before = head_.Get();
    while (before != nullptr && before->priority > registration->priority) before = before->next.Get();
    if (before == nullptr) {
        registration->previous = tail_.Get();
        if (tail_)
            tail_->next = registration;
        else
            head_ = registration;
        tail_ = registration;
    } else {
        Registration* after = before->previous.Get();
        registration->next = before;
        registration->previous = after;
        before->previous = registration;
        if (after != nullptr)
            after->next = registration;
        else
            head_ = registration;
    }
    ++count_;
}

void RegistrationList::Unlink(Registration* registration)
{
    // Keeps the registration referenced while its neighbours' links to it, which may have held it,
    // are replaced.
    RegistrationRef keep = registration;
    Registration* before = registration->previous.Get();
    Registration* after = registration->next.Get();
    if (before != nullptr)
        before->next = after;
    else
        head_ = after;
    if (after != nullptr)
        after->previous = before;
    else
        tail_ = before;
    // Clears the registration's own links so it no longer refers to its former neighbours.
    registration->next.Release();
    registration->previous.Release();
    --count_;
}

Registration* RegistrationList::FindAddress(const MailboxAddress& address) const
{
    for (Registration* r = head_.Get(); r != nullptr; r = r->next.Get())
        if (r->address.Equals(address)) return r;
    return nullptr;
}

void ComponentRegistry::SendNotice(const MailboxAddress& to, int16_t command, int serverId,
                                   const MailboxAddress& address, const RegistrationInfo& info)
{
    MessageRef notice = new RegistryNotice(command, serverId, address, info);
    // A notice that cannot be allocated is dropped without any report.
    if (notice) MailboxRegistry::Send(to, notice, 12000);
}

// Returns 1 only for an invalid id. An address already in the list adds nothing, and neither does
// a failed allocation. Both still return 0 and send the registered notice to every matching
// watcher, which Reannounce relies on. The primary is read before the insert so
// NotifyPrimaryChange can tell whether it moved.
int ComponentRegistry::Register(int serverId, int priority, const MailboxAddress& address,
                                const RegistrationInfo& info)
{
    if (!ValidId(serverId)) return 1;
    MutexGuard guard(mutex_);
    KernelLock();
    RegistrationList& list = lists_[serverId];
    RegistrationRef previousPrimary = list.First();
    if (list.FindAddress(address) == nullptr) {
        Registration* registration = new Registration(static_cast<uint8_t>(priority), address, info);
        if (registration != nullptr) list.Insert(registration);
    }
    // The kernel lock ends before the notices are sent, while the mutex stays held through them.
    KernelUnlock();
    for (int16_t i = 0; i < registeredWatchers_.Count(); ++i) {
        const Subscriber& entry = registeredWatchers_.At(i);
        if (KeyMatches(entry, serverId)) SendNotice(entry.address, ServerRegisteredNotice, serverId, address, info);
    }
    NotifyPrimaryChange(serverId, previousPrimary.Get());
    return 0;
}

void ComponentRegistry::NotifyPrimaryChange(int serverId, Registration* previousPrimary)
{
    KernelLock();
    RegistrationRef primary = lists_[serverId].First();
    KernelUnlock();
    // Compares the registrations by pointer. When the list has become empty, the notice carries a
    // default address and info.
    if (primary.Get() == previousPrimary) return;
    MailboxAddress address = primary ? primary->address : MailboxAddress();
    RegistrationInfo info = primary ? primary->info : RegistrationInfo();
    for (int16_t i = 0; i < primaryWatchers_.Count(); ++i) {
        const Subscriber& entry = primaryWatchers_.At(i);
        if (KeyMatches(entry, serverId)) SendNotice(entry.address, PrimaryServerChangedNotice, serverId, address, info);
    }
}

// Takes only the kernel lock, not the mutex; Lookup adds the mutex. The outputs are reset first,
// so a failure always leaves them empty.
int ComponentRegistry::LookupPrimary(int serverId, MailboxAddress& out, RegistrationInfo& info)
{
    out = MailboxAddress();
    info = RegistrationInfo();
    if (!ValidId(serverId)) return 1;
    KernelLock();
    Registration* primary = lists_[serverId].First();
    if (primary != nullptr) {
        out = primary->address;
        info = primary->info;
    }
    KernelUnlock();
    return primary != nullptr ? 0 : 1;
}

int ComponentRegistry::Lookup(int serverId, MailboxAddress& out, RegistrationInfo& info)
{
    MutexGuard guard(mutex_);
    return LookupPrimary(serverId, out, info);
}

void ComponentRegistry::Count(int serverId, int16_t& out)
{
    MutexGuard guard(mutex_);
    KernelLock();
    out = ValidId(serverId) ? lists_[serverId].Count() : 0;
    KernelUnlock();
}

// The caller holds the kernel lock and has checked the id. A negative n, or one past the end,
// gives null.
Registration* ComponentRegistry::NthLocked(int serverId, int16_t n)
{
    Registration* r = n >= 0 ? lists_[serverId].First() : nullptr;
    for (int16_t i = 0; r != nullptr && i < n; ++i) r = r->next.Get();
    return r;
}

int ComponentRegistry::GetNth(int serverId, int16_t n, MailboxAddress& out, RegistrationInfo& info)
{
    out = MailboxAddress();
    info = RegistrationInfo();
    if (!ValidId(serverId)) return 1;
    MutexGuard guard(mutex_);
    KernelLock();
    Registration* r = NthLocked(serverId, n);
    if (r != nullptr) {
        out = r->address;
        info = r->info;
    }
    KernelUnlock();
    return r != nullptr ? 0 : 1;
}

// Checks no id; every caller does that check and holds the mutex.
void ComponentRegistry::Watch(SubscriberList& list, int serverId, const MailboxAddress& watcher)
{
    list.Add(serverId, watcher);
}

void ComponentRegistry::Unwatch(SubscriberList& list, int serverId, const MailboxAddress& watcher)
{
    if (!ValidId(serverId)) return;
    MutexGuard guard(mutex_);
    list.Remove(serverId, watcher);
}

void ComponentRegistry::WatchRegistered(int serverId, const MailboxAddress& watcher)
{
    if (!ValidId(serverId)) return;
    MutexGuard guard(mutex_);
    Watch(registeredWatchers_, serverId, watcher);
    KernelLock();
    RegistrationRef r = lists_[serverId].First();
    KernelUnlock();
    // Replays every existing registration to the new watcher. The kernel lock is dropped for each
    // send. The held reference keeps the current entry usable, and the mutex stops Register and
    // Clear from changing the list in the meantime.
    while (r) {
        SendNotice(watcher, ServerRegisteredNotice, serverId, r->address, r->info);
        KernelLock();
        r = r->next.Get();
        KernelUnlock();
    }
}

void ComponentRegistry::WatchRemoved(int serverId, const MailboxAddress& watcher)
{
    if (!ValidId(serverId)) return;
    MutexGuard guard(mutex_);
    Watch(removedWatchers_, serverId, watcher);
}

void ComponentRegistry::WatchPrimary(int serverId, const MailboxAddress& watcher)
{
    if (!ValidId(serverId)) return;
    {
        MutexGuard guard(mutex_);
        Watch(primaryWatchers_, serverId, watcher);
    }
    // The mutex is released before the lookup, and a notice is sent only when a primary exists.
    MailboxAddress address;
    RegistrationInfo info;
    if (LookupPrimary(serverId, address, info) == 0)
        SendNotice(watcher, PrimaryServerChangedNotice, serverId, address, info);
}

void ComponentRegistry::UnwatchRegistered(int serverId, const MailboxAddress& watcher)
{
    Unwatch(registeredWatchers_, serverId, watcher);
}

void ComponentRegistry::UnwatchRemoved(int serverId, const MailboxAddress& watcher)
{
    Unwatch(removedWatchers_, serverId, watcher);
}

void ComponentRegistry::UnwatchPrimary(int serverId, const MailboxAddress& watcher)
{
    Unwatch(primaryWatchers_, serverId, watcher);
}

void ComponentRegistry::Reannounce()
{
    // Registering an address again changes no list, so the walk by position stays valid.
    for (int id = 0; id < ServerIdCount; ++id) {
        for (int16_t n = 0;; ++n) {
            RegistrationRef r;
            {
                // The mutex is taken for each position and released before Register, which takes
                // it again. With the primary unchanged, Register only resends the registered
                // notices.
                MutexGuard guard(mutex_);
                KernelLock();
                r = NthLocked(id, n);
                KernelUnlock();
            }
            if (!r) break;
            Register(id, r->priority, r->address, r->info);
        }
    }
}

void ComponentRegistry::Clear()
{
    MutexGuard guard(mutex_);
    // Empties the watcher lists first. The registrations are then unlinked one head at a time,
    // each under its own kernel lock, until every list is empty.
    registeredWatchers_.Clear();
    removedWatchers_.Clear();
    primaryWatchers_.Clear();
    for (int id = 0; id < ServerIdCount; ++id) {
        for (;;) {
            KernelLock();
            RegistrationRef first = lists_[id].First();
            if (first) lists_[id].Unlink(first.Get());
            KernelUnlock();
            if (!first) break;
        }
    }
}

void ComponentServer()
{
    // No command of the component server's interface has a handler; what arrives is released.
    Mailbox* mailbox = new Mailbox;
    ComponentRegistry::Register(ServerComponentServer, RegistrationPriority, mailbox->Address(), {1, 0});
    for (;;) {
        // A failed wait is retried. Each message taken is released when message leaves scope at
        // the end of the round.
        if (mailbox->Wait(-1) != KernelSuccess) continue;
        MessageRef message;
        mailbox->Get(message);
    }
}
