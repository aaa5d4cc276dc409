// The component registry: where servers register their mailbox under their server id, clients
// look them up, and servers that depend on others are told when those become available.
//
// One list of registrations per id (0 to 99), in priority order with the newest first among
// equals; the first is the primary one that lookups return. Its mutex orders registrations and
// their notices; the lists themselves are also read and changed under the kernel lock, so that a
// client may read a primary registration without the mutex and never see it half written.
// Registrations are only ever added by the running system; ids outside 0 to 99 are refused
// everywhere.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Message.h"
#include "kernel/Mutex.h"
#include "kernel/ServerId.h"
#include "kernel/SubscriberList.h"

constexpr int ServerIdCount = 100;
constexpr int RegistrationPriority = 128;

// Given by the registering server and copied into notices; nothing interprets it.
struct RegistrationInfo {
    int32_t value = 0;
    int16_t extra = 0;
};

class Registration;
void DestroyRegistration(void* p);
using RegistrationRef = CountedRef<Registration, DestroyRegistration>;

class Registration : public ArenaObject {
public:
    Registration(uint8_t priority, const MailboxAddress& address, const RegistrationInfo& info)
        : priority(priority), address(address), info(info)
    {
    }
    uint8_t priority;
    MailboxAddress address;
    RegistrationInfo info;
    RegistrationRef next;
    RegistrationRef previous;
};

class RegistrationList {
public:
    // Before the first registration of equal or lower priority.
    void Insert(Registration* registration);
    void Unlink(Registration* registration);
    Registration* First() const { return head_.Get(); }
    Registration* FindAddress(const MailboxAddress& address) const;
    int16_t Count() const { return count_; }

private:
    int16_t count_ = 0;
    RegistrationRef head_;
    RegistrationRef tail_;
};

// The notices of the registry (type 1): command 0 registered, 1 primary changed, 2 removed.
class RegistryNotice : public Message {
public:
    RegistryNotice(int16_t command, int serverId, const MailboxAddress& address, const RegistrationInfo& info)
        : Message(ServerComponentServer, command), serverId(serverId), address(address), info(info)
    {
    }
    int32_t serverId;
    MailboxAddress address;
    RegistrationInfo info;
};

enum RegistryNoticeCommand : int16_t {
    ServerRegisteredNotice = 0,
    PrimaryServerChangedNotice = 1,
    ServerRemovedNotice = 2,
};

class ComponentRegistry {
public:
    // Registers address under id and tells the watchers. Returns 0, or 1 for an id outside 0 to
    // 99. Every operation below takes the registry's mutex (a task operation that may switch
    // tasks) unless it says otherwise; none is for an interrupt path.
    static int Register(int serverId, int priority, const MailboxAddress& address, const RegistrationInfo& info);
    // The primary registration: 0 and its address and info, or 1 with {-1, 0} and {0, 0}.
    static int Lookup(int serverId, MailboxAddress& out, RegistrationInfo& info);
    // As Lookup, under the kernel lock only (the client's read); never switches tasks.
    static int LookupPrimary(int serverId, MailboxAddress& out, RegistrationInfo& info);
    static void Count(int serverId, int16_t& out);
    static int GetNth(int serverId, int16_t n, MailboxAddress& out, RegistrationInfo& info);

    static void WatchRegistered(int serverId, const MailboxAddress& watcher);
    static void WatchRemoved(int serverId, const MailboxAddress& watcher);
    static void WatchPrimary(int serverId, const MailboxAddress& watcher);
    static void UnwatchRegistered(int serverId, const MailboxAddress& watcher);
    static void UnwatchRemoved(int serverId, const MailboxAddress& watcher);
    static void UnwatchPrimary(int serverId, const MailboxAddress& watcher);

    // Registers every registration again, which sends the registered notices again.
    static void Reannounce();
    // Empties the watcher lists, then removes every registration.
    static void Clear();

private:
    static bool ValidId(int serverId) { return serverId >= 0 && serverId < ServerIdCount; }
    // The n-th registration of a valid id, or null. Kernel lock held.
    static Registration* NthLocked(int serverId, int16_t n);
    static void NotifyPrimaryChange(int serverId, Registration* previousPrimary);
    static void SendNotice(const MailboxAddress& to, int16_t command, int serverId, const MailboxAddress& address,
                           const RegistrationInfo& info);
    static void Watch(SubscriberList& list, int serverId, const MailboxAddress& watcher);
    static void Unwatch(SubscriberList& list, int serverId, const MailboxAddress& watcher);

    static RegistrationList lists_[ServerIdCount];
    static Mutex mutex_;
    static SubscriberList registeredWatchers_;
    static SubscriberList removedWatchers_;
    static SubscriberList primaryWatchers_;
};

// The body of the "ComponentServer" task: registers server 1 and serves an empty command table.
void ComponentServer();
