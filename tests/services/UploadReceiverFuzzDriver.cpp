// The upload receiver's inputs for the shared fuzz driver: a split byte, then the stream; the
// pieces put in are whole frames (headers of this product and of others, the loop-back frame, baud
// changes to standard rates and to any 24-bit rate).
#include "tests/FuzzDriver.h"
#include "tests/services/UploadFrames.h"

namespace {

void Frame(FuzzRandom& random, FuzzBytes& out)
{
    // Every value is drawn, in this order, whichever frame is taken, so that the inputs stay
    // those of the seed.
    const auto header = static_cast<int32_t>(random.Below(64));
    const bool standardRate = random.Below(2) != 0;
    const auto rate = standardRate ? 115200 : static_cast<int32_t>(random.Below(1 << 24));
    const uint8_t code = random.Byte();
    const uint8_t type = random.Byte();
    const auto otherHeader = static_cast<int32_t>(random.Below(64));
    switch (random.Below(4)) {
    case 0: out = Header(header); break;
    case 1: out = LoopBack(); break;
    case 2: out = BaudChange(rate); break;
    default: out = Header(otherHeader, type, code); break;
    }
}

}  // namespace

const FuzzShape TargetFuzzShape = {1, Frame};
