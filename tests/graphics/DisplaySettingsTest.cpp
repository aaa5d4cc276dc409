// The display settings (record 1), the user colours (record 2) and the backlight over the real
// record store, with a display sink that records every call. Before the kernel runs the locks
// pass through, so the test thread calls the flat functions on its own.
//
// The last applied brightness lives for the process; the test of the backlight rule therefore
// comes first, and each case runs in a process of its own under ctest.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Bitmap.h"
#include "graphics/ColourScheme.h"
#include "graphics/DisplaySettings.h"
#include "graphics/GraphicsServer.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "tests/services/StoredRecords.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Calls = std::vector<std::string>;

// Every sink appends a line here; TakeCalls drains it.
Calls displayCalls;

void RecordContrast(int16_t contrast) { displayCalls.push_back("contrast " + std::to_string(contrast)); }
void RecordLevel(int16_t level) { displayCalls.push_back("level " + std::to_string(level)); }
void RecordBacklightOn(uint8_t on) { displayCalls.push_back("backlight " + std::to_string(on)); }
void RecordBacklightHook() { displayCalls.push_back("backlight hook"); }
void RecordDisplayHook() { displayCalls.push_back("display hook"); }
void RecordKeyHook() { displayCalls.push_back("key hook"); }

DisplaySinks RecordingSinks()
{
    DisplaySinks sinks;
    sinks.setContrast = RecordContrast;
    sinks.setBacklightLevel = RecordLevel;
    sinks.setBacklightOn = RecordBacklightOn;
    sinks.backlightHook = RecordBacklightHook;
    sinks.displayHook = RecordDisplayHook;
    sinks.keyHook = RecordKeyHook;
    return sinks;
}

// The calls since the last look.
Calls TakeCalls()
{
    Calls calls;
    calls.swap(displayCalls);
    return calls;
}

