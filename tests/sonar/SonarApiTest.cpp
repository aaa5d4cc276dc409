// The flat sonar API over the real record store and a fresh engine, on the test thread before
// the kernel runs (the mutexes let it through): getters that give and store the defaults, short
// records read as far as they go and rewritten whole, setters that store and apply, the chart
// stopped by the second-frequency flag, range records the engine cannot chart, the transducer
// change that tells the GroupManager, the start-up re-apply, and SonarClient.
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "runtime/ArenaHeap.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarClient.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/services/StoredRecords.h"
#include "tests/sonar/SonarReapply.h"
#include "windowing/GroupManagerMessages.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs a record writer on a fresh RecordStream and copies out the bytes it wrote, so a record
// struct can be compared byte for byte with what Stored(key) gives for that key. The writer is a
// template parameter so each call can pass its own lambda.
template <class Write>
Bytes Written(Write write)
{
    RecordStream stream;
    write(stream);
    return Bytes(stream.Data(), stream.Data() + stream.Length());
}

// The engine's shared state, read by the checks. SetUp calls SonarEngine::Rebuild before each
// test, so each test starts from a fresh engine.
SonarEngineState& Engine() { return SonarEngine::State(); }

// The range record as a fresh store gives it. The first test expects these bytes from the getter
// and in the store, and a range the engine cannot chart also reads back as these bytes.
const Bytes DefaultRangeBytes = {0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,
                                 0x0c, 0xe7, 0x42, 0x01, 0x00, 0x00, 0x00, 0x00};

// The palette record's default is 772 bytes, all zero except the first two, which are 0xFF. The
// palette set default built in the first test is three times as long, with only its first two
// bytes set.
Bytes DefaultPaletteBytes()
{
    Bytes bytes(772, 0);
    bytes[0] = bytes[1] = 0xFF;
    return bytes;
}

// Each getter, with the bytes of the record it gave (in the record's stored form).
struct Getter {
    // Shown through SCOPED_TRACE, so a failing case names its record.
    const char* name;
    int key;
    // Calls the API getter on a struct seeded with other values, then serialises the result the
    // way the store holds it.
    std::function<Bytes()> get;
};

// Built on first call as a function-local static and shared by all tests. Each lambda seeds its
// record before calling the getter. Any field the getter does not fill keeps its seed, and that
// field then shows in the bytes compared against the expected record.
const std::vector<Getter>& Getters()
{
    static const std::vector<Getter> getters = {
        {"feature flags", SonarFeatureFlagsKey,
         [] {
             SonarFeatureFlags r{false, true, false, false};
             SonarGetFeatureFlags(r);
             return Written([&](Stream& s) { WriteFeatureFlags(s, r); });
         }},
        {"channel settings", SonarChannelSettingsKey,
         [] {
             SonarChannelSettings r{1, false, 2, 3};
             SonarGetChannelSettings(r);
             return Written([&](Stream& s) { WriteChannelSettings(s, r); });
         }},
        {"second channel settings", SonarChannel2SettingsKey,
         [] {
             SonarChannelSettings r{1, false, 2, 3};
             SonarGetChannel2Settings(r);
             return Written([&](Stream& s) { WriteChannelSettings(s, r); });
         }},
        {"range", SonarRangeRecordKey,
         [] {
             SonarRangeRecord r{false, 1, 5.0f, 6.0f, false, 1.0f};
             SonarGetRange(r);
             return Written([&](Stream& s) { WriteRangeRecord(s, r); });
         }},
        {"simulator", SimulatorSettingsKey,
         [] {
             SimulatorSettings r{true, 4, false};
             SonarGetSimulator(r);
             return Written([&](Stream& s) { WriteSimulatorSettings(s, r); });
         }},
        {"colour scheme", SonarColourSchemeKey,
         [] {
             int32_t r = 9;
             SonarGetColourScheme(r);
             return Written([&](Stream& s) { WriteSonarInt(s, r); });
         }},
        {"debug", SonarDebugSettingsKey,
         [] {
             SonarDebugSettings r;
             // Every debug flag starts true. The default record the first test expects is all zero
             // bytes, so the getter has to clear each flag.
             for (bool& flag : r.flags) flag = true;
             SonarGetDebugSettings(r);
             return Written([&](Stream& s) { WriteDebugSettings(s, r); });
         }},
        {"transducer selection", TransducerTypeKey,
         [] {
             int32_t r = 9;
             SonarGetTransducerType(r);
             return Written([&](Stream& s) { WriteSonarInt(s, r); });
         }},
        {"automatic transducer", AutoTransducerTypeKey,
         [] {
             int32_t r = 9;
             SonarGetAutoTransducerType(r);
             return Written([&](Stream& s) { WriteSonarInt(s, r); });
         }},
        {"palette", SonarPaletteKey,
         [] {
             SonarPalette r;
             // Only the id and one colour channel are seeded. A getter that left the struct partly
             // as given would fail the comparison with the default bytes.
             r.id = 5;
             r.colours[3].green = 7;
             SonarGetPalette(r);
             return Written([&](Stream& s) { WritePalette(s, r); });
         }},
        {"palette set", SonarPaletteSetKey,
         [] {
             SonarPaletteSet r;
             r.palettes[0].id = 5;
             r.palettes[2].backgroundGrey = 7;
             SonarGetPaletteSet(r);
             return Written([&](Stream& s) { WritePaletteSet(s, r); });
         }},
    };
    return getters;
}

