// The stored forms of the sonar records as bytes: every writer against its byte layout, every
// reader back over it, the flags each in its own byte, and every reader fed short and random
// records (run under the sanitizers).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "sonar/SonarRecords.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs a writer on an empty RecordStream and returns exactly the bytes it produced.
Bytes Written(const std::function<void(Stream&)>& write)
{
    RecordStream stream;
    write(stream);
    return Bytes(stream.Data(), stream.Data() + stream.Length());
}

void LoadBytes(RecordStream& stream, const Bytes& bytes)
{
    // ASSERT_TRUE in a void helper only leaves this function, so a failed load does not stop the
    // calling test.
    ASSERT_TRUE(stream.Load(bytes.data(), static_cast<int>(bytes.size())));
}

// Reads bytes with read and writes what was read with write; end tells whether the read ran out.
Bytes Rewritten(const Bytes& bytes, const std::function<void(Stream& in, Stream& out)>& rewrite, bool* end = nullptr)
{
    // The in stream is checked for end of data only after rewrite has run, so end reports whether
    // the reader ran short.
    RecordStream in;
    LoadBytes(in, bytes);
    RecordStream out;
    rewrite(in, out);
    if (end != nullptr) *end = in.EndOfData();
    return Bytes(out.Data(), out.Data() + out.Length());
}

// A reader and writer pair over a fresh record of type R: what the reader could not fill keeps
// the defaults.
template <class R>
std::function<void(Stream&, Stream&)> Through(Stream& (*read)(Stream&, R&), Stream& (*write)(Stream&, const R&))
{
    // The record starts from its defaults, so fields the reader could not fill are written back
    // with their default values; the cut test depends on this.
    return [read, write](Stream& in, Stream& out) {
        R record;
        read(in, record);
        write(out, record);
    };
}

std::function<void(Stream&, Stream&)> ThroughInt()
{
    return [](Stream& in, Stream& out) {
        int32_t value = 0;
        ReadSonarInt(in, value);
        WriteSonarInt(out, value);
    };
}

std::function<void(Stream&, Stream&)> ThroughTwoShorts()
{
    return [](Stream& in, Stream& out) {
        int16_t first = 0;
        int16_t second = 0;
        ReadTwoShorts(in, first, second);
        WriteTwoShorts(out, first, second);
    };
}

// Sets only the id, the two greys, and the first and last of the colours, leaving every other
// colour at its default.
SonarPalette SamplePalette(int16_t id)
{
    SonarPalette palette;
    palette.id = id;
    palette.shadeGrey = 3;
    palette.backgroundGrey = 9;
    palette.colours[0] = {1, 2, 3};
    palette.colours[255] = {4, 5, 6};
    return palette;
}

// The stored form of SamplePalette(id).
Bytes SamplePaletteBytes(int16_t id)
{
    // The layout is the id as two bytes, low byte first, then the two greys, then three bytes per
    // colour, so colour i starts at byte 4 + 3 * i; colour 255 starts at 769.
    Bytes bytes(4 + 3 * SonarPaletteColourCount, 0);
    bytes[0] = static_cast<uint8_t>(id & 0xFF);
    bytes[1] = static_cast<uint8_t>((id >> 8) & 0xFF);
    bytes[2] = 3;
    bytes[3] = 9;
    const uint8_t first[] = {1, 2, 3};
    const uint8_t last[] = {4, 5, 6};
    std::memcpy(&bytes[4], first, 3);
    std::memcpy(&bytes[4 + 3 * 255], last, 3);
    return bytes;
}

Bytes DefaultPaletteSetBytes()
{
    // Three palettes in a row, all zero except the first palette's two id bytes.
    Bytes bytes(3 * (4 + 3 * SonarPaletteColourCount), 0);
    bytes[0] = 0xFF;
    bytes[1] = 0xFF;
    return bytes;
}

PingRecord SamplePing(const std::vector<uint8_t>& samples)
{
    PingRecord ping;
    ping.chartThreshold = 12;
    ping.bottomRow = 100;
    ping.surfaceRow = 5;
    ping.rangeStart = 0.0f;
    ping.rangeEnd = 30.0f;
    // The count follows the vector, and a buffer is allocated only for a non-empty one, which is
    // the case the "without samples" layout checks.
    ping.sampleCount = static_cast<int16_t>(samples.size());
    if (!samples.empty()) {
        ping.samples = NewBuffer<uint8_t>(static_cast<int>(samples.size()));
        std::memcpy(ping.samples.Get(), samples.data(), samples.size());
    }
    ping.channel = 1;
    return ping;
}

