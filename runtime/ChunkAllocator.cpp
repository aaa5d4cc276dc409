#include "runtime/ChunkAllocator.h"

#include <bit>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr uint32_t MinChunk = 16;
constexpr uint32_t PrevInUse = 1;
constexpr uint32_t SizeMask = ~uint32_t{7};

// The shadow memory of AddressSanitizer describes 8-byte granules and can only mark a granule's
// tail unaddressable, never its head. Chunks start 4 past a granule boundary, so the size word
// and the next-link share a granule, the previous-link starts one, and a free chunk's last 4
// bytes share one with the next chunk's first word: those stay addressable. Poisoning leaves a
// partly covered last granule alone as long as it is addressable, which keeps that first word
// usable.
void Poison([[maybe_unused]] char* from, [[maybe_unused]] char* to)
{
#if defined(__SANITIZE_ADDRESS__)
    if (from < to) ASAN_POISON_MEMORY_REGION(from, to - from);
#endif
}

void Unpoison([[maybe_unused]] char* from, [[maybe_unused]] char* to)
{
#if defined(__SANITIZE_ADDRESS__)
    if (from < to) ASAN_UNPOISON_MEMORY_REGION(from, to - from);
#endif
}

uint32_t& Word(char* p) { return *reinterpret_cast<uint32_t*>(p); }
uint32_t Word(const char* p) { return *reinterpret_cast<const uint32_t*>(p); }

uint32_t& PrevSize(char* chunk) { return Word(chunk); }
uint32_t& Head(char* chunk) { return Word(chunk + 4); }
uint32_t Head(const char* chunk) { return Word(chunk + 4); }
uint32_t SizeOf(const char* chunk) { return Head(chunk) & SizeMask; }
uint32_t& Next(char* chunk) { return Word(chunk + 8); }
uint32_t& Prev(char* chunk) { return Word(chunk + 12); }

// The ranges change at whole multiples of 512 bytes, so bin 111 is never used; bins 0, 1 and 127
// neither.
int BinIndex(uint32_t size)
{
    if (size < 512) return static_cast<int>(size >> 3);
    if (size < 2560) return static_cast<int>((size >> 6) + 56);
    if (size < 10240) return static_cast<int>((size >> 9) + 91);
    if (size < 43008) return static_cast<int>((size >> 12) + 110);
    if (size < 174080) return static_cast<int>((size >> 15) + 119);
    if (size < 698368) return static_cast<int>((size >> 18) + 124);
    return 126;
}

