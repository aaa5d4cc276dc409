/*
 * The flat sonar API. Each setter stores its record first and then applies it to SonarEngine. Each
 * getter resets out to the default and loads the stored record over it. The remaining calls
 * forward to the engine unchanged. The range is the exception: an unusable one is neither stored
 * nor applied, and a usable one is converted to its charted form first.
 */
#include "sonar/SonarApi.h"

#include <algorithm>

#include "services/DataStorage.h"
#include "services/StoredRecord.h"
#include "sonar/SonarEngine.h"

void SonarSetFeatureFlags(const SonarFeatureFlags& flags)
{
    // The engine gets the flags after the store call, whatever that call returns.
    StoreRecord(SonarFeatureFlagsKey, 0, flags, WriteFeatureFlags);
    SonarEngine::ApplyFeatureFlags(flags);
}

void SonarSetChannelSettings(const SonarChannelSettings& settings)
{
    StoreRecord(SonarChannelSettingsKey, 0, settings, WriteChannelSettings);
    SonarEngine::SetChannelSettings(settings);
}

void SonarSetChannel2Settings(const SonarChannelSettings& settings)
{
    StoreRecord(SonarChannel2SettingsKey, 0, settings, WriteChannelSettings);
    SonarEngine::SetChannel2Settings(settings);
}

void SonarSetRange(const SonarRangeRecord& range)
{
    // An unusable range changes neither the stored record nor the engine.
    if (!IsRangeRecordUsable(range)) return;
    // Stored as it is charted, so that whoever reads it back draws the scale of the chart.
    const SonarRangeRecord charted = ChartedRange(range);
    // The same charted value goes to storage and the engine, so the two agree.
    StoreRecord(SonarRangeRecordKey, 0, charted, WriteRangeRecord);
    SonarEngine::SetRange(charted);
}

void SonarSetSimulator(const SimulatorSettings& settings)
{
    StoreRecord(SimulatorSettingsKey, 0, settings, WriteSimulatorSettings);
    SonarEngine::SetSimulator(settings);
}

void SonarSetColourScheme(int32_t scheme)
{
    // The colour scheme and both transducer types are stored with the plain integer writer.
    StoreRecord(SonarColourSchemeKey, 0, scheme, WriteSonarInt);
    SonarEngine::SetColourScheme(scheme);
}

void SonarSetDebugSettings(const SonarDebugSettings& settings)
{
    StoreRecord(SonarDebugSettingsKey, 0, settings, WriteDebugSettings);
    SonarEngine::SetDebugSettings(settings);
}

void SonarSetTransducerType(int32_t type)
{
    StoreRecord(TransducerTypeKey, 0, type, WriteSonarInt);
    SonarEngine::SetTransducerType(type);
}

void SonarSetAutoTransducerType(int32_t type)
{
    StoreRecord(AutoTransducerTypeKey, 0, type, WriteSonarInt);
    SonarEngine::SetAutoTransducerType(type);
}

void SonarSetPalette(const SonarPalette& palette)
{
    StoreRecord(SonarPaletteKey, 0, palette, WritePalette);
    SonarEngine::SetPalette(palette);
}

void SonarSetPaletteSet(const SonarPaletteSet& set)
{
    StoreRecord(SonarPaletteSetKey, 0, set, WritePaletteSet);
    SonarEngine::SetPaletteSet(set);
}

void SonarGetFeatureFlags(SonarFeatureFlags& out)
{
    // out starts at the default flags, so any field the load does not fill keeps its default.
    out = SonarFeatureFlags();
    LoadRecordOrDefault(SonarFeatureFlagsKey, 0, out, ReadFeatureFlags, WriteFeatureFlags);
}

void SonarSwitchOffFishSymbols()
{
    SonarFeatureFlags flags;
    SonarGetFeatureFlags(flags);
    // Only acts when fishId is on. With fishId already off, fishDepths is left as stored even when
    // true.
    if (!flags.fishId) return;
    flags.fishId = false;
    flags.fishDepths = false;
    SonarSetFeatureFlags(flags);
    // Readers of the flags record are told of the change after it has been stored and applied.
    DataStorageNotifyChange(SonarFeatureFlagsKey, 0);
}

