// SharedHandle: the value through which objects that several tasks use are passed around, and the
// handle server that makes and reads handles.
//
// A handle holds a counted reference to its SharedObject and a counted reference to a 16-bit use
// count that all its copies share; an empty handle holds neither. The use count changes only
// under the kernel lock, so copies made and dropped on different tasks or interrupt paths never
// lose a use. When the last use goes, the object's OnLastHandle runs after the kernel lock is
// left, because it may block (it typically posts to the owner or takes the owner's mutex); the
// object itself lives on until its last counted reference goes. Limits: at most 32767 uses of one
// handle at a time; the last release must be made with the kernel lock not held, or OnLastHandle
// would run inside it.
//
// The handle server would hand out and count handles by id; on this device it is the direct
// functions below, and its task body, though present, is named by no task table row and never
// runs, so server id 18 is never registered.
#pragma once

#include <cstdint>

#include "runtime/SharedObject.h"
#include "runtime/CountedBlock.h"

inline void DestroySharedObject(void* p) { DestroyCounted<SharedObject>(p); }
using SharedObjectRef = CountedRef<SharedObject, DestroySharedObject>;

constexpr int HandleServerDone = 0;
// The heap had no room for the use count; the handle is left empty.
constexpr int HandleServerOutOfMemory = 1;

class SharedHandle : public ArenaObject {
public:
    SharedHandle() = default;
    // Shares the object and the use count and adds one use. Takes the kernel lock itself; never
    // switches tasks; safe on an interrupt path.
    SharedHandle(const SharedHandle& other);
    // Nothing when both already share the use count; otherwise takes other's object and use count
    // (one use more) and then drops this handle's old use, as the destructor does.
    SharedHandle& operator=(const SharedHandle& other);
    // Drops this handle's use; on the last one runs OnLastHandle with the kernel lock not held,
    // then releases both references. OnLastHandle may block, so the release of what may be a
    // last handle is never made on an interrupt path (nor with the kernel lock held); a copy that
    // is surely not the last, such as one an interrupt made and drops again, may be.
    ~SharedHandle();

    // Drops the use now, as the destructor does, and leaves the handle empty.
    void Release();

    // True when this handle has an object and other holds the same one: empty handles are never
    // equal, not even to themselves.
    bool operator==(const SharedHandle& other) const;
    // True when this handle has no object or other holds a different one.
    bool operator!=(const SharedHandle& other) const;

    SharedObject* Object() const { return object_.Get(); }
    bool IsEmpty() const { return !object_; }
    // The uses of the shared count, 0 for an empty handle. Takes the kernel lock itself.
    int UseCount() const;

private:
    friend int HandleServerAcquire(SharedObject* object, SharedHandle& out);
    void Swap(SharedHandle& other);

    SharedObjectRef object_;
    ShortArrayRef uses_;
};

// Single handles and counted arrays of handles (NewCountedArray) alike; an array's handles are
// released one by one.
inline void DestroySharedHandle(void* p) { DestroyCounted<SharedHandle>(p); }
using SharedHandleRef = CountedRef<SharedHandle, DestroySharedHandle>;

// Makes out a first handle to object, with a use count of its own set to 1, after dropping what
// out held (as its destructor would). A null object leaves out empty. HandleServerDone, or
// HandleServerOutOfMemory with out empty. Same context as the handle's destructor.
int HandleServerAcquire(SharedObject* object, SharedHandle& out);
// out = the handle's object (counted), null for an empty handle.
void HandleServerGetObject(SharedObjectRef& out, const SharedHandle& handle);
// The figures the system monitor shows; the server keeps no count, so both are 0.
int HandleServerGetUsedCount();
int HandleServerGetPeakCount();

// The body of the handle server task: makes a mailbox, registers server id 18 and serves
// commands 0 and 1 of type 18, which do nothing. Task only; may switch tasks.
void HandleServerTask();
