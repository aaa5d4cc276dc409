// The sound sequence reader's inputs for the shared fuzz driver: a stream form, no control bytes;
// the pieces put in are whole elements of every type, the closing 5 and types outside 0 to 5.
#include "tests/FuzzDriver.h"

namespace {

void Element(FuzzRandom& random, FuzzBytes& out)
{
    const auto put = [&](int value) {
        out.push_back(static_cast<uint8_t>(value & 0xFF));
        out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    };
    // Type 6 stands for every type outside 0 to 5; it gets two fields.
    constexpr int Fields[] = {2, 0, 1, 5, 3, 0, 2};
    const int type = static_cast<int>(random.Below(7));
    out.clear();
    put(type < 6 ? type : static_cast<int>(6 + random.Below(0xFFFA)));
    for (int i = 0; i < Fields[type]; ++i) put(static_cast<int>(random.Below(0x10000)));
}

}  // namespace

const FuzzShape TargetFuzzShape = {0, Element};
