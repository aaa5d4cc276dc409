// The engine's state, its settings, getters, test interfaces and listener lists. The ping cycle
// is in SonarPingCycle.cpp, the gain selection in SonarGainSelection.cpp and the chart images in
// SonarChartImages.cpp.
//
// A setter applies a record that its caller has already stored; the engine stores only the
// sensitivity state (key 77) itself. Records reach the engine as they were stored: a range the
// engine could not chart is refused here too, so the range in force is always one it can chart.
#include "sonar/SonarEngine.h"

#include <algorithm>
#include <new>

#include "kernel/KernelLock.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/SharedHandle.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarEngineState.h"
#include "sonar/SonarSimulator.h"
#include "windowing/GroupManagerClient.h"

namespace {

// The engine's single state object. Most methods reach it directly and take its mutex themselves.
// Other code gets it through State(), and Rebuild reconstructs it in place.
SonarEngineState engineState;

// Bounds of ChartLine. A sensitivity of 100 maps to 3 and a sensitivity of 0 maps to 200.
constexpr int16_t SensitivityLow = 3;
constexpr int16_t SensitivityHigh = 200;

// A sensitivity outside 0..100 would push the chart threshold out of its byte.
int16_t ChartableSensitivity(int16_t sensitivity) { return std::clamp<int16_t>(sensitivity, 0, 100); }

// Each Add method passes either a newly allocated context or null.
void AddListener(SonarListenerList& list, int16_t id, const MailboxAddress& address, CountedObject* context)
{
    // Held here so that a context the full list refuses is freed again.
    ObjectRef hold(context);
    list.Add(id, address, context);
}

// Matches entries by address alone, whatever their id.
void RemoveAddress(SonarListenerList& list, const MailboxAddress& address)
{
    for (int16_t i = 0; i < list.Count(); ++i) {
        if (list.At(i).address.Equals(address)) list.RemoveAt(i);
    }
}

// Writes the state as a pair of shorts at sub-index 0. ReloadSensitivity reads back the same
// format.
void StoreSensitivityState(const SonarSensitivityState& state)
{
    RecordStream stream;
    WriteShortPair(stream, state);
    DataStorageWriteRecord(SonarSensitivityStateKey, 0, stream);
}

}  // namespace

SonarEngineState::SonarEngineState() {}

// Returns the same static object every time. Callers must take its mutex themselves before
// touching shared fields.
SonarEngineState& SonarEngine::State() { return engineState; }

// Destroys and reconstructs the state in the same storage, so references already handed out by
// State() stay valid. Nothing may hold or wait on engineState.mutex during this call, because the
// mutex is part of what is destroyed.
void SonarEngine::Rebuild()
{
    engineState.~SonarEngineState();
    new (&engineState) SonarEngineState();
}

void SonarEngine::SetMailbox(const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    engineState.mailbox = address;
}

MailboxAddress SonarEngine::GetMailbox() { return engineState.mailbox; }

// Resets only channel 0's settings, along with the feature flags, simulator mode, range and debug
// settings. feetPerSample is recomputed before ApplyChannelSettings runs, because that function
// reads it.
void SonarEngine::Reset()
{
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    s.featureFlags = SonarFeatureFlags();
    s.channelSettings[0] = SonarChannelSettings();
    s.fishTracker.LoadSpriteSizes();
    s.simulatorMode = false;
    s.range = SonarRangeRecord();
    s.debug = SonarDebugSettings();
    // Example: a range from 0 to 100 gives 100 × 0.00078125 = 0.078125.
    s.feetPerSample = (s.range.rangeEnd - s.range.rangeStart) * 0.00078125f;
    ApplyChannelSettings();
}

