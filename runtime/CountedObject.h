// The root of counted heap objects with a virtual destructor, and the generic holder of one.
//
// DestroyObject destroys through the virtual destructor, so a holder of the base releases any
// derived object correctly. Contexts of subscriber entries, timers and other objects handed around
// by reference derive from it.
#pragma once

#include "runtime/CountedBlock.h"

class CountedObject : public ArenaObject {
public:
    CountedObject() = default;
    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;
    virtual ~CountedObject() = default;
};

inline void DestroyObject(void* p) { DestroyCounted<CountedObject>(p); }

using ObjectRef = CountedRef<CountedObject, DestroyObject>;
