// The arena heap and counted blocks: accounting by chunk, destroy-once counting, counted arrays,
// pointers outside the arena, exhaustion and the release of the arena, under a random load.
#include "runtime/ArenaHeap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "runtime/CountedBlock.h"

namespace {

bool Aligned8(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 8 == 0; }

int32_t Word(const void* p, int index) { return static_cast<const int32_t*>(p)[index]; }

// What the destructors saw, in order. A fixed log: the heap's accounting must not see the test's
// own bookkeeping.
struct DestroyLog {
    int ids[16];
    int lockDepths[16];
    int count;
};
DestroyLog destroyLog;

struct Probe : ArenaObject {
    Probe() = default;
    explicit Probe(int id) : id(id) {}
    ~Probe()
    {
        destroyLog.ids[destroyLog.count] = id;
        destroyLog.lockDepths[destroyLog.count] = KernelLockDepth();
        ++destroyLog.count;
    }
    int id = 0;
};

using ProbeRef = CountedRef<Probe, DestroyCounted<Probe>>;

std::vector<int> DestroyedIds() { return {destroyLog.ids, destroyLog.ids + destroyLog.count}; }

// Every test starts and ends with nothing in use, and with the kernel lock inert.
class ArenaHeapTest : public testing::Test {
protected:
    void SetUp() override
    {
        destroyLog.count = 0;
        ASSERT_EQ(HeapBytesInUse(), 0);
    }
    void TearDown() override
    {
        KernelRunning = 0;
        EXPECT_EQ(HeapBytesInUse(), 0) << "the test left blocks behind";
    }
};

using HeapAccountingTest = ArenaHeapTest;
using CountedReferenceTest = ArenaHeapTest;
using CountedArrayTest = ArenaHeapTest;
using HeapLimitTest = ArenaHeapTest;
using HeapStressTest = ArenaHeapTest;

TEST_F(HeapAccountingTest, BlocksCountTheirWholeChunkUntilDeleted)
{
    struct Case {
        int size;
        int chunk;
    };
    // The count word and the allocator's size word come on top of the object, rounded up to 8:
    // up to 12 bytes counting the count word take the smallest chunk.
    const Case cases[] = {{0, 16}, {1, 16}, {8, 16}, {9, 24}, {16, 24}, {17, 32}, {100, 112}, {1000, 1008},
                          {4096, 4104}, {100000, 100008}};
    std::vector<void*> blocks;
    std::vector<int> inUseBefore;
    int peak = HeapPeakBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        inUseBefore.push_back(HeapBytesInUse());
        void* p = HeapNew(c.size);
        ASSERT_NE(p, nullptr);
        blocks.push_back(p);
        EXPECT_TRUE(Aligned8(p));
        EXPECT_EQ(Word(p, -1), -1);
        EXPECT_EQ(HeapBytesInUse() - inUseBefore.back(), c.chunk);
        EXPECT_EQ(ArenaUsableSize(p), c.chunk - 8);
        std::memset(p, 0xA5, static_cast<std::size_t>(ArenaUsableSize(p)));
        peak = std::max(peak, HeapBytesInUse());
        EXPECT_EQ(HeapPeakBytes(), peak);
    }
    while (!blocks.empty()) {
        HeapDelete(blocks.back());
        blocks.pop_back();
        EXPECT_EQ(HeapBytesInUse(), inUseBefore[blocks.size()]);
        EXPECT_EQ(HeapPeakBytes(), peak);
    }
    // Nor does a block made after the deletes pull the peak down.
    void* later = HeapNew(8);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(HeapPeakBytes(), peak);
    HeapDelete(later);
}

TEST_F(HeapAccountingTest, FreeingTheLastBlockReleasesTheArenaAndTheNextStartsAFreshOne)
{
    void* first = HeapNew(100);
    void* last = HeapNew(100);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // Leaves a free chunk in a bin; a fresh arena must not remember it.
    HeapDelete(first);
    EXPECT_TRUE(InArena(last));
    HeapDelete(last);
    EXPECT_FALSE(InArena(last));

    void* next = HeapNew(100);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(InArena(next));
    EXPECT_EQ(Word(next, -1), -1);
    std::memset(next, 0x5A, 100);
    HeapDelete(next);
}

TEST_F(CountedReferenceTest, TheLastReleaseDestroysOnce)
{
    Probe* probe = new Probe(1);
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(Aligned8(probe));
    EXPECT_EQ(*CountWordOf(probe), -1);

    AddRef(probe);
    AddRef(probe);
    EXPECT_EQ(*CountWordOf(probe), -3);
    Release(probe, DestroyCounted<Probe>);
    EXPECT_EQ(destroyLog.count, 0);
    Release(probe, DestroyCounted<Probe>);
    EXPECT_EQ(DestroyedIds(), std::vector<int>{1});

    Probe* single = new Probe(2);
    AddRef(single);
    Release(single, DestroyCounted<Probe>);
    EXPECT_EQ(DestroyedIds(), (std::vector<int>{1, 2}));
}