// Linear search over Getters(). With no match it gives the first entry instead of failing, so a
// caller that needs the right getter checks getter.key, as the first test's ASSERT_EQ does.
const Getter& GetterOf(int key)
{
    for (const Getter& getter : Getters()) {
        if (getter.key == key) return getter;
    }
    return Getters().front();
}

// Each test starts with an empty store and a rebuilt engine. TearDown empties the store again, so
// no record outlives its test.
class SonarApi : public testing::Test {
protected:
    void SetUp() override
    {
        DataStorageReset();
        SonarEngine::Rebuild();
    }
    void TearDown() override { DataStorageReset(); }
};

}  // namespace

TEST_F(SonarApi, AFreshStoreGivesTheDefaultsAndKeepsThem)
{
    // The palette set default is 3 × 772 bytes, zero except bytes 0 and 1.
    Bytes paletteSet(3 * 772, 0);
    paletteSet[0] = paletteSet[1] = 0xFF;
    const struct {
        int key;
        Bytes defaults;
    } cases[] = {
        {SonarFeatureFlagsKey, {0x01, 0x00, 0x01, 0x01}},
        {SonarChannelSettingsKey, {0x00, 0x00, 0x01, 0x00, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {SonarChannel2SettingsKey, {0x00, 0x00, 0x01, 0x00, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {SonarRangeRecordKey, DefaultRangeBytes},
        {SimulatorSettingsKey, {0x00, 0xff, 0xff, 0xff, 0xff, 0x01}},
        {SonarColourSchemeKey, {0x00, 0x00, 0x00, 0x00}},
        {SonarDebugSettingsKey, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {TransducerTypeKey, {0x03, 0x00, 0x00, 0x00}},
        {AutoTransducerTypeKey, {0x02, 0x00, 0x00, 0x00}},
        {SonarPaletteKey, DefaultPaletteBytes()},
        {SonarPaletteSetKey, paletteSet},
    };
    // Each record goes through three steps on an empty store. The first get returns the defaults,
    // the store then holds exactly those bytes, and a second get reads them back unchanged.
    for (const auto& c : cases) {
        const Getter& getter = GetterOf(c.key);
        SCOPED_TRACE(getter.name);
        // GetterOf falls back to the first getter, so this stops a key missing from Getters() from
        // being checked against another record's getter.
        ASSERT_EQ(getter.key, c.key);
        EXPECT_EQ(getter.get(), c.defaults);
        EXPECT_EQ(Stored(c.key), c.defaults);
        // Read again, the record is found as stored.
        EXPECT_EQ(getter.get(), c.defaults);
    }
    // The getters applied nothing.
    EXPECT_FALSE(Engine().simulatorMode);
}

TEST_F(SonarApi, AShortRecordKeepsWhatItHoldsAndIsRewrittenWhole)
{
    // Each case stores a truncated record. The fields that fit are kept and the rest take their
    // defaults. A field cut partway is not taken: the key 71 and key 12 cases read exactly the
    // default bytes, not the partial value.
    const struct {
        const char* name;
        int key;
        Bytes stored;
        Bytes read;  // also what the store holds afterwards
    } cases[] = {
        {"key 6 cut after its 4th field: auto sensitivity off, shadeband 30", SonarChannelSettingsKey,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x1e, 0x00},
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x1e, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {"key 71 with half a shadeband", SonarChannel2SettingsKey, {0x00, 0x00, 0x00, 0x00, 0x00, 0x1e},
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {"key 7 cut after the range end", SonarRangeRecordKey,
         {0x00, 0x04, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x48, 0x42},
         {0x00, 0x04, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x48, 0x42, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"key 8 with only the on flag", SimulatorSettingsKey, {0x01}, {0x01, 0xff, 0xff, 0xff, 0xff, 0x01}},
        {"key 12 with half an int", SonarColourSchemeKey, {0x05, 0x00}, {0x00, 0x00, 0x00, 0x00}},
        {"key 16 with the first two stored flags", SonarDebugSettingsKey, {0x01, 0x01},
         {0x01, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"empty key 5", SonarFeatureFlagsKey, {}, {0x01, 0x00, 0x01, 0x01}},
        {"key 73 without its last colour", SonarPaletteKey, Bytes(769, 0x02), [] {
             // The palette is stored as 769 bytes of 0x02. Those bytes are kept, and the three
             // missing bytes come back as zeros, making 772 again.
             Bytes bytes(772, 0x02);
             bytes[769] = bytes[770] = bytes[771] = 0;
             return bytes;
         }()},
    };
    // Each Store replaces only its own key, so the cases do not affect one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.key, c.stored);
        EXPECT_EQ(GetterOf(c.key).get(), c.read);
        EXPECT_EQ(Stored(c.key), c.read);
    }

    // A whole record is not written back: the extra byte stays.
    Store(SonarFeatureFlagsKey, {0x00, 0x00, 0x00, 0x00, 0xff});
    // Only the first four bytes are read and the trailing 0xff is ignored. Only a short record
    // triggers a rewrite, so the store keeps all five bytes.
    EXPECT_EQ(GetterOf(SonarFeatureFlagsKey).get(), (Bytes{0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Stored(SonarFeatureFlagsKey), (Bytes{0x00, 0x00, 0x00, 0x00, 0xff}));
}

// Each case calls a setter, then checks the stored bytes and what the engine applied. The cases
// run in order against one engine, so the second-channel case relies on channelSettings[0] still
// holding the shadeband 35 from the case before it.
TEST_F(SonarApi, ASetterStoresItsRecordAndAppliesIt)
{
    SonarPalette palette;
    palette.id = 4;
    palette.colours[10] = {1, 2, 3};
    SonarPaletteSet set;
    set.palettes[2].shadeGrey = 6;
    SonarDebugSettings debug;
    // Only the override-disc flag is set. The check expects every other debug flag to be false in
    // the engine.
    debug.flags[SonarDebugOverrideDisc] = true;
    const SonarRangeRecord range{true, 5, 0.0f, 60.0f, false, 0.5f};
    const struct {
        const char* name;
        std::function<void()> set;
        int key;
        Bytes stored;
        std::function<void()> check;
    } cases[] = {
        {"feature flags", [] { SonarSetFeatureFlags({true, false, false, true}); }, SonarFeatureFlagsKey,
         {0x01, 0x00, 0x00, 0x01},
         [] {
             EXPECT_FALSE(Engine().featureFlags.fishId);
             EXPECT_TRUE(Engine().featureFlags.fishDepths);
         }},
        {"channel settings", [] { SonarSetChannelSettings({35, false, 2, 3}); }, SonarChannelSettingsKey,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x23, 0x00, 0x02, 0x00, 0x03, 0x00},
         [] {
             // The first channel's setter puts its settings into channelSettings[0].
             const SonarChannelSettings& applied = Engine().channelSettings[0];
             EXPECT_EQ(applied.shadeband, 35);
             EXPECT_FALSE(applied.autoSensitivity);
             EXPECT_EQ(applied.noiseRejection, 2);
             EXPECT_EQ(applied.surfaceClarity, 3);
         }},
        {"second channel settings, stored only", [] { SonarSetChannel2Settings({40, false, 0, 1}); },
         SonarChannel2SettingsKey, {0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x01, 0x00},
         [] { EXPECT_EQ(Engine().channelSettings[0].shadeband, 35); }},
        {"range", [range] { SonarSetRange(range); }, SonarRangeRecordKey,
         {0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0x00, 0x00, 0x3f},
         [] {
             EXPECT_EQ(Engine().range.chartSpeed, 5);
             EXPECT_EQ(Engine().range.rangeEnd, 60.0f);
             EXPECT_FALSE(Engine().range.autoRange);
             EXPECT_EQ(Engine().range.pingSpeed, 0.5f);
         }},
        {"an unknown colour scheme, as it is", [] { SonarSetColourScheme(7); }, SonarColourSchemeKey,
         {0x07, 0x00, 0x00, 0x00}, [] {}},
        {"debug settings", [debug] { SonarSetDebugSettings(debug); }, SonarDebugSettingsKey,
         {0x00, 0x00, 0x00, 0x00, 0x01, 0x00},
         [] {
             for (int i = 0; i < SonarDebugFlagCount; ++i) {
                 EXPECT_EQ(Engine().debug.flags[i], i == SonarDebugOverrideDisc) << i;
             }
         }},
        {"simulator off, which the emulator overrides", [] { SonarSetSimulator({false, -1, true}); },
         SimulatorSettingsKey, {0x00, 0xff, 0xff, 0xff, 0xff, 0x01}, [] { EXPECT_TRUE(Engine().simulatorMode); }},
        {"palette", [palette] { SonarSetPalette(palette); }, SonarPaletteKey,
         Written([&](Stream& s) { WritePalette(s, palette); }), [] {}},
        {"palette set", [set] { SonarSetPaletteSet(set); }, SonarPaletteSetKey,
         Written([&](Stream& s) { WritePaletteSet(s, set); }), [] {}},
    };
    // The simulator case stores {false, -1, true} exactly as given, yet the engine stays in
    // simulator mode. The colour scheme, palette and palette set cases check only the store.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(Stored(c.key), c.stored);
        c.check();
    }
}

// All four flags are stored, but the engine keeps secondFrequency off and stops the chart. The
// getter still reports the stored true, so readers see the stored choice while the engine does not
// run it.
TEST_F(SonarApi, TheSecondFrequencyFlagIsStoredButStopsTheChart)
{
    SonarSetFeatureFlags({true, true, true, true});
    EXPECT_EQ(Stored(SonarFeatureFlagsKey), (Bytes{0x01, 0x01, 0x01, 0x01}));
    EXPECT_FALSE(Engine().range.chartRunning);
    EXPECT_FALSE(Engine().featureFlags.secondFrequency);

    SonarFeatureFlags read;
    SonarGetFeatureFlags(read);
    EXPECT_TRUE(read.secondFrequency);
}

// The engine charts at most SonarRangeEndLimit: a deeper end is stored and read as the limit, so
// a scale drawn from the record agrees with the chart.
TEST_F(SonarApi, ARangeEndBeyondTheLimitIsStoredAndReadAsTheLimit)
{
    // A range end of 20000, beyond SonarRangeEndLimit.
    const SonarRangeRecord deep{true, 8, 0.0f, 20000.0f, false, 0.0f};
    // The expected record is the same range with only its end replaced by the limit.
    SonarRangeRecord charted = deep;
    charted.rangeEnd = SonarRangeEndLimit;
    const Bytes chartedBytes = Written([&](Stream& s) { WriteRangeRecord(s, charted); });
    // The setter stores the clamped record, not the one it was given, and the engine runs at the
    // limit.
    SonarSetRange(deep);
    EXPECT_EQ(Stored(SonarRangeRecordKey), chartedBytes);
    EXPECT_EQ(Engine().range.rangeEnd, SonarRangeEndLimit);

    // Stored by some other way, it reads as the limit and is left as stored.
    const Bytes deepBytes = Written([&](Stream& s) { WriteRangeRecord(s, deep); });
    // Store writes the bytes directly, bypassing the setter's clamp. The getter clamps on read,
    // but a full-length record is not rewritten.
    Store(SonarRangeRecordKey, deepBytes);
    EXPECT_EQ(GetterOf(SonarRangeRecordKey).get(), chartedBytes);
    EXPECT_EQ(Stored(SonarRangeRecordKey), deepBytes);

    // Cut short, it is rewritten as read: the limit, and the defaults after it.
    Store(SonarRangeRecordKey, Bytes(deepBytes.begin(), deepBytes.begin() + 11));
    // The first 11 bytes reach through the range end, as in the key 7 case of the short-record
    // test, so the fields after it take their defaults. Here autoRange comes back true where deep
    // had false.
    SonarRangeRecord shortened = charted;
    shortened.autoRange = true;
    const Bytes shortenedBytes = Written([&](Stream& s) { WriteRangeRecord(s, shortened); });
    EXPECT_EQ(GetterOf(SonarRangeRecordKey).get(), shortenedBytes);
    EXPECT_EQ(Stored(SonarRangeRecordKey), shortenedBytes);
}

// The shadeband screen shows level x 2 per cent: a stored level outside 0..50 reaches no reader,
// and the record is left as stored.
TEST_F(SonarApi, AStoredShadebandIsHeldToTheShadebandScreensRange)
{
    // Pairs of stored level and level read. Above 50 reads as 50 and below 0 reads as 0; for
    // example 32767 gives 50 and -32768 gives 0, the int16 extremes.
    const std::pair<int16_t, int16_t> levels[] = {{50, 50}, {51, 50}, {32767, 50}, {-1, 0}, {-32768, 0}};
    // Both channel keys follow the same rule.
    for (int key : {SonarChannelSettingsKey, SonarChannel2SettingsKey}) {
        for (const auto& [stored, read] : levels) {
            SCOPED_TRACE(testing::Message() << "key " << key << ", level " << stored);
            const Bytes record = Written([&](Stream& s) { WriteChannelSettings(s, {stored, false, 2, 3}); });
            Store(key, record);
            // Both getters take a SonarChannelSettings&, so the conditional below picks one
            // function and calls it.
            SonarChannelSettings settings;
            (key == SonarChannelSettingsKey ? SonarGetChannelSettings : SonarGetChannel2Settings)(settings);
            EXPECT_EQ(settings.shadeband, read);
            EXPECT_FALSE(settings.autoSensitivity);
            EXPECT_EQ(settings.noiseRejection, 2);
            EXPECT_EQ(settings.surfaceClarity, 3);
            // The clamp applies on read only: the out-of-range level stays in the store.
            EXPECT_EQ(Stored(key), record);
        }
    }
}

// The engine runs a noise rejection or surface clarity outside 0..3 as off: every reader gets 0
// for it, the start-up re-apply puts the same in force, and the record read is left as stored.
TEST_F(SonarApi, StoredLevelsAreReadAsTheEngineRunsThem)
{
    // Pairs of stored level and level read. Only 0..3 pass through; 4, 9, -4 and both int16
    // extremes read as 0.
    const std::pair<int32_t, int32_t> levels[] = {{0, 0}, {3, 3}, {4, 0}, {9, 0}, {-4, 0}, {32767, 0}, {-32768, 0}};
    for (int key : {SonarChannelSettingsKey, SonarChannel2SettingsKey}) {
        for (const auto& [stored, read] : levels) {
            SCOPED_TRACE(testing::Message() << "key " << key << ", level " << stored);
            // Noise rejection and surface clarity get the same level. Shadeband 30 and auto
            // sensitivity off must come back untouched.
            const Bytes record = Written([&](Stream& s) { WriteChannelSettings(s, {30, false, stored, stored}); });
            Store(key, record);
            SonarChannelSettings settings;
            (key == SonarChannelSettingsKey ? SonarGetChannelSettings : SonarGetChannel2Settings)(settings);
            EXPECT_EQ(settings.noiseRejection, read);
            EXPECT_EQ(settings.surfaceClarity, read);
            EXPECT_EQ(settings.shadeband, 30);
            EXPECT_FALSE(settings.autoSensitivity);
            EXPECT_EQ(Stored(key), record);
        }
    }
    // Fish depths run the surface clarity filter at 3 whatever the setting.
    SonarFeatureFlags flags;
    // With fish depths on, the filter would run at 3 whatever was stored, so they are turned off
    // before the re-apply rounds.
    flags.fishDepths = false;
    SonarSetFeatureFlags(flags);
    for (const auto& [stored, read] : levels) {
        SCOPED_TRACE(testing::Message() << "re-applied level " << stored);
        Store(SonarChannelSettingsKey, Written([&](Stream& s) { WriteChannelSettings(s, {30, false, stored, stored}); }));
        // Each round stores the record, then re-applies it. The engine's settings and the ping
        // filter must show the same clamped level the getter gave.
        ReapplyStoredSonarSettings();
        EXPECT_EQ(Engine().channelSettings[0].noiseRejection, read);
        EXPECT_EQ(Engine().channelSettings[0].surfaceClarity, read);
        EXPECT_EQ(Engine().pingFilter.Level(), read);
    }
}

TEST_F(SonarApi, ARangeTheEngineCannotChartChangesNothing)
{
    // A valid range is put in force first. Each broken case below must leave the stored bytes and
    // the engine's rangeEnd 50 and chartSpeed 8 as they are.
    const SonarRangeRecord inForce{true, 8, 0.0f, 50.0f, true, 0.0f};
    SonarSetRange(inForce);
    const Bytes stored = Stored(SonarRangeRecordKey);
    // Sixteen bytes is the full range record, the same length as DefaultRangeBytes.
    ASSERT_EQ(stored.size(), 16u);

    const float nan = std::nanf("");
    const struct {
        const char* name;
        SonarRangeRecord range;
    } cases[] = {
        {"NaN end", {true, 8, 0.0f, nan, true, 0.0f}},
        {"infinite start", {true, 8, -INFINITY, 50.0f, true, 0.0f}},
        {"end equal to start", {true, 8, 20.0f, 20.0f, true, 0.0f}},
        {"end below start", {true, 8, 30.0f, 10.0f, true, 0.0f}},
        {"10000 to 12000", {true, 8, 10000.0f, 12000.0f, true, 0.0f}},
        {"chart speed 9", {true, 9, 0.0f, 30.0f, true, 0.0f}},
    };
    // Each case tries the setter first, then a direct store.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setter refuses: the store keeps the valid record and the engine keeps 50 and 8.
        SonarSetRange(c.range);
        EXPECT_EQ(Stored(SonarRangeRecordKey), stored);
        EXPECT_EQ(Engine().range.rangeEnd, 50.0f);
        EXPECT_EQ(Engine().range.chartSpeed, 8);

        // Stored by some other way, it reads as the default range and stays as it is.
        const Bytes broken = Written([&](Stream& s) { WriteRangeRecord(s, c.range); });
        Store(SonarRangeRecordKey, broken);
        EXPECT_EQ(GetterOf(SonarRangeRecordKey).get(), DefaultRangeBytes);
        EXPECT_EQ(Stored(SonarRangeRecordKey), broken);
        // Puts the valid record back so the next case starts from it.
        Store(SonarRangeRecordKey, stored);
    }

    // A short record that reads as a broken one is left alone too.
    Store(SonarRangeRecordKey, {0x01, 0x09, 0x00});
    // The second byte is the chart speed, as the setter cases' bytes show, so this short record
    // holds chart speed 9. A broken short record reads as the defaults and, unlike other short
    // records, is not rewritten.
    EXPECT_EQ(GetterOf(SonarRangeRecordKey).get(), DefaultRangeBytes);
    EXPECT_EQ(Stored(SonarRangeRecordKey), (Bytes{0x01, 0x09, 0x00}));
}

TEST_F(SonarApi, ATransducerChangeStoresTheFeatureFlagsAndTellsTheGroupManager)
{
    // A bare mailbox registered as the GroupManager collects the messages the API sends there.
    Mailbox* groupManager = new Mailbox;
    ASSERT_EQ(ComponentRegistry::Register(ServerGroupManager, RegistrationPriority, groupManager->Address(),
                                          RegistrationInfo()),
              0);
    // Known feature flags are set first, so their stored bytes can be checked after the transducer
    // change stores them again.
    SonarSetFeatureFlags({false, false, true, true});

    // The selection is automatic, so the new automatic type comes into use at once.
    SonarSetAutoTransducerType(TransducerFirstOnly);
    // The automatic type is stored as a four-byte int.
    EXPECT_EQ(Stored(AutoTransducerTypeKey), (Bytes{0x00, 0x00, 0x00, 0x00}));
    int32_t active = -1;
    SonarGetActiveTransducerType(active);
    EXPECT_EQ(active, TransducerFirstOnly);
    // The feature flags record still holds the values set above after the transducer change stores
    // it.
    EXPECT_EQ(Stored(SonarFeatureFlagsKey), (Bytes{0x00, 0x00, 0x01, 0x01}));

    std::vector<int> commands;
    MessageRef message;
    // Drains the mailbox. Every message must carry the ServerGroupManager type, and the only
    // command is one reload-settings.
    while (groupManager->Get(message) == KernelSuccess) {
        EXPECT_EQ(message->type, ServerGroupManager);
        commands.push_back(message->command);
    }
    EXPECT_EQ(commands, std::vector<int>{GroupManagerReloadSettingsCommand});

    // Setting the selection itself to dual stores it, and the active type follows the selection.
    SonarSetTransducerType(TransducerDual);
    EXPECT_EQ(Stored(TransducerTypeKey), (Bytes{0x02, 0x00, 0x00, 0x00}));
    SonarGetActiveTransducerType(active);
    EXPECT_EQ(active, TransducerDual);
}

TEST_F(SonarApi, TheStartUpReapplyPutsTheStoredSettingsInForce)
{
    // Stores a debug record with show-parameters on, a simulator record whose first byte is 1, and
    // channel settings with shadeband 0x0a. It then re-applies them the way start-up does.
    SonarDebugSettings debug;
    debug.flags[SonarDebugShowParameters] = true;
    Store(SonarDebugSettingsKey, Written([&](Stream& s) { WriteDebugSettings(s, debug); }));
    Store(SimulatorSettingsKey, {0x01, 0x03, 0x00, 0x00, 0x00, 0x00});
    Store(SonarChannelSettingsKey, {0x00, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x02, 0x00, 0x01, 0x00});

    ReapplyStoredSonarSettings();

    // The stored shadeband 10 is in force. The show-parameters flag is cleared both in the engine
    // and in the store, which is rewritten as six zero bytes. The simulator record is rewritten,
    // yet the engine still runs the simulator.
    EXPECT_EQ(Engine().channelSettings[0].shadeband, 10);
    EXPECT_FALSE(Engine().debug.flags[SonarDebugShowParameters]);
    EXPECT_EQ(Stored(SonarDebugSettingsKey), Bytes(6, 0));
    EXPECT_EQ(Stored(SimulatorSettingsKey), (Bytes{0x00, 0xff, 0xff, 0xff, 0xff, 0x00}));
    EXPECT_TRUE(Engine().simulatorMode);
    // The absent range record is written with its defaults, and each other listed record is
    // written too.
    EXPECT_EQ(Stored(SonarRangeRecordKey), DefaultRangeBytes);
    for (int key : {SonarFeatureFlagsKey, SonarChannel2SettingsKey, SonarColourSchemeKey, AutoTransducerTypeKey,
                    SonarPaletteKey, SonarPaletteSetKey}) {
        EXPECT_FALSE(Stored(key).empty()) << "key " << key;
    }
    // The sensitivity is only reloaded; the next ping stores it.
    EXPECT_EQ(Engine().sensitivity.sensitivity, 95);
    EXPECT_TRUE(Engine().storeSensitivity);
}

// The client names ServerSonar as its server, and its server address is the mailbox registered
// under that identity.
TEST_F(SonarApi, SonarClientAddressesTheSonarServerAndIsFreedByItsDestroyFunction)
{
    Mailbox* sonar = new Mailbox;
    ASSERT_EQ(ComponentRegistry::Register(ServerSonar, RegistrationPriority, sonar->Address(), RegistrationInfo()), 0);

    // Heap use is measured around the client: creating it takes heap, and releasing its reference
    // gives all of it back.
    const int before = HeapBytesInUse();
    SonarClientRef client = new SonarClient(MailboxAddress(3, 7));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->ServerIdentity(), ServerSonar);
    EXPECT_TRUE(client->ServerAddress().Equals(sonar->Address()));
    EXPECT_GT(HeapBytesInUse(), before);
    client.Release();
    EXPECT_EQ(HeapBytesInUse(), before);
}
