// Byte streams and record streams: the little-endian encodings, record growth and the 4096-byte
// limit, reads past the end, the shared operators, the units record, the kernel stream forms, and
// damaged records read under the sanitizers.
#include "runtime/Stream.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/KernelStreamForms.h"
#include "runtime/ArenaHeap.h"
#include "runtime/ByteBlock.h"
#include "runtime/RecordStream.h"
#include "runtime/StreamOperators.h"
#include "runtime/UnitsRecord.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes from Data() up to Length(), so a test can compare everything the stream now
// holds with one vector.
Bytes Written(const Stream& stream) { return Bytes(stream.Data(), stream.Data() + stream.Length()); }

void LoadBytes(RecordStream& stream, const Bytes& bytes)
{
    // An assertion failure here returns only from this helper, not from the calling test, so the
    // test goes on and reports its own failures too.
    ASSERT_TRUE(stream.Load(bytes.data(), static_cast<int>(bytes.size())));
}

TEST(RecordStream, GrowsTo256ThenTo4096AndKeepsEveryByteInOrder)
{
    // One stop on the way: after writing bytesWritten bytes in total, the record must be
    // recordSize bytes long.
    struct Checkpoint {
        int bytesWritten;
        int recordSize;
    };
    // The record starts empty, takes 256 bytes on the first write, still 256 at byte 256, and
    // jumps straight to 4096 at byte 257.
    const Checkpoint checkpoints[] = {{0, 0}, {1, 256}, {256, 256}, {257, 4096}, {300, 4096}, {4096, 4096}};
    RecordStream stream;
    int written = 0;
    for (const Checkpoint& checkpoint : checkpoints) {
        // Writing resumes where the previous checkpoint stopped; each byte is its position times
        // 7, cut to 8 bits, so position 40 holds 280 - 256 = 24.
        for (; written < checkpoint.bytesWritten; ++written) stream.WriteByte(static_cast<uint8_t>(written * 7));
        SCOPED_TRACE(checkpoint.bytesWritten);
        EXPECT_EQ(stream.RecordSize(), checkpoint.recordSize);
        EXPECT_EQ(stream.Length(), checkpoint.bytesWritten);
        // Until the stream overflows, its data is the record itself and not some other buffer.
        EXPECT_EQ(stream.Data(), stream.RecordData());
        EXPECT_FALSE(stream.Overflowed());
    }
    // Checks all 4096 bytes after the last checkpoint, which shows that both growth steps kept the
    // earlier bytes in place.
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(stream.RecordData()[i], static_cast<uint8_t>(i * 7)) << i;
}

TEST(RecordStream, RefusesTheByteAfter4096AndRecordsTheOverflow)
{
    RecordStream stream;
    // 4097 bytes is exactly one more than the record can hold.
    for (int i = 0; i < 4097; ++i) stream.WriteByte(static_cast<uint8_t>(i));
    EXPECT_TRUE(stream.Overflowed());
    // The refused byte went to the scratch buffer, not into the record.
    EXPECT_NE(stream.Data(), stream.RecordData());
    ASSERT_EQ(stream.RecordSize(), 4096);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(stream.RecordData()[i], static_cast<uint8_t>(i)) << i;
    // Later writes stay harmless and the overflow stays recorded.
    for (int i = 0; i < 1000; ++i) stream.WriteDouble(i);
    EXPECT_TRUE(stream.Overflowed());
    // Byte 4095 is still 4095 cut to 8 bits, 0xFF, from the first loop, so none of the later
    // doubles reached the record.
    EXPECT_EQ(stream.RecordData()[4095], 0xFF);
}

TEST(RecordStream, AWideValueNeverPassesTheEndOfTheRecord)
{
    // A loaded record below 4096 bytes grows to exactly 4096 on the next write; the value must
    // then fit whole or overflow, never be written partly past the buffer.
    struct Case {
        int loaded;
        int width;
        bool overflows;
    };
    // A value fits when loaded plus width is at most 4096: 4088 + 8 and 4092 + 4 end at exactly
    // 4096, but 4089 + 8 and 4093 + 4 would end at 4097 and overflow.
    const Case cases[] = {{4088, 8, false}, {4089, 8, true}, {4090, 8, true}, {4092, 4, false},
                          {4093, 4, true},  {4094, 2, false}, {4095, 2, true}, {4095, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loaded << " + " << c.width);
        RecordStream stream;
        LoadBytes(stream, Bytes(c.loaded, 0x5A));
        if (c.width == 8) stream.WriteDouble(std::bit_cast<double>(~0ULL));
        if (c.width == 4) stream.WriteInt(-1);
        if (c.width == 2) stream.WriteShort(-1);
        if (c.width == 1) stream.WriteByte(0xFF);
        EXPECT_EQ(stream.Overflowed(), c.overflows);
        EXPECT_EQ(stream.RecordSize(), 4096);
        // The last loaded byte must survive whether or not the write overflowed.
        EXPECT_EQ(stream.RecordData()[c.loaded - 1], 0x5A);
        if (!c.overflows) {
            EXPECT_EQ(stream.Length(), c.loaded + c.width);
            for (int i = c.loaded; i < c.loaded + c.width; ++i) EXPECT_EQ(stream.RecordData()[i], 0xFF);
        }
    }
}