TEST_F(CountedReferenceTest, HoldersCopiedAndAssignedDestroyEachObjectOnce)
{
    {
        ProbeRef a(new Probe(1));
        {
            ProbeRef b(a);
            ProbeRef c;
            c = b;
            c = c;
            b = a;
            EXPECT_EQ(*CountWordOf(a.Get()), -4);
        }
        EXPECT_EQ(*CountWordOf(a.Get()), -2);
        EXPECT_EQ(destroyLog.count, 0);

        ProbeRef d(new Probe(2));
        a = d;
        EXPECT_EQ(DestroyedIds(), std::vector<int>{1});
        EXPECT_EQ(*CountWordOf(d.Get()), -3);
    }
    EXPECT_EQ(DestroyedIds(), (std::vector<int>{1, 2}));
}

// A holder assigned an object that only its old object, or only the holder itself, keeps alive:
// releasing the old reference first would destroy the new object before the holder takes it.
TEST_F(CountedReferenceTest, AssignmentTakesTheNewReferenceBeforeItDropsTheOld)
{
    struct Node : Probe {
        explicit Node(int id) : Probe(id) {}
        CountedRef<Node, DestroyCounted<Node>> next;
    };
    using NodeRef = CountedRef<Node, DestroyCounted<Node>>;
    // Holds the arena, so that a freed node still reads as counted instead of as outside it.
    void* anchor = HeapNew(8);

    // 1 -> 2 -> 3, each node held only by the one before it; the walk drops each node it leaves.
    NodeRef cursor(new Node(1));
    cursor->next = new Node(2);
    cursor->next->next = new Node(3);
    for (const std::vector<int>& destroyed : {std::vector<int>{1}, std::vector<int>{1, 2}}) {
        cursor = cursor->next;
        ASSERT_EQ(DestroyedIds(), destroyed);
        EXPECT_EQ(*CountWordOf(cursor.Get()), -2);
        EXPECT_EQ(cursor->id, destroyed.back() + 1);
    }
    cursor = cursor->next;
    EXPECT_EQ(DestroyedIds(), (std::vector<int>{1, 2, 3}));

    // The object its one holder is assigned, once as a pointer and once as the holder itself.
    for (bool asHolder : {false, true}) {
        SCOPED_TRACE(asHolder);
        destroyLog.count = 0;
        ProbeRef only(new Probe(4));
        if (asHolder) only = only;
        else only = only.Get();
        ASSERT_EQ(destroyLog.count, 0);
        EXPECT_EQ(*CountWordOf(only.Get()), -2);
        EXPECT_EQ(only->id, 4);
    }
    HeapDelete(anchor);
}

TEST_F(CountedReferenceTest, ADestroyRunsOutsideReleasesLockLevelAndMayReleaseFurther)
{
    static int ownerDestroyDepth = -1;
    struct Owner : ArenaObject {
        ~Owner() { ownerDestroyDepth = KernelLockDepth(); }
        ProbeRef child;
    };
    KernelRunning = 1;
    for (int heldByCaller : {0, 1}) {
        SCOPED_TRACE(heldByCaller);
        destroyLog.count = 0;
        Owner* owner = new Owner;
        ASSERT_NE(owner, nullptr);
        owner->child = new Probe(7);
        AddRef(owner);

        if (heldByCaller == 1) KernelLock();
        Release(owner, DestroyCounted<Owner>);
        EXPECT_EQ(ownerDestroyDepth, heldByCaller);
        ASSERT_EQ(DestroyedIds(), std::vector<int>{7});
        EXPECT_EQ(destroyLog.lockDepths[0], heldByCaller);
        if (heldByCaller == 1) KernelUnlock();
        EXPECT_EQ(KernelLockDepth(), 0);
    }
}

