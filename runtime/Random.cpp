/*
 * Every draw goes through Step, which adds the front word into the rear word and advances both
 * cursors over words 1 to 31. Next, Below and BelowBytes take the kernel lock around Step. Seed
 * and Reset rewrite the state and cursors. The free functions forward to one constant-initialised
 * instance.
 */
#include "runtime/Random.h"

#include "kernel/KernelLock.h"

namespace {

// Constant-initialised, so it is ready before any static constructor draws from it.
constinit Random systemRandom;

constexpr int SeedDraws = 310;
constexpr uint32_t SeedMultiplier = 1103515145;
constexpr uint32_t SeedIncrement = 12345;

}  // namespace

int32_t Random::Step()
{
    words_[rear_] += words_[front_];
    const int32_t result = static_cast<int32_t>(words_[rear_]) >> 1;
    // Both cursors run over words 1 to 31 and wrap to 1, so word 0 is never read. Starting at 1
    // and 4, the rear stays three words past the front around the ring.
    if (++rear_ >= RandomStateWords) {
        rear_ = 1;
        ++front_;
    } else if (++front_ >= RandomStateWords) {
        front_ = 1;
    }
    return result;
}

int32_t Random::Next()
{
    KernelLock();
    const int32_t result = Step();
    KernelUnlock();
    return result;
}

uint32_t Random::Below(uint32_t n)
{
    KernelLock();
    const uint32_t result = BelowHeld(n);
    KernelUnlock();
    return result;
}

uint32_t Random::BelowHeld(uint32_t n)
{
    const uint32_t draw = static_cast<uint32_t>(Step());
    // A negative draw is taken as its 32-bit pattern. For example, -1 is 4294967295, and with n =
    // 10 that gives 5.
    return n == 0 ? 0 : draw % n;
}

void Random::BelowBytes(uint32_t n, uint8_t* out, int count)
{
    KernelLock();
    for (int i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(BelowHeld(n));
    KernelUnlock();
}

int32_t Random::Seed(int32_t seed)
{
    KernelLock();
    // The seed is mixed with a draw of the current sequence, so the same seed given at different
    // points yields different states.
    words_[1] = static_cast<uint32_t>(seed ^ Next());
    // Words 2 to 31 follow from word 1 by a linear congruential step that wraps modulo 2^32.
    for (int i = 2; i < RandomStateWords; ++i) words_[i] = words_[i - 1] * SeedMultiplier + SeedIncrement;
    front_ = 1;
    rear_ = 4;
    int32_t last = 0;
    // Discards 310 draws so that the linear fill no longer shows in the output.
    for (int i = 0; i < SeedDraws; ++i) last = Step();
    KernelUnlock();
    return last;
}

void Random::Reset()
{
    KernelLock();
    // Restores exactly the constructor's state, words and cursors alike.
    for (int i = 0; i < RandomStateWords; ++i) words_[i] = RandomDefaultState[i];
    front_ = 1;
    rear_ = 4;
    KernelUnlock();
}

Random& SystemRandom() { return systemRandom; }

int32_t RandomNext() { return systemRandom.Next(); }

uint32_t RandomBelow(uint32_t n) { return systemRandom.Below(n); }

void RandomBelowBytes(uint32_t n, uint8_t* out, int count) { systemRandom.BelowBytes(n, out, count); }

int32_t RandomNextHeld() { return systemRandom.NextHeld(); }

uint32_t RandomBelowHeld(uint32_t n) { return systemRandom.BelowHeld(n); }
