// The arena behind the heap, the byte accounting and the reference counts.
//
// The arena is reserved without access on the first commit and made readable and writable a page
// at a time as the allocator's commits pass page boundaries; the allocator sees only the logical
// committed count, which never passes ArenaSize. The state is constant-initialised, because the
// static constructors of other files allocate before any dynamic initialiser here could run.
// Known limit: a failed system call (reserve or commit) is reported as an exhausted arena.
#include "runtime/ArenaHeap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "kernel/KernelLock.h"
#include "runtime/ChunkAllocator.h"
#include "runtime/CountedBlock.h"

namespace {

// The count word sits in the allocator's user memory, the object behind it.
constexpr int CountWordBytes = 4;

// Read without the lock by AddRef, Release and InArena: it changes only when the first block is
// made or the last one freed, never while a pointer into the arena is alive.
constinit std::atomic<std::uintptr_t> arenaBase{0};
constinit int committedBytes = 0;
constinit int bytesInUse = 0;
constinit int peakBytes = 0;
constinit std::atomic<int> pageSize{0};

int RoundToPage(int bytes)
{
    int page = SystemPageSize();
    return (bytes + page - 1) / page * page;
}

// The allocator's only source of memory. Runs under the kernel lock.
void* ArenaCommit(int bytes)
{
    if (bytes < 0 || bytes > ArenaSize - committedBytes) return nullptr;
    char* base = reinterpret_cast<char*>(arenaBase.load(std::memory_order_relaxed));
    if (base == nullptr) {
        void* region = mmap(nullptr, ArenaSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) return nullptr;
        base = static_cast<char*>(region);
        arenaBase.store(reinterpret_cast<std::uintptr_t>(base), std::memory_order_relaxed);
    }
    int from = RoundToPage(committedBytes);
    int to = RoundToPage(committedBytes + bytes);
    if (to > from && mprotect(base + from, static_cast<std::size_t>(to - from), PROT_READ | PROT_WRITE) != 0) {
        return nullptr;
    }
    char* stretch = base + committedBytes;
    committedBytes += bytes;
    return stretch;
}

constinit ChunkAllocator allocator(ArenaCommit, SystemPageSize);

// Runs under the kernel lock when nothing is in use.
void ReleaseArena()
{
    char* base = reinterpret_cast<char*>(arenaBase.load(std::memory_order_relaxed));
    if (base == nullptr) return;
    allocator.Reset();
    arenaBase.store(0, std::memory_order_relaxed);
    committedBytes = 0;
    munmap(base, ArenaSize);
}

}  // namespace

void* HeapNew(int size)
{
    if (size < 0 || size > ArenaSize) return nullptr;
    KernelLock();
    char* memory = static_cast<char*>(allocator.Allocate(size + CountWordBytes));
    if (memory == nullptr) {
        // A first allocation that fails may still have reserved the arena.
        if (bytesInUse == 0) ReleaseArena();
        KernelUnlock();
        return nullptr;
    }
    bytesInUse += ChunkAllocator::ChunkSize(memory);
    if (bytesInUse > peakBytes) peakBytes = bytesInUse;
    *reinterpret_cast<int32_t*>(memory) = -1;
    KernelUnlock();
    return memory + CountWordBytes;
}

void HeapDelete(void* p)
{
    char* memory = static_cast<char*>(p) - CountWordBytes;
    KernelLock();
    bytesInUse -= ChunkAllocator::ChunkSize(memory);
    allocator.Free(memory);
    if (bytesInUse == 0) ReleaseArena();
    KernelUnlock();
}

bool InArena(const void* p)
{
    std::uintptr_t base = arenaBase.load(std::memory_order_relaxed);
    return base != 0 && reinterpret_cast<std::uintptr_t>(p) - base < static_cast<std::uintptr_t>(ArenaSize);
}

void AddRef(void* p)
{
    if (!InArena(p)) return;
    KernelLock();
    --*CountWordOf(p);
    KernelUnlock();
}

void Release(void* p, DestroyFunction destroy)
{
    if (!InArena(p)) return;
    KernelLock();
    bool last = ++*CountWordOf(p) == -1;
    KernelUnlock();
    if (last) destroy(p);
}

int HeapBytesInUse()
{
    KernelLock();
    int bytes = bytesInUse;
    KernelUnlock();
    return bytes;
}

int HeapPeakBytes()
{
    KernelLock();
    int bytes = peakBytes;
    KernelUnlock();
    return bytes;
}

int ArenaUsableSize(const void* block)
{
    KernelLock();
    // The object starts 4 bytes into the allocator's user memory, which ends 4 bytes past the chunk.
    int usable = ChunkAllocator::ChunkSize(static_cast<const char*>(block) - CountWordBytes) - 8;
    KernelUnlock();
    return usable;
}

int ArenaSpareFor(int n)
{
    if (n < 0 || n > ArenaSize) return -1;
    KernelLock();
    int spare = allocator.SpareFor(n + CountWordBytes);
    KernelUnlock();
    return spare;
}

int SystemPageSize()
{
    int page = pageSize.load(std::memory_order_relaxed);
    if (page == 0) {
        page = static_cast<int>(sysconf(_SC_PAGESIZE));
        pageSize.store(page, std::memory_order_relaxed);
    }
    return page;
}
