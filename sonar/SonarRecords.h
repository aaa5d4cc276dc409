// The stored settings of the sonar engine: one struct per DataStorage record (keys 5, 6, 71, 7,
// 8, 12, 16, 70, 72, 73, 74 and 77, all at sub-index 0), its defaults, and its stream pair; also
// the stream pair of the ping record its samples notice carries (the record itself lives with the
// notices, services/SonarNotices.h). The alarm limits the engine is handed are the
// EventGenerator's record (services/EventGeneratorRecords.h).
//
// The stream forms are little-endian with no padding (runtime/Stream.h); a reader that runs out
// of data leaves every field it could not read as it was, normally the default, and the caller
// sees that through the stream's end-of-data flag. What a reader takes is outside input (a stored
// record from the settings file): values are taken as stored and never checked for range here;
// the engine and the flat API decide what an out-of-range value means. The only length read from
// a record is a ping record's sample count, which is bounded by the bytes the stream still holds.
// These are plain functions on a caller's stream: no lock, any task; the ping record's reader
// allocates from the heap, so it is not for an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/Stream.h"
#include "services/EventGeneratorRecords.h"
#include "services/SonarNotices.h"

constexpr int SonarFeatureFlagsKey = 5;
constexpr int SonarChannelSettingsKey = 6;
constexpr int SonarRangeRecordKey = 7;
constexpr int SimulatorSettingsKey = 8;
constexpr int SonarColourSchemeKey = 12;
constexpr int SonarDebugSettingsKey = 16;
constexpr int TransducerTypeKey = 70;
constexpr int SonarChannel2SettingsKey = 71;
constexpr int AutoTransducerTypeKey = 72;
constexpr int SonarPaletteKey = 73;
constexpr int SonarPaletteSetKey = 74;
constexpr int SonarSensitivityStateKey = 77;

// Key 5.
struct SonarFeatureFlags {
    bool automaticChartFeatures = true;  // byte 0
    bool secondFrequency = false;        // byte 1: the second-frequency selector
    bool fishId = true;                  // byte 2: fish symbols
    bool fishDepths = true;              // byte 3
};

// The highest shadeband level, the shadeband screen's 100 per cent.
constexpr int16_t SonarShadebandLimit = 50;

// The highest noise rejection and surface clarity level ("High"); the engine runs any level
// outside 0..SonarChannelLevelLimit as 0 (off).
constexpr int32_t SonarChannelLevelLimit = 3;

// A stored noise rejection or surface clarity level as the engine runs it. No lock; any context.
constexpr int32_t SonarRunLevel(int32_t level) { return level >= 0 && level <= SonarChannelLevelLimit ? level : 0; }

// Keys 6 (first frequency, 200 kHz) and 71 (second frequency, 50 kHz). The stored form has a zero
// short before and after the auto-sensitivity flag, and keeps the two ints as shorts.
struct SonarChannelSettings {
    int16_t shadeband = 20;  // 0..SonarShadebandLimit
    bool autoSensitivity = true;
    int32_t noiseRejection = 1;  // 0..SonarChannelLevelLimit
    int32_t surfaceClarity = 0;  // 0..SonarChannelLevelLimit
};

// Key 7; range start and end in feet.
struct SonarRangeRecord {
    bool chartRunning = true;
    int16_t chartSpeed = 8;  // 0..8: a column on one ping in 9 - speed
    float rangeStart = 0.0f;
    float rangeEnd = 115.52347f;
    bool autoRange = true;
    float pingSpeed = 0.0f;  // -1.0..1.0
};

// The deepest range end the engine keeps; a deeper end is taken as this.
constexpr float SonarRangeEndLimit = 10000.0f;

// True when the engine can chart this range: every float finite, chart speed 0..8, and the end,
// once clamped to SonarRangeEndLimit, deeper than the start. Any other record would stop the chart
// or give a column of no or negative rows, so it is kept out of force and out of the store.
bool IsRangeRecordUsable(const SonarRangeRecord& range);
// The range as the engine charts it: the end clamped to SonarRangeEndLimit. Any context.
SonarRangeRecord ChartedRange(const SonarRangeRecord& range);

// Key 8.
struct SimulatorSettings {
    bool on = false;
    int32_t chart = -1;  // -1: the default course
    bool simulatePosition = true;
};

