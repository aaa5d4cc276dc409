// The upload receiver over byte streams of the serial link: each case is fed as one counted
// chunk, byte by byte and in random splits (a fixed seed), and must end in the same state. No
// kernel runs, so the kernel lock is inert and the heap is the test thread's.
#include "services/UploadReceiver.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/ArenaHeap.h"
#include "tests/services/UploadFrames.h"

namespace {

// What a case must leave: the receiver's fields, the block's bytes and the port's rate.
struct EndState {
    // Each default is the idle receiver's, and rate starts at the port's start rate, so EndState{}
    // is a stream that leaves nothing behind and the rate unchanged.
    uint8_t loopBackSeen = 0;
    uint8_t headerReceived = 0;
    uint8_t blockComplete = 0;
    int32_t expectedLength = 0;
    int32_t bytesReceived = 0;
    uint8_t wrongProduct = 0;
    uint8_t productType = 0;
    uint8_t productCode = 0;
    bool stored = false;
    Bytes block;
    int32_t rate = FakePort::StartRate;

    bool operator==(const EndState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const EndState& s)
{
    return out << "loop-back " << int{s.loopBackSeen} << ", header " << int{s.headerReceived} << ", complete "
               << int{s.blockComplete} << ", " << s.bytesReceived << "/" << s.expectedLength << ", wrong "
               << int{s.wrongProduct} << " (" << int{s.productType} << "," << int{s.productCode} << "), "
               << (s.stored ? "stored " + std::to_string(s.block.size()) : std::string("not stored")) << ", rate "
               << s.rate;
}

// Copies the block's first bytesReceived bytes, and only when one is stored, so a case compares
// what was kept and not the buffer's full allocation.
EndState StateOf(const UploadReceiver& r)
{
    EndState s;
    s.loopBackSeen = r.loopBackSeen;
    s.headerReceived = r.headerReceived;
    s.blockComplete = r.blockComplete;
    s.expectedLength = r.expectedLength;
    s.bytesReceived = r.bytesReceived;
    s.wrongProduct = r.wrongProduct;
    s.productType = r.productType;
    s.productCode = r.productCode;
    s.stored = r.block.Get() != nullptr;
    if (s.stored) s.block.assign(r.block.Get(), r.block.Get() + r.bytesReceived);
    s.rate = FakePort::rate;
    return s;
}

enum class Feed { OneCountedChunk, ByteByByte, RandomSplits };

EndState Receive(const Bytes& stream, Feed feed, unsigned seed = 0)
{
    // FakePort::rate is static and shared by all runs, so it is reset before each one.
    FakePort::rate = FakePort::StartRate;
    EndState end;
    {
        UploadReceiver receiver;
        if (feed == Feed::OneCountedChunk) {
            // The chunk is made on the arena heap, unlike TakeChunk's, so the heap check after
            // this feed covers the chunk as well as the block.
            uint8_t* counted = NewBuffer<uint8_t>(static_cast<int>(stream.size()));
            std::copy(stream.begin(), stream.end(), counted);
            AddRef(counted);
            UploadReceiverTake(receiver, counted, static_cast<int32_t>(stream.size()), FakePort::SetRate);
        } else {
            std::mt19937 random(seed);
            size_t at = 0;
            while (at < stream.size()) {
                size_t n = 1;
                // A split may be 0, so empty chunks are fed too; std::min trims the last chunk to
                // what is left.
                if (feed == Feed::RandomSplits) n = std::uniform_int_distribution<size_t>(0, 40)(random);
                n = std::min(n, stream.size() - at);
                TakeChunk(receiver, stream.data() + at, n);
                at += n;
            }
        }
        end = StateOf(receiver);
    }
    return end;
}

struct ReceiverCase {
    const char* name;
    Bytes stream;
    EndState end;
};

void PrintTo(const ReceiverCase& c, std::ostream* out) { *out << c.name; }

// The expected length is the header's value plus the two CRC-16 bytes, e.g. Header(4) expects 6,
// and the block is complete once received equals it.
EndState HeaderState(int32_t expected, int32_t received, Bytes block)
{
    EndState s;
    s.headerReceived = 1;
    s.expectedLength = expected;
    s.bytesReceived = received;
    s.blockComplete = received == expected ? 1 : 0;
    s.productType = UploadProductType;
    s.productCode = UploadProductCode;
    s.stored = true;
    s.block = std::move(block);
    return s;
}

std::vector<ReceiverCase> Cases()
{
    std::vector<ReceiverCase> cases;
    // A false start (AA, AA 55 without a frame behind it) is passed over a byte at a time.
    cases.push_back({"garbage, then a header", Bytes{0x00, 0xAA, 0x13, 0xAA, 0x55, 0x02, 0xAA} + Header(4),
                     HeaderState(6, 0, {})});
    Bytes badCrc = Header(4);
    badCrc.back() ^= 0x01;
    cases.push_back({"a header with a bad CRC-8 is ignored", badCrc + Pattern(6), EndState{}});

    // Header(1000) expects 1002 bytes, so the last 8 of the 1010 are left out of the block.
    const Bytes data = Pattern(1010);
    cases.push_back({"header 1000 and 1010 bytes keep 1002", Header(1000) + data,
                     HeaderState(1002, 1002, Bytes(data.begin(), data.begin() + 1002))});

    // Another product's header is marked received and complete but counts nothing: expected and
    // received stay 0 and no block is stored.
    EndState wrong;
    wrong.headerReceived = 1;
    wrong.blockComplete = 1;
    wrong.wrongProduct = 1;
    wrong.productType = 2;
    wrong.productCode = 0x38;
    cases.push_back({"another product's header counts nothing", Header(64, 2, 0x38) + Pattern(20), wrong});

    EndState baud;
    // The baud frame carries 3, its block's length, so expectedLength reads 3 with no header
    // pending.
    baud.expectedLength = 3;
    baud.rate = 115200;
    cases.push_back({"01 C2 00 with a good CRC-16 sets 115200", BaudChange(115200), baud});
    // Each push_back copies baud, so resetting rate here only affects the cases that follow.
    baud.rate = FakePort::StartRate;
    cases.push_back({"01 C2 00 with a bad CRC-16 sets nothing", BaudChange(115200, false), baud});
    cases.push_back({"a rate the port refuses changes nothing", BaudChange(7), baud});
    // The rate's five bytes go to the baud block; then the window is scanned again.
    cases.push_back({"frames are found again after the baud block", BaudChange(1200) + Bytes{0xAA, 0x55} + Header(8), [] {
                         // Header(8) expects 10; the AA 55 before it is a false start the rescan
                         // passes over.
                         EndState s = HeaderState(10, 0, {});
                         s.rate = 1200;
                         return s;
                     }()});

    EndState loopBack;
    loopBack.loopBackSeen = 1;
    cases.push_back({"loop-back", Pattern(3) + LoopBack() + Pattern(2), loopBack});
    cases.push_back({"a type 4 frame with other marks is no loop-back", Frame(4, 0, 0xBA, 0xBF), EndState{}});

    // A 9-byte loop-back frame and 13 pattern bytes fill exactly the 22 bytes Header(20) expects;
    // loopBackSeen stays 0 in the expected state, so neither the frame inside the block nor the
    // one after it counts.
    const Bytes inside = LoopBack() + Pattern(13);
    cases.push_back({"a frame inside a pending block is data", Header(20) + inside + LoopBack(),
                     HeaderState(22, 22, inside)});

    // 0xFFFFFF plus 2 is expected and the 3000 bytes are counted, but no buffer is stored and the
    // block stays incomplete.
    EndState huge = HeaderState(0xFFFFFF + 2, 3000, {});
    huge.stored = false;
    huge.blockComplete = 0;
    cases.push_back({"length 0xFFFFFF is counted, not stored", Header(0xFFFFFF) + Pattern(3000), huge});
    return cases;
}

class UploadReceiverStreams : public ::testing::TestWithParam<ReceiverCase> {};

TEST_P(UploadReceiverStreams, EveryWayOfSplittingEndsInTheSameState)
{
    const ReceiverCase& c = GetParam();
    // Read before the counted-chunk feed, so any byte that feed leaves on the heap shows up in the
    // next check.
    const int heapBefore = HeapBytesInUse();
    EXPECT_EQ(Receive(c.stream, Feed::OneCountedChunk), c.end) << "one chunk";
    EXPECT_EQ(HeapBytesInUse(), heapBefore) << "the chunk and the block are released";
    EXPECT_EQ(Receive(c.stream, Feed::ByteByByte), c.end) << "byte by byte";
    // Twenty fixed seeds keep the random splits the same on every run.
    for (unsigned seed = 1; seed <= 20; ++seed) EXPECT_EQ(Receive(c.stream, Feed::RandomSplits, seed), c.end) << seed;
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadReceiverStreams, ::testing::ValuesIn(Cases()));

// A header for this product starts afresh: the outcome of the block before and the wrong product
// flag go, and a new buffer of the new length is made.
TEST(UploadReceiver, AHeaderForThisProductForgetsTheLastBlock)
{
    UploadReceiver receiver;
    const Bytes wrong = Header(10, 1, 55);
    TakeChunk(receiver, wrong.data(), wrong.size());
    ASSERT_EQ(receiver.wrongProduct, 1);
    // Clearing these flags leaves the receiver idle, with wrongProduct still 1 and a failed last
    // block, so the next header must clear both.
    receiver.headerReceived = 0;
    receiver.blockComplete = 0;
    receiver.lastBlock = UploadBlockFailed;
    // Header(3) expects 5 bytes, which the five pattern bytes fill exactly.
    const Bytes next = Header(3) + Pattern(5);
    TakeChunk(receiver, next.data(), next.size());
    EXPECT_EQ(receiver.wrongProduct, 0);
    EXPECT_EQ(receiver.lastBlock, UploadBlockNone);
    EXPECT_EQ(StateOf(receiver), HeaderState(5, 5, Pattern(5)));
}

}  // namespace