void SonarEngine::SetRange(const SonarRangeRecord& given)
{
    if (!IsRangeRecordUsable(given)) return;
    // Compared and kept as charted: an end beyond the limit must not count as a change each time.
    const SonarRangeRecord record = ChartedRange(given);
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    const int16_t channel = s.currentChannel;
    // Same start and end: only the speed and running fields change, so the chart images are not
    // rescaled.
    if (record.rangeStart == s.range.rangeStart && record.rangeEnd == s.range.rangeEnd) {
        const int16_t oldSpeed = s.range.chartSpeed;
        s.range = record;
        // Leaving speed 8 restarts the current channel's column. Otherwise the skip counter is
        // capped at 8 − speed; for example, speed 5 lowers a counter of 6 to 3.
        if (oldSpeed == 8 && record.chartSpeed != 8) {
            StartColumn(channel);
        } else if (s.skipCounter[channel] > 8 - record.chartSpeed) {
            s.skipCounter[channel] = static_cast<int16_t>(8 - record.chartSpeed);
        }
    } else {
        // Both the old and new ranges start at 0, so the images are rescaled with keepChart set
        // and the fish tracker is not restarted. Any other start restarts the tracker at the
        // channel's column counter.
        const bool keepChart = s.range.rangeStart == 0.0f && record.rangeStart == 0.0f;
        const float oldEnd = s.range.rangeEnd;
        s.noChartUntil = s.pingCounter;
        s.range = record;
        // Recomputed before RescaleChartImages and ApplyChannelSettings, both of which run with
        // the new value.
        s.feetPerSample = (s.range.rangeEnd - s.range.rangeStart) * 0.00078125f;
        RescaleChartImages(keepChart, oldEnd);
        if (!keepChart) s.fishTracker.RestartAt(static_cast<int32_t>(s.columnCounter[channel]));
        ApplyChannelSettings();
    }
    // Runs on both paths. A stopped chart drops the bottom lock and posts depthA as not valid, on
    // channel 1 when secondFrequency is set and on channel 0 otherwise.
    if (!s.range.chartRunning) {
        s.tuning[channel].bottomFound = false;
        s.validB = false;
        PostDepth(s.depthA, false, s.featureFlags.secondFrequency ? 1 : 0);
    }
}

// When secondFrequency is set, the given flags are not stored. The current flags stay in force,
// and the chart is only stopped through SetRange with chartRunning cleared.
void SonarEngine::ApplyFeatureFlags(const SonarFeatureFlags& flags)
{
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    if (flags.secondFrequency) {
        SonarRangeRecord stopped = s.range;
        stopped.chartRunning = false;
        SetRange(stopped);
        return;
    }
    s.featureFlags = flags;
    ApplyChannelSettings();
}

void SonarEngine::SetChannelSettings(const SonarChannelSettings& settings) { SetChannelSettingsAt(0, settings); }

// A channel outside 0..SonarChannelCount−1 is ignored. ApplyChannelSettings reads only channel 0,
// so settings for another channel are stored but change nothing derived here.
void SonarEngine::SetChannelSettingsAt(int16_t channel, const SonarChannelSettings& settings)
{
    if (channel < 0 || channel >= SonarChannelCount) return;
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    s.channelSettings[channel] = settings;
    ApplyChannelSettings();
}

void SonarEngine::SetChannel2Settings(const SonarChannelSettings&) {}

// Derives the fish tracker scale, the ping filter level and the palette shadeband from channel 0's
// settings, the range, feetPerSample and the calibration's keel offset. Every caller in this file
// holds the engine mutex.
void SonarEngine::ApplyChannelSettings()
{
    SonarEngineState& s = engineState;
    const SonarChannelSettings& first = s.channelSettings[0];
    SensorCalibration calibration;
    EventGeneratorGetCalibration(calibration);
    s.fishTracker.SetScale(s.feetPerSample, s.range.rangeStart, calibration.keelOffset, s.featureFlags.fishDepths);
    // With fishDepths on, the filter uses SonarChannelLevelLimit instead of the channel's
    // surfaceClarity.
    s.pingFilter.SetLevel(s.feetPerSample, s.range.rangeStart, s.range.rangeEnd,
                          s.featureFlags.fishDepths ? SonarChannelLevelLimit : first.surfaceClarity);
    // 220 − 4 × shadeband: for example, 0 gives 220, 25 gives 120 and 50 gives 20.
    s.palette.SetShadeband(static_cast<int16_t>(220 - first.shadeband * 200 / 50));
}

