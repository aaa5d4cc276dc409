#include "runtime/CountedBlock.h"

#include <cstdint>

namespace {

// The array's own count word and the element count, in front of the elements. The block's real
// count word, in front of these, stays -1 and is never used: the extra word keeps the elements
// 8-aligned.
constexpr int ArrayHeaderBytes = 8;

}  // namespace

void* NewArrayBlock(int count, int elementSize)
{
    if (count < 0 || elementSize < 0) return nullptr;
    long long bytes = ArrayHeaderBytes + static_cast<long long>(count) * elementSize;
    if (bytes > ArenaSize) return nullptr;
    auto* header = static_cast<int32_t*>(HeapNew(static_cast<int>(bytes)));
    if (header == nullptr) return nullptr;
    header[0] = -1;
    header[1] = count;
    return header + 2;
}

void DeleteArrayBlock(void* elements) { HeapDelete(static_cast<char*>(elements) - ArrayHeaderBytes); }
