// The shared additive-feedback generator: its first draws from the default state, checked against
// pinned values and against an independent computation of the same recurrence, the unsigned
// remainder callers draw with, and seeding.
#include "runtime/Random.h"

#include "kernel/KernelLock.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The generator written as its recurrence: x[n] = x[n - 31] + x[n - 3] (mod 2^32), each draw the
// new term shifted right by one with the sign kept. The 4.3BSD table seeds it, oldest term first
// starting at the table's fourth word.
class ReferenceGenerator {
public:
    ReferenceGenerator()
    {
        const uint32_t table[31] = {
            0x9a319039, 0x32d9c024, 0x9b663182, 0x5da1f342, 0xde3b81e0, 0xdf0a6fb5, 0xf103bc02, 0x48f340fb,
            0x7449e56b, 0xbeb1dbb0, 0xab5c5918, 0x946554fd, 0x8c2e680f, 0xeb3d799f, 0xb11ee0b7, 0x2d436b86,
            0xda672e2a, 0x1588ca88, 0xe369735d, 0x904f35f7, 0xd7158fd6, 0x6fa6f051, 0x616e6b96, 0xac94efdc,
            0x36413f93, 0xc622c298, 0xf5a42ab8, 0x8a88d77b, 0xf5ad9d0e, 0x8999220b, 0x27fb47b9,
        };
        for (int i = 0; i < 31; ++i) terms_.push_back(table[(i + 3) % 31]);
    }
    int32_t Next()
    {
        const size_t n = terms_.size();
        terms_.push_back(terms_[n - 31] + terms_[n - 3]);
        return static_cast<int32_t>(terms_.back()) >> 1;
    }

private:
    std::vector<uint32_t> terms_;
};

TEST(Random, FirstDrawsFromTheDefaultState)
{
    const int32_t pinned[] = {-68566595, 143302914,   1027100827, -194273346, 755253631,
                              -144882863, -742093418, 45248011,   -1047532081, 433832350};
    Random random;
    for (int32_t expected : pinned) EXPECT_EQ(random.Next(), expected);
}

TEST(Random, FollowsTheRecurrenceThroughManyTurnsOfTheState)
{
    Random random;
    Random twin;
    ReferenceGenerator reference;
    for (int i = 0; i < 5000; ++i) {
        const int32_t draw = random.Next();
        ASSERT_EQ(draw, reference.Next()) << i;
        ASSERT_EQ(twin.Next(), draw) << i;
    }
}

TEST(Random, BelowIsTheUnsignedRemainderOfOneDraw)
{
    Random random;
    ReferenceGenerator reference;
    const uint32_t firstFive[] = {101, 114, 67, 70, 31};
    for (uint32_t expected : firstFive) {
        EXPECT_EQ(random.Below(120), expected);
        reference.Next();
    }
    const uint32_t divisors[] = {1, 2, 20, 30, 120, 2047, 0x80000000u, 0xFFFFFFFFu};
    for (int i = 0; i < 400; ++i) {
        const uint32_t n = divisors[i % 8];
        ASSERT_EQ(random.Below(n), static_cast<uint32_t>(reference.Next()) % n) << i;
    }
    // No divisor: 0, and the draw is still taken.
    EXPECT_EQ(random.Below(0), 0u);
    reference.Next();
    EXPECT_EQ(random.Next(), reference.Next());
}

// A batch is the same draws as single ones, wherever in the state's turn it starts and ends.
TEST(Random, BelowBytesGivesTheDrawsOfSingleBelowCallsAndLeavesTheSameState)
{
    struct Case {
        uint32_t n;
        int skip;
        int count;
    };
    const Case cases[] = {{20, 0, 100}, {256, 3, 31}, {1, 7, 5}, {0, 1, 40}, {7, 29, 0}, {20, 30, 200}};
    for (const Case& c : cases) {
        Random batched;
        Random single;
        for (int i = 0; i < c.skip; ++i) {
            batched.Next();
            single.Next();
        }
        std::vector<uint8_t> out(static_cast<size_t>(c.count) + 1, 0xEE);
        batched.BelowBytes(c.n, out.data(), c.count);
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(out[i], single.Below(c.n)) << c.n << " " << c.skip << " " << i;
        EXPECT_EQ(out[static_cast<size_t>(c.count)], 0xEE) << "wrote past the count";
        EXPECT_EQ(batched.Next(), single.Next()) << c.n << " " << c.skip;
    }
}

// Draws under a hold of the kernel lock are the same draws as those that take it, mixed in any
// order and across the state's turns, for the system generator as for one of its own.
TEST(Random, HeldDrawsAreThoseThatTakeTheLock)
{
    Random held;
    Random plain;
    const uint32_t bounds[] = {120, 30, 0, 1, 2048, 9600 / 2 + 2048};
    for (int i = 0; i < 400; ++i) {
        const uint32_t n = bounds[i % 6];
        KernelLock();
        const int32_t next = held.NextHeld();
        const uint32_t below = held.BelowHeld(n);
        KernelUnlock();
        ASSERT_EQ(next, plain.Next()) << i;
        ASSERT_EQ(below, plain.Below(n)) << i << " below " << n;
    }
    EXPECT_EQ(held.Next(), plain.Next());

    Random fresh;
    SystemRandom().Reset();
    KernelLock();
    for (int i = 0; i < 50; ++i) ASSERT_EQ(RandomBelowHeld(30), fresh.Below(30)) << i;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(RandomNextHeld(), fresh.Next()) << i;
    KernelUnlock();
    EXPECT_EQ(RandomNext(), fresh.Next());
    SystemRandom().Reset();
}

TEST(Random, TheSystemGeneratorStartsFromTheDefaultState)
{
    Random fresh;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(RandomNext(), fresh.Next()) << i;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(RandomBelow(30), fresh.Below(30)) << i;
    uint8_t batch[10];
    RandomBelowBytes(20, batch, 10);
    for (uint8_t value : batch) ASSERT_EQ(value, fresh.Below(20));
    EXPECT_EQ(SystemRandom().Next(), fresh.Next());
}

TEST(Random, SeedRestartsTheSequenceTheSameWayEveryTime)
{
    Random random;
    EXPECT_EQ(random.Seed(1), -543402502);
    const int32_t next[] = {769360965, -1062756377, -42201488};
    for (int32_t expected : next) EXPECT_EQ(random.Next(), expected);

    Random other;
    EXPECT_EQ(other.Seed(-7), -136538958);
}

TEST(Random, ResetReturnsToTheStartUpStateFromAnywhere)
{
    Random fresh;
    std::vector<int32_t> startUp;
    for (int i = 0; i < 40; ++i) startUp.push_back(fresh.Next());

    Random random;
    // Far enough that both cursors have wrapped, then seeded: nothing of the start-up state is left.
    for (int i = 0; i < 100; ++i) random.Next();
    random.Seed(5);
    random.Reset();
    for (int i = 0; i < 40; ++i) ASSERT_EQ(random.Next(), startUp[i]) << i;

    // Seeding after a reset is the same as seeding at start-up.
    random.Reset();
    Random twin;
    EXPECT_EQ(random.Seed(1), twin.Seed(1));
    for (int i = 0; i < 10; ++i) ASSERT_EQ(random.Next(), twin.Next()) << i;
}

}  // namespace
