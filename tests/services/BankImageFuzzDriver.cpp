// The bank loader's inputs for the shared fuzz driver: a bank's data, no control bytes; the pieces
// put in are the bank's own entries with values mostly in range (a mode, a group, a pane, a
// record value).
#include "tests/FuzzDriver.h"

namespace {

void Put(FuzzBytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A length and that many bytes: names and record values.
void PutBytes(FuzzRandom& random, FuzzBytes& out, size_t limit)
{
    const size_t n = random.Below(limit);
    Put(out, static_cast<uint32_t>(n), 2);
    for (size_t i = 0; i < n; ++i) out.push_back(random.Byte());
}

// Mostly 0 to limit - 1; now and then -1 or limit.
uint32_t Index(FuzzRandom& random, size_t limit)
{
    if (random.Below(8) != 0) return static_cast<uint32_t>(random.Below(limit));
    return random.Below(2) == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(limit);
}

void Entry(FuzzRandom& random, FuzzBytes& out)
{
    switch (random.Below(4)) {
    case 0:
        Put(out, Index(random, 15), 4);
        Put(out, Index(random, 21), 2);
        Put(out, Index(random, 20), 4);
        PutBytes(random, out, 12);
        Put(out, random.Byte(), 2);
        break;
    case 1:
        Put(out, Index(random, 20), 4);
        Put(out, Index(random, 30), 2);
        PutBytes(random, out, 12);
        Put(out, random.Byte(), 2);
        Put(out, Index(random, 31), 2);
        break;
    case 2:
        for (int i = 0; i < 3; ++i) Put(out, Index(random, 64), 4);
        for (int i = 0; i < 4; ++i) Put(out, Index(random, 400), 2);
        break;
    default:
        Put(out, Index(random, 200), 4);
        Put(out, Index(random, 15), 2);
        PutBytes(random, out, 40);
        break;
    }
}

}  // namespace

const FuzzShape TargetFuzzShape = {0, Entry};
