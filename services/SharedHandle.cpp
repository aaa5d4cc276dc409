/*
 * Implements the shared handle's use counting and the direct handle-server functions. A copy adds
 * a use under the kernel lock; Release takes one away under it, then empties the handle and runs
 * OnLastHandle outside the lock once the count reaches zero. Assignment copies into a temporary
 * and swaps, so the old use drops when the temporary goes.
 */
#include "services/SharedHandle.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"

SharedHandle::SharedHandle(const SharedHandle& other)
{
    KernelLock();
    object_ = other.object_;
    uses_ = other.uses_;
    if (int16_t* uses = uses_.Get()) *uses = static_cast<int16_t>(*uses + 1);
    KernelUnlock();
}

SharedHandle& SharedHandle::operator=(const SharedHandle& other)
{
    // Comparing the use-count blocks makes self-assignment and empty-to-empty assignment do
    // nothing.
    if (uses_.Get() == other.uses_.Get()) return *this;
    // The new use is taken before the old one goes, so that an OnLastHandle run by the old one
    // cannot take other's object away first.
    SharedHandle taken(other);
    // After the swap, taken holds this handle's old object and use, and its destructor drops them
    // on return.
    Swap(taken);
    return *this;
}

SharedHandle::~SharedHandle() { Release(); }

void SharedHandle::Release()
{
    bool last = false;
    KernelLock();
    if (int16_t* uses = uses_.Get()) {
        *uses = static_cast<int16_t>(*uses - 1);
        last = *uses == 0;
    }
    KernelUnlock();
    // Emptied before OnLastHandle runs, which may look at the handle it is reached through.
    SharedObjectRef object;
    object.Adopt(object_.Detach());
    ShortArrayRef uses;
    uses.Adopt(uses_.Detach());
    // The local references outlive this call, so the object stays alive while OnLastHandle runs.
    if (last && object) object->OnLastHandle();
}

bool SharedHandle::operator==(const SharedHandle& other) const
{
    return object_ && object_.Get() == other.object_.Get();
}

bool SharedHandle::operator!=(const SharedHandle& other) const
{
    return !object_ || object_.Get() != other.object_.Get();
}

int SharedHandle::UseCount() const
{
    KernelLock();
    const int uses = uses_ ? *uses_.Get() : 0;
    KernelUnlock();
    return uses;
}

void SharedHandle::Swap(SharedHandle& other)
{
    // Moves both references without the kernel lock and without changing the count, so the total
    // of uses stays the same.
    SharedObject* object = object_.Detach();
    int16_t* uses = uses_.Detach();
    object_.Adopt(other.object_.Detach());
    uses_.Adopt(other.uses_.Detach());
    other.object_.Adopt(object);
    other.uses_.Adopt(uses);
}

int HandleServerAcquire(SharedObject* object, SharedHandle& out)
{
    // Dropping out's old use first leaves out empty if the allocation below fails.
    out.Release();
    if (object == nullptr) return HandleServerDone;
    int16_t* uses = NewBuffer<int16_t>(1);
    if (uses == nullptr) return HandleServerOutOfMemory;
    *uses = 1;
    out.uses_ = uses;
    out.object_ = object;
    return HandleServerDone;
}

void HandleServerGetObject(SharedObjectRef& out, const SharedHandle& handle) { out = handle.Object(); }

int HandleServerGetUsedCount() { return 0; }

int HandleServerGetPeakCount() { return 0; }

namespace {

using HandleServerHandler = void (*)(Message& message);

void IgnoreCommand(Message&) {}

// Commands 0 and 1 of the handle server's interface; on this device neither has work to do.
constexpr HandleServerHandler HandleServerCommands[] = {IgnoreCommand, IgnoreCommand};
constexpr int HandleServerCommandCount = sizeof(HandleServerCommands) / sizeof(HandleServerCommands[0]);

}  // namespace

void HandleServerTask()
{
    Mailbox* mailbox = new Mailbox;
    if (mailbox == nullptr) return;
    ComponentRegistry::Register(ServerHandleServer, RegistrationPriority, mailbox->Address(), {1, 0});
    for (;;) {
        // A failed wait or get just waits again; a message of another type or with a command
        // outside 0 to 1 is dropped.
        if (mailbox->Wait(-1) != KernelSuccess) continue;
        MessageRef message;
        if (mailbox->Get(message) != KernelSuccess) continue;
        const int command = message->command;
        if (message->type == ServerHandleServer && command >= 0 && command < HandleServerCommandCount)
            HandleServerCommands[command](*message);
    }
}
