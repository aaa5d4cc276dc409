// The integer Daubechies-4 wavelet (see D4Transform.h).
#include "runtime/D4Transform.h"

#include <cstdint>

#include "runtime/CountedBlock.h"

namespace {

constexpr int64_t TapA = 124;
constexpr int64_t TapB = 214;
constexpr int64_t TapC = 57;
constexpr int64_t TapD = -32;

// The shift of a negative int64 is arithmetic (C++20), so it rounds toward minus infinity.
int32_t Filter(int64_t sum)
{
    // The shift divides by 256 and floors, so a sum of -1 gives -1, not 0; the lower bound is
    // -INT32_MAX rather than INT32_MIN, so negating any result fits.
    int64_t value = sum >> 8;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < -INT32_MAX) return -INT32_MAX;
    return static_cast<int32_t>(value);
}

// Writes into scratch, not data, because later pairs still read earlier inputs; the last pair
// wraps, e.g. with n = 4 and i = 1 it reads data[2], data[3], data[0], data[1].
void ForwardStep(int* data, unsigned n, int* scratch)
{
    unsigned half = n / 2;
    for (unsigned i = 0; i < half; ++i) {
        int64_t x0 = data[2 * i];
        int64_t x1 = data[2 * i + 1];
        int64_t x2 = data[(2 * i + 2) % n];
        int64_t x3 = data[(2 * i + 3) % n];
        scratch[i] = Filter(TapA * x0 + TapB * x1 + TapC * x2 + TapD * x3);
        scratch[half + i] = Filter(TapD * x0 - TapC * x1 + TapB * x2 - TapA * x3);
    }
}

void InverseStep(int* data, unsigned n, int* scratch)
{
    unsigned half = n / 2;
    const int* smooth = data;
    const int* detail = data + half;
    for (unsigned i = 0; i < half; ++i) {
        // Output pair i mixes the smooth and detail values of indexes i - 1 and i, so pair 0 takes
        // index half - 1, undoing the forward wrap.
        unsigned before = (i + half - 1) % half;
        int64_t s0 = smooth[before];
        int64_t d0 = detail[before];
        int64_t s1 = smooth[i];
        int64_t d1 = detail[i];
        scratch[2 * i] = Filter(TapC * s0 + TapB * d0 + TapA * s1 + TapD * d1);
        scratch[2 * i + 1] = Filter(TapD * s0 - TapA * d0 + TapB * s1 - TapC * d1);
    }
}

void Step(int* data, unsigned n, bool forward, int* scratch)
{
    if (forward) {
        ForwardStep(data, n, scratch);
    } else {
        InverseStep(data, n, scratch);
    }
    for (unsigned i = 0; i < n; ++i) data[i] = scratch[i];
}

bool StepLengthValid(unsigned n) { return n >= 4 && n % 2 == 0; }

}  // namespace

bool WaveletStep(int* data, unsigned n, bool forward)
{
    // The size bound keeps the cast to int and the buffer size inside the arena; the holder frees
    // scratch on return.
    if (!StepLengthValid(n) || n > ArenaSize / sizeof(int)) return false;
    IntArrayRef scratch = NewBuffer<int32_t>(static_cast<int>(n));
    if (!scratch) return false;
    Step(data, n, forward, scratch.Get());
    return true;
}

bool WaveletTransform(int* data, unsigned n, bool forward)
{
    if (n < 4) return true;
    // Every level is checked before anything is allocated or changed: n = 20 fails at 5, while n =
    // 24 passes 24, 12 and 6, leaving shortest at 6.
    unsigned shortest = n;
    for (unsigned length = n; length >= 4; length /= 2) {
        if (length % 2 != 0) return false;
        shortest = length;
    }
    if (n > ArenaSize / sizeof(int)) return false;
    IntArrayRef scratch = NewBuffer<int32_t>(static_cast<int>(n));
    if (!scratch) return false;
    if (forward) {
        for (unsigned length = n; length >= 4; length /= 2) Step(data, length, true, scratch.Get());
    } else {
        // shortest is n divided by a power of two, so doubling from it lands exactly on n.
        for (unsigned length = shortest; length <= n; length *= 2) {
            Step(data, length, false, scratch.Get());
        }
    }
    return true;
}
