// A test helper that takes every block the arena heap can still give while it lives, so that the
// next allocation fails, and frees them all again when it goes.
#pragma once

#include <vector>

#include "runtime/ArenaHeap.h"

class HeapExhaustion {
public:
    HeapExhaustion()
    {
        for (int size = 1 << 20; size >= 1; size /= 2) {
            while (void* block = HeapNew(size)) blocks_.push_back(block);
        }
    }
    ~HeapExhaustion()
    {
        for (void* block : blocks_) HeapDelete(block);
    }
    HeapExhaustion(const HeapExhaustion&) = delete;
    HeapExhaustion& operator=(const HeapExhaustion&) = delete;

private:
    std::vector<void*> blocks_;
};