TEST(RecordStream, ResetAndLoadClearTheOverflow)
{
    RecordStream stream;
    for (int i = 0; i < 4097; ++i) stream.WriteByte(1);
    ASSERT_TRUE(stream.Overflowed());
    const uint8_t record[] = {1, 2};
    // Loading a new record after an overflow clears the flag and leaves just the loaded bytes.
    ASSERT_TRUE(stream.Load(record, 2));
    EXPECT_FALSE(stream.Overflowed());
    EXPECT_EQ(Written(stream), (Bytes{1, 2}));

    for (int i = 0; i < 4097; ++i) stream.WriteByte(1);
    ASSERT_TRUE(stream.Overflowed());
    uint8_t outside[4];
    // Reset onto an outside buffer also clears the flag and empties the stream.
    stream.Reset(outside, 4);
    EXPECT_FALSE(stream.Overflowed());
    EXPECT_EQ(stream.Length(), 0);
}

TEST(RecordStream, LoadRefusesANegativeCountAndLeavesNothingToRead)
{
    RecordStream stream;
    LoadBytes(stream, Bytes{1, 2, 3});
    // Even a refused load throws away the three bytes loaded before, so nothing is left to read.
    EXPECT_FALSE(stream.Load(nullptr, -1));
    EXPECT_EQ(stream.Length(), 0);
    EXPECT_EQ(stream.Available(), 0);
}

TEST(RecordStream, ReleasesEveryBufferItMade)
{
    // A heap snapshot taken before the stream exists; 5000 writes make both the record and the
    // overflow buffer, and destruction must return the count to this value.
    const int before = HeapBytesInUse();
    {
        RecordStream stream;
        for (int i = 0; i < 5000; ++i) stream.WriteByte(1);
        ASSERT_TRUE(stream.Overflowed());
        ASSERT_GT(HeapBytesInUse(), before);
    }
    EXPECT_EQ(HeapBytesInUse(), before);
}

