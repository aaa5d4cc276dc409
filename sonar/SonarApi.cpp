#include "sonar/SonarApi.h"

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "sonar/SonarEngine.h"

namespace {

template <class Record, class Writer>
void Store(int key, const Record& record, Writer write)
{
    DataStorageClient storage;
    RecordStream stream;
    write(stream, record);
    DataStorageWriteRecord(key, 0, stream);
}

// Reads key over out, which holds the defaults. True when the record was there and held every
// field; otherwise out is left as the read made it, defaults where nothing could be read.
template <class Record, class Reader>
bool Load(int key, Record& out, Reader read)
{
    DataStorageClient storage;
    RecordStream stream;
    if (DataStorageReadRecord(key, 0, stream) != DataStorageDone) return false;
    read(stream, out);
    return !stream.EndOfData();
}

template <class Record, class Reader, class Writer>
void LoadOrDefault(int key, Record& out, Reader read, Writer write)
{
    if (!Load(key, out, read)) Store(key, out, write);
}

// WriteSonarInt in the shape Store takes: the record by reference.
Stream& WriteIntValue(Stream& stream, const int32_t& value) { return WriteSonarInt(stream, value); }

}  // namespace

void SonarSetFeatureFlags(const SonarFeatureFlags& flags)
{
    Store(SonarFeatureFlagsKey, flags, WriteFeatureFlags);
    SonarEngine::ApplyFeatureFlags(flags);
}

void SonarSetChannelSettings(const SonarChannelSettings& settings)
{
    Store(SonarChannelSettingsKey, settings, WriteChannelSettings);
    SonarEngine::SetChannelSettings(settings);
}

void SonarSetChannel2Settings(const SonarChannelSettings& settings)
{
    Store(SonarChannel2SettingsKey, settings, WriteChannelSettings);
    SonarEngine::SetChannel2Settings(settings);
}

void SonarSetRange(const SonarRangeRecord& range)
{
    if (!IsRangeRecordUsable(range)) return;
    Store(SonarRangeRecordKey, range, WriteRangeRecord);
    SonarEngine::SetRange(range);
}

void SonarSetSimulator(const SimulatorSettings& settings)
{
    Store(SimulatorSettingsKey, settings, WriteSimulatorSettings);
    SonarEngine::SetSimulator(settings);
}

void SonarSetColourScheme(int32_t scheme)
{
    Store(SonarColourSchemeKey, scheme, WriteIntValue);
    SonarEngine::SetColourScheme(scheme);
}

void SonarSetDebugSettings(const SonarDebugSettings& settings)
{
    Store(SonarDebugSettingsKey, settings, WriteDebugSettings);
    SonarEngine::SetDebugSettings(settings);
}

void SonarSetTransducerType(int32_t type)
{
    Store(TransducerTypeKey, type, WriteIntValue);
    SonarEngine::SetTransducerType(type);
}

void SonarSetAutoTransducerType(int32_t type)
{
    Store(AutoTransducerTypeKey, type, WriteIntValue);
    SonarEngine::SetAutoTransducerType(type);
}

void SonarSetPalette(const SonarPalette& palette)
{
    Store(SonarPaletteKey, palette, WritePalette);
    SonarEngine::SetPalette(palette);
}

void SonarSetPaletteSet(const SonarPaletteSet& set)
{
    Store(SonarPaletteSetKey, set, WritePaletteSet);
    SonarEngine::SetPaletteSet(set);
}

void SonarGetFeatureFlags(SonarFeatureFlags& out)
{
    out = SonarFeatureFlags();
    LoadOrDefault(SonarFeatureFlagsKey, out, ReadFeatureFlags, WriteFeatureFlags);
}

void SonarGetChannelSettings(SonarChannelSettings& out)
{
    out = SonarChannelSettings();
    LoadOrDefault(SonarChannelSettingsKey, out, ReadChannelSettings, WriteChannelSettings);
}