namespace {

// Either frequency's record, its shadeband held to the shadeband screen's range and its two
// levels to the ones the engine runs, so the pages show what is in force.
void LoadChannelSettings(int key, SonarChannelSettings& out)
{
    out = SonarChannelSettings();
    LoadRecordOrDefault(key, 0, out, ReadChannelSettings, WriteChannelSettings);
    // Out-of-range values are held to the limits: -3 becomes 0 and anything above the limit
    // becomes the limit.
    out.shadeband = std::clamp<int16_t>(out.shadeband, 0, SonarShadebandLimit);
    out.noiseRejection = SonarRunLevel(out.noiseRejection);
    out.surfaceClarity = SonarRunLevel(out.surfaceClarity);
}

}  // namespace

void SonarGetChannelSettings(SonarChannelSettings& out) { LoadChannelSettings(SonarChannelSettingsKey, out); }

// The second frequency uses the same record layout and clamping under its own key.
void SonarGetChannel2Settings(SonarChannelSettings& out) { LoadChannelSettings(SonarChannel2SettingsKey, out); }

void SonarGetRange(SonarRangeRecord& out)
{
    SonarRangeRecord range;
    // The range is checked even after a failed or partial read, since range holds whatever was
    // read over its defaults.
    const bool whole = LoadRecord(SonarRangeRecordKey, 0, range, ReadRangeRecord);
    // A record that cannot be charted is never put in force, nor overwritten: what is stored
    // stays for whoever wants to look at it.
    if (!IsRangeRecordUsable(range)) {
        out = SonarRangeRecord();
        return;
    }
    out = ChartedRange(range);
    // A usable but partial record is completed by writing back its charted form. A whole record is
    // left as stored even when the charted form differs.
    if (!whole) StoreRecord(SonarRangeRecordKey, 0, out, WriteRangeRecord);
}

void SonarGetSimulator(SimulatorSettings& out)
{
    out = SimulatorSettings();
    LoadRecordOrDefault(SimulatorSettingsKey, 0, out, ReadSimulatorSettings, WriteSimulatorSettings);
}

void SonarGetColourScheme(int32_t& out)
{
    // The colour scheme and transducer types start from named defaults rather than a
    // default-constructed value.
    out = SonarColourSchemeDefault;
    LoadRecordOrDefault(SonarColourSchemeKey, 0, out, ReadSonarInt, WriteSonarInt);
}

void SonarGetDebugSettings(SonarDebugSettings& out)
{
    out = SonarDebugSettings();
    LoadRecordOrDefault(SonarDebugSettingsKey, 0, out, ReadDebugSettings, WriteDebugSettings);
}

void SonarGetTransducerType(int32_t& out)
{
    out = TransducerTypeDefault;
    LoadRecordOrDefault(TransducerTypeKey, 0, out, ReadSonarInt, WriteSonarInt);
}

void SonarGetAutoTransducerType(int32_t& out)
{
    out = AutoTransducerTypeDefault;
    LoadRecordOrDefault(AutoTransducerTypeKey, 0, out, ReadSonarInt, WriteSonarInt);
}

void SonarGetPalette(SonarPalette& out)
{
    out = SonarPalette();
    LoadRecordOrDefault(SonarPaletteKey, 0, out, ReadPalette, WritePalette);
}

void SonarGetPaletteSet(SonarPaletteSet& out)
{
    out = SonarPaletteSet();
    LoadRecordOrDefault(SonarPaletteSetKey, 0, out, ReadPaletteSet, WritePaletteSet);
}

int SonarRegisterChart(Point size, int16_t zoomLevel, int16_t windowRow, bool base, bool skip,
                       const MailboxAddress& owner, SharedHandle& out)
{
    // Chart, listener, test and sensor calls from here on neither store nor load records; they
    // forward to the engine.
    return SonarEngine::RegisterChart(size, zoomLevel, windowRow, base, skip, owner, out);
}

int SonarMoveChartWindow(const SharedHandle& image, int16_t windowRow)
{
    return SonarEngine::MoveChartWindow(image, windowRow);
}

int SonarDrawChart(Surface& target, Point position, Point size, Point source, int16_t zoomShift,
                   const SharedHandle& image)
{
    return SonarEngine::DrawChart(target, position, size, source, zoomShift, image);
}

void SonarAddChartListener(int16_t id, const SharedHandle& image, const MailboxAddress& address)
{
    SonarEngine::AddChartListener(id, image, address);
}

void SonarRemoveChartListener(int16_t id, const MailboxAddress& address)
{
    SonarEngine::RemoveChartListener(id, address);
}

void SonarAddDepthListener(int16_t id, const MailboxAddress& address) { SonarEngine::AddDepthListener(id, address); }

void SonarRemoveDepthListener(int16_t id, const MailboxAddress& address)
{
    SonarEngine::RemoveDepthListener(id, address);
}