// Only the first frequency is adjusted; any other frequency returns at once with clamped false.
// The return value is always 0.
int SonarEngine::AdjustSensitivity(uint8_t secondFrequency, int16_t delta, bool& clamped)
{
    clamped = false;
    if (secondFrequency != 0) return 0;
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    ChannelTuning& tuning = s.tuning[0];
    SonarSensitivityState& state = s.sensitivity;
    // A floor below 0 would let the sensitivity leave its 0..100 range.
    int floor = 0;
    // In automatic mode the floor is automaticFloor, raised to at least 0. The offset is first
    // pulled back so that RS + offset is inside floor..100 on the side the change moves away from.
    // Raising from below the floor therefore starts at the floor, and lowering from above 100
    // starts at 100.
    if (s.channelSettings[0].autoSensitivity) {
        floor = std::max<int>(0, tuning.automaticFloor);
        if (delta > 0 && tuning.RS + state.automaticOffset < floor) state.automaticOffset = static_cast<int16_t>(floor - tuning.RS);
        if (delta < 0 && tuning.RS + state.automaticOffset > 100) state.automaticOffset = static_cast<int16_t>(100 - tuning.RS);
    }
    // The applied change is added to both the sensitivity and the automatic offset. Example:
    // sensitivity 95 with delta +10 gives 105, so change becomes 10 + 100 − 105 = 5, the
    // sensitivity becomes 100, and clamped is set.
    int sensitivity = state.sensitivity + delta;
    int change = delta;
    if (sensitivity < floor) {
        change = floor - state.sensitivity;
        sensitivity = floor;
        clamped = true;
    }
    if (sensitivity > 100) {
        change = change + 100 - sensitivity;
        sensitivity = 100;
        clamped = true;
    }
    state.sensitivity = static_cast<int16_t>(sensitivity);
    state.automaticOffset = static_cast<int16_t>(state.automaticOffset + change);
    tuning.sensitivity = static_cast<int16_t>(sensitivity);
    // Example: sensitivity 50 gives 50 × 197 / 100 + 3 = 98 + 3 = 101 in integer arithmetic.
    tuning.ChartLine = static_cast<uint8_t>((100 - sensitivity) * (SensitivityHigh - SensitivityLow) / 100 + SensitivityLow);
    // Listeners are told before the state is stored. Both steps happen with the engine mutex still
    // held.
    SendSensitivityNotices();
    StoreSensitivityState(state);
    return 0;
}

// A missing record or a failed read leaves the defaults in place.
void SonarEngine::ReloadSensitivity()
{
    SonarSensitivityState state;
    RecordStream stream;
    if (DataStorageReadRecord(SonarSensitivityStateKey, 0, stream) == 0) {
        ReadShortPair(stream, state);
        if (stream.EndOfData()) state = SonarSensitivityState();
    }
    // The clamp applies to defaults and stored values alike, so the engine never holds a
    // sensitivity outside 0..100 from this path.
    state.sensitivity = ChartableSensitivity(state.sensitivity);
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    // The state and storeSensitivity are set together under the kernel lock as well as the mutex.
    // Anything that reads them under the kernel lock therefore sees both change in one step.
    KernelLock();
    s.sensitivity = state;
    s.storeSensitivity = true;
    KernelUnlock();
}

