// The chunk allocator behind the arena heap: a boundary-tag allocator with 128 size bins.
//
// Memory is one contiguous stretch that grows only at its end, through the commit function; the
// allocator keeps no other memory and never gives any back (the owner releases everything at
// once and calls Reset). Every chunk is a multiple of 8 bytes, at least 16, and starts 4 bytes
// past an 8-byte boundary, so that the user pointer (chunk + 8) lies 4 past one too: the owner
// puts a 4-byte word there and the 8-aligned object behind it.
//
//   chunk + 0    size of the previous chunk, written only while that chunk is free; while it is
//                in use these are the last 4 bytes of its user memory
//   chunk + 4    size of this chunk | PrevInUse
//   chunk + 8    in use: user memory, up to chunk + size + 4
//                free: offset of the next free chunk of the bin (0 ends the list)
//   chunk + 12   free: offset of the previous free chunk of the bin (0 at the head)
//   chunk + size - 4 .. chunk + size of a free chunk: nothing; the next chunk's first word
//                holds this chunk's size
//
// Links are 32-bit offsets from the base so that a free chunk of 16 bytes can hold both. Bins 2
// to 63 hold one size each (16 to 504); above that each bin covers a range of sizes, kept in
// ascending order, so the first chunk that fits is the best fit of its bin, and a bitmap finds the
// next bin that holds anything. A chunk is split when at least 16 bytes would be left over,
// otherwise it is handed out whole. Freed chunks merge with free neighbours and with the top
// chunk, the free end of the stretch, from which everything that no bin serves is carved.
//
// Limits: growing the top asks for the whole request again (plus 16, in whole pages) even when
// the top already holds part of it, so near the end of the memory a large request can fail
// although the top and the uncommitted rest together would hold it. Sizes are 32-bit. Under
// AddressSanitizer the payload of free chunks and of the top is poisoned; the first 8 bytes of a
// freed block and its last 8 stay addressable, since the allocator's own fields live there.
//
// Not thread-safe: the heap calls it only under the kernel lock. No call switches tasks, and every
// one is safe on an interrupt path: nothing here allocates, locks or prints.
#pragma once

#include <cstdint>

class ChunkAllocator {
public:
    // Far above any memory it is given; keeps every size and offset within 32 bits.
    static constexpr int MaxRequest = 1 << 30;

    // Commits bytes more memory right behind what was committed before (the first call decides
    // the base, which must be page-aligned) and returns the start of the new stretch, or null.
    using CommitFunction = void* (*)(int bytes);
    using PageSizeFunction = int (*)();

    constexpr ChunkAllocator(CommitFunction commit, PageSizeFunction pageSize)
        : commit_(commit), pageSize_(pageSize)
    {
    }

    // The chunk size that n bytes of user memory take, or -1 when n is negative or above
    // MaxRequest.
    static int RequestSize(int n);
    // The size of the chunk behind a user pointer that Allocate returned.
    static int ChunkSize(const void* memory);

    // Returns user memory for n bytes (≡ 4 mod 8, not cleared), or null when nothing fits and the
    // memory cannot grow enough.
    void* Allocate(int n);
    // Frees the chunk behind a user pointer that Allocate returned.
    void Free(void* memory);
    // The bytes that the chunk Allocate(n) would use now leaves beyond the request (a free
    // chunk's or the top's), without growing; -1 when neither a free chunk nor the top serves it.
    int SpareFor(int n) const;
    // Forgets all memory and returns to the state before the first allocation; the owner then
    // releases the memory. Unpoisons it first, so that later users of the address range see
    // clean memory.
    void Reset();

private:
    static constexpr int BinCount = 128;

    char* At(uint32_t offset) const { return base_ + offset; }
    uint32_t OffsetOf(const char* chunk) const { return static_cast<uint32_t>(chunk - base_); }
    uint32_t TopSize() const;

    // The offset of the best-fitting free chunk for a chunk of size bytes, and its bin, or 0.
    uint32_t FindFree(uint32_t size, int& bin) const;
    int NextNonEmptyBin(int from) const;
    void Link(char* chunk, uint32_t size);
    void Unlink(char* chunk, int bin);
    char* TakeFree(uint32_t offset, int bin, uint32_t size);
    char* TakeFromTop(uint32_t size);
    bool ExtendTop(uint32_t size);

    CommitFunction commit_;
    PageSizeFunction pageSize_;
    char* base_ = nullptr;
    char* end_ = nullptr;
    // Null until the first growth.
    char* top_ = nullptr;
    uint32_t bins_[BinCount] = {};
    uint32_t binMap_[BinCount / 32] = {};
};
