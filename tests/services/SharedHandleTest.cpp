// Shared handles: use counting over copies, assignment and arrays, the last-handle call (once,
// at the last release, outside the kernel lock), equality, the handle server's direct functions,
// and its task body consuming what it is sent.
#include "services/SharedHandle.h"

#include <atomic>

#include <gtest/gtest.h>

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "tests/kernel/KernelHarness.h"

namespace {

// Counts its last-handle calls and what the handle it is reached through looked like then.
class Tracked : public SharedObject {
public:
    // destroyed_ is optional: with nullptr the destructor counts nothing, so only tests that pass
    // a counter can observe destruction.
    explicit Tracked(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Tracked() override
    {
        if (destroyed_ != nullptr) ++*destroyed_;
    }
    // Records how often it ran, the kernel lock depth at that moment, and whether the watched
    // handle was already empty, so tests can check the call happens once, outside the lock, after
    // the handle is cleared.
    void OnLastHandle() override
    {
        ++lastHandleCalls;
        lockDepthSeen = KernelLockDepth();
        if (watched != nullptr) watchedWasEmpty = watched->IsEmpty();
    }

    int lastHandleCalls = 0;
    // Stays -1 until the first call, which tells "never called" apart from a depth of 0.
    int lockDepthSeen = -1;
    // Not owned; a test points it at the handle whose release should trigger the call.
    const SharedHandle* watched = nullptr;
    bool watchedWasEmpty = false;

private:
    int* destroyed_;
};

// The references held to a counted block (see CountedBlock.h: -1 is none).
int References(void* p) { return -1 - *CountWordOf(p); }

TEST(SharedHandle, LastOfThreeCopiesRunsTheLastHandleOperationOnce)
{
    int destroyed = 0;
    SharedObjectRef object = new Tracked(&destroyed);
    auto* tracked = static_cast<Tracked*>(object.Get());
    {
        SharedHandle* first = new SharedHandle;
        ASSERT_EQ(HandleServerAcquire(tracked, *first), HandleServerDone);
        SharedHandle* second = new SharedHandle(*first);
        SharedHandle* third = new SharedHandle(*second);
        EXPECT_EQ(third->UseCount(), 3);
        // Each of the three copies holds its own object reference, and object holds one more: 1 +
        // 3 = 4.
        EXPECT_EQ(References(tracked), 4);

        // Released out of the order they were made in: only the count matters.
        delete second;
        EXPECT_EQ(tracked->lastHandleCalls, 0);
        EXPECT_EQ(first->UseCount(), 2);
        delete first;
        EXPECT_EQ(tracked->lastHandleCalls, 0);
        // Set before the last delete, so OnLastHandle can look at the very handle being released.
        tracked->watched = third;
        delete third;
        // Only the release that takes the shared count from 1 to 0 runs the call.
        EXPECT_EQ(tracked->lastHandleCalls, 1);
    }
    // All three handle references are gone, and only object's own remains.
    EXPECT_EQ(References(tracked), 1);
    EXPECT_EQ(destroyed, 0) << "the object outlives its handles while a reference holds it";
    // Dropping the last reference destroys the Tracked, which the destructor counter shows.
    object.Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(SharedHandle, TheHandleIsEmptyWhenItsLastHandleOperationRuns)
{
    SharedObjectRef object = new Tracked;
    auto* tracked = static_cast<Tracked*>(object.Get());
    SharedHandle handle;
    HandleServerAcquire(tracked, handle);
    tracked->watched = &handle;
    // The handle is already empty inside OnLastHandle, as watchedWasEmpty shows next.
    handle.Release();
    EXPECT_EQ(tracked->lastHandleCalls, 1);
    EXPECT_TRUE(tracked->watchedWasEmpty);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(handle.UseCount(), 0);
    // A second Release on the now empty handle must neither call again nor change any count.
    handle.Release();
    EXPECT_EQ(tracked->lastHandleCalls, 1) << "an empty handle releases nothing";
}

TEST(SharedHandle, SelfAssignmentAndAssignmentOfACopyChangeNoCount)
{
    SharedObjectRef object = new Tracked;
    auto* tracked = static_cast<Tracked*>(object.Get());
    SharedHandle a;
    HandleServerAcquire(tracked, a);
    SharedHandle& alias = a;
    // Assigning a handle to itself through an alias keeps its single use, so it must not release
    // first and then copy.
    a = alias;
    EXPECT_EQ(a.UseCount(), 1);
    SharedHandle b(a);
    // b shares a's use, so both assignments leave the shared count at 2 and the references at 1 +
    // 2 = 3.
    a = b;
    b = a;
    EXPECT_EQ(a.UseCount(), 2);
    EXPECT_EQ(References(tracked), 3);
    EXPECT_EQ(tracked->lastHandleCalls, 0);
}

TEST(SharedHandle, AssigningDropsTheOldUseAndSharesTheNewOne)
{
    SharedObjectRef firstObject = new Tracked;
    SharedObjectRef secondObject = new Tracked;
    auto* first = static_cast<Tracked*>(firstObject.Get());
    auto* second = static_cast<Tracked*>(secondObject.Get());
    SharedHandle a;
    SharedHandle b;
    HandleServerAcquire(first, a);
    HandleServerAcquire(second, b);

    // a held the only use of first, so assigning ends that use, runs first's call and gives back
    // a's reference to first.
    a = b;
    EXPECT_EQ(first->lastHandleCalls, 1) << "a held the only handle to the first object";
    EXPECT_EQ(References(first), 1);
    EXPECT_EQ(a.Object(), second);
    EXPECT_EQ(b.UseCount(), 2);

    SharedHandle empty;
    // Assigning an empty handle empties b and takes its share from the use count it had with a.
    b = empty;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(a.UseCount(), 1);
    // a now held the last use of second, so emptying it runs second's call.
    a = empty;
    EXPECT_EQ(second->lastHandleCalls, 1);

    // Two handles acquired separately for one object count separately.
    SharedHandle c;
    // c and d reach one object, but each acquire starts its own use count.
    SharedHandle d;
    HandleServerAcquire(first, c);
    HandleServerAcquire(first, d);
    c = d;
    EXPECT_EQ(first->lastHandleCalls, 2) << "c's own count ended";
    // d's count now covers both c and d.
    EXPECT_EQ(d.UseCount(), 2);
}

TEST(SharedHandle, EmptyHandlesAreNeverEqual)
{
    SharedObjectRef firstObject = new Tracked;
    SharedObjectRef secondObject = new Tracked;
    SharedHandle empty;
    SharedHandle otherEmpty;
    SharedHandle a;
    SharedHandle b;
    SharedHandle c;
    HandleServerAcquire(firstObject.Get(), a);
    HandleServerAcquire(firstObject.Get(), b);
    HandleServerAcquire(secondObject.Get(), c);
    const SharedHandle copy(a);

    // The fields are references, so every case compares the live handles declared above, not
    // copies.
    struct Case {
        const SharedHandle& left;
        const SharedHandle& right;
        bool equal;
        const char* what;
    };
    const Case cases[] = {
        {empty, empty, false, "an empty handle and itself"},
        {empty, otherEmpty, false, "two empty handles"},
        {empty, a, false, "empty and a handle"},
        {a, empty, false, "a handle and empty"},
        {a, a, true, "a handle and itself"},
        {a, copy, true, "a handle and its copy"},
        {a, b, true, "two handles acquired for the same object"},
        {a, c, false, "handles to different objects"},
    };
    // Both operators are checked so that != always agrees with ==.
    for (const Case& k : cases) {
        EXPECT_EQ(k.left == k.right, k.equal) << k.what;
        EXPECT_EQ(k.left != k.right, !k.equal) << k.what;
    }
}

TEST(HandleServer, AcquireAndGetObjectCountTheirReferences)
{
    SharedObjectRef object = new Tracked;
    auto* tracked = static_cast<Tracked*>(object.Get());
    SharedHandle handle;
    // The handle takes one reference on top of object's: 2.
    EXPECT_EQ(HandleServerAcquire(tracked, handle), HandleServerDone);
    EXPECT_EQ(handle.UseCount(), 1);
    EXPECT_EQ(References(tracked), 2);

    SharedObjectRef got;
    // GetObject fills got with a counted reference, so the count rises to 3.
    HandleServerGetObject(got, handle);
    EXPECT_EQ(got.Get(), tracked);
    EXPECT_EQ(References(tracked), 3);
    // got already holds tracked, so replacing it releases one reference and adds one.
    HandleServerGetObject(got, handle);
    EXPECT_EQ(References(tracked), 3) << "replacing the reference with the same object adds none";

    // Acquiring again into a handle that holds one drops its old use first.
    EXPECT_EQ(HandleServerAcquire(tracked, handle), HandleServerDone);
    // The old use was the handle's only one, so it ended with a call, while the new use holds
    // exactly one reference in its place.
    EXPECT_EQ(tracked->lastHandleCalls, 1);
    EXPECT_EQ(handle.UseCount(), 1);
    EXPECT_EQ(References(tracked), 3);

    // Acquiring nullptr ends the current use (the second call) and leaves the handle empty.
    EXPECT_EQ(HandleServerAcquire(nullptr, handle), HandleServerDone);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(tracked->lastHandleCalls, 2);
    // From an empty handle, GetObject sets got to null and so releases got's reference, leaving
    // only object's: 1.
    HandleServerGetObject(got, handle);
    EXPECT_EQ(got.Get(), nullptr);
    EXPECT_EQ(References(tracked), 1);

    // Calling Acquire and GetObject directly leaves the server's used and peak counters at zero.
    EXPECT_EQ(HandleServerGetUsedCount(), 0);
    EXPECT_EQ(HandleServerGetPeakCount(), 0);
}

TEST(SharedHandle, ArraysReleaseEveryHandle)
{
    SharedObjectRef firstObject = new Tracked;
    SharedObjectRef secondObject = new Tracked;
    auto* first = static_cast<Tracked*>(firstObject.Get());
    auto* second = static_cast<Tracked*>(secondObject.Get());
    SharedHandle source;
    HandleServerAcquire(first, source);
    {
        // A counted array of three handles, released together with every element when array goes
        // out of scope.
        SharedHandleRef array = NewCountedArray<SharedHandle>(3);
        ASSERT_NE(array.Get(), nullptr);
        *array.At(0) = source;
        *array.At(1) = source;
        HandleServerAcquire(second, *array.At(2));
        // Elements 0 and 1 still share source's use, so this release is not the last one.
        source.Release();
        EXPECT_EQ(first->lastHandleCalls, 0);
    }
    // The array's release reaches every element: one call for each object, and both back to
    // object's own reference.
    EXPECT_EQ(first->lastHandleCalls, 1);
    EXPECT_EQ(second->lastHandleCalls, 1);
    EXPECT_EQ(References(first), 1);
    EXPECT_EQ(References(second), 1);
}

TEST(SharedHandle, TheLastHandleOperationRunsWithTheKernelLockNotHeld)
{
    // Set for this test only and cleared at its end, so later tests start with it at 0.
    KernelRunning = 1;
    SharedObjectRef object = new Tracked;
    auto* tracked = static_cast<Tracked*>(object.Get());
    {
        SharedHandle a;
        HandleServerAcquire(tracked, a);
        SharedHandle b(a);
        SharedHandle c;
        // All three share one use, and leaving the scope ends it once, with the lock depth seen at
        // 0.
        c = b;
    }
    EXPECT_EQ(tracked->lastHandleCalls, 1);
    EXPECT_EQ(tracked->lockDepthSeen, 0);

    SharedHandle d;
    HandleServerAcquire(tracked, d);
    SharedHandle e;
    HandleServerAcquire(tracked, e);
    d = e;  // d's old use was its last
    EXPECT_EQ(tracked->lastHandleCalls, 2);
    EXPECT_EQ(tracked->lockDepthSeen, 0);
    // Nothing leaves the lock held once the calls are done.
    EXPECT_EQ(KernelLockDepth(), 0);
    d.Release();
    e.Release();
    object.Release();
    KernelRunning = 0;
}

// Atomic because the messages are destroyed within the kernel's tasks while the test polls the
// count through WaitUntil.
std::atomic<int> messagesDestroyed{0};

class CountedMessage : public Message {
public:
    CountedMessage(int32_t type, int16_t command) : Message(type, command) {}
    // Each destruction counts one message that the server consumed.
    ~CountedMessage() override { ++messagesDestroyed; }
};

void SendToHandleServer()
{
    MailboxAddress server;
    RegistrationInfo info;
    // The server's higher priority has let it register before this task first runs.
    EXPECT_EQ(ComponentRegistry::LookupPrimary(ServerHandleServer, server, info), 0);
    const struct {
        int32_t type;
        int16_t command;
    } sent[] = {{ServerHandleServer, 0}, {ServerHandleServer, 1}, {ServerHandleServer, 2}, {ServerAudio, 0}};
    for (const auto& s : sent) {
        MessageRef message = new CountedMessage(s.type, s.command);
        MailboxRegistry::Send(server, message, 12000);
    }
    // Keeps the sender task alive after sending.
    WaitForever();
}

void BootHandleServer()
{
    // The server gets priority 128 against the sender's 20, so it runs and registers before the
    // sender looks it up.
    StartTask(128, HandleServerTask, "HandleServer");
    StartTask(20, SendToHandleServer, "Sender");
    WaitForever();
}

TEST(HandleServerTask, RegistersId18AndConsumesWhatItIsSent)
{
    BootKernel(BootHandleServer);
    // Succeeds only once all four sent messages have been destroyed.
    ASSERT_TRUE(WaitUntil([] { return messagesDestroyed.load() == 4; }));
    AsInterrupt([] {
        MailboxAddress address;
        RegistrationInfo info;
        EXPECT_EQ(ComponentRegistry::LookupPrimary(ServerHandleServer, address, info), 0);
        // The registration's value reads 1 and its address has an index of 0 or more.
        EXPECT_EQ(info.value, 1);
        EXPECT_GE(address.index, 0);
    });
}

}  // namespace