// The call always ends with the simulator on. An off request is refused outright while the mode is
// forced. Otherwise the off request restarts the simulator with chart −1 and marks the mode
// forced, so the next off request returns at once.
void SonarEngine::SetSimulator(const SimulatorSettings& settings)
{
    SonarEngineState& s = engineState;
    bool demoChecked;
    {
        MutexGuard guard(s.mutex);
        if (!settings.on && s.simulatorForced) return;
        demoChecked = s.demoChecked;
    }
    // Asked without the engine mutex, which is never held while another server's mutex is taken.
    bool demoOn = true;
    // demoChecked becomes true only once the event generator reports demo mode off. Until then
    // every call asks again, and demoOn stays true if the query leaves it untouched.
    if (!demoChecked) EventGeneratorGetDemoMode(demoOn);
    MutexGuard guard(s.mutex);
    if (!demoChecked && !demoOn) s.demoChecked = true;
    SonarSimulator& simulator = SonarSimulator::Instance();
    // Restarts on any change of mode or chart. A chart of −1 restarts on every call, even when
    // nothing changed.
    if (settings.on != s.simulatorMode || settings.chart != s.simulatorChart || settings.chart == -1) {
        s.simulatorMode = settings.on;
        s.simulatorChart = settings.chart;
        simulator.Start(settings.on, settings.chart);
    }
    s.simulatorForced = false;
    if (!s.simulatorMode) {
        s.simulatorMode = true;
        simulator.Start(true, -1);
        s.simulatorChart = -1;
        s.simulatorForced = true;
    }
}

// Automatic resolves to autoTransducerType. transducerByHand records whether the type was chosen
// by hand. There are two early returns: when the requested value equals the active type, and when
// the resolved type equals the old one.
void SonarEngine::SetTransducerType(int type)
{
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    if (type == s.transducerType) return;
    const int32_t old = s.transducerType;
    s.transducerByHand = type != TransducerAutomatic;
    if (type == TransducerAutomatic) {
        type = s.autoTransducerType;
        s.gainCeilingSelected = false;
    } else {
        s.transducerEchoSeen = true;
        s.demoSwitchOffPending = true;
    }
    s.transducerType = type;
    if (type == old) return;
    // Any type but dual runs on channel 0 only. Charting is held back when the channel changes,
    // and secondFrequency is cleared through SonarSetFeatureFlags.
    if (type != TransducerDual) {
        if (s.currentChannel != 0) s.noChartUntil = s.pingCounter;
        s.currentChannel = 0;
        SonarFeatureFlags flags = s.featureFlags;
        flags.secondFrequency = false;
        SonarSetFeatureFlags(flags);
    }
    GroupManagerClient().ReloadSettings();
}

void SonarEngine::SetAutoTransducerType(int type)
{
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    s.autoTransducerType = type;
    // Re-resolves only while the type is automatic. Example: a new automatic type that differs
    // from the active one goes through SetTransducerType and ends with a settings reload.
    if (!s.transducerByHand) SetTransducerType(TransducerAutomatic);
}

void SonarEngine::GetActiveTransducerType(int& type)
{
    MutexGuard guard(engineState.mutex);
    type = engineState.transducerType;
}

void SonarEngine::SetAlarmSettings(const SonarAlarmSettings& settings)
{
    MutexGuard guard(engineState.mutex);
    engineState.alarms = settings;
}

void SonarEngine::SetDebugSettings(const SonarDebugSettings& settings)
{
    MutexGuard guard(engineState.mutex);
    engineState.debug = settings;
}

void SonarEngine::GetOverrideValues(int16_t& discrimination, int16_t& pingPeriod)
{
    MutexGuard guard(engineState.mutex);
    discrimination = engineState.overrideDisc;
    pingPeriod = engineState.overridePeriod;
}

void SonarEngine::SetOverrideValues(int16_t discrimination, int16_t pingPeriod)
{
    MutexGuard guard(engineState.mutex);
    engineState.overrideDisc = discrimination;
    engineState.overridePeriod = pingPeriod;
}

void SonarEngine::SetColourScheme(int scheme)
{
    MutexGuard guard(engineState.mutex);
    engineState.palette.SelectScheme(scheme);
}

