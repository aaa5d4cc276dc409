// The chunk allocator on a small memory of its own: how it grows, which chunk it picks, and how
// freed chunks merge.
#include "runtime/ChunkAllocator.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int Page = 4096;
constexpr int Capacity = 64 * Page;

alignas(Page) char memory[Capacity];
int committed = 0;
std::vector<int> asks;

void* CommitMemory(int bytes)
{
    asks.push_back(bytes);
    if (bytes > Capacity - committed) return nullptr;
    char* stretch = memory + committed;
    committed += bytes;
    return stretch;
}

int PageSize() { return Page; }

// The user bytes that make exactly a chunk of the given size.
int BytesFor(int chunkSize) { return chunkSize - 4; }

class ChunkAllocatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        committed = 0;
        asks.clear();
    }
    void TearDown() override { allocator.Reset(); }

    char* Allocate(int chunkSize)
    {
        void* p = allocator.Allocate(BytesFor(chunkSize));
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(ChunkAllocator::ChunkSize(p), chunkSize);
        return static_cast<char*>(p);
    }

    ChunkAllocator allocator{CommitMemory, PageSize};
};

TEST_F(ChunkAllocatorTest, RequestSizesRoundUpWithRoomForTheSizeWord)
{
    struct Case {
        int n;
        int chunk;
    };
    for (Case c : {Case{0, 16}, {5, 16}, {12, 16}, {13, 24}, {20, 24}, {21, 32}, {1000, 1008}}) {
        EXPECT_EQ(ChunkAllocator::RequestSize(c.n), c.chunk) << "n = " << c.n;
    }
    EXPECT_EQ(ChunkAllocator::RequestSize(-1), -1);
    EXPECT_EQ(ChunkAllocator::RequestSize(ChunkAllocator::MaxRequest + 1), -1);
}

TEST_F(ChunkAllocatorTest, GrowsByTheRequestPlusAMinimumChunkInWholePagesAfterTheFirstTime)
{
    char* first = static_cast<char*>(allocator.Allocate(100));
    ASSERT_NE(first, nullptr);
    // The first chunk starts 4 bytes in; the first growth is topped up to a page boundary.
    EXPECT_EQ(first, memory + 12);
    EXPECT_EQ(asks, (std::vector<int>{104 + 16, Page - 120}));

    // 3984 bytes are left in the top, too few for 4008 plus a minimum chunk.
    char* second = static_cast<char*>(allocator.Allocate(4000));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, first + 104);
    EXPECT_EQ(asks.size(), 3u);
    EXPECT_EQ(asks.back(), Page);

    asks.clear();
    EXPECT_NE(allocator.Allocate(Page), nullptr);
    EXPECT_EQ(asks, (std::vector<int>{2 * Page}));

    // Refused growth fails the request but leaves the top serving smaller ones.
    asks.clear();
    EXPECT_EQ(allocator.Allocate(Capacity), nullptr);
    ASSERT_EQ(asks.size(), 1u);
    char* small = static_cast<char*>(allocator.Allocate(8));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(asks.size(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % 8, 4u);
}

TEST_F(ChunkAllocatorTest, TakesTheBestFitOfABinAndHandsOutSmallLeftoversWhole)
{
    // 1032 and 1080 share the bin of 1024 to 1087.
    char* large = Allocate(1080);
    Allocate(16);
    char* small = Allocate(1032);
    Allocate(16);
    allocator.Free(small);
    allocator.Free(large);

    EXPECT_EQ(allocator.SpareFor(BytesFor(1024)), 8);
    void* p = allocator.Allocate(BytesFor(1024));
    EXPECT_EQ(p, small);
    EXPECT_EQ(ChunkAllocator::ChunkSize(p), 1032);

    EXPECT_EQ(Allocate(1024), large);
    EXPECT_EQ(Allocate(56), large + 1024);
}

TEST_F(ChunkAllocatorTest, WithItsOwnBinEmptyTakesTheNextBinThatHoldsAChunk)
{
    // Bins 25, 88 and 124, in three different words of the bin map.
    char* chunk200 = Allocate(200);
    Allocate(16);
    char* chunk2048 = Allocate(2048);
    Allocate(16);
    char* chunk200000 = Allocate(200000);
    Allocate(16);
    allocator.Free(chunk200);
    allocator.Free(chunk2048);
    allocator.Free(chunk200000);

    struct Case {
        int chunkSize;
        char* from;
        int fromSize;
    };
    // Each time a bin below the request's, in the same word of the map, holds a chunk too small.
    for (Case c : {Case{240, chunk2048, 2048}, {3000, chunk200000, 200000}, {152, chunk200, 200}}) {
        EXPECT_EQ(allocator.SpareFor(BytesFor(c.chunkSize)), c.fromSize - c.chunkSize);
        EXPECT_EQ(Allocate(c.chunkSize), c.from) << "chunk of " << c.chunkSize;
    }
}

TEST_F(ChunkAllocatorTest, FreedNeighboursMergeInAnyOrder)
{
    for (std::vector<int> order : {std::vector<int>{0, 2, 1}, {1, 0, 2}, {2, 1, 0}}) {
        char* blocks[3] = {Allocate(48), Allocate(200), Allocate(1040)};
        char* guard = Allocate(16);
        for (int i : order) allocator.Free(blocks[i]);
        EXPECT_EQ(Allocate(48 + 200 + 1040), blocks[0]) << "order " << order[0] << order[1] << order[2];
        allocator.Free(blocks[0]);
        allocator.Free(guard);
    }
}

TEST_F(ChunkAllocatorTest, EverythingFreedMergesBackIntoTheTop)
{
    std::vector<char*> blocks;
    for (int size = 16; size <= 4096; size *= 2) blocks.push_back(Allocate(size + 8));
    // Free every other block first, so that the rest merge on both sides.
    for (std::size_t i = 0; i < blocks.size(); i += 2) allocator.Free(blocks[i]);
    for (std::size_t i = 1; i < blocks.size(); i += 2) allocator.Free(blocks[i]);

    // The top spans the committed memory less 4 bytes in front and 4 behind, and keeps a
    // minimum chunk.
    std::size_t grown = asks.size();
    EXPECT_EQ(Allocate(committed - 8 - 16), blocks[0]);
    EXPECT_EQ(asks.size(), grown);
}

}  // namespace