// A single case: the writer, the bytes it must produce, and a reader and writer pair that must
// reproduce those bytes.
struct Layout {
    const char* name;
    std::function<void(Stream&)> write;
    Bytes stored;
    std::function<void(Stream& in, Stream& out)> rewrite;
};

std::vector<Layout> Layouts()
{
    SonarRangeRecord range{false, 3, 10.0f, 50.0f, false, -0.5f};
    SonarChannelSettings channel{50, false, 3, 2};
    SimulatorSettings simulator{true, 5, false};
    SonarDebugSettings digitalDepth;
    digitalDepth.flags[SonarDebugUnfilteredChart] = true;
    SonarPaletteSet set;
    set.palettes[1] = SamplePalette(7);
    Bytes setBytes = DefaultPaletteSetBytes();
    const Bytes second = SamplePaletteBytes(7);
    // Each stored palette takes 772 bytes, so offset 772 is where palette index 1 starts; only
    // that palette differs from the default set.
    std::copy(second.begin(), second.end(), setBytes.begin() + 772);

    const auto range_ = Through<SonarRangeRecord>(ReadRangeRecord, WriteRangeRecord);
    const auto channel_ = Through<SonarChannelSettings>(ReadChannelSettings, WriteChannelSettings);
    const auto simulator_ = Through<SimulatorSettings>(ReadSimulatorSettings, WriteSimulatorSettings);
    const auto palette_ = Through<SonarPalette>(ReadPalette, WritePalette);
    const auto pingRewrite = [](Stream& in, Stream& out) {
        PingRecord ping;
        ReadPingRecord(in, ping);
        WritePingRecord(out, ping);
    };
    return {
        {"fresh range, key 7", [](Stream& s) { WriteRangeRecord(s, SonarRangeRecord()); },
         {0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x0c, 0xe7, 0x42, 0x01, 0x00, 0x00, 0x00, 0x00}, range_},
        {"range", [range](Stream& s) { WriteRangeRecord(s, range); },
         {0x00, 0x03, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x48, 0x42, 0x00, 0x00, 0x00, 0x00, 0xbf}, range_},
        {"fresh feature flags, key 5", [](Stream& s) { WriteFeatureFlags(s, SonarFeatureFlags()); },
         {0x01, 0x00, 0x01, 0x01}, Through<SonarFeatureFlags>(ReadFeatureFlags, WriteFeatureFlags)},
        {"fresh channel settings, keys 6 and 71", [](Stream& s) { WriteChannelSettings(s, SonarChannelSettings()); },
         {0x00, 0x00, 0x01, 0x00, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00}, channel_},
        {"channel settings", [channel](Stream& s) { WriteChannelSettings(s, channel); },
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x32, 0x00, 0x03, 0x00, 0x02, 0x00}, channel_},
        {"fresh simulator, key 8", [](Stream& s) { WriteSimulatorSettings(s, SimulatorSettings()); },
         {0x00, 0xff, 0xff, 0xff, 0xff, 0x01}, simulator_},
        {"simulator", [simulator](Stream& s) { WriteSimulatorSettings(s, simulator); },
         {0x01, 0x05, 0x00, 0x00, 0x00, 0x00}, simulator_},
        {"debug {1,0,0,0,0,0}, key 16", [digitalDepth](Stream& s) { WriteDebugSettings(s, digitalDepth); },
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, Through<SonarDebugSettings>(ReadDebugSettings, WriteDebugSettings)},
        {"fresh transducer selection, key 70", [](Stream& s) { WriteSonarInt(s, TransducerTypeDefault); },
         {0x03, 0x00, 0x00, 0x00}, ThroughInt()},
        {"negative int, keys 12, 70, 72", [](Stream& s) { WriteSonarInt(s, -2); }, {0xfe, 0xff, 0xff, 0xff},
         ThroughInt()},
        {"fresh sensitivity, key 77", [](Stream& s) { WriteShortPair(s, SonarSensitivityState()); },
         {0x5f, 0x00, 0xff, 0xff}, Through<SonarSensitivityState>(ReadShortPair, WriteShortPair)},
        {"fresh palette, key 73", [](Stream& s) { WritePalette(s, SonarPalette()); }, [] {
             Bytes bytes(772, 0);
             bytes[0] = bytes[1] = 0xFF;
             return bytes;
         }(), palette_},
        {"palette", [](Stream& s) { WritePalette(s, SamplePalette(7)); }, SamplePaletteBytes(7), palette_},
        {"fresh palette set, key 74", [](Stream& s) { WritePaletteSet(s, SonarPaletteSet()); },
         DefaultPaletteSetBytes(), Through<SonarPaletteSet>(ReadPaletteSet, WritePaletteSet)},
        {"palette set", [set](Stream& s) { WritePaletteSet(s, set); }, setBytes,
         Through<SonarPaletteSet>(ReadPaletteSet, WritePaletteSet)},
        {"two shorts", [](Stream& s) { WriteTwoShorts(s, 1, -2); }, {0x01, 0x00, 0xfe, 0xff}, ThroughTwoShorts()},
        {"ping record", [](Stream& s) { WritePingRecord(s, SamplePing({7, 8, 9})); },
         {0x0c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x41, 0x03, 0x00, 0x01, 0x07, 0x08, 0x09, 0x64, 0x00, 0x05,
          0x00},
         pingRewrite},
        {"ping record without samples", [](Stream& s) { WritePingRecord(s, SamplePing({})); },
         {0x0c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x41, 0x00, 0x00, 0x01, 0x64, 0x00, 0x05, 0x00},
         pingRewrite},
    };
}

}  // namespace

