// Keeps the heap's arena mapped while it lives, by holding one small block. The heap gives the
// arena back to the system whenever its last block is freed and maps and commits it again for the
// next one; a test that empties and refills the heap thousands of times otherwise spends most of
// its time there, and under load far more in the unmapping's flushes on the other cores.
#pragma once

#include "runtime/ArenaHeap.h"

class ArenaHeld {
public:
    ArenaHeld() : block_(HeapNew(1)) {}
    ~ArenaHeld()
    {
        if (block_ != nullptr) HeapDelete(block_);
    }
    ArenaHeld(const ArenaHeld&) = delete;
    ArenaHeld& operator=(const ArenaHeld&) = delete;

private:
    void* block_;
};