void SonarEngine::SetPalette(const SonarPalette& palette)
{
    MutexGuard guard(engineState.mutex);
    // A palette with a negative id is ignored. SetPaletteSet tests only the first palette's id.
    if (palette.id >= 0) engineState.palette.SetUserPalette(palette);
}

void SonarEngine::SetPaletteSet(const SonarPaletteSet& set)
{
    MutexGuard guard(engineState.mutex);
    if (set.palettes[0].id >= 0) engineState.palette.SetUserPaletteSet(set);
}

void SonarEngine::SetTestMode(bool fixedGain)
{
    MutexGuard guard(engineState.mutex);
    engineState.fixedGainTestMode = fixedGain;
}

// The chart is stopped, when asked, before the tuning changes. noChartUntil is set last, so
// charting waits from the current ping.
void SonarEngine::SetTestParameters(bool hardwarePing, bool stopChart, int16_t bLen, int16_t pingPeriod, int16_t gain,
                                    int16_t rcvInt, int16_t cCor, int16_t noiseWindowLength, int16_t sensitivity)
{
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    s.hardwarePingEnabled = hardwarePing;
    s.currentChannel = 0;
    if (stopChart) {
        SonarRangeRecord stopped = s.range;
        stopped.chartRunning = false;
        SetRange(stopped);
    }
    ChannelTuning& tuning = s.tuning[0];
    tuning.BLen = bLen;
    tuning.pingPeriod = pingPeriod;
    tuning.RcvInt = rcvInt;
    tuning.CCor = cCor;
    tuning.NoiseWindowLength = noiseWindowLength;
    // Gain is capped at 99 and the ceiling never exceeds it. Example: gain 120 with ceiling 150
    // gives 99 and 99.
    s.gain = std::min<int16_t>(gain, 99);
    s.gainCeiling = std::min(s.gainCeiling, s.gain);
    s.sensitivity.sensitivity = ChartableSensitivity(sensitivity);
    s.noChartUntil = s.pingCounter;
}

// zero always receives 0. Every other value is read under the mutex, so the set is consistent.
void SonarEngine::GetTestValues(bool& hardwarePing, uint8_t& zero, int16_t& bLen, int16_t& pingPeriod,
                                int16_t& gainCeiling, int16_t& rcvInt, int16_t& cCor)
{
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    const ChannelTuning& tuning = s.tuning[0];
    hardwarePing = s.hardwarePingEnabled;
    zero = 0;
    bLen = tuning.BLen;
    pingPeriod = tuning.pingPeriod;
    gainCeiling = s.gainCeiling;
    rcvInt = tuning.RcvInt;
    cCor = tuning.CCor;
}

void SonarEngine::AddChartListener(int16_t id, const SharedHandle& image, const MailboxAddress& address)
{
    // The handle is resolved before the mutex is taken. A handle whose object is not a ChartImage
    // adds nothing and reports nothing.
    SharedObjectRef object;
    HandleServerGetObject(object, image);
    auto* chart = dynamic_cast<ChartImage*>(object.Get());
    if (chart == nullptr) return;
    MutexGuard guard(engineState.mutex);
    AddListener(engineState.chartListeners, id, address, new ListenerChartLink(chart));
}

void SonarEngine::RemoveChartListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    engineState.chartListeners.Remove(id, address);
}

void SonarEngine::AddDepthListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    AddListener(engineState.depthListeners, id, address, nullptr);
}

void SonarEngine::RemoveDepthListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    engineState.depthListeners.Remove(id, address);
}

void SonarEngine::AddTemperatureListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    AddListener(engineState.temperatureListeners, id, address, nullptr);
}

void SonarEngine::RemoveTemperatureListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    engineState.temperatureListeners.Remove(id, address);
}

void SonarEngine::AddSpeedListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    AddListener(engineState.speedListeners, id, address, nullptr);
}

