// Counted blocks and the holders that own their references.
//
// A block from HeapNew has a 32-bit count word just in front of the object: -1 means no
// references, and every reference held makes it one smaller. An array of objects with
// destructors is one block whose element count sits just in front of the first element, with the
// array's count word in front of that; so for any counted pointer p the word at p-4 is the count
// word when it is negative, else the element count with the count word at p-8. Objects and array
// elements are 8-aligned. Plain element buffers (no destructor) are single blocks with no element
// count. Pointers outside the arena (static, stack, literals) can be held but are never counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "runtime/ArenaHeap.h"

// The count word of a counted pointer (see the layout above).
inline int32_t* CountWordOf(void* p)
{
    int32_t* word = static_cast<int32_t*>(p) - 1;
    return *word < 0 ? word : word - 1;
}

// True when exactly one reference to the counted pointer p is held. Kernel lock held.
inline bool HoldsOneReference(void* p) { return *CountWordOf(p) == -2; }

// True when p is the element pointer of a counted array.
inline bool IsCountedArray(const void* p) { return static_cast<const int32_t*>(p)[-1] >= 0; }

inline int CountedArrayLength(const void* p) { return static_cast<const int32_t*>(p)[-1]; }

// Allocates the block of a counted array of count elements of elementSize bytes and returns the
// address of element 0 (elements not constructed), or null. Kernel lock as HeapNew.
void* NewArrayBlock(int count, int elementSize);
// Frees a block that NewArrayBlock returned, given its element pointer.
void DeleteArrayBlock(void* elements);

// The base of every class whose objects live in the arena: new and delete go to the heap. A
// failed allocation makes the new-expression yield null and construct nothing. Arrays of such
// objects are made only with NewCountedArray.
struct ArenaObject {
    static void* operator new(std::size_t size) noexcept { return HeapNew(static_cast<int>(size)); }
    static void operator delete(void* p) noexcept
    {
        if (p != nullptr) HeapDelete(p);
    }
    static void* operator new[](std::size_t) = delete;
    static void operator delete[](void*) = delete;
};

// Makes a counted array of count default-constructed T, or returns null.
template <class T>
T* NewCountedArray(int count)
{
    void* block = NewArrayBlock(count, static_cast<int>(sizeof(T)));
    if (block == nullptr) return nullptr;
    T* elements = static_cast<T*>(block);
    for (int i = 0; i < count; ++i) ::new (static_cast<void*>(elements + i)) T();
    return elements;
}

// Destroy function of a counted type (a single object or a counted array of it).
template <class T>
void DestroyCounted(void* p)
{
    if (p == nullptr) return;
    if (!IsCountedArray(p)) {
        delete static_cast<T*>(p);
        return;
    }
    T* elements = static_cast<T*>(p);
    for (int i = CountedArrayLength(p) - 1; i >= 0; --i) elements[i].~T();
    DeleteArrayBlock(p);
}

// Destroy function of a plain element buffer.
inline void DestroyBuffer(void* p)
{
    if (p != nullptr) HeapDelete(p);
}

// Allocates a plain buffer of count elements of T (not cleared), or returns null.
template <class T>
T* NewBuffer(int count)
{
    static_assert(std::is_trivially_destructible_v<T>);
    if (count < 0 || static_cast<long long>(count) * sizeof(T) > ArenaSize) return nullptr;
    return static_cast<T*>(HeapNew(count * static_cast<int>(sizeof(T))));
}

// A holder of one counted reference. Copying adds a reference; assigning adds a reference to the
// new object before it releases the old one; destruction and Release() release with Destroy.
template <class T, DestroyFunction Destroy>
class CountedRef {
public:
    CountedRef() = default;
    CountedRef(T* p) : object_(p) { AddRef(object_); }
    CountedRef(const CountedRef& other) : object_(other.object_) { AddRef(object_); }
    ~CountedRef() { Release(); }

    CountedRef& operator=(const CountedRef& other) { return *this = other.object_; }
    CountedRef& operator=(T* p)
    {
        if (p != object_) {
            AddRef(p);
            T* old = object_;
            object_ = p;
            ::Release(old, Destroy);
        }
        return *this;
    }

    // Drops the reference and holds null.
    void Release()
    {
        T* old = object_;
        object_ = nullptr;
        ::Release(old, Destroy);
    }

    // Hands the held reference over to the caller without touching the count.
    T* Detach()
    {
        T* p = object_;
        object_ = nullptr;
        return p;
    }
    // Takes over a reference that the caller already owns.
    void Adopt(T* p)
    {
        Release();
        object_ = p;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // The address of element index (no check of the index).
    T* At(int index) const { return object_ + index; }

private:
    T* object_ = nullptr;
};

using ByteArrayRef = CountedRef<uint8_t, DestroyBuffer>;
using CharArrayRef = CountedRef<char, DestroyBuffer>;
using ShortArrayRef = CountedRef<int16_t, DestroyBuffer>;
using WordArrayRef = CountedRef<uint16_t, DestroyBuffer>;
using IntArrayRef = CountedRef<int32_t, DestroyBuffer>;
using DwordArrayRef = CountedRef<uint32_t, DestroyBuffer>;
using PixelArrayRef = CountedRef<uint8_t, DestroyBuffer>;