uint32_t RoundUp(uint32_t bytes, uint32_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

int ChunkAllocator::RequestSize(int n)
{
    if (n < 0 || n > MaxRequest) return -1;
    int size = (n + 11) & ~7;
    return size < static_cast<int>(MinChunk) ? static_cast<int>(MinChunk) : size;
}

int ChunkAllocator::ChunkSize(const void* memory)
{
    return static_cast<int>(SizeOf(static_cast<const char*>(memory) - 8));
}

uint32_t ChunkAllocator::TopSize() const { return top_ == nullptr ? 0 : SizeOf(top_); }

int ChunkAllocator::NextNonEmptyBin(int from) const
{
    for (int word = from / 32; word < BinCount / 32; ++word) {
        uint32_t bits = binMap_[word];
        if (word == from / 32) bits &= ~uint32_t{0} << (from % 32);
        if (bits != 0) return word * 32 + std::countr_zero(bits);
    }
    return -1;
}

uint32_t ChunkAllocator::FindFree(uint32_t size, int& bin) const
{
    bin = BinIndex(size);
    for (uint32_t offset = bins_[bin]; offset != 0; offset = Next(At(offset))) {
        if (SizeOf(At(offset)) >= size) return offset;
    }
    // Every chunk of a later bin is larger than any size of this one.
    bin = NextNonEmptyBin(bin + 1);
    return bin < 0 ? 0 : bins_[bin];
}

void ChunkAllocator::Link(char* chunk, uint32_t size)
{
    int bin = BinIndex(size);
    uint32_t before = 0;
    uint32_t after = bins_[bin];
    // In front of chunks of equal size, so that the bins of one size work as stacks.
    while (after != 0 && SizeOf(At(after)) < size) {
        before = after;
        after = Next(At(after));
    }
    Next(chunk) = after;
    Prev(chunk) = before;
    if (before == 0) {
        bins_[bin] = OffsetOf(chunk);
    } else {
        Next(At(before)) = OffsetOf(chunk);
    }
    if (after != 0) Prev(At(after)) = OffsetOf(chunk);
    binMap_[bin / 32] |= uint32_t{1} << (bin % 32);
}

void ChunkAllocator::Unlink(char* chunk, int bin)
{
    uint32_t before = Prev(chunk);
    uint32_t after = Next(chunk);
    if (before == 0) {
        bins_[bin] = after;
    } else {
        Next(At(before)) = after;
    }
    if (after != 0) Prev(At(after)) = before;
    if (bins_[bin] == 0) binMap_[bin / 32] &= ~(uint32_t{1} << (bin % 32));
}

char* ChunkAllocator::TakeFree(uint32_t offset, int bin, uint32_t size)
{
    char* chunk = At(offset);
    uint32_t chunkSize = SizeOf(chunk);
    Unlink(chunk, bin);
    uint32_t rest = chunkSize - size;
    if (rest < MinChunk) {
        Unpoison(chunk + 8, chunk + chunkSize);
        Head(chunk + chunkSize) |= PrevInUse;
        return chunk;
    }
    // The user memory and the fields of the remainder; the remainder's payload stays poisoned.
    Unpoison(chunk + 8, chunk + size + 16);
    char* remainder = chunk + size;
    Head(chunk) = size | PrevInUse;
    Head(remainder) = rest | PrevInUse;
    PrevSize(remainder + rest) = rest;
    Link(remainder, rest);
    return chunk;
}

bool ChunkAllocator::ExtendTop(uint32_t size)
{
    uint32_t page = static_cast<uint32_t>(pageSize_());
    // Room for the request and a minimum chunk left as the top.
    uint32_t ask = size + MinChunk;
    if (base_ != nullptr) ask = RoundUp(ask, page);
    char* stretch = static_cast<char*>(commit_(static_cast<int>(ask)));
    if (stretch == nullptr) return false;
    if (base_ == nullptr) {
        base_ = stretch;
        end_ = stretch + ask;
        top_ = base_ + 4;
        // Up to a page boundary, counting the 4 bytes lost in front of the first chunk, so that
        // every later growth is whole pages. Without it the top is simply smaller.
        uint32_t correction = RoundUp(ask + 4, page) - ask;
        if (commit_(static_cast<int>(correction)) != nullptr) end_ += correction;
        Head(top_) = static_cast<uint32_t>((end_ - top_) & SizeMask) | PrevInUse;
        Poison(top_ + 8, end_);
        return true;
    }
    // The memory is contiguous, so the new stretch continues the top.
    end_ += ask;
    Head(top_) = static_cast<uint32_t>((end_ - top_) & SizeMask) | PrevInUse;
    Poison(stretch, end_);
    return true;
}

char* ChunkAllocator::TakeFromTop(uint32_t size)
{
    if (TopSize() < size + MinChunk && !ExtendTop(size)) return nullptr;
    uint32_t topSize = TopSize();
    if (topSize < size + MinChunk) return nullptr;
    char* chunk = top_;
    // The user memory and the new top's size word.
    Unpoison(chunk + 8, chunk + size + 8);
    top_ = chunk + size;
    Head(top_) = (topSize - size) | PrevInUse;
    Head(chunk) = size | PrevInUse;
    return chunk;
}

void* ChunkAllocator::Allocate(int n)
{
    int request = RequestSize(n);
    if (request < 0) return nullptr;
    uint32_t size = static_cast<uint32_t>(request);
    int bin = 0;
    uint32_t offset = FindFree(size, bin);
    char* chunk = offset != 0 ? TakeFree(offset, bin, size) : TakeFromTop(size);
    return chunk == nullptr ? nullptr : chunk + 8;
}

void ChunkAllocator::Free(void* memory)
{
    char* chunk = static_cast<char*>(memory) - 8;
    uint32_t size = SizeOf(chunk);
    if ((Head(chunk) & PrevInUse) == 0) {
        uint32_t prevSize = PrevSize(chunk);
        chunk -= prevSize;
        size += prevSize;
        Unlink(chunk, BinIndex(prevSize));
    }
    char* next = chunk + size;
    if (next == top_) {
        char* oldTop = top_;
        top_ = chunk;
        Head(top_) = (size + SizeOf(oldTop)) | PrevInUse;
        // The old top's payload is poisoned already.
        Poison(chunk + 8, oldTop + 8);
        return;
    }
    uint32_t nextSize = SizeOf(next);
    if ((Head(next + nextSize) & PrevInUse) == 0) {
        Unlink(next, BinIndex(nextSize));
        size += nextSize;
        next += nextSize;
    }
    Head(chunk) = size | PrevInUse;
    PrevSize(next) = size;
    Head(next) &= ~PrevInUse;
    Link(chunk, size);
    Poison(chunk + 16, next);
}

int ChunkAllocator::SpareFor(int n) const
{
    int request = RequestSize(n);
    if (request < 0) return -1;
    uint32_t size = static_cast<uint32_t>(request);
    int bin = 0;
    uint32_t offset = FindFree(size, bin);
    if (offset != 0) return static_cast<int>(SizeOf(At(offset)) - size);
    uint32_t topSize = TopSize();
    return topSize >= size + MinChunk ? static_cast<int>(topSize - size) : -1;
}

void ChunkAllocator::Reset()
{
    Unpoison(base_, end_);
    base_ = nullptr;
    end_ = nullptr;
    top_ = nullptr;
    for (uint32_t& head : bins_) head = 0;
    for (uint32_t& bits : binMap_) bits = 0;
}