void SonarGetChannel2Settings(SonarChannelSettings& out)
{
    out = SonarChannelSettings();
    LoadOrDefault(SonarChannel2SettingsKey, out, ReadChannelSettings, WriteChannelSettings);
}

void SonarGetRange(SonarRangeRecord& out)
{
    SonarRangeRecord range;
    const bool whole = Load(SonarRangeRecordKey, range, ReadRangeRecord);
    // A record that cannot be charted is never put in force, nor overwritten: what is stored
    // stays for whoever wants to look at it.
    if (!IsRangeRecordUsable(range)) {
        out = SonarRangeRecord();
        return;
    }
    if (!whole) Store(SonarRangeRecordKey, range, WriteRangeRecord);
    out = range;
}

void SonarGetSimulator(SimulatorSettings& out)
{
    out = SimulatorSettings();
    LoadOrDefault(SimulatorSettingsKey, out, ReadSimulatorSettings, WriteSimulatorSettings);
}

void SonarGetColourScheme(int32_t& out)
{
    out = SonarColourSchemeDefault;
    LoadOrDefault(SonarColourSchemeKey, out, ReadSonarInt, WriteIntValue);
}

void SonarGetDebugSettings(SonarDebugSettings& out)
{
    out = SonarDebugSettings();
    LoadOrDefault(SonarDebugSettingsKey, out, ReadDebugSettings, WriteDebugSettings);
}

void SonarGetTransducerType(int32_t& out)
{
    out = TransducerTypeDefault;
    LoadOrDefault(TransducerTypeKey, out, ReadSonarInt, WriteIntValue);
}

void SonarGetAutoTransducerType(int32_t& out)
{
    out = AutoTransducerTypeDefault;
    LoadOrDefault(AutoTransducerTypeKey, out, ReadSonarInt, WriteIntValue);
}

void SonarGetPalette(SonarPalette& out)
{
    out = SonarPalette();
    LoadOrDefault(SonarPaletteKey, out, ReadPalette, WritePalette);
}

void SonarGetPaletteSet(SonarPaletteSet& out)
{
    out = SonarPaletteSet();
    LoadOrDefault(SonarPaletteSetKey, out, ReadPaletteSet, WritePaletteSet);
}

int SonarRegisterChart(Point size, int16_t zoomLevel, int16_t windowRow, bool base, bool skip,
                       const MailboxAddress& owner, SharedHandle& out)
{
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

void SonarGetTestValues(bool& hardwarePing, uint8_t& zero, int16_t& bLen, int16_t& pingPeriod,
                        int16_t& gainCeiling, int16_t& rcvInt, int16_t& cCor)
{
    SonarEngine::GetTestValues(hardwarePing, zero, bLen, pingPeriod, gainCeiling, rcvInt, cCor);
}

void SonarGetActiveTransducerType(int32_t& out)
{
    int type = 0;
    SonarEngine::GetActiveTransducerType(type);
    out = type;
}

void SonarGetDepth(float& depth, bool& valid) { SonarEngine::GetDepth(depth, valid); }

void SonarGetTemperatures(float temperatures[3], bool valid[3]) { SonarEngine::GetTemperatures(temperatures, valid); }

void SonarGetSpeed(float& speed, bool& valid) { SonarEngine::GetSpeed(speed, valid); }

uint8_t SonarGetFixedByte() { return SonarEngine::GetFixedByte(); }

uint8_t SonarGetZeroFlag() { return SonarEngine::GetZeroFlag(); }

void SonarTitleHook(int value) { SonarEngine::TitleHook(value); }

void SonarSetSimulatorValue(int value) { SonarEngine::SetSimulatorValue(value); }

void SonarGetSimulatorStatus(uint8_t& idle) { SonarEngine::GetSimulatorStatus(idle); }

void SonarSetEngineFlag(uint8_t flag) { SonarEngine::SetEngineFlag(flag); }