void SonarAddTemperatureListener(int16_t id, const MailboxAddress& address)
{
    SonarEngine::AddTemperatureListener(id, address);
}

void SonarRemoveTemperatureListener(int16_t id, const MailboxAddress& address)
{
    SonarEngine::RemoveTemperatureListener(id, address);
}

void SonarAddSpeedListener(int16_t id, const MailboxAddress& address) { SonarEngine::AddSpeedListener(id, address); }

void SonarRemoveSpeedListener(int16_t id, const MailboxAddress& address)
{
    SonarEngine::RemoveSpeedListener(id, address);
}

void SonarAddSamplesListener(int16_t id, int16_t width, const MailboxAddress& address)
{
    SonarEngine::AddSamplesListener(id, width, address);
}

void SonarRemoveSamplesListener(int16_t id, const MailboxAddress& address)
{
    SonarEngine::RemoveSamplesListener(id, address);
}

void SonarAddSensitivityListener(int16_t id, const MailboxAddress& address)
{
    SonarEngine::AddSensitivityListener(id, address);
}

void SonarRemoveSensitivityListener(int16_t id, const MailboxAddress& address)
{
    SonarEngine::RemoveSensitivityListener(id, address);
}

void SonarSetAlarmSettings(const SonarAlarmSettings& settings) { SonarEngine::SetAlarmSettings(settings); }

// Forwards the sensitivity step; clamped reports back through the reference.
int SonarAdjustSensitivity(uint8_t secondFrequency, int16_t delta, bool& clamped)
{
    return SonarEngine::AdjustSensitivity(secondFrequency, delta, clamped);
}

void SonarReloadSensitivity() { SonarEngine::ReloadSensitivity(); }

void SonarSetTestMode(bool fixedGain) { SonarEngine::SetTestMode(fixedGain); }

void SonarSetTestParameters(bool hardwarePing, bool stopChart, int16_t bLen, int16_t pingPeriod, int16_t gain,
                            int16_t rcvInt, int16_t cCor, int16_t noiseWindowLength, int16_t sensitivity)
{
    SonarEngine::SetTestParameters(hardwarePing, stopChart, bLen, pingPeriod, gain, rcvInt, cCor, noiseWindowLength,
                                   sensitivity);
}

void SonarGetOverrideValues(int16_t& discrimination, int16_t& pingPeriod)
{
    SonarEngine::GetOverrideValues(discrimination, pingPeriod);
}

void SonarSetOverrideValues(int16_t discrimination, int16_t pingPeriod)
{
    SonarEngine::SetOverrideValues(discrimination, pingPeriod);
}

void SonarGetTestValues(bool& hardwarePing, uint8_t& zero, int16_t& bLen, int16_t& pingPeriod,
                        int16_t& gainCeiling, int16_t& rcvInt, int16_t& cCor)
{
    SonarEngine::GetTestValues(hardwarePing, zero, bLen, pingPeriod, gainCeiling, rcvInt, cCor);
}

void SonarGetActiveTransducerType(int32_t& out)
{
    int type = 0;
    // Read into an int and then assigned to the 32-bit out.
    SonarEngine::GetActiveTransducerType(type);
    out = type;
}

void SonarColourScaledColumn(uint8_t* entries, int count, uint8_t chartThreshold, int16_t surfaceRow,
                             int16_t bottomRow, int16_t energyLevel)
{
    SonarEngine::ColourScaledColumn(entries, count, chartThreshold, surfaceRow, bottomRow, energyLevel);
}

void SonarGetDepth(float& depth, bool& valid) { SonarEngine::GetDepth(depth, valid); }

// Both arrays must hold three entries.
void SonarGetTemperatures(float temperatures[3], bool valid[3]) { SonarEngine::GetTemperatures(temperatures, valid); }

void SonarGetSpeed(float& speed, bool& valid) { SonarEngine::GetSpeed(speed, valid); }

uint8_t SonarGetFixedByte() { return SonarEngine::GetFixedByte(); }

uint8_t SonarGetZeroFlag() { return SonarEngine::GetZeroFlag(); }

void SonarTitleHook(int value) { SonarEngine::TitleHook(value); }

void SonarSetSimulatorValue(int value) { SonarEngine::SetSimulatorValue(value); }

// idle is written by the engine through the reference.
void SonarGetSimulatorStatus(uint8_t& idle) { SonarEngine::GetSimulatorStatus(idle); }

void SonarSetEngineFlag(uint8_t flag) { SonarEngine::SetEngineFlag(flag); }