// Little-endian: 10 gives 0x0A then 0x00.
void PutShort(Bytes& bytes, int16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Record 1 as stored: the tag 5, brightness, scheme, the contrast float and the last value.
Bytes DisplayRecord(int16_t brightness, int16_t scheme, float contrast, int16_t last, int16_t tag = 5)
{
    Bytes bytes;
    PutShort(bytes, tag);
    PutShort(bytes, brightness);
    PutShort(bytes, scheme);
    uint8_t raw[4];
    std::memcpy(raw, &contrast, sizeof raw);
    bytes.insert(bytes.end(), raw, raw + 4);
    PutShort(bytes, last);
    return bytes;
}

// Tag 5, brightness 10, scheme 0, a contrast float of 0.0 (which loads as contrast 10) and last
// value 30.
const Bytes DefaultDisplayRecord = {0x05, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0x00};

// Record 2 as stored: the count and the codes.
Bytes ColourRecord(int16_t count, const Bytes& codes)
{
    Bytes bytes;
    PutShort(bytes, count);
    bytes.insert(bytes.end(), codes.begin(), codes.end());
    return bytes;
}

ColourCodeList Colours(const Bytes& codes)
{
    ColourCodeList list;
    // The count always matches the number of codes here; tests that need a mismatch change count
    // afterwards.
    list.count = static_cast<int16_t>(codes.size());
    list.codes = ByteBlock(codes.data(), static_cast<int>(codes.size()));
    return list;
}

Bytes Codes(const ColourCodeList& list) { return Bytes(list.codes.Data(), list.codes.Data() + list.codes.Length()); }

Bytes UserRow() { return Bytes(std::begin(ColourSchemeTable[ColourSchemeUser]), std::end(ColourSchemeTable[ColourSchemeUser])); }

DisplaySettings Settings(int16_t contrast, int16_t brightness, int16_t scheme, int16_t last)
{
    DisplaySettings settings;
    settings.contrast = contrast;
    settings.brightness = brightness;
    settings.colourScheme = scheme;
    settings.lastValue = last;
    return settings;
}

void ExpectSettings(const DisplaySettings& s, int16_t contrast, int16_t brightness, int16_t scheme, int16_t last)
{
    EXPECT_EQ(s.contrast, contrast);
    EXPECT_EQ(s.brightness, brightness);
    EXPECT_EQ(s.colourScheme, scheme);
    EXPECT_EQ(s.lastValue, last);
}

// A fresh store, the recording sinks, and the scheme selection, the User row and the backlight
// flag put back afterwards: they are statics of the process.
class DisplaySettingsTest : public testing::Test {
protected:
    // The User row, the selected scheme and the backlight flag are saved before the sinks are
    // swapped in. The final TakeCalls drops anything logged before the test body.
    void SetUp() override
    {
        DataStorageReset();
        userRow_ = UserRow();
        scheme_ = SelectedColourScheme();
        GraphicsGetBacklight(backlight_);
        SetDisplaySinks(RecordingSinks());
        TakeCalls();
    }
    void TearDown() override
    {
        // The sinks are cleared first, so restoring the backlight only stores the flag and logs
        // nothing.
        SetDisplaySinks(DisplaySinks());
        GraphicsSetBacklight(backlight_);
        GraphicsSelectScheme(scheme_);
        std::copy(userRow_.begin(), userRow_.end(), ColourSchemeTable[ColourSchemeUser]);
        DataStorageReset();
        TakeCalls();
    }

private:
    Bytes userRow_;
    int scheme_ = 0;
    uint8_t backlight_ = 0;
};

TEST_F(DisplaySettingsTest, BacklightIsSwitchedOnlyAfterAnEarlierApplyAndOnlyWhenTheBrightnessChanges)
{
    struct Step {
        int16_t brightness;
        Calls switched;
        uint8_t backlight;
    };
    // After the first apply, each change of brightness switches the backlight to brightness != 0
    // and calls the hook. Going from 5 to 10 still switches, although the light is already on.
    const Step steps[] = {
        {10, {}, 1},  // the first apply leaves the switch as the start set it
        {0, {"backlight 0", "backlight hook"}, 0},
        {0, {}, 0},
        {5, {"backlight 1", "backlight hook"}, 1},
        {5, {}, 1},
        {10, {"backlight 1", "backlight hook"}, 1},
    };
    // Starts from a known on state and clears its calls.
    GraphicsSetBacklight(1);
    TakeCalls();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.brightness);
        GraphicsSaveDisplaySettings(Settings(12, step.brightness, 0, 30));
        Calls expected = {"contrast 12", "level " + std::to_string(step.brightness)};
        expected.insert(expected.end(), step.switched.begin(), step.switched.end());
        EXPECT_EQ(TakeCalls(), expected);
        // 7 is a sentinel that the read must overwrite.
        uint8_t on = 7;
        GraphicsGetBacklight(on);
        EXPECT_EQ(on, step.backlight);
    }
}