TEST(SonarRecords, EveryRecordIsStoredInItsLayoutAndReadsBackWhole)
{
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        // First the writer must match the stored layout, then reading the layout and writing it
        // again must give the same bytes back.
        EXPECT_EQ(Written(layout.write), layout.stored);
        // end starts true, so the EXPECT_FALSE below passes only when Rewritten reports that the
        // reader had enough bytes.
        bool end = true;
        EXPECT_EQ(Rewritten(layout.stored, layout.rewrite, &end), layout.stored);
        EXPECT_FALSE(end);
    }
}

TEST(SonarRecords, ARecordCutAnywhereReportsTheEndOfData)
{
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        const std::size_t size = layout.stored.size();
        for (std::size_t length = 0; length < size; ++length) {
            // Every cut near either end; the palettes' long middles only now and then.
            if (length >= 40 && length + 40 < size && length % 97 != 0) continue;
            bool end = false;
            // Each prefix shorter than the whole record must leave the reader at end of data.
            Rewritten(Bytes(layout.stored.begin(), layout.stored.begin() + static_cast<long>(length)), layout.rewrite,
                      &end);
            EXPECT_TRUE(end) << "cut at " << length;
        }
    }
}

TEST(SonarRecords, EachFlagHasItsOwnStoredByte)
{
    bool SonarFeatureFlags::* const features[] = {&SonarFeatureFlags::automaticChartFeatures,
                                                  &SonarFeatureFlags::secondFrequency, &SonarFeatureFlags::fishId,
                                                  &SonarFeatureFlags::fishDepths};
    for (int i = 0; i < 4; ++i) {
        // Exactly one feature flag is set per round, and it must land in byte i with the other
        // three bytes zero.
        SonarFeatureFlags flags{false, false, false, false};
        flags.*features[i] = true;
        Bytes expected(4, 0);
        expected[static_cast<std::size_t>(i)] = 1;
        EXPECT_EQ(Written([&](Stream& s) { WriteFeatureFlags(s, flags); }), expected) << "feature " << i;
    }

    // Where each debug flag is stored: the stored order is 2, 0, 1, 4, 3, 5.
    const int debugPosition[SonarDebugFlagCount] = {1, 2, 0, 4, 3, 5};
    for (int i = 0; i < SonarDebugFlagCount; ++i) {
        SonarDebugSettings debug;
        debug.flags[i] = true;
        Bytes expected(SonarDebugFlagCount, 0);
        expected[static_cast<std::size_t>(debugPosition[i])] = 1;
        const Bytes stored = Written([&](Stream& s) { WriteDebugSettings(s, debug); });
        EXPECT_EQ(stored, expected) << "debug flag " << i;

        SonarDebugSettings read;
        RecordStream in;
        LoadBytes(in, stored);
        ReadDebugSettings(in, read);
        // The read-back must set flag i and no other, so two flags that swap their positions are
        // caught.
        for (int j = 0; j < SonarDebugFlagCount; ++j) EXPECT_EQ(read.flags[j], j == i) << i << " read as " << j;
    }
}

