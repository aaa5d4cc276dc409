// The flat sonar API: how every other module reads and changes the sonar engine.
//
// A setter of a setting stores its DataStorage record (sub-index 0) and then applies it to the
// engine at once; the store result is not looked at, so a setting is in force even when its
// record could not be kept. A getter fills the caller's record with the defaults and reads the
// stored record over them; when the record is missing or too short, the record as it then stands
// (defaults where nothing could be read) is written back. No getter applies anything. Stored
// values are outside input: they are passed to the caller as they are (an unknown scheme or
// transducer number included), except a range record the engine could not chart (see
// IsRangeRecordUsable), which reads as the default range and is left as stored; SonarSetRange
// neither stores nor applies such a record. A range end beyond SonarRangeEndLimit is read, stored
// and applied as the limit (ChartedRange), the end the engine charts, so a scale drawn from the
// record agrees with the chart. The channel getters hold the shadeband to 0..SonarShadebandLimit,
// the shadeband screen's range, read a noise rejection or surface clarity outside
// 0..SonarChannelLevelLimit as 0, which is how the engine runs it, and leave the record as
// stored. Everything else forwards to the engine operation of the same meaning.
//
// Callers make a SonarClient first (SonarClient.h), as for every server; the functions
// themselves call the one engine directly on the caller's task. Locks: a setter takes the record
// store's mutex and then, after releasing it, the engine mutex; a getter only the store's; a
// forwarder only the engine's (PostTemperatures and PostSpeed none). Never both at once, except
// that the engine's SetTransducerType stores the feature flags with its mutex held. So every
// function below is task only, may switch tasks, and is never called on an interrupt path,
// except SonarGetZeroFlag, which takes no lock.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/Point.h"
#include "sonar/SonarRecords.h"

class SharedHandle;
class Surface;

// --- Store-and-apply setters ---------------------------------------------------------------
void SonarSetFeatureFlags(const SonarFeatureFlags& flags);             // key 5
void SonarSetChannelSettings(const SonarChannelSettings& settings);    // key 6
void SonarSetChannel2Settings(const SonarChannelSettings& settings);   // key 71
void SonarSetRange(const SonarRangeRecord& range);                     // key 7
void SonarSetSimulator(const SimulatorSettings& settings);             // key 8
void SonarSetColourScheme(int32_t scheme);                             // key 12
void SonarSetDebugSettings(const SonarDebugSettings& settings);        // key 16
void SonarSetTransducerType(int32_t type);                             // key 70
void SonarSetAutoTransducerType(int32_t type);                         // key 72
void SonarSetPalette(const SonarPalette& palette);                     // key 73
void SonarSetPaletteSet(const SonarPaletteSet& set);                   // key 74

// --- Load-or-default getters ---------------------------------------------------------------
void SonarGetFeatureFlags(SonarFeatureFlags& out);
void SonarGetChannelSettings(SonarChannelSettings& out);
void SonarGetChannel2Settings(SonarChannelSettings& out);
void SonarGetRange(SonarRangeRecord& out);
void SonarGetSimulator(SimulatorSettings& out);
void SonarGetColourScheme(int32_t& out);
void SonarGetDebugSettings(SonarDebugSettings& out);
void SonarGetTransducerType(int32_t& out);
void SonarGetAutoTransducerType(int32_t& out);
void SonarGetPalette(SonarPalette& out);
void SonarGetPaletteSet(SonarPaletteSet& out);

// Fish symbols need the automatic range: whoever switches it off calls this, which switches fish
// symbols and fish depths off when fish symbols are on, stores them (SonarSetFeatureFlags) and
// announces the change of key 5. Locks as a getter, then as a setter.
void SonarSwitchOffFishSymbols();

// --- Chart images --------------------------------------------------------------------------
int SonarRegisterChart(Point size, int16_t zoomLevel, int16_t windowRow, bool base, bool skip,
                       const MailboxAddress& owner, SharedHandle& out);
int SonarMoveChartWindow(const SharedHandle& image, int16_t windowRow);
int SonarDrawChart(Surface& target, Point position, Point size, Point source, int16_t zoomShift,
                   const SharedHandle& image);

// --- Listeners: two of each kind; a further add is refused quietly -------------------------
void SonarAddChartListener(int16_t id, const SharedHandle& image, const MailboxAddress& address);
void SonarRemoveChartListener(int16_t id, const MailboxAddress& address);
void SonarAddDepthListener(int16_t id, const MailboxAddress& address);
void SonarRemoveDepthListener(int16_t id, const MailboxAddress& address);
void SonarAddTemperatureListener(int16_t id, const MailboxAddress& address);
void SonarRemoveTemperatureListener(int16_t id, const MailboxAddress& address);
void SonarAddSpeedListener(int16_t id, const MailboxAddress& address);
void SonarRemoveSpeedListener(int16_t id, const MailboxAddress& address);
// width -1 for all 1280 samples, otherwise the number of samples wanted.
void SonarAddSamplesListener(int16_t id, int16_t width, const MailboxAddress& address);
void SonarRemoveSamplesListener(int16_t id, const MailboxAddress& address);
void SonarAddSensitivityListener(int16_t id, const MailboxAddress& address);
void SonarRemoveSensitivityListener(int16_t id, const MailboxAddress& address);

// --- Alarms and sensitivity ----------------------------------------------------------------
void SonarSetAlarmSettings(const SonarAlarmSettings& settings);
// Returns 0; clamped tells whether the change went past the floor or 100. Stores key 77.
int SonarAdjustSensitivity(uint8_t secondFrequency, int16_t delta, bool& clamped);
void SonarReloadSensitivity();

// --- Debug overrides: the engine's discrimination and ping period, used while the debug flags
// "Override Disc" and "Override Period" are set. Not stored; the engine mutex only. ----------
void SonarGetOverrideValues(int16_t& discrimination, int16_t& pingPeriod);
void SonarSetOverrideValues(int16_t discrimination, int16_t pingPeriod);

// --- Factory test interfaces ---------------------------------------------------------------
void SonarSetTestMode(bool fixedGain);
void SonarSetTestParameters(bool hardwarePing, bool stopChart, int16_t bLen, int16_t pingPeriod, int16_t gain,
                            int16_t rcvInt, int16_t cCor, int16_t noiseWindowLength, int16_t sensitivity);
void SonarGetTestValues(bool& hardwarePing, uint8_t& zero, int16_t& bLen, int16_t& pingPeriod,
                        int16_t& gainCeiling, int16_t& rcvInt, int16_t& cCor);

// --- Chart colouring for the views -----------------------------------------------------------
// SonarEngine::ColourScaledColumn: the flasher's ring of count entries coloured in place under
// the engine mutex. Task only; may switch tasks.
void SonarColourScaledColumn(uint8_t* entries, int count, uint8_t chartThreshold, int16_t surfaceRow,
                             int16_t bottomRow, int16_t energyLevel);

// --- Getters and the small engine bytes ----------------------------------------------------
void SonarGetActiveTransducerType(int32_t& out);
void SonarGetDepth(float& depth, bool& valid);
void SonarGetTemperatures(float temperatures[3], bool valid[3]);
void SonarGetSpeed(float& speed, bool& valid);
uint8_t SonarGetFixedByte();
// No lock; any context.
uint8_t SonarGetZeroFlag();
// Does nothing; the chart and flasher titles call it.
void SonarTitleHook(int value);
void SonarSetSimulatorValue(int value);
void SonarGetSimulatorStatus(uint8_t& idle);
void SonarSetEngineFlag(uint8_t flag);