TEST_F(DisplaySettingsTest, FreshFileGivesTheDefaultsAndStoresTheirExactBytes)
{
    // Non-default values show that the load overwrites every field.
    DisplaySettings settings = Settings(3, 4, 2, 1);
    EXPECT_FALSE(GraphicsLoadDisplaySettings(settings));
    ExpectSettings(settings, 10, 10, 0, 30);
    EXPECT_EQ(Stored(DisplaySettingsKey), DefaultDisplayRecord);

    settings = Settings(3, 4, 2, 1);
    EXPECT_TRUE(GraphicsLoadDisplaySettings(settings));
    ExpectSettings(settings, 10, 10, 0, 30);
    // A load only reads: nothing reaches the display.
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(DisplaySettingsTest, StoredContrastFloatIsRoundedHalfAwayFromZero)
{
    struct Case {
        float stored;
        int16_t contrast;
    };
    // Contrast is 10 + 10 × stored, rounded half away from zero and held to 0 to 20: 0.25 gives
    // 12.5, then 13. NaN comes out as 0 and infinity as 20.
    const Case cases[] = {
        {0.5f, 15},
        {0.0f, 10},
        {-1.0f, 0},
        {0.25f, 13},   // 12.5
        {-1.25f, 0},   // -2.5, held to the slider's 0
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The leading short is skipped whatever it holds.
        Store(DisplaySettingsKey, DisplayRecord(7, 1, c.stored, 44, -9));
        DisplaySettings settings;
        EXPECT_TRUE(GraphicsLoadDisplaySettings(settings));
        ExpectSettings(settings, c.contrast, 7, 1, 44);
    }
}

TEST_F(DisplaySettingsTest, EveryContrastOfTheSliderSurvivesTheStoredFloat)
{
    // Each slider value goes out as (contrast - 10) / 10 and must round back to itself.
    for (int16_t contrast = 0; contrast <= 20; ++contrast) {
        SCOPED_TRACE(contrast);
        GraphicsSaveDisplaySettings(Settings(contrast, 6, 0, 30));
        DisplaySettings settings;
        EXPECT_TRUE(GraphicsLoadDisplaySettings(settings));
        EXPECT_EQ(settings.contrast, contrast);
    }
}

// A whole record from a damaged file opens the display screen on what is in force: contrast and
// brightness held to the sliders, a display mode outside the four schemes read as Normal. The
// record itself is left as it is.
TEST_F(DisplaySettingsTest, ValuesBeyondTheDisplayScreenAreHeldToIt)
{
    struct Case {
        int16_t brightness;
        int16_t scheme;
        float storedContrast;
        int16_t contrast;
        int16_t loadedBrightness;
        int16_t loadedScheme;
    };
    // Brightness is held to 0 to 10, contrast to 0 to 20, and a scheme outside 0 to 3 reads as 0.
    const Case cases[] = {
        {10, 3, 1.0f, 20, 10, 3},      // every value at its end, kept
        {11, 4, 1.1f, 20, 10, 0},      // one beyond each end
        {-1, -1, -1.1f, 0, 0, 0},      // one below each start
        {32767, 9, 1e30f, 20, 10, 0},  // the review's display mode 9
        {-32768, -32768, -1e30f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        const Bytes record = DisplayRecord(c.brightness, c.scheme, c.storedContrast, 30);
        Store(DisplaySettingsKey, record);
        DisplaySettings settings;
        EXPECT_TRUE(GraphicsLoadDisplaySettings(settings));
        ExpectSettings(settings, c.contrast, c.loadedBrightness, c.loadedScheme, 30);
        // The load only clamps what it returns; the stored bytes stay unchanged.
        EXPECT_EQ(Stored(DisplaySettingsKey), record);
    }
}

TEST_F(DisplaySettingsTest, ShortRecordIsReplacedByTheDefaults)
{
    const Bytes full = DisplayRecord(3, 2, 0.5f, 8);
    // Every length below the full 12 bytes is rejected and replaced.
    for (std::size_t length : {1u, 2u, 6u, 9u, 11u}) {
        SCOPED_TRACE(length);
        Store(DisplaySettingsKey, Bytes(full.begin(), full.begin() + static_cast<long>(length)));
        DisplaySettings settings;
        EXPECT_FALSE(GraphicsLoadDisplaySettings(settings));
        ExpectSettings(settings, 10, 10, 0, 30);
        EXPECT_EQ(Stored(DisplaySettingsKey), DefaultDisplayRecord);
    }
}

// The level of the first pixel of an image row's column 0.
uint8_t FirstLevel(int row)
{
    // The high nibble of the first packed byte in column 0 of the row is the level of that image's
    // first pixel.
    return static_cast<uint8_t>(GraphicsResourceServer::Instance().ImageRowAt(row)->Entry(0).packed->Bytes()[0] >> 4);
}

TEST_F(DisplaySettingsTest, SaveStoresTheRecordSelectsTheSchemeAndIgnoresOneOutsideTheTable)
{
    // A source image of a colour number that Normal and Night Viewing show in different levels.
    ASSERT_EQ(SelectedColourScheme(), ColourSchemeNormal);
    int colour = 0;
    // Stops at the first colour number whose level differs between the two schemes, so that a
    // scheme switch shows in the image.
    while (colour < ColourNumberCount && LevelOfCode(ColourSchemeTable[ColourSchemeNormal][colour]) ==
                                             LevelOfCode(ColourSchemeTable[ColourSchemeNightViewing][colour]))
        ++colour;
    ASSERT_LT(colour, ColourNumberCount);
    // Row 97 must be free, since GraphicsReserveImages has to return GraphicsDone.
    constexpr int row = 97;
    Bitmap source(Point(1, 1));
    source.Bytes()[0] = static_cast<uint8_t>(colour);
    ASSERT_EQ(GraphicsReserveImages(row, 1, 0), GraphicsDone);
    ASSERT_EQ(GraphicsStoreSourceImage(row, 0, source, Point()), GraphicsDone);
    EXPECT_EQ(FirstLevel(row), LevelOfCode(ColourSchemeTable[ColourSchemeNormal][colour]));

    GraphicsSaveDisplaySettings(Settings(14, 6, 2, 7));
    // Contrast 14 is stored as (14 - 10) / 10 = 0.4.
    EXPECT_EQ(Stored(DisplaySettingsKey), DisplayRecord(6, 2, 0.4f, 7));
    EXPECT_EQ(SelectedColourScheme(), 2);
    // Selecting scheme 2 renders the source image again in the Night Viewing level.
    EXPECT_EQ(FirstLevel(row), LevelOfCode(ColourSchemeTable[ColourSchemeNightViewing][colour]));
    Calls expected = {"contrast 14", "level 6"};
    EXPECT_EQ(TakeCalls(), expected);

    // A scheme of 5 is stored as given but selects nothing; the display still gets its values.
    // Read back, a scheme outside the table reads as the default.
    GraphicsSaveDisplaySettings(Settings(9, 6, 5, 7));
    EXPECT_EQ(SelectedColourScheme(), 2);
    expected = {"contrast 9", "level 6"};
    EXPECT_EQ(TakeCalls(), expected);
    // Contrast 9 is stored as -0.1.
    EXPECT_EQ(Stored(DisplaySettingsKey), DisplayRecord(6, 5, -0.1f, 7));
    DisplaySettings settings;
    EXPECT_TRUE(GraphicsLoadDisplaySettings(settings));
    ExpectSettings(settings, 9, 6, 0, 7);

    GraphicsSaveDisplaySettings(Settings(9, 6, -1, 7));
    EXPECT_EQ(SelectedColourScheme(), 2);
    // Only a scheme inside the table, such as User here, changes the selection.
    GraphicsSaveDisplaySettings(Settings(9, 6, ColourSchemeUser, 7));
    EXPECT_EQ(SelectedColourScheme(), ColourSchemeUser);
    GraphicsClearImageRow(row);
}

TEST_F(DisplaySettingsTest, UserColoursSetTheirCountOfTheUserRowAndKeepTheRest)
{
    const Bytes before = UserRow();
    const Bytes normalBefore(std::begin(ColourSchemeTable[ColourSchemeNormal]),
                             std::end(ColourSchemeTable[ColourSchemeNormal]));
    // Only the first three entries of the User row should change.
    ASSERT_EQ(GraphicsSetUserColours(Colours({200, 201, 202})), DataStorageDone);
    EXPECT_EQ(Stored(UserColoursKey), ColourRecord(3, {200, 201, 202}));
    Bytes expected = before;
    expected[0] = 200;
    expected[1] = 201;
    expected[2] = 202;
    EXPECT_EQ(UserRow(), expected);

    ColourCodeList loaded;
    EXPECT_TRUE(GraphicsLoadUserColours(loaded));
    EXPECT_EQ(loaded.count, 3);
    EXPECT_EQ(Codes(loaded), (Bytes{200, 201, 202}));
    // Other schemes are not touched.
    EXPECT_EQ(Bytes(std::begin(ColourSchemeTable[ColourSchemeNormal]), std::end(ColourSchemeTable[ColourSchemeNormal])),
              normalBefore);
}

TEST_F(DisplaySettingsTest, NewUserColoursRenderTheSourceImagesAgainWhileTheUserSchemeIsSelected)
{
    constexpr int row = 96;
    constexpr int colour = 40;
    Bitmap source(Point(1, 1));
    source.Bytes()[0] = static_cast<uint8_t>(colour);
    ASSERT_EQ(GraphicsReserveImages(row, 1, 0), GraphicsDone);
    ASSERT_EQ(GraphicsStoreSourceImage(row, 0, source, Point()), GraphicsDone);
    GraphicsSaveDisplaySettings(Settings(10, 10, ColourSchemeUser, 30));
    ASSERT_EQ(SelectedColourScheme(), ColourSchemeUser);

    // Codes 16 + n are the greys of level n.
    for (uint8_t level : {3, 12}) {
        // Colour numbers 0 to 39 get code 16 (level 0) and colour 40 gets the level under test.
        // The User scheme is selected, so each set renders the image again.
        Bytes codes(colour + 1, 16);
        codes[colour] = static_cast<uint8_t>(16 + level);
        ASSERT_EQ(GraphicsSetUserColours(Colours(codes)), DataStorageDone);
        EXPECT_EQ(FirstLevel(row), level);
    }
    // Puts the Normal scheme back before the row is cleared.
    GraphicsSaveDisplaySettings(Settings(10, 10, ColourSchemeNormal, 30));
    GraphicsClearImageRow(row);
}

TEST_F(DisplaySettingsTest, UserRowTakesAtMostItsNinetyNineColoursAndTheRecordKeepsTheRest)
{
    Bytes codes(120);
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint8_t>(100 + i);
    ASSERT_EQ(GraphicsSetUserColours(Colours(codes)), DataStorageDone);
    // The row takes the first ColourNumberCount codes, while the record keeps all 120 with count
    // 120.
    EXPECT_EQ(UserRow(), Bytes(codes.begin(), codes.begin() + ColourNumberCount));
    EXPECT_EQ(Stored(UserColoursKey), ColourRecord(120, codes));

    // A list whose count passes its codes uses, and stores, only the codes it has.
    ColourCodeList list = Colours({1, 2});
    // A count above the two codes present.
    list.count = 50;
    GraphicsSetUserColours(list);
    EXPECT_EQ(Stored(UserColoursKey), ColourRecord(2, {1, 2}));
    EXPECT_EQ(UserRow()[0], 1);
    EXPECT_EQ(UserRow()[1], 2);
    // Entry 2 keeps the 102 from the first set.
    EXPECT_EQ(UserRow()[2], 102);
}

TEST_F(DisplaySettingsTest, DamagedUserColourRecordsLoadOnlyTheCodesPresent)
{
    struct Case {
        const char* what;
        Bytes stored;
        bool read;
        Bytes codes;
        Bytes storedAfter;
    };
    // The stored record is rewritten only when the count is not whole. A negative count loads no
    // codes, and a count past the end loads only the codes present.
    const Case cases[] = {
        {"count beyond the codes", ColourRecord(200, {9, 8, 7, 6, 5}), true, {9, 8, 7, 6, 5},
         ColourRecord(200, {9, 8, 7, 6, 5})},
        {"negative count", ColourRecord(-4, {1, 2, 3}), true, {}, ColourRecord(-4, {1, 2, 3})},
        {"count below the codes", ColourRecord(2, {1, 2, 3}), true, {1, 2}, ColourRecord(2, {1, 2, 3})},
        {"no whole count", {0x03}, false, {}, ColourRecord(0, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(UserColoursKey, c.stored);
        // A prefilled list shows that the load replaces both the count and the codes.
        ColourCodeList loaded = Colours({77});
        EXPECT_EQ(GraphicsLoadUserColours(loaded), c.read);
        EXPECT_EQ(loaded.count, static_cast<int16_t>(c.codes.size()));
        EXPECT_EQ(Codes(loaded), c.codes);
        EXPECT_EQ(Stored(UserColoursKey), c.storedAfter);
    }

    // What was loaded from a count of 200 with five codes sets five colours.
    Store(UserColoursKey, ColourRecord(200, {9, 8, 7, 6, 5}));
    const Bytes before = UserRow();
    ColourCodeList loaded;
    GraphicsLoadUserColours(loaded);
    GraphicsSetUserColours(loaded);
    Bytes expected = before;
    // Only the five loaded codes change the User row.
    std::copy_n(Bytes{9, 8, 7, 6, 5}.begin(), 5, expected.begin());
    EXPECT_EQ(UserRow(), expected);
}

TEST_F(DisplaySettingsTest, FreshFileGetsTheEmptyUserColourListStored)
{
    // A prefilled list shows that a fresh load empties it.
    ColourCodeList loaded = Colours({1, 2, 3});
    EXPECT_FALSE(GraphicsLoadUserColours(loaded));
    EXPECT_EQ(loaded.count, 0);
    EXPECT_EQ(loaded.codes.Length(), 0);
    EXPECT_EQ(Stored(UserColoursKey), ColourRecord(0, {}));
    EXPECT_TRUE(GraphicsLoadUserColours(loaded));
    EXPECT_EQ(loaded.count, 0);
}

TEST_F(DisplaySettingsTest, BacklightCallsAndHooksReachTheDisplay)
{
    uint8_t on = 7;
    GraphicsSetBacklight(1);
    GraphicsGetBacklight(on);
    EXPECT_EQ(on, 1);
    GraphicsToggleBacklight();
    GraphicsGetBacklight(on);
    EXPECT_EQ(on, 0);
    GraphicsToggleBacklight();
    GraphicsGetBacklight(on);
    EXPECT_EQ(on, 1);
    GraphicsDisplayHook();
    GraphicsKeyHook();
    // Each set or toggle sends the new state and then the backlight hook.
    const Calls expected = {"backlight 1", "backlight hook", "backlight 0", "backlight hook",
                            "backlight 1", "backlight hook", "display hook", "key hook"};
    EXPECT_EQ(TakeCalls(), expected);
}

TEST_F(DisplaySettingsTest, WithoutSinksTheBacklightFlagIsOnlyStored)
{
    SetDisplaySinks(DisplaySinks());
    uint8_t on = 7;
    GraphicsSetBacklight(1);
    GraphicsGetBacklight(on);
    EXPECT_EQ(on, 1);
    GraphicsToggleBacklight();
    GraphicsGetBacklight(on);
    EXPECT_EQ(on, 0);
    // The first save is this process's first apply, so the flag stays 0. The second changes the
    // brightness from 10 to 4, which turns the stored flag on.
    GraphicsSaveDisplaySettings(Settings(10, 10, 0, 30));
    GraphicsSaveDisplaySettings(Settings(10, 4, 0, 30));
    GraphicsGetBacklight(on);
    EXPECT_EQ(on, 1);
    GraphicsDisplayHook();
    GraphicsKeyHook();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(DisplaySettingsTest, RandomRecordContentsLoadSafely)
{
    // A fixed seed makes the 2000 rounds repeatable. Lengths run from 1 to 40 bytes, and the
    // rounds alternate between the two records.
    std::mt19937 random(20240612);
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes(random() % 40 + 1);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        const int key = round % 2 == 0 ? DisplaySettingsKey : UserColoursKey;
        Store(key, bytes);
        if (key == DisplaySettingsKey) {
            DisplaySettings settings;
            const bool read = GraphicsLoadDisplaySettings(settings);
            // A display record loads only when it holds all 12 bytes.
            EXPECT_EQ(read, bytes.size() >= DefaultDisplayRecord.size());
            if (!read) {
                EXPECT_EQ(Stored(key), DefaultDisplayRecord);
            }
        } else {
            ColourCodeList loaded;
            const bool read = GraphicsLoadUserColours(loaded);
            // A colour record loads when it holds at least a whole count.
            EXPECT_EQ(read, bytes.size() >= 2);
            EXPECT_EQ(loaded.count, loaded.codes.Length());
            const Bytes codes = Codes(loaded);
            if (read) {
                // Loaded codes are a prefix of the bytes after the count.
                ASSERT_LE(codes.size(), bytes.size() - 2);
                EXPECT_TRUE(std::equal(codes.begin(), codes.end(), bytes.begin() + 2));
            } else {
                EXPECT_TRUE(codes.empty());
                EXPECT_EQ(Stored(key), ColourRecord(0, {}));
            }
        }
    }
}

}  // namespace