void SonarEngine::RemoveSpeedListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    engineState.speedListeners.Remove(id, address);
}

void SonarEngine::AddSamplesListener(int16_t id, int16_t width, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    // The width travels with the listener as its context object.
    AddListener(engineState.samplesListeners, id, address, new ListenerWidthFilter(width));
}

void SonarEngine::RemoveSamplesListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    engineState.samplesListeners.Remove(id, address);
}

void SonarEngine::AddSensitivityListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    AddListener(engineState.sensitivityListeners, id, address, nullptr);
}

void SonarEngine::RemoveSensitivityListener(int16_t id, const MailboxAddress& address)
{
    MutexGuard guard(engineState.mutex);
    engineState.sensitivityListeners.Remove(id, address);
}

// Removes the address from all six lists, whatever the id.
void SonarEngine::RemoveListenerEverywhere(const MailboxAddress& address)
{
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    for (SonarListenerList* list : {&s.chartListeners, &s.depthListeners, &s.temperatureListeners, &s.speedListeners,
                                    &s.samplesListeners, &s.sensitivityListeners}) {
        RemoveAddress(*list, address);
    }
}

// Colours count entries as a single column, using the palette under the engine mutex. The energy
// total is discarded.
void SonarEngine::ColourScaledColumn(uint8_t* entries, int count, uint8_t chartThreshold, int16_t surfaceRow,
                                     int16_t bottomRow, int16_t energyLevel)
{
    MutexGuard guard(engineState.mutex);
    int32_t energy = 0;
    engineState.palette.ColourSpan(entries, 1, 0, count, chartThreshold, surfaceRow, bottomRow, false, energyLevel,
                                   count, true, false, energy);
}

void SonarEngine::GetDepth(float& depth, bool& valid)
{
    MutexGuard guard(engineState.mutex);
    depth = engineState.depthA;
    valid = engineState.validA;
}

void SonarEngine::GetTemperatures(float temperatures[3], bool valid[3])
{
    MutexGuard guard(engineState.mutex);
    for (int i = 0; i < 3; ++i) {
        temperatures[i] = engineState.temperatures[i];
        valid[i] = engineState.temperatureValid[i];
    }
}

void SonarEngine::GetSpeed(float& speed, bool& valid)
{
    MutexGuard guard(engineState.mutex);
    speed = engineState.waterSpeed;
    valid = engineState.speedValid;
}

uint8_t SonarEngine::GetFixedByte() { return 255; }

uint8_t SonarEngine::GetZeroFlag() { return 0; }

void SonarEngine::TitleHook(int) {}

void SonarEngine::SetEngineFlag(uint8_t flag)
{
    MutexGuard guard(engineState.mutex);
    engineState.engineFlag = flag;
}

uint8_t SonarEngine::GetEngineFlag()
{
    MutexGuard guard(engineState.mutex);
    return engineState.engineFlag;
}

// Uses the bitmap width of the first base image on the current channel, or 0 when there is none.
// The value is kept, truncated to a byte, as simulatorStatus.
void SonarEngine::SetSimulatorValue(int value)
{
    SonarEngineState& s = engineState;
    MutexGuard guard(s.mutex);
    int16_t width = 0;
    for (int i = 0; i < s.imageCount; ++i) {
        const ChartImage& image = *s.images[i];
        if (image.base && image.channel == s.currentChannel) {
            width = image.bitmapWidth;
            break;
        }
    }
    SonarSimulator::Instance().SetValue(value, width);
    s.simulatorStatus = static_cast<uint8_t>(value);
}

// Overwrites simulatorStatus with the idle flag, replacing the value SetSimulatorValue stored.
void SonarEngine::GetSimulatorStatus(uint8_t& idle)
{
    MutexGuard guard(engineState.mutex);
    idle = SonarSimulator::Instance().IsIdle() ? 1 : 0;
    engineState.simulatorStatus = idle;
}
