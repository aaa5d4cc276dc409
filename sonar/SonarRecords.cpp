/*
 * Writes and reads each stored sonar record field by field in a fixed order, each reader mirroring
 * its writer so a record round-trips through a stream. The calls chain on the returned stream, and
 * the palette set and debug flags are built from loops over their members. The debug flags travel
 * in the order of a private table rather than by index. The range record also gets a usability
 * check and the clamp it relies on, and the ping record's reader is the only one that takes a
 * length from the data.
 */
#include "sonar/SonarRecords.h"

#include <algorithm>
#include <cmath>

namespace {

// The stored position of each debug flag.
constexpr int DebugStreamOrder[SonarDebugFlagCount] = {
    SonarDebugOverridePeriod, SonarDebugUnfilteredChart, SonarDebugFishKeepColumn,
    SonarDebugShowParameters, SonarDebugOverrideDisc,     SonarDebugDisableDigital,
};

}  // namespace

Stream& WriteFeatureFlags(Stream& stream, const SonarFeatureFlags& flags)
{
    return stream.WriteBool(flags.automaticChartFeatures)
        .WriteBool(flags.secondFrequency)
        .WriteBool(flags.fishId)
        .WriteBool(flags.fishDepths);
}

Stream& ReadFeatureFlags(Stream& stream, SonarFeatureFlags& flags)
{
    return stream.ReadBool(flags.automaticChartFeatures)
        .ReadBool(flags.secondFrequency)
        .ReadBool(flags.fishId)
        .ReadBool(flags.fishDepths);
}

Stream& WriteChannelSettings(Stream& stream, const SonarChannelSettings& settings)
{
    return stream.WriteShort(0)
        .WriteBool(settings.autoSensitivity)
        .WriteShort(0)
        .WriteShort(settings.shadeband)
        .WriteIntAsShort(settings.noiseRejection)
        .WriteIntAsShort(settings.surfaceClarity);
}

Stream& ReadChannelSettings(Stream& stream, SonarChannelSettings& settings)
{
    // One scratch short takes both placeholder shorts, so whatever they held is dropped and
    // written back as 0.
    int16_t dropped = 0;
    return stream.ReadShort(dropped)
        .ReadBool(settings.autoSensitivity)
        .ReadShort(dropped)
        .ReadShort(settings.shadeband)
        .ReadShortAsInt(settings.noiseRejection)
        .ReadShortAsInt(settings.surfaceClarity);
}

Stream& WriteRangeRecord(Stream& stream, const SonarRangeRecord& range)
{
    return stream.WriteBool(range.chartRunning)
        .WriteShort(range.chartSpeed)
        .WriteFloat(range.rangeStart)
        .WriteFloat(range.rangeEnd)
        .WriteBool(range.autoRange)
        .WriteFloat(range.pingSpeed);
}

Stream& ReadRangeRecord(Stream& stream, SonarRangeRecord& range)
{
    return stream.ReadBool(range.chartRunning)
        .ReadShort(range.chartSpeed)
        .ReadFloat(range.rangeStart)
        .ReadFloat(range.rangeEnd)
        .ReadBool(range.autoRange)
        .ReadFloat(range.pingSpeed);
}

bool IsRangeRecordUsable(const SonarRangeRecord& range)
{
    // Non-finite values are rejected first; the end test uses the clamped end, so start 12000 ft
    // with end 20000 ft fails because 10000 is not deeper than 12000.
    if (!std::isfinite(range.rangeStart) || !std::isfinite(range.rangeEnd) || !std::isfinite(range.pingSpeed)) {
        return false;
    }
    if (range.chartSpeed < 0 || range.chartSpeed > 8) return false;
    return ChartedRange(range).rangeEnd > range.rangeStart;
}

SonarRangeRecord ChartedRange(const SonarRangeRecord& range)
{
    SonarRangeRecord charted = range;
    charted.rangeEnd = std::min(range.rangeEnd, SonarRangeEndLimit);
    return charted;
}

Stream& WriteSimulatorSettings(Stream& stream, const SimulatorSettings& settings)
{
    return stream.WriteBool(settings.on).WriteInt(settings.chart).WriteBool(settings.simulatePosition);
}

Stream& ReadSimulatorSettings(Stream& stream, SimulatorSettings& settings)
{
    return stream.ReadBool(settings.on).ReadInt(settings.chart).ReadBool(settings.simulatePosition);
}