TEST(SonarRecords, AStoredRecordIsTakenAsStored)
{
    // Out-of-range values are the engine's business, and any non-zero byte is a set flag.
    SonarChannelSettings channel;
    RecordStream in;
    // The test expects the extreme and negative values to come back as they are, and a non-zero
    // byte other than 1 to read as true.
    LoadBytes(in, {0x34, 0x12, 0x07, 0x34, 0x12, 0xff, 0x7f, 0x00, 0x80, 0xfe, 0xff});
    ReadChannelSettings(in, channel);
    EXPECT_EQ(channel.shadeband, 32767);
    EXPECT_TRUE(channel.autoSensitivity);
    EXPECT_EQ(channel.noiseRejection, -32768);
    EXPECT_EQ(channel.surfaceClarity, -2);

    SonarRangeRecord range;
    RecordStream nan;
    // A NaN start and an infinite end must be read without being replaced; IsRangeRecordUsable is
    // what rejects them.
    LoadBytes(nan, {0x02, 0x09, 0x00, 0x00, 0x00, 0xc0, 0x7f, 0x00, 0x00, 0x80, 0x7f, 0x00, 0x00, 0x00, 0x80, 0x3f});
    ReadRangeRecord(nan, range);
    EXPECT_TRUE(range.chartRunning);
    EXPECT_EQ(range.chartSpeed, 9);
    EXPECT_TRUE(std::isnan(range.rangeStart));
    EXPECT_TRUE(std::isinf(range.rangeEnd));
    EXPECT_FALSE(range.autoRange);
    EXPECT_EQ(range.pingSpeed, 1.0f);
}