TEST_F(CountedReferenceTest, PointersOutsideTheArenaAreNeverCounted)
{
    // A word in front of the object that a count would change: negative, as a count word is.
    struct Framed {
        int32_t before[2] = {5, -1};
        int64_t object = 42;
    };
    static Framed staticFramed;
    Framed stackFramed;
    static int destroyCalls = 0;
    destroyCalls = 0;
    DestroyFunction countCall = [](void*) { ++destroyCalls; };
    const char* literal = "literal";

    // Once with no arena at all, once with a live one around.
    for (bool withArena : {false, true}) {
        SCOPED_TRACE(withArena);
        void* live = withArena ? HeapNew(64) : nullptr;
        void* outside[] = {nullptr, &staticFramed.object, &stackFramed.object, const_cast<char*>(literal)};
        for (void* p : outside) {
            AddRef(p);
            Release(p, countCall);
            Release(p, countCall);
        }
        for (const Framed* framed : {&staticFramed, &stackFramed}) {
            EXPECT_EQ(framed->before[0], 5);
            EXPECT_EQ(framed->before[1], -1);
            EXPECT_EQ(framed->object, 42);
        }
        EXPECT_EQ(std::strcmp(literal, "literal"), 0);
        EXPECT_EQ(destroyCalls, 0);
        if (live != nullptr) HeapDelete(live);
    }

    static Probe staticProbe(3);
    {
        ProbeRef held(&staticProbe);
        ProbeRef copy = held;
        copy = nullptr;
    }
    EXPECT_EQ(destroyLog.count, 0);
}

TEST_F(CountedArrayTest, TheElementCountSitsBetweenTheCountWordAndTheElements)
{
    int inUseBefore = HeapBytesInUse();
    Probe* elements = NewCountedArray<Probe>(3);
    ASSERT_NE(elements, nullptr);
    EXPECT_TRUE(Aligned8(elements));
    for (int i = 0; i < 3; ++i) elements[i].id = 10 + i;
    EXPECT_TRUE(IsCountedArray(elements));
    EXPECT_EQ(Word(elements, -1), 3);
    EXPECT_EQ(CountWordOf(elements), static_cast<int32_t*>(static_cast<void*>(elements)) - 2);
    EXPECT_EQ(Word(elements, -2), -1);

    AddRef(elements);
    AddRef(elements);
    EXPECT_EQ(Word(elements, -2), -3);
    EXPECT_EQ(Word(elements, -1), 3);
    Release(elements, DestroyCounted<Probe>);
    EXPECT_EQ(destroyLog.count, 0);
    EXPECT_EQ(Word(elements, -2), -2);
    EXPECT_EQ(Word(elements, -1), 3);

    {
        ProbeRef holder;
        holder.Adopt(elements);
        EXPECT_EQ(holder.At(2)->id, 12);
    }
    EXPECT_EQ(DestroyedIds(), (std::vector<int>{12, 11, 10}));
    EXPECT_EQ(HeapBytesInUse(), inUseBefore);
}

TEST_F(CountedArrayTest, AnEmptyArrayStillTakesTheArrayForm)
{
    int inUseBefore = HeapBytesInUse();
    Probe* elements = NewCountedArray<Probe>(0);
    ASSERT_NE(elements, nullptr);
    EXPECT_TRUE(IsCountedArray(elements));
    EXPECT_EQ(CountedArrayLength(elements), 0);
    AddRef(elements);
    EXPECT_EQ(Word(elements, -2), -2);
    EXPECT_EQ(Word(elements, -1), 0);
    Release(elements, DestroyCounted<Probe>);
    EXPECT_EQ(destroyLog.count, 0);
    EXPECT_EQ(HeapBytesInUse(), inUseBefore);
}

TEST_F(HeapLimitTest, SizesThatCouldNeverFitAreRefused)
{
    // ArenaSize - 32 is the largest block a fresh arena holds.
    for (int size : {-1, -8, INT_MIN, ArenaSize - 31, ArenaSize, ArenaSize + 1, INT_MAX - 3, INT_MAX}) {
        EXPECT_EQ(HeapNew(size), nullptr) << size;
    }
    struct ArrayCase {
        int count;
        int elementSize;
    };
    for (ArrayCase c : {ArrayCase{-1, 4}, {4, -1}, {INT_MIN, 8}, {INT_MAX, 8}, {1 << 16, 1 << 16},
                        {ArenaSize / 8, 8}}) {
        EXPECT_EQ(NewArrayBlock(c.count, c.elementSize), nullptr) << c.count << " x " << c.elementSize;
    }
    EXPECT_EQ(NewCountedArray<Probe>(-1), nullptr);
    EXPECT_EQ(NewBuffer<int32_t>(-1), nullptr);
    EXPECT_EQ(NewBuffer<int32_t>(INT_MAX), nullptr);
    EXPECT_EQ(HeapBytesInUse(), 0);

    void* largest = HeapNew(ArenaSize - 32);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(HeapBytesInUse(), ArenaSize - 24);
    HeapDelete(largest);
}