Stream& WriteDebugSettings(Stream& stream, const SonarDebugSettings& settings)
{
    // Reader and writer share DebugStreamOrder, so stored slot 0 holds flag 2 and the flags
    // round-trip by index.
    for (int index : DebugStreamOrder) stream.WriteBool(settings.flags[index]);
    return stream;
}

Stream& ReadDebugSettings(Stream& stream, SonarDebugSettings& settings)
{
    for (int index : DebugStreamOrder) stream.ReadBool(settings.flags[index]);
    return stream;
}

Stream& WriteSonarInt(Stream& stream, int32_t value) { return stream.WriteInt(value); }

Stream& ReadSonarInt(Stream& stream, int32_t& value) { return stream.ReadInt(value); }

Stream& WritePalette(Stream& stream, const SonarPalette& palette)
{
    // With no padding a palette takes 2 + 1 + 1 + 256 x 3 = 772 bytes, and the set of key 74 three
    // times that, 2316.
    stream.WriteShort(palette.id).WriteByte(palette.shadeGrey).WriteByte(palette.backgroundGrey);
    for (const SonarPaletteColour& colour : palette.colours) {
        stream.WriteByte(colour.red).WriteByte(colour.green).WriteByte(colour.blue);
    }
    return stream;
}

Stream& ReadPalette(Stream& stream, SonarPalette& palette)
{
    stream.ReadShort(palette.id).ReadByte(palette.shadeGrey).ReadByte(palette.backgroundGrey);
    for (SonarPaletteColour& colour : palette.colours) {
        stream.ReadByte(colour.red).ReadByte(colour.green).ReadByte(colour.blue);
    }
    return stream;
}

Stream& WritePaletteSet(Stream& stream, const SonarPaletteSet& set)
{
    for (const SonarPalette& palette : set.palettes) WritePalette(stream, palette);
    return stream;
}

Stream& ReadPaletteSet(Stream& stream, SonarPaletteSet& set)
{
    for (SonarPalette& palette : set.palettes) ReadPalette(stream, palette);
    return stream;
}

Stream& WriteShortPair(Stream& stream, const SonarSensitivityState& state)
{
    return stream.WriteShort(state.sensitivity).WriteShort(state.automaticOffset);
}

Stream& ReadShortPair(Stream& stream, SonarSensitivityState& state)
{
    return stream.ReadShort(state.sensitivity).ReadShort(state.automaticOffset);
}

Stream& WritePingRecord(Stream& stream, const PingRecord& ping)
{
    // The channel goes out as a bool, so any non-zero channel is stored as true and read back as
    // 1.
    const int16_t count = ping.samples && ping.sampleCount > 0 ? ping.sampleCount : 0;
    stream.WriteByte(ping.chartThreshold)
        .WriteFloat(ping.rangeStart)
        .WriteFloat(ping.rangeEnd)
        .WriteShort(count)
        .WriteBool(ping.channel != 0);
    for (int i = 0; i < count; ++i) stream.WriteByte(ping.samples.Get()[i]);
    return stream.WriteShort(ping.bottomRow).WriteShort(ping.surfaceRow);
}

Stream& ReadPingRecord(Stream& stream, PingRecord& ping)
{
    // Count and channel start from the record's current values, so a stream that ends before them
    // leaves those values.
    int16_t count = ping.sampleCount;
    bool channel = ping.channel != 0;
    stream.ReadByte(ping.chartThreshold)
        .ReadFloat(ping.rangeStart)
        .ReadFloat(ping.rangeEnd)
        .ReadShort(count)
        .ReadBool(channel);
    ping.channel = channel ? 1 : 0;
    // Returns before the samples, count and rows when the count is negative or asks for more bytes
    // than remain.
    if (count < 0 || !stream.EnsureReadable(count)) return stream;
    ByteArrayRef samples;
    // A zero count replaces any old samples with a default buffer reference.
    if (count > 0) {
        samples = NewBuffer<uint8_t>(count);
        // A failed allocation returns with the old samples and count kept.
        if (!samples) return stream;
        stream.ReadBytes(samples.Get(), count);
    }
    ping.samples = samples;
    ping.sampleCount = count;
    return stream.ReadShort(ping.bottomRow).ReadShort(ping.surfaceRow);
}

Stream& WriteTwoShorts(Stream& stream, int16_t first, int16_t second)
{
    return stream.WriteShort(first).WriteShort(second);
}

Stream& ReadTwoShorts(Stream& stream, int16_t& first, int16_t& second)
{
    return stream.ReadShort(first).ReadShort(second);
}
