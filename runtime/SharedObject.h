// SharedObject: the root of every object handed around through a SharedHandle (the Canvas, the
// Screen, the chart image).
//
// It adds one operation to the counted object: OnLastHandle, which the handle server runs when
// the last handle to the object is released, while counted references may still hold it. The
// object is destroyed only when its last counted reference goes.
#pragma once

#include "runtime/CountedObject.h"

class SharedObject : public CountedObject {
public:
    // Runs with no handle left; the object itself stays alive.
    virtual void OnLastHandle() {}
};
