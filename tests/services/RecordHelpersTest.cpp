// The small stored-record helpers over the real record store: the units record (4), the overlay
// short pair (18) and the time-zone record (88): defaults written on first read (or, for 88,
// not), round trips, out-of-range and short records, and random record contents under the
// sanitizers.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/TimeZoneRecord.h"
#include "services/UnitsSettings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every load and save in this file passes this caller address, except the range cases in the
// sensor monitor file; nothing here checks the address itself.
const MailboxAddress Caller(3, 7);

// The stored bytes of record key, or nothing with found false.
Bytes Stored(int key, bool* found = nullptr)
{
    // Any result other than DataStorageDone counts as absent and gives an empty vector, so a
    // caller that must tell an empty record from a missing one passes found.
    RecordStream stream;
    const bool there = DataStorageReadRecord(key, 0, stream) == DataStorageDone;
    if (found != nullptr) *found = there;
    return there ? Bytes(stream.Data(), stream.Data() + stream.Length()) : Bytes();
}

// An ASSERT inside this void helper ends only the helper on failure, so the calling test records
// the failure but keeps running its later expectations.
void Store(int key, const Bytes& bytes)
{
    RecordStream stream;
    ASSERT_TRUE(stream.Load(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_EQ(DataStorageWriteRecord(key, 0, stream), DataStorageDone);
}

// The stored form of a units record with these six values.
Bytes UnitsBytes(std::vector<int16_t> values)
{
    // Thirty-two zero bytes, with each value written low byte first into bytes 2i and 2i+1, so six
    // values fill bytes 0 to 11 and the rest stays padding; for example -3 is stored as 0xFD 0xFF
    // and 32767 as 0xFF 0x7F.
    Bytes bytes(32, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(values[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((values[i] >> 8) & 0xFF);
    }
    return bytes;
}

// Copies the record's array into a vector so that EXPECT_EQ compares and prints all the values at
// once.
std::vector<int32_t> Values(const UnitsRecord& units) { return {std::begin(units.values), std::end(units.values)}; }

class RecordHelpers : public testing::Test {
protected:
    // Resetting before and after each test means every test starts from an empty store, and
    // nothing written in one test reaches the next.
    void SetUp() override { DataStorageReset(); }
    void TearDown() override { DataStorageReset(); }
};

TEST_F(RecordHelpers, UnitsRecordIsWrittenWithItsDefaultsWhenFirstRead)
{
    UnitsRecord units;
    // A non-default value is planted first to show that a first read overwrites the caller's value
    // with the defaults rather than keeping it.
    units.values[0] = 2;
    EXPECT_FALSE(LoadUnitsRecord(Caller, units));
    EXPECT_EQ(Values(units), (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));
    const Bytes stored = Stored(UnitsRecordKey);
    EXPECT_EQ(stored, UnitsBytes({0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(stored.size(), 32u);

    // The second read finds the record.
    EXPECT_TRUE(LoadUnitsRecord(Caller, units));
    EXPECT_EQ(Values(units), (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));
}

TEST_F(RecordHelpers, UnitsRecordRoundTripsAndKeepsTheValuesNoScreenEdits)
{
    UnitsRecord saved;
    // The values at positions 1, 2 and 5 are not range-checked on load, as the out-of-range cases
    // show, so -3 and 32767 survive the 16-bit store and come back unchanged.
    const int32_t values[] = {2, 7, -3, 1, 2, 32767};
    for (int i = 0; i < UnitsRecordValueCount; ++i) saved.values[i] = values[i];
    ASSERT_EQ(SaveUnitsRecord(Caller, saved), DataStorageDone);
    EXPECT_EQ(Stored(UnitsRecordKey), UnitsBytes({2, 7, -3, 1, 2, 32767}));

    UnitsRecord loaded;
    EXPECT_TRUE(LoadUnitsRecord(Caller, loaded));
    EXPECT_EQ(Values(loaded), Values(saved));
}

TEST_F(RecordHelpers, OutOfRangeUnitsReadAsTheirDefaults)
{
    struct Case {
        std::vector<int16_t> stored;
        std::vector<int32_t> read;
    };
    // The three checked positions are 0 (0..2), 3 (0..1) and 4 (0..2). Each out-of-range value
    // falls back to 0 on its own, and the other values pass through unchanged. For example,
    // {-1,0,0,2,0,1} reads as all defaults because -1 < 0 and 2 > 1.
    const Case cases[] = {
        {{3, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}},
        {{-1, 0, 0, 2, 0, 1}, {0, 0, 0, 0, 0, 1}},
        {{1, 0, 0, 1, 3, 1}, {1, 0, 0, 1, 0, 1}},
        {{2, 0, 0, 1, -32768, 1}, {2, 0, 0, 1, 0, 1}},
        {{32767, -5, 99, 32767, 32767, -1}, {0, -5, 99, 0, 0, -1}},
        {{2, 0, 0, 1, 2, 0}, {2, 0, 0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        // Load still returns true here, because the record is whole even when values in it are
        // corrected.
        Store(UnitsRecordKey, UnitsBytes(c.stored));
        UnitsRecord units;
        EXPECT_TRUE(LoadUnitsRecord(Caller, units));
        EXPECT_EQ(Values(units), c.read);
        // Reading corrects only what it hands out; the screen stores the record when it completes.
        EXPECT_EQ(Stored(UnitsRecordKey), UnitsBytes(c.stored));
    }
}

TEST_F(RecordHelpers, ShortRecordsAreReplacedByTheirDefaults)
{
    // Eight bytes hold only four values. The load reports false, hands out the defaults and writes
    // them as a full 32-byte record over the short one.
    Store(UnitsRecordKey, {2, 0, 1, 0, 1, 0, 1, 0});
    UnitsRecord units;
    EXPECT_FALSE(LoadUnitsRecord(Caller, units));
    EXPECT_EQ(Values(units), (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Stored(UnitsRecordKey), UnitsBytes({0, 0, 0, 0, 0, 1}));

    // Six values without the padding are a whole record.
    Store(UnitsRecordKey, {2, 0, 1, 0, 1, 0, 1, 0, 2, 0, 0, 0});
    EXPECT_TRUE(LoadUnitsRecord(Caller, units));
    EXPECT_EQ(Values(units), (std::vector<int32_t>{2, 1, 1, 1, 2, 0}));

    // Two bytes are fewer than the four this pair needs, so the record is replaced in the same
    // way, with {1, 0}.
    Store(OverlayShortPairKey, {9, 0});
    int32_t pair[2] = {5, 5};
    EXPECT_FALSE(LoadOverlayShortPair(Caller, pair));
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], 0);
    EXPECT_EQ(Stored(OverlayShortPairKey), (Bytes{1, 0, 0, 0}));
}

TEST_F(RecordHelpers, OverlayShortPairIsWrittenWithItsDefaultsWhenFirstReadAndRoundTrips)
{
    // Starting from {7, 7} proves that the 1 and 0 come from the load and not from the caller.
    int32_t pair[2] = {7, 7};
    EXPECT_FALSE(LoadOverlayShortPair(Caller, pair));
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], 0);
    EXPECT_EQ(Stored(OverlayShortPairKey), (Bytes{1, 0, 0, 0}));

    const int32_t saved[2] = {-5, 300};
    ASSERT_EQ(SaveOverlayShortPair(Caller, saved), DataStorageDone);
    // Each value is stored as a little-endian 16-bit number: -5 is 0xFFFB and 300 is 0x012C.
    EXPECT_EQ(Stored(OverlayShortPairKey), (Bytes{0xFB, 0xFF, 0x2C, 0x01}));
    EXPECT_TRUE(LoadOverlayShortPair(Caller, pair));
    EXPECT_EQ(pair[0], -5);
    EXPECT_EQ(pair[1], 300);
}

TEST_F(RecordHelpers, TimeZoneRecordGivesItsDefaultsWithoutStoringThem)
{
    int32_t value = 5;
    DaylightRule rule;
    rule.hour = 9;
    rule.start.month = 3;
    EXPECT_FALSE(LoadTimeZoneRecord(Caller, value, rule));
    EXPECT_EQ(value, -2);
    const DaylightRule defaults;
    EXPECT_EQ(rule.hour, defaults.hour);
    EXPECT_EQ(rule.start.month, 4);
    EXPECT_EQ(rule.end.which, WeekdayLast);
    EXPECT_EQ(rule.end.month, 10);
    bool found = true;
    // found starts out true, so the check proves that Stored set it to false.
    Stored(TimeZoneRecordKey, &found);
    EXPECT_FALSE(found);

    // A short record is ignored the same way, and left as it is.
    Store(TimeZoneRecordKey, Bytes(29, 1));
    value = 5;
    EXPECT_FALSE(LoadTimeZoneRecord(Caller, value, rule));
    EXPECT_EQ(value, -2);
    EXPECT_EQ(rule.start.which, WeekdayFirst);
    EXPECT_EQ(Stored(TimeZoneRecordKey), Bytes(29, 1));
}

TEST_F(RecordHelpers, TimeZoneRecordRoundTrips)
{
    DaylightRule saved;
    // The braces fill the rule's fields in declaration order, so the start month is 3 and the end
    // month is 11.
    saved.start = {WeekdaySecond, WeekdaySunday, 1, 3};
    saved.end = {WeekdayFirst, WeekdaySunday, 1, 11};
    saved.hour = 3;
    ASSERT_EQ(SaveTimeZoneRecord(Caller, 7, saved), DataStorageDone);
    EXPECT_EQ(Stored(TimeZoneRecordKey).size(), 30u);

    int32_t value = 0;
    DaylightRule loaded;
    EXPECT_TRUE(LoadTimeZoneRecord(Caller, value, loaded));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(loaded.start.which, WeekdaySecond);
    EXPECT_EQ(loaded.start.month, 3);
    EXPECT_EQ(loaded.end.which, WeekdayFirst);
    EXPECT_EQ(loaded.end.month, 11);
    EXPECT_EQ(loaded.hour, 3);
    // The loaded rule is usable as it stands: 2003-03-09 was the second Sunday of March.
    EXPECT_EQ(DaylightOffset(DateTime(2003, 3, 9, 3), loaded), 3600);
}

TEST_F(RecordHelpers, RandomRecordContentsLoadSafely)
{
    // A fixed seed replays the same 2000 rounds on every run, so any failure can be reproduced.
    std::mt19937 random(20240611);
    for (int round = 0; round < 2000; ++round) {
        // Lengths from 0 to 40 fall on both sides of the 4-, 12-, 30- and 32-byte record sizes.
        Bytes bytes(random() % 41);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        const int keys[] = {UnitsRecordKey, OverlayShortPairKey, TimeZoneRecordKey};
        for (int key : keys) {
            // An empty draw deletes the record, which tests the first-read path instead of a
            // zero-length record.
            if (bytes.empty()) DataStorageDeleteRecord(key);
            else Store(key, bytes);
        }

        UnitsRecord units;
        // The return value is ignored here; only the values handed out and what is left in the
        // store are checked.
        LoadUnitsRecord(Caller, units);
        ASSERT_GE(units.values[UnitsSpeedDistance], 0);
        ASSERT_LE(units.values[UnitsSpeedDistance], 2);
        ASSERT_GE(units.values[UnitsTemperature], 0);
        ASSERT_LE(units.values[UnitsTemperature], 1);
        ASSERT_GE(units.values[UnitsDepth], 0);
        ASSERT_LE(units.values[UnitsDepth], 2);
        // Whatever the bytes were, after a load the stored units record is either a whole record
        // or the defaults that replaced it.
        ASSERT_GE(Stored(UnitsRecordKey).size(), 12u);

        int32_t pair[2] = {0, 0};
        LoadOverlayShortPair(Caller, pair);
        ASSERT_GE(Stored(OverlayShortPairKey).size(), 4u);

        int32_t value = 0;
        DaylightRule rule;
        // The time-zone record has no size check, because its load never writes its defaults back.
        LoadTimeZoneRecord(Caller, value, rule);
        // A damaged rule must still give an answer without reading outside the calendar.
        const int32_t offset = DaylightOffset(DateTime(2003, 7, 1), rule);
        // The offset is checked for any loaded rule, damaged or not; it must be either no shift or
        // one hour.
        ASSERT_TRUE(offset == 0 || offset == 3600);
    }
}

}  // namespace
