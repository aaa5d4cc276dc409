// CRC-8, CRC-16 and the byte and word sums, on the frames of the serial link and against
// bit-by-bit references.
#include "runtime/Crc.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/ByteSum.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reference CRC computed bit by bit: each byte is XORed into the low bits, then shifted right
// eight times, XORing in the polynomial whenever a 1 bit drops out. The register starts at zero
// and gets no final XOR. With the 8-bit polynomial 0x8C the register never leaves the low byte, so
// one routine serves both widths; empty input gives 0.
uint16_t ReflectedCrcBitwise(const Bytes& bytes, uint16_t polynomial)
{
    uint16_t crc = 0;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ polynomial : crc >> 1;
    }
    return crc;
}

// Crc8 takes an int length and Crc16 an unsigned one, so each wrapper casts the vector size to
// match.
uint8_t Crc8Of(const Bytes& bytes) { return Crc8(bytes.data(), static_cast<int>(bytes.size())); }
uint16_t Crc16Of(const Bytes& bytes) { return Crc16(bytes.data(), static_cast<unsigned>(bytes.size())); }

TEST(Crc, KnownFrames)
{
    struct Case {
        const char* name;
        Bytes bytes;
        uint8_t crc8;
        uint16_t crc16;
    };
    const Case cases[] = {
        {"empty", {}, 0x00, 0x0000},
        {"check string", {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0xA1, 0xBB3D},
        // The CRC-8 of a serial frame covers its first eight bytes.
        {"loop-back frame", {0xAA, 0x55, 0x04, 0x00, 0x00, 0x00, 0xBA, 0xBE}, 0x77, 0x967D},
        {"upload header of 1000 bytes", {0xAA, 0x55, 0x02, 0x00, 0x03, 0xE8, 0x02, 0x37}, 0xCB, 0x264E},
        {"baud rate 115200", {0x01, 0xC2, 0x00}, 0x8E, 0xA000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Crc8Of(c.bytes), c.crc8);
        EXPECT_EQ(Crc16Of(c.bytes), c.crc16);
    }
}

// With a zero start and no final XOR, appending a frame's own CRC brings the CRC of the longer
// frame to zero.
TEST(Crc, AFrameFollowedByItsCrcChecksToZero)
{
    Bytes frame = {0xAA, 0x55, 0x04, 0x00, 0x00, 0x00, 0xBA, 0xBE};
    frame.push_back(Crc8Of(frame));
    EXPECT_EQ(frame.size(), 9u);
    EXPECT_EQ(Crc8Of(frame), 0);
    // One flipped bit inside the frame must spoil the zero residue.
    frame[3] ^= 0x10;
    EXPECT_NE(Crc8Of(frame), 0);

    Bytes block = {0x01, 0xC2, 0x00};
    const uint16_t crc = Crc16Of(block);
    // The CRC-16 goes in low byte first, in the same bit order the reflected register shifts, or
    // the residue would not be zero.
    block.push_back(static_cast<uint8_t>(crc));
    block.push_back(static_cast<uint8_t>(crc >> 8));
    EXPECT_EQ(Crc16Of(block), 0);
}

TEST(Crc, TablesAgreeWithTheBitwiseDefinition)
{
    std::mt19937 generator(7);
    for (int round = 0; round < 500; ++round) {
        // Lengths 0 to 69, so the empty input is drawn too.
        Bytes bytes(generator() % 70);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator());
        ASSERT_EQ(Crc8Of(bytes), ReflectedCrcBitwise(bytes, 0x8C));
        ASSERT_EQ(Crc16Of(bytes), ReflectedCrcBitwise(bytes, 0xA001));
    }
    const uint8_t byte = 1;
    // A negative length reads nothing and gives the empty input's CRC.
    EXPECT_EQ(Crc8(&byte, -3), 0);
}

TEST(ByteSum, AddsUnsignedBytesAndWords)
{
    const uint8_t bytes[] = {0xFF, 0xFF, 0x01, 0x80};
    EXPECT_EQ(ByteSum(bytes, 0), 0);
    EXPECT_EQ(ByteSum(bytes, -1), 0);
    // Bytes count as unsigned: the sum is 0x27F, where signed bytes would give a small negative
    // total.
    EXPECT_EQ(ByteSum(bytes, 4), 0xFF + 0xFF + 0x01 + 0x80);

    const uint16_t words[] = {0xFFFF, 0x0001, 0x8000};
    struct Case {
        int byteCount;
        int32_t sum;
    };
    // WordSum takes a byte count and drops an odd last byte: 1 byte sums nothing, 5 bytes sum two
    // words, 0xFFFF + 1 = 0x10000, and 6 add 0x8000 to give 0x18000.
    const Case cases[] = {{-2, 0}, {0, 0}, {1, 0}, {2, 0xFFFF}, {5, 0x10000}, {6, 0x18000}};
    for (const Case& c : cases) EXPECT_EQ(WordSum(words, c.byteCount), c.sum) << c.byteCount;
}

}  // namespace
