// The arena heap: every object the firmware makes at run time comes from one 6 MB arena.
//
// The arena is reserved on the first allocation and committed page by page as the allocator's
// top chunk grows; it is released again when the last block is freed. Every block carries a
// 32-bit count word in front of the object (see CountedBlock.h), and the byte accounting counts
// whole chunks, overhead included. All operations take the kernel lock, so tasks, interrupt paths
// and host threads may share blocks. Limits: nothing is ever returned to the system while any
// block lives, and a block can never be larger than what is left of the 6 MB.
#pragma once

#include <cstddef>

constexpr int ArenaSize = 6 * 1024 * 1024;

using DestroyFunction = void (*)(void*);

// Allocates a block for an object of size bytes (not cleared); its count word is -1. Returns null
// for a negative size or when the arena is exhausted. Takes the kernel lock itself; never
// switches tasks; safe on an interrupt path.
void* HeapNew(int size);
// Frees a block that HeapNew returned (p is never null). Kernel lock as HeapNew.
void HeapDelete(void* p);

// Adds one reference to a counted block; ignores null and pointers outside the arena. Kernel lock
// as HeapNew.
void AddRef(void* p);
// Drops one reference; when none is left, calls destroy(p) after leaving the lock. Ignores null
// and pointers outside the arena. Kernel lock as HeapNew.
void Release(void* p, DestroyFunction destroy);

// True when p lies inside the live arena. Takes no lock; never switches tasks; safe on an
// interrupt path.
bool InArena(const void* p);

// The sum of the chunk sizes of the live blocks, and the most it has ever been. Kernel lock as
// HeapNew.
int HeapBytesInUse();
int HeapPeakBytes();

// The bytes usable for the object in a block that HeapNew returned. Kernel lock as HeapNew.
int ArenaUsableSize(const void* block);
// The bytes the allocator would leave over in the chunk it would choose now for HeapNew(n), or a
// negative number when nothing fits without growing. Kernel lock as HeapNew.
int ArenaSpareFor(int n);
// The host's page size, asked once. Takes no lock; never switches tasks; safe on an interrupt
// path.
int SystemPageSize();