TEST(SonarRecords, OnlyAChartableRangeIsUsable)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        const char* name;
        SonarRangeRecord range;
        bool usable;
    };
    // The cases cover non-finite fields, an end that is not above the start, a start at the limit,
    // and chart speeds just outside what is accepted, next to accepted neighbours such as speed 0
    // and an end beyond the limit.
    const Case cases[] = {
        {"default", SonarRangeRecord(), true},
        {"end beyond the limit", {true, 8, 0.0f, 12000.0f, true, 0.0f}, true},
        {"speed 0, stopped chart", {false, 0, 10.0f, 20.0f, false, 1.0f}, true},
        {"NaN start", {true, 8, nan, 100.0f, true, 0.0f}, false},
        {"infinite end", {true, 8, 0.0f, inf, true, 0.0f}, false},
        {"NaN ping speed", {true, 8, 0.0f, 100.0f, true, nan}, false},
        {"end equal to start", {true, 8, 50.0f, 50.0f, true, 0.0f}, false},
        {"end below start", {true, 8, 50.0f, 20.0f, true, 0.0f}, false},
        {"negative end", {true, 8, 0.0f, -30.0f, true, 0.0f}, false},
        {"start at the limit, end beyond", {true, 8, 10000.0f, 12000.0f, true, 0.0f}, false},
        {"speed 9", {true, 9, 0.0f, 100.0f, true, 0.0f}, false},
        {"speed -1", {true, -1, 0.0f, 100.0f, true, 0.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsRangeRecordUsable(c.range), c.usable) << c.name;
}

TEST(SonarRecords, PingRecordSamplesNeverGoBeyondWhatIsThere)
{
    // The count promises more samples than the record holds: nothing is allocated for them and
    // the rows after them stay as they were.
    PingRecord ping = SamplePing({1, 2});
    RecordStream in;
    LoadBytes(in, {0x0c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x41, 0x10, 0x00, 0x00, 0x07, 0x08, 0x2c, 0x01});
    ReadPingRecord(in, ping);
    EXPECT_TRUE(in.EndOfData());
    // The test expects the earlier count and buffer to survive, with the channel taken from the
    // record.
    EXPECT_EQ(ping.sampleCount, 2);
    ASSERT_TRUE(ping.samples);
    EXPECT_EQ(ping.samples.Get()[1], 2);
    EXPECT_EQ(ping.bottomRow, 100);
    EXPECT_EQ(ping.channel, 0);

    // A record whose samples were never allocated is written without any.
    PingRecord lost = SamplePing({});
    // The count claims 40 samples but no buffer exists, and the bytes must match the "ping record
    // without samples" layout.
    lost.sampleCount = 40;
    EXPECT_EQ(Written([&](Stream& s) { WritePingRecord(s, lost); }),
              (Bytes{0x0c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x41, 0x00, 0x00, 0x01, 0x64, 0x00, 0x05, 0x00}));

    RecordStream negative;
    LoadBytes(negative, {0x0c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x41, 0xff, 0xff, 0x00, 0x07, 0x08});
    // Reuses the ping from the first case; the test expects a negative count to leave the earlier
    // count of 2 in place.
    ReadPingRecord(negative, ping);
    EXPECT_EQ(ping.sampleCount, 2);
}

TEST(SonarRecords, RandomRecordsNeverReadPastTheirBytes)
{
    struct Reader {
        const char* name;
        // The ping record's reads are checked for bounds only and never for end of data.
        int size;  // the stored size; -1 for the ping record, whose size depends on its count
        std::function<void(Stream&)> read;
    };
    const Reader readers[] = {
        {"feature flags", 4, [](Stream& s) { SonarFeatureFlags r; ReadFeatureFlags(s, r); }},
        {"channel settings", 11, [](Stream& s) { SonarChannelSettings r; ReadChannelSettings(s, r); }},
        {"range", 16, [](Stream& s) { SonarRangeRecord r; ReadRangeRecord(s, r); }},
        {"simulator", 6, [](Stream& s) { SimulatorSettings r; ReadSimulatorSettings(s, r); }},
        {"debug", 6, [](Stream& s) { SonarDebugSettings r; ReadDebugSettings(s, r); }},
        {"int", 4, [](Stream& s) { int32_t r = 0; ReadSonarInt(s, r); }},
        {"palette", 772, [](Stream& s) { SonarPalette r; ReadPalette(s, r); }},
        {"palette set", 2316, [](Stream& s) { SonarPaletteSet r; ReadPaletteSet(s, r); }},
        {"sensitivity", 4, [](Stream& s) { SonarSensitivityState r; ReadShortPair(s, r); }},
        {"two shorts", 4, [](Stream& s) { int16_t a = 0, b = 0; ReadTwoShorts(s, a, b); }},
        {"ping record", -1, [](Stream& s) {
             PingRecord r;
             ReadPingRecord(s, r);
             ASSERT_GE(r.sampleCount, 0);
             if (r.sampleCount > 0) {
                 ASSERT_TRUE(r.samples);
                 // This reads the last sample the count claims, so the sanitizers flag a buffer
                 // smaller than the count.
                 volatile uint8_t last = r.samples.Get()[r.sampleCount - 1];
                 (void)last;
             }
         }},
    };
    // A fixed seed makes every run test the same byte strings.
    std::mt19937 random(5102);
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        for (int round = 0; round < 300; ++round) {
            // Lengths run from 0 to 8 bytes past the stored size, so both short and over-long
            // records are read; ping records go up to 64 bytes.
            const int limit = reader.size > 0 ? reader.size + 8 : 64;
            Bytes bytes(random() % static_cast<unsigned>(limit + 1));
            for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
            if (reader.size < 0 && bytes.size() >= 11 && round % 2 == 0) {
                // Half the ping records get a count that fits what follows, or nearly.
                const int count = static_cast<int>(bytes.size()) - 16 + static_cast<int>(random() % 5) - 2;
                bytes[9] = static_cast<uint8_t>(count & 0xFF);
                bytes[10] = static_cast<uint8_t>((count >> 8) & 0xFF);
            }
            RecordStream in;
            LoadBytes(in, bytes);
            reader.read(in);
            EXPECT_LE(in.ReadPosition(), static_cast<int>(bytes.size()));
            if (reader.size > 0) {
                // End of data must be reported exactly when the record is shorter than its stored
                // size; extra bytes after it must not count as running short.
                EXPECT_EQ(in.EndOfData(), static_cast<int>(bytes.size()) < reader.size);
            }
        }
    }
}
