/*
 * Caches eight one-argument math functions in one direct-mapped table shared by all of them. Each
 * call finds its slot from the argument's bits and the function's tag. On a miss it computes,
 * stores and counts the result under the kernel lock; on a hit it returns the stored value.
 */
#include "runtime/MathCache.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "kernel/KernelLock.h"

namespace {

constexpr int SlotCount = 4096;

// Tag 0 marks an empty slot.
enum : uint8_t {
    TagCos = 1,
    TagSin = 2,
    TagAcos = 3,
    TagAsin = 4,
    TagTan = 5,
    TagAtan = 6,
    TagExp = 8,
    TagSqrt = 9,
};

struct Slot {
    uint64_t argument;
    double result;
    uint8_t tag;
};

Slot slots[SlotCount];
int computations = 0;

double Lookup(uint8_t tag, double x, double (*function)(double))
{
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    // Distinct tags move the same argument to neighbouring slots. For example, x = 0.0 has bits 0,
    // so Cos uses slot 1 and Sin uses slot 2.
    Slot& slot = slots[(static_cast<uint32_t>(bits) + tag) % SlotCount];
    // The test, the computation and the three stores happen under one hold, so a slot never holds
    // an argument of one call with the result of another.
    KernelLock();
    // Static storage starts zeroed, so every slot starts with tag 0, which no function uses, and
    // the first call of each argument misses.
    if (slot.tag != tag || slot.argument != bits) {
        slot.result = function(x);
        slot.argument = bits;
        slot.tag = tag;
        ++computations;
    }
    // Copied before unlocking, because any later call may overwrite the slot.
    const double result = slot.result;
    KernelUnlock();
    return result;
}

}  // namespace

double MathCache::Sin(double x) { return Lookup(TagSin, x, [](double v) { return std::sin(v); }); }
double MathCache::Cos(double x) { return Lookup(TagCos, x, [](double v) { return std::cos(v); }); }
double MathCache::Asin(double x) { return Lookup(TagAsin, x, [](double v) { return std::asin(v); }); }
double MathCache::Acos(double x) { return Lookup(TagAcos, x, [](double v) { return std::acos(v); }); }
double MathCache::Tan(double x) { return Lookup(TagTan, x, [](double v) { return std::tan(v); }); }
double MathCache::Atan(double x) { return Lookup(TagAtan, x, [](double v) { return std::atan(v); }); }
double MathCache::Exp(double x) { return Lookup(TagExp, x, [](double v) { return std::exp(v); }); }
double MathCache::Sqrt(double x) { return Lookup(TagSqrt, x, [](double v) { return std::sqrt(v); }); }

int MathCache::Computations()
{
    KernelLock();
    const int count = computations;
    KernelUnlock();
    return count;
}