TEST_F(HeapLimitTest, ExhaustionReturnsNullAndLeavesTheKernelLockAsItWas)
{
    // A live lock on this thread, so that a level left behind would show.
    KernelRunning = 1;
    void* big = HeapNew(4 << 20);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(KernelLockDepth(), 0);

    EXPECT_EQ(HeapNew(3 << 20), nullptr);
    EXPECT_EQ(KernelLockDepth(), 0);
    EXPECT_EQ(NewArrayBlock(3 << 20, 1), nullptr);
    EXPECT_EQ(KernelLockDepth(), 0);

    KernelLock();
    EXPECT_EQ(HeapNew(3 << 20), nullptr);
    EXPECT_EQ(KernelLockDepth(), 1);
    KernelUnlock();

    void* small = HeapNew(1000);
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(KernelLockDepth(), 0);
    HeapDelete(small);
    HeapDelete(big);
}

#if defined(__SANITIZE_ADDRESS__)
char ReadByte(const char* p) { return *static_cast<const volatile char*>(p); }

TEST_F(HeapLimitTest, FreedBlocksArePoisoned)
{
    void* anchor = HeapNew(8);
    char* intoBin = static_cast<char*>(HeapNew(256));
    void* guard = HeapNew(8);
    char* intoTop = static_cast<char*>(HeapNew(256));
    HeapDelete(intoBin);
    HeapDelete(intoTop);
    EXPECT_DEATH(ReadByte(intoBin + 100), "use-after-poison");
    EXPECT_DEATH(ReadByte(intoTop + 100), "use-after-poison");
    HeapDelete(guard);
    HeapDelete(anchor);
}
#endif

// Mixed sizes, mostly small; each block filled to its usable size with a pattern of its own.
TEST_F(HeapStressTest, RandomBlocksKeepTheirContentsAndEverythingMergesBack)
{
    struct Live {
        uint8_t* p = nullptr;
        int usable = 0;
        uint8_t seed = 0;
    };
    auto fill = [](const Live& block) {
        for (int i = 0; i < block.usable; ++i) block.p[i] = static_cast<uint8_t>(block.seed + i * 7);
    };
    auto intact = [](const Live& block) {
        for (int i = 0; i < block.usable; ++i) {
            if (block.p[i] != static_cast<uint8_t>(block.seed + i * 7)) return false;
        }
        return true;
    };

    // The anchor keeps the arena alive; the near-full block commits almost all of it, so at the
    // end the same block fits again only if every freed chunk merged back into the top.
    void* anchor = HeapNew(8);
    const int nearFull = ArenaSize - 64 * 1024;
    void* whole = HeapNew(nearFull);
    ASSERT_NE(whole, nullptr);
    HeapDelete(whole);
    const int anchorBytes = HeapBytesInUse();

    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> percent(0, 99);
    auto drawSize = [&] {
        int p = percent(random);
        int limit = p < 60 ? 64 : p < 85 ? 1024 : p < 97 ? 16384 : 131072;
        return std::uniform_int_distribution<int>(0, limit)(random);
    };
    std::vector<Live> slots(512);
    std::uniform_int_distribution<std::size_t> pick(0, slots.size() - 1);
    int expectedInUse = anchorBytes;
    for (int step = 0; step < 40000; ++step) {
        Live& slot = slots[pick(random)];
        if (slot.p == nullptr) {
            int size = drawSize();
            slot.p = static_cast<uint8_t*>(HeapNew(size));
            ASSERT_NE(slot.p, nullptr) << "step " << step << ", size " << size;
            ASSERT_TRUE(Aligned8(slot.p));
            slot.usable = ArenaUsableSize(slot.p);
            ASSERT_GE(slot.usable, size);
            slot.seed = static_cast<uint8_t>(random());
            fill(slot);
            expectedInUse += slot.usable + 8;
        } else {
            ASSERT_TRUE(intact(slot)) << "step " << step;
            HeapDelete(slot.p);
            expectedInUse -= slot.usable + 8;
            slot.p = nullptr;
        }
        ASSERT_EQ(HeapBytesInUse(), expectedInUse);
        if (step % 4096 == 0) {
            for (const Live& live : slots) ASSERT_TRUE(live.p == nullptr || intact(live)) << "step " << step;
        }
    }
    for (Live& slot : slots) {
        if (slot.p == nullptr) continue;
        ASSERT_TRUE(intact(slot));
        HeapDelete(slot.p);
    }
    EXPECT_EQ(HeapBytesInUse(), anchorBytes);

    whole = HeapNew(nearFull);
    EXPECT_NE(whole, nullptr);
    if (whole != nullptr) HeapDelete(whole);
    HeapDelete(anchor);

    // And a fresh arena takes the largest block there is.
    void* largest = HeapNew(ArenaSize - 32);
    EXPECT_NE(largest, nullptr);
    if (largest != nullptr) HeapDelete(largest);
}

}  // namespace