// Key 16: six flags, addressed by the indices below. The stored order is 2, 0, 1, 4, 3, 5.
constexpr int SonarDebugFlagCount = 6;
constexpr int SonarDebugUnfilteredChart = 0;  // no interference filters, no chart colouring
constexpr int SonarDebugFishKeepColumn = 1;   // fish symbols do not hide the water column
constexpr int SonarDebugOverridePeriod = 2;
constexpr int SonarDebugOverrideDisc = 3;
constexpr int SonarDebugShowParameters = 4;
constexpr int SonarDebugDisableDigital = 5;  // noise estimation and gain selection ignore depth

struct SonarDebugSettings {
    bool flags[SonarDebugFlagCount] = {};
};

// Keys 70 (the selection) and 72 (the type used when the selection is automatic): one int.
constexpr int TransducerFirstOnly = 0;   // "200 kHz Only"
constexpr int TransducerSecondOnly = 1;  // "50 kHz Only"
constexpr int TransducerDual = 2;        // "50 kHz and 200 kHz"
constexpr int TransducerAutomatic = 3;
constexpr int32_t TransducerTypeDefault = TransducerAutomatic;
constexpr int32_t AutoTransducerTypeDefault = TransducerDual;

// Key 12: one int, the chart palette's scheme number.
constexpr int32_t SonarColourSchemeDefault = 0;

// Key 73, and each of the three of key 74. An id below 0 means the palette is not applied.
constexpr int SonarPaletteColourCount = 256;

struct SonarPaletteColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct SonarPalette {
    int16_t id = -1;
    uint8_t shadeGrey = 0;
    uint8_t backgroundGrey = 0;
    SonarPaletteColour colours[SonarPaletteColourCount];
};

constexpr int SonarPaletteSetSize = 3;

// Key 74; only the first palette's id defaults to -1.
struct SonarPaletteSet {
    SonarPalette palettes[SonarPaletteSetSize];
    SonarPaletteSet()
    {
        for (int i = 1; i < SonarPaletteSetSize; ++i) palettes[i].id = 0;
    }
};

// Key 77.
struct SonarSensitivityState {
    int16_t sensitivity = 95;  // 0..100
    int16_t automaticOffset = -1;
};

Stream& WriteFeatureFlags(Stream& stream, const SonarFeatureFlags& flags);
Stream& ReadFeatureFlags(Stream& stream, SonarFeatureFlags& flags);
Stream& WriteChannelSettings(Stream& stream, const SonarChannelSettings& settings);
// Reads the two zero shorts and drops them.
Stream& ReadChannelSettings(Stream& stream, SonarChannelSettings& settings);
Stream& WriteRangeRecord(Stream& stream, const SonarRangeRecord& range);
Stream& ReadRangeRecord(Stream& stream, SonarRangeRecord& range);
Stream& WriteSimulatorSettings(Stream& stream, const SimulatorSettings& settings);
Stream& ReadSimulatorSettings(Stream& stream, SimulatorSettings& settings);
Stream& WriteDebugSettings(Stream& stream, const SonarDebugSettings& settings);
Stream& ReadDebugSettings(Stream& stream, SonarDebugSettings& settings);
// Keys 12, 70 and 72.
Stream& WriteSonarInt(Stream& stream, int32_t value);
Stream& ReadSonarInt(Stream& stream, int32_t& value);
Stream& WritePalette(Stream& stream, const SonarPalette& palette);
Stream& ReadPalette(Stream& stream, SonarPalette& palette);
Stream& WritePaletteSet(Stream& stream, const SonarPaletteSet& set);
Stream& ReadPaletteSet(Stream& stream, SonarPaletteSet& set);
// Key 77.
Stream& WriteShortPair(Stream& stream, const SonarSensitivityState& state);
Stream& ReadShortPair(Stream& stream, SonarSensitivityState& state);

// The ping record's own stream form, which no record uses: byte threshold, float range start,
// float range end, short count, bool channel (so only channels 0 and 1 travel), the count sample
// bytes, short bottom row, short surface row. A record without samples (none allocated, or a
// negative count) is written with count 0. The reader takes the samples only when the stream
// holds all of them; otherwise (or with a negative count, or no heap) it leaves the samples and
// the count unchanged and the fields after them unread.
Stream& WritePingRecord(Stream& stream, const PingRecord& ping);
Stream& ReadPingRecord(Stream& stream, PingRecord& ping);

Stream& WriteTwoShorts(Stream& stream, int16_t first, int16_t second);
Stream& ReadTwoShorts(Stream& stream, int16_t& first, int16_t& second);
