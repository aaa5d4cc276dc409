// The upload receiver as a fuzz target. An input is one split byte and the stream: the stream is
// fed in chunks whose sizes the split byte seeds, each chunk in a buffer of exactly its size (so
// the sanitizers see any read outside it), then byte by byte, then in one chunk, each run on a
// fresh receiver after the last one's block is gone. Checked (a failed check aborts):
// - every split ends in the same state, the block's bytes and the port's rate included;
// - the received count never passes the expected length while a header is pending, and the
//   block is complete exactly when it reaches it;
// - a complete stored block holds exactly the expected length of the bytes that followed its
//   header in the stream;
// - when the stream leaves the receiver idle (no header pending, no baud block open), a
//   loop-back frame and then a header that follow are both taken, unless the stream's last bytes
//   and the frame's first ones make a frame of their own.
// Built into the ctest driver (UploadReceiverFuzzDriver) and, in the fuzz build, into a libFuzzer
// program (UploadReceiverFuzzer).
#include <cstdint>
#include <algorithm>
#include <vector>

#include "runtime/ArenaHeap.h"
#include "tests/FuzzCheck.h"
#include "tests/services/UploadFrames.h"

namespace {

struct State {
    uint8_t loopBackSeen, headerReceived, blockComplete, wrongProduct, productType, productCode, baudChangeActive;
    int32_t expectedLength, bytesReceived, rate;
    bool stored;
    Bytes block;

    bool operator==(const State&) const = default;
};

State StateOf(const UploadReceiver& r)
{
    State s{r.loopBackSeen, r.headerReceived, r.blockComplete, r.wrongProduct, r.productType, r.productCode,
            r.baudChangeActive, r.expectedLength, r.bytesReceived, FakePort::rate, r.block.Get() != nullptr, {}};
    if (s.stored) s.block.assign(r.block.Get(), r.block.Get() + r.bytesReceived);
    return s;
}

void CheckBounds(const UploadReceiver& r)
{
    if (!r.headerReceived) return;
    FuzzCheck(r.bytesReceived >= 0 && r.bytesReceived <= r.expectedLength, "received passes expected");
    FuzzCheck(r.blockComplete == (r.bytesReceived == r.expectedLength && (r.expectedLength > 0 || r.blockComplete)),
              "a block is complete exactly when its last byte has arrived");
}

// Chunk sizes 0 to 64 from a small generator seeded by the split byte.
State FeedSplit(const uint8_t* data, size_t size, uint8_t split)
{
    FakePort::rate = FakePort::StartRate;
    UploadReceiver r;
    uint32_t seed = split * 2654435761u + 1;
    for (size_t at = 0; at < size;) {
        seed = seed * 1103515245u + 12345u;
        const size_t n = std::min<size_t>((seed >> 16) % 65, size - at);
        TakeChunk(r, data + at, n);
        CheckBounds(r);
        at += n;
    }
    return StateOf(r);
}

// Byte by byte, checking each header's block against the bytes that followed it.
State FeedBytes(const uint8_t* data, size_t size)
{
    FakePort::rate = FakePort::StartRate;
    UploadReceiver r;
    size_t blockStart = 0;
    for (size_t at = 0; at < size; ++at) {
        const uint8_t pending = r.headerReceived;
        const uint8_t complete = r.blockComplete;
        uint8_t one[1] = {data[at]};
        UploadReceiverTake(r, one, 1, FakePort::SetRate);
        CheckBounds(r);
        if (!pending && r.headerReceived) blockStart = at + 1;
        if (!complete && r.headerReceived && r.blockComplete && r.block.Get() != nullptr) {
            const size_t expected = static_cast<size_t>(r.expectedLength);
            FuzzCheck(blockStart + expected <= size, "a block completes past the end of the stream");
            FuzzCheck(std::equal(r.block.Get(), r.block.Get() + expected, data + blockStart),
                      "a block differs from the bytes after its header");
        }
    }
    return StateOf(r);
}

bool IsFrame(const uint8_t* w)
{
    return w[0] == 0xAA && w[1] == 0x55 && Crc8(w, UploadFrameLength - 1) == w[UploadFrameLength - 1];
}

// True when a window that ends inside frame (after the stream) is a frame itself.
bool OverlapMakesAFrame(const uint8_t* data, size_t size, const Bytes& frame)
{
    Bytes joined(data + size - std::min<size_t>(size, UploadFrameLength - 1), data + size);
    const size_t tail = joined.size();
    joined.insert(joined.end(), frame.begin(), frame.end());
    // The windows whose last byte is one of the frame's first eight.
    for (size_t end = std::max<size_t>(tail + 1, UploadFrameLength); end < tail + UploadFrameLength; ++end)
        if (IsFrame(joined.data() + end - UploadFrameLength)) return true;
    return false;
}

// The stream in one chunk, compared with byte by byte, then the frames after it.
void CheckOneChunkAndFramesAfter(const uint8_t* data, size_t size, const State& byByte)
{
    FakePort::rate = FakePort::StartRate;
    UploadReceiver r;
    TakeChunk(r, data, size);
    FuzzCheck(StateOf(r) == byByte, "one chunk and byte by byte end differently");
    if (r.headerReceived || r.baudChangeActive) return;
    const Bytes loopBack = LoopBack();
    if (OverlapMakesAFrame(data, size, loopBack)) return;
    r.loopBackSeen = 0;
    TakeChunk(r, loopBack.data(), loopBack.size());
    FuzzCheck(r.loopBackSeen == 1, "a loop-back frame after the stream is missed");
    const Bytes header = Header(16);
    TakeChunk(r, header.data(), header.size());
    FuzzCheck(r.headerReceived == 1 && r.wrongProduct == 0 && r.expectedLength == 18,
              "a header after the stream is missed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t split = data[0];
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;
    const State bySplit = FeedSplit(stream, length, split);
    const State byByte = FeedBytes(stream, length);
    FuzzCheck(bySplit == byByte, "a split and byte by byte end differently");
    CheckOneChunkAndFramesAfter(stream, length, byByte);
    return 0;
}