TEST(Stream, WritesEveryTypeLittleEndianWithoutPadding)
{
    struct Case {
        const char* name;
        std::function<void(Stream&)> write;
        Bytes expected;
    };
    // Each case writes into a fresh stream. Here long takes 4 bytes and enum takes 2; an int
    // written as a short keeps its low 16 bits, so 0x12345 gives 0x2345, or 0x45 0x23. The chain
    // gives 1 + 2 + 4 = 7 bytes, which shows that each write returns the stream.
    const Case cases[] = {
        {"bool", [](Stream& s) { s.WriteBool(true).WriteBool(false); }, {0x01, 0x00}},
        {"byte", [](Stream& s) { s.WriteByte(0xC3); }, {0xC3}},
        {"char", [](Stream& s) { s.WriteChar('A'); }, {0x41}},
        {"short", [](Stream& s) { s.WriteShort(-2); }, {0xFE, 0xFF}},
        {"ushort", [](Stream& s) { s.WriteUShort(0xABCD); }, {0xCD, 0xAB}},
        {"int", [](Stream& s) { s.WriteInt(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
        {"long", [](Stream& s) { s.WriteLong(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"float", [](Stream& s) { s.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"double", [](Stream& s) { s.WriteDouble(-2.5); }, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
        {"enum", [](Stream& s) { s.WriteEnum(-3); }, {0xFD, 0xFF}},
        {"int as short", [](Stream& s) { s.WriteIntAsShort(0x12345); }, {0x45, 0x23}},
        {"chain", [](Stream& s) { s.WriteByte(1).WriteShort(2).WriteInt(3); }, {1, 2, 0, 3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStream stream;
        c.write(stream);
        EXPECT_EQ(Written(stream), c.expected);
    }
}

TEST(Stream, DoubleGoesLeastSignificantByteFirstAndReadsBack)
{
    // Includes both zeros; comparing bits and not values is what tells -0.0 from 0.0.
    const double values[] = {3.141592653589793, -1234.5678e-200, 0.0, -0.0, 1e308};
    for (double value : values) {
        SCOPED_TRACE(value);
        RecordStream stream;
        stream.WriteDouble(value);
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        const Bytes bytes = Written(stream);
        ASSERT_EQ(bytes.size(), 8u);
        // Byte i must be the bits shifted right by 8 * i, so the least significant byte comes
        // first.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], static_cast<uint8_t>(bits >> (8 * i))) << i;
        // Starts at a value none of the cases holds, so a read that writes nothing would fail the
        // bit check.
        double back = 99.0;
        stream.ReadDouble(back);
        EXPECT_EQ(std::bit_cast<uint64_t>(back), bits);
    }
}

TEST(Stream, ReadsBackWhatWasWritten)
{
    RecordStream stream;
    stream.WriteBool(true).WriteByte(200).WriteChar('z').WriteShort(-30000).WriteUShort(60000);
    // WriteLong is read back into an int32 below because long is 4 bytes in this stream.
    stream.WriteInt(-123456789).WriteLong(987654321).WriteFloat(-0.125f).WriteEnum(-1);
    bool b = false;
    uint8_t u8 = 0;
    char ch = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    int32_t i32b = 0;
    float f = 0;
    int e = 0;
    stream.ReadBool(b).ReadByte(u8).ReadChar(ch).ReadShort(i16).ReadUShort(u16);
    stream.ReadInt(i32).ReadLong(i32b).ReadFloat(f).ReadEnum(e);
    EXPECT_TRUE(b);
    EXPECT_EQ(u8, 200);
    EXPECT_EQ(ch, 'z');
    EXPECT_EQ(i16, -30000);
    EXPECT_EQ(u16, 60000);
    EXPECT_EQ(i32, -123456789);
    EXPECT_EQ(i32b, 987654321);
    EXPECT_EQ(f, -0.125f);
    EXPECT_EQ(e, -1);
    // Every byte is used up, yet EndOfData stays false: it marks a read that asked for more than
    // there was, not reaching the end.
    EXPECT_EQ(stream.Available(), 0);
    EXPECT_FALSE(stream.EndOfData());
}

TEST(Stream, AnyNonZeroByteReadsAsTrueAndEnumsSignExtend)
{
    enum class Mode { Low = -2, High = 300 };
    RecordStream stream;
    // 0x7F is a non-zero bool; FE FF is -2 as a signed short, which is Low; 2C 01 is 0x012C = 300,
    // which is High.
    LoadBytes(stream, Bytes{0x7F, 0xFE, 0xFF, 0x2C, 0x01});
    bool flag = false;
    // Each variable starts at the other enum value, so each expectation proves that its read wrote
    // it.
    Mode low = Mode::High;
    Mode high = Mode::Low;
    stream.ReadBool(flag).ReadEnum(low).ReadEnum(high);
    EXPECT_TRUE(flag);
    EXPECT_EQ(low, Mode::Low);
    EXPECT_EQ(high, Mode::High);
}

TEST(Stream, AReadPastTheEndLeavesTheValueAndThePositionAndSetsEndOfData)
{
    RecordStream stream;
    LoadBytes(stream, Bytes{0x34, 0x12});
    int32_t value = -7;
    double d = 2.5;
    float f = 1.5f;
    // The int needs 4 bytes and only 2 exist, so this read fails, and so do the double and float
    // reads after it.
    stream.ReadInt(value).ReadDouble(d).ReadFloat(f);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(stream.EndOfData());
    // A failed read does not move the position.
    EXPECT_EQ(stream.ReadPosition(), 0);
    // The two bytes are still there for a reader that asks for what the record holds.
    int16_t shortValue = 0;
    // EndOfData does not block later reads: the 2 bytes 0x34 0x12 still read as the short 0x1234.
    stream.ReadShort(shortValue);
    EXPECT_EQ(shortValue, 0x1234);
    uint8_t byte = 9;
    // Now nothing is left, so the byte keeps its 9.
    stream.ReadByte(byte);
    EXPECT_EQ(byte, 9);
}

TEST(Stream, ReadBytesCopiesWhatThereIsAndNoMore)
{
    RecordStream stream;
    LoadBytes(stream, Bytes{1, 2, 3, 4, 5});
    uint8_t out[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // The second call asks for 6 bytes but only 3 remain. Unlike the typed reads, it copies the 3
    // it has (3, 4, 5), leaves the other 0xEE bytes alone and sets EndOfData.
    stream.ReadBytes(out, 2).ReadBytes(out + 2, 6);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE}));
    EXPECT_TRUE(stream.EndOfData());
    EXPECT_EQ(stream.Available(), 0);
}

TEST(Stream, AttachBufferStartsAtZeroOnlyTheFirstTime)
{
    uint8_t first[8] = {};
    uint8_t second[8] = {};
    RecordStream stream;
    // On the first attach, length and read position start at 0, and writes go straight into the
    // caller's buffer.
    stream.AttachBuffer(first, 8);
    stream.WriteShort(0x0201).WriteByte(3);
    EXPECT_EQ(Bytes(first, first + 3), (Bytes{1, 2, 3}));
    uint8_t skipped = 0;
    stream.ReadByte(skipped);

    // A second attach keeps length 3 and read position 1, so the next write lands at index 3 of
    // the new buffer.
    stream.AttachBuffer(second, 8);
    EXPECT_EQ(stream.Length(), 3);
    EXPECT_EQ(stream.ReadPosition(), 1);
    stream.WriteByte(4);
    EXPECT_EQ(second[3], 4);

    // Positions beyond a smaller buffer are cut back to it, so nothing is read or written outside.
    uint8_t tiny[2] = {7, 8};
    // The length of 3 is cut back to the 2-byte buffer; read position 1 already fits, so it stays.
    stream.AttachBuffer(tiny, 2);
    EXPECT_EQ(stream.Length(), 2);
    EXPECT_EQ(stream.ReadPosition(), 1);

    // Unlike AttachBuffer, Reset puts both positions back to zero.
    stream.Reset(second, 8);
    EXPECT_EQ(stream.Length(), 0);
    EXPECT_EQ(stream.ReadPosition(), 0);
}

TEST(Stream, WritingPastAnAttachedBufferMovesItsBytesIntoARecord)
{
    uint8_t outside[3] = {};
    RecordStream stream;
    stream.AttachBuffer(outside, 3);
    // The fourth byte does not fit the 3-byte buffer, so the stream moves to a 256-byte record
    // that holds all four bytes without overflowing.
    stream.WriteByte(1).WriteByte(2).WriteByte(3).WriteByte(4);
    EXPECT_FALSE(stream.Overflowed());
    EXPECT_EQ(stream.RecordSize(), 256);
    EXPECT_EQ(stream.Data(), stream.RecordData());
    EXPECT_EQ(Written(stream), (Bytes{1, 2, 3, 4}));
}

TEST(StreamOperators, WritePairsQuadsAndPointsInFieldOrder)
{
    RecordStream stream;
    WritePoint(stream, Point(-1, 2));
    WriteIntPair(stream, {5, -6});
    WriteFloatPair(stream, {1.0f, -2.0f});
    WriteShortQuad(stream, {1, -2, 3, -4});
    WriteIntQuad(stream, {7, 8, 9, -10});
    // 4 (point as two shorts) + 8 (two ints) + 8 (two floats) + 8 (four shorts) + 16 (four ints) =
    // 44 bytes; the point comes first as -1 then 2.
    EXPECT_EQ(stream.Length(), 4 + 8 + 8 + 8 + 16);
    EXPECT_EQ(Bytes(stream.Data(), stream.Data() + 4), (Bytes{0xFF, 0xFF, 0x02, 0x00}));

    Point point;
    int32_t ints[2] = {};
    float floats[2] = {};
    int16_t shorts[4] = {};
    int32_t quad[4] = {};
    ReadPoint(stream, point);
    ReadIntPair(stream, ints);
    ReadFloatPair(stream, floats);
    ReadShortQuad(stream, shorts);
    ReadIntQuad(stream, quad);
    EXPECT_EQ(point, Point(-1, 2));
    EXPECT_EQ(ints[0], 5);
    EXPECT_EQ(ints[1], -6);
    EXPECT_EQ(floats[1], -2.0f);
    EXPECT_EQ(shorts[3], -4);
    EXPECT_EQ(quad[3], -10);
    // All 44 bytes were read without any read running short.
    EXPECT_FALSE(stream.EndOfData());
}

TEST(StreamOperators, IntPairAsShortsKeepsTheLowHalvesAndSignExtends)
{
    RecordStream stream;
    // 0x1FFFF keeps its low half 0xFFFF, which reads back as -1; 40000 is 0x9C40, written 0x40
    // 0x9C, and reads back signed as 40000 - 65536 = -25536.
    WriteIntPairAsShorts(stream, {0x1FFFF, 40000});
    EXPECT_EQ(Written(stream), (Bytes{0xFF, 0xFF, 0x40, 0x9C}));
    int32_t pair[2] = {0, 0};
    ReadIntPairAsShorts(stream, pair);
    EXPECT_EQ(pair[0], -1);
    EXPECT_EQ(pair[1], 40000 - 65536);

    // A record with one short: the second int keeps what it had, even outside the short range.
    RecordStream shortRecord;
    LoadBytes(shortRecord, Bytes{0x01, 0x00});
    // The first int can read 1 from the record; the second keeps 100000, which no short can hold,
    // so it cannot have been written.
    int32_t partial[2] = {1, 100000};
    ReadIntPairAsShorts(shortRecord, partial);
    EXPECT_EQ(partial[0], 1);
    EXPECT_EQ(partial[1], 100000);
}

TEST(StreamOperators, ByteBlockRoundTripsAndADamagedLengthLeavesTheBlock)
{
    const uint8_t bytes[] = {9, 8, 7};
    RecordStream stream;
    // A block is written as a 4-byte length and then its bytes.
    WriteByteBlock(stream, ByteBlock(bytes, 3));
    EXPECT_EQ(Written(stream), (Bytes{3, 0, 0, 0, 9, 8, 7}));
    ByteBlock read;
    ReadByteBlock(stream, read);
    EXPECT_EQ(read, ByteBlock(bytes, 3));

    struct Case {
        const char* name;
        Bytes record;
    };
    // A length of -1, a length of 5 with only 2 bytes after it, the largest int, and too few bytes
    // for a length at all; each must leave the earlier block as it was.
    const Case damaged[] = {
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}},
        {"length beyond the record", {0x05, 0, 0, 0, 1, 2}},
        {"huge length", {0xFF, 0xFF, 0xFF, 0x7F, 1}},
        {"no length", {0x01, 0x00}},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        RecordStream record;
        LoadBytes(record, c.record);
        ByteBlock kept(bytes, 2);
        ReadByteBlock(record, kept);
        EXPECT_EQ(kept, ByteBlock(bytes, 2));
    }
}

TEST(ByteBlock, CopiesOwnTheirBytesAndCompareByContent)
{
    const uint8_t bytes[] = {1, 2, 3};
    ByteBlock original(bytes, 3);
    ByteBlock copy(original);
    // The copy has its own storage, so changing it leaves the original alone.
    EXPECT_NE(copy.Data(), original.Data());
    copy[0] = 42;
    EXPECT_EQ(original[0], 1);

    ByteBlock assigned;
    assigned = original;
    const uint8_t* before = assigned.Data();
    // After assigning from the same source again, the data sits at a different address than
    // before.
    assigned = original;
    EXPECT_NE(assigned.Data(), before);
    // Self-assignment keeps the contents.
    assigned = assigned;
    EXPECT_EQ(assigned, original);

    struct Case {
        ByteBlock a;
        ByteBlock b;
        bool equal;
    };
    const uint8_t other[] = {1, 2, 4};
    // A null source of length 2 compares equal to two zero bytes, and a zero-length block equals
    // the default empty one.
    const Case cases[] = {
        {ByteBlock(), ByteBlock(), true},
        {ByteBlock(bytes, 3), ByteBlock(bytes, 3), true},
        {ByteBlock(bytes, 3), ByteBlock(bytes, 2), false},
        {ByteBlock(bytes, 3), ByteBlock(other, 3), false},
        {ByteBlock(nullptr, 2), ByteBlock(Bytes{0, 0}.data(), 2), true},
        {ByteBlock(bytes, 0), ByteBlock(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(UnitsRecord, StoredFormIsSixShortsAndTenZeroShorts)
{
    UnitsRecord defaults;
    // Defaults are five zeros and then a 1.
    EXPECT_EQ(std::vector<int32_t>(defaults.values, defaults.values + 6), (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));

    UnitsRecord units;
    units.values[UnitsSpeedDistance] = 2;
    units.values[UnitsTemperature] = 1;
    units.values[UnitsDepth] = -1;
    RecordStream stream;
    // Value i is stored as a short at byte 2 * i, and 10 zero shorts follow, 32 bytes in all:
    // speed/distance at byte 0, temperature at byte 6, depth -1 as FF FF at bytes 8 and 9, and the
    // default 1 at byte 10.
    WriteUnitsRecord(stream, units);
    Bytes expected(32, 0);
    expected[0] = 2;
    expected[6] = 1;
    expected[8] = expected[9] = 0xFF;
    expected[10] = 1;
    EXPECT_EQ(Written(stream), expected);

    UnitsRecord back;
    ReadUnitsRecord(stream, back);
    for (int i = 0; i < UnitsRecordValueCount; ++i) EXPECT_EQ(back.values[i], units.values[i]) << i;
}

TEST(UnitsRecord, AShortRecordKeepsTheDefaultsOfTheMissingValues)
{
    RecordStream stream;
    // Two whole shorts, 2 and 1, and then a lone byte 7 that is too short to read; values 2 to 5
    // keep their defaults 0, 0, 0, 1.
    LoadBytes(stream, Bytes{2, 0, 1, 0, 7});
    UnitsRecord units;
    ReadUnitsRecord(stream, units);
    const int32_t expected[] = {2, 1, 0, 0, 0, 1};
    for (int i = 0; i < UnitsRecordValueCount; ++i) EXPECT_EQ(units.values[i], expected[i]) << i;
}

TEST(KernelStreamForms, WriteTheKernelTypesAsShorts)
{
    RecordStream stream;
    // Address 5, -2 gives 05 00 FE FF; the filter gives its short -1 as FF FF and its long cut to
    // the short 0x2345 as 45 23; status 10002 = 0x2712 gives 12 27; the enum -5 gives FB FF.
    WriteMailboxAddress(stream, MailboxAddress(5, -2));
    WaitFilter filter;
    filter.shortValue = -1;
    filter.longValue = 0x12345;
    WriteWaitFilter(stream, filter);
    WriteStatusMessage(stream, StatusMessage(10002));
    WriteKernelEnum(stream, -5);
    EXPECT_EQ(Written(stream), (Bytes{5, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x12, 0x27, 0xFB, 0xFF}));

    MailboxAddress address;
    WaitFilter readFilter;
    StatusMessage status(0);
    int kind = 0;
    ReadMailboxAddress(stream, address);
    ReadWaitFilter(stream, readFilter);
    ReadStatusMessage(stream, status);
    ReadKernelEnum(stream, kind);
    EXPECT_TRUE(address.Equals(MailboxAddress(5, -2)));
    EXPECT_EQ(readFilter.shortValue, -1);
    // Only the low 16 bits of the filter's long survive the round trip.
    EXPECT_EQ(readFilter.longValue, 0x2345);
    EXPECT_EQ(status.code, 10002);
    EXPECT_EQ(kind, -5);

    // Past the end, every field keeps its value.
    MailboxAddress untouched(7, 9);
    // All 12 bytes have already been read, so this read finds nothing.
    ReadMailboxAddress(stream, untouched);
    EXPECT_TRUE(untouched.Equals(MailboxAddress(7, 9)));
}

// Damaged records: random bytes read with random readers never touch memory outside the record
// and never move the read position past the length.
TEST(RecordStream, RandomRecordsReadSafely)
{
    // A fixed seed makes each failing round repeat the same way.
    std::mt19937 generator(20240611);
    for (int round = 0; round < 2000; ++round) {
        // Records of 0 to 39 bytes.
        Bytes record(generator() % 40);
        for (uint8_t& byte : record) byte = static_cast<uint8_t>(generator());
        RecordStream stream;
        LoadBytes(stream, record);
        for (int step = 0; step < 12; ++step) {
            int32_t i32 = 0;
            double d = 0;
            uint8_t block[16];
            ByteBlock bytes;
            UnitsRecord units;
            MailboxAddress address;
            switch (generator() % 6) {
            case 0: stream.ReadInt(i32); break;
            case 1: stream.ReadDouble(d); break;
            case 2: stream.ReadBytes(block, static_cast<int>(generator() % 16)); break;
            case 3: ReadByteBlock(stream, bytes); break;
            case 4: ReadUnitsRecord(stream, units); break;
            default: ReadMailboxAddress(stream, address); break;
            }
            ASSERT_LE(stream.ReadPosition(), stream.Length());
            // Even a damaged length must never give a block longer than the record it came from.
            ASSERT_LE(bytes.Length(), static_cast<int>(record.size()));
        }
    }
}

}  // namespace
