// The sonar engine: the one object that turns pings into sonar data and tells its listeners.
//
// Its state (SonarEngineState) is a single static object built before the kernel starts; every
// operation below works on it. The host tick thread triggers a ping every 60 ms (Tick, inside its
// interrupt section); in simulator mode the trigger posts a tick command to the Sonar task, whose
// RunSimulator makes the simulator write a ping into the ping buffer and post the depth, the
// temperatures and the ping-ready command back; ProcessPing then runs the per-ping step and
// re-arms the ready flag. While the flag is down every trigger does nothing, so a ping is never
// processed twice nor overlapped by the next one.
//
// Locks: one recursive engine mutex, held by every operation a task calls except PostSpeed and
// PostTemperatures, which only the Sonar task calls and which store plain values.
// Tick, ProcessNoise and the hardware ping step run inside the tick thread's interrupt section:
// kernel lock and heap only, never the mutex. The ready flag is read and set under the kernel
// lock. The per-ping step raises fish alerts and runs the demo switch after it has released the
// mutex, because both reach the EventGenerator, whose own mutex is held while it calls the
// setters below.
//
// Known limits: only channel 0 is ever current; the chart images, bottom detection, filters,
// palette and fish tracking are called in their places but belong to their own modules.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/Point.h"

struct SonarFeatureFlags;
struct SonarChannelSettings;
struct SonarRangeRecord;
struct SimulatorSettings;
struct SonarDebugSettings;
struct SonarPalette;
struct SonarPaletteSet;
struct SonarAlarmSettings;
class SonarEngineState;
class SharedHandle;
class Surface;
class ChartImage;

// Fits sourceLength bytes onto targetLength bytes: the largest byte of each group when
// shrinking, repeated bytes when growing, a copy for equal lengths, nothing when either length
// is not positive. Plain computation: any context.
void ResampleColumn(int sourceLength, const uint8_t* source, int16_t targetLength, uint8_t* target);

// Samples of one ping and rows of the digital column.
constexpr int SonarPingSamples = 1280;
constexpr int SonarDigitalRows = 2000;
constexpr int SonarNoiseSamples = 200;
constexpr int SonarChannelCount = 3;

class SonarEngine {
public:
    // The engine's state. Tests use Rebuild to start from a fresh engine (only while no task
    // holds the mutex and no ping runs).
    static SonarEngineState& State();
    static void Rebuild();

    // --- The ping cycle ---------------------------------------------------------------------
    // Takes the mutex; task only.
    static void SetMailbox(const MailboxAddress& address);
    // Reads without a lock (the address is set once, before the first trigger); any context.
    static MailboxAddress GetMailbox();
    // Takes the mutex; task only.
    static void Reset();
    // The 60 ms trigger. Interrupt path: kernel lock and heap only; never switches tasks.
    static void Tick();
    // The noise step of the trigger. Interrupt path as Tick (no mutex).
    static void ProcessNoise();
    // Sonar task commands 22 and 4. Take the mutex; may switch tasks; task only.
    static void RunSimulator();
    static void ProcessPing();
    // Clears the column unless chart speed is 8; returns the new skip counter. Takes the mutex.
    static int16_t StartColumn(int16_t channel);
    // Derives the tuning row from the range, bottom search depth and ping speed. Takes the mutex.
    static void SelectGainRow();

    // --- Settings (each takes the mutex; task only; may switch tasks) -------------------------
    // A range it cannot chart is refused; an end beyond SonarRangeEndLimit is taken as the limit.
    static void SetRange(const SonarRangeRecord& record);
    static void ApplyFeatureFlags(const SonarFeatureFlags& flags);
    static void SetChannelSettings(const SonarChannelSettings& settings);
    static void SetChannelSettingsAt(int16_t channel, const SonarChannelSettings& settings);
    static void SetChannel2Settings(const SonarChannelSettings& settings);
    // Called with the mutex held.
    static void ApplyChannelSettings();
    // Returns 0; clamped tells whether the request went beyond the floor or 100. Stores key 77.
    static int AdjustSensitivity(uint8_t secondFrequency, int16_t delta, bool& clamped);
    // Reads key 77 before it takes the mutex (missing or short: {95, -1}; a sensitivity outside
    // 0..100 is taken as its nearest end) and marks it to be stored by the next ping.
    static void ReloadSensitivity();
    static void SetSimulator(const SimulatorSettings& settings);
    static void SetTransducerType(int type);
    static void SetAutoTransducerType(int type);
    static void GetActiveTransducerType(int& type);
    static void SetAlarmSettings(const SonarAlarmSettings& settings);
    static void SetDebugSettings(const SonarDebugSettings& settings);
    // The discrimination and ping period used while the debug overrides are set.
    static void GetOverrideValues(int16_t& discrimination, int16_t& pingPeriod);
    static void SetOverrideValues(int16_t discrimination, int16_t pingPeriod);
    static void SetColourScheme(int scheme);
    static void SetPalette(const SonarPalette& palette);
    static void SetPaletteSet(const SonarPaletteSet& set);

    // --- Test interfaces (take the mutex; task only) ------------------------------------------
    static void SetTestMode(bool fixedGain);
    // The gain is kept at most 99 and the sensitivity inside 0..100, as ReloadSensitivity does.
    static void SetTestParameters(bool hardwarePing, bool stopChart, int16_t bLen, int16_t pingPeriod, int16_t gain,
                                  int16_t rcvInt, int16_t cCor, int16_t noiseWindowLength, int16_t sensitivity);
    static void GetTestValues(bool& hardwarePing, uint8_t& zero, int16_t& bLen, int16_t& pingPeriod,
                              int16_t& gainCeiling, int16_t& rcvInt, int16_t& cCor);

    // --- Listeners (take the mutex; task only). An add fails quietly on a full list. ----------
    static void AddChartListener(int16_t id, const SharedHandle& image, const MailboxAddress& address);
    static void RemoveChartListener(int16_t id, const MailboxAddress& address);
    static void AddDepthListener(int16_t id, const MailboxAddress& address);
    static void RemoveDepthListener(int16_t id, const MailboxAddress& address);
    static void AddTemperatureListener(int16_t id, const MailboxAddress& address);
    static void RemoveTemperatureListener(int16_t id, const MailboxAddress& address);
    static void AddSpeedListener(int16_t id, const MailboxAddress& address);
    static void RemoveSpeedListener(int16_t id, const MailboxAddress& address);
    // width -1 for all 1280 samples, otherwise the number of samples wanted.
    static void AddSamplesListener(int16_t id, int16_t width, const MailboxAddress& address);
    static void RemoveSamplesListener(int16_t id, const MailboxAddress& address);
    static void AddSensitivityListener(int16_t id, const MailboxAddress& address);
    static void RemoveSensitivityListener(int16_t id, const MailboxAddress& address);
    static void RemoveListenerEverywhere(const MailboxAddress& address);

    // --- Notices. PostDepth and PostSensitivity take the mutex; PostTemperatures and PostSpeed
    // do not. Each sends one notice per listener with 12000 ms and ignores the result. -------
    static void PostDepth(float depth, bool valid, uint8_t channel);
    static void PostTemperatures(const float temperatures[3], const bool valid[3]);
    static void PostSpeed(float speed, bool valid);
    static void PostSensitivity();
    static void PostChartUpdated();
    static void PostSamples(uint8_t threshold, int16_t bottomRow, int16_t surfaceRow);

    // Colours count entries of a column resampled from a ping, in place, with the chart palette:
    // ColourSpan from entry 0 over count entries, the water column shown, the shade run scaled to
    // count. Rows are entry indices. Takes the mutex, so no scheme change rebuilds the maps under
    // it; task only; may switch tasks.
    static void ColourScaledColumn(uint8_t* entries, int count, uint8_t chartThreshold, int16_t surfaceRow,
                                   int16_t bottomRow, int16_t energyLevel);

    // --- Getters (take the mutex unless said; task only) --------------------------------------
    static void GetDepth(float& depth, bool& valid);
    static void GetTemperatures(float temperatures[3], bool valid[3]);
    static void GetSpeed(float& speed, bool& valid);
    // Constants and a hook that does nothing: no lock; any context.
    static uint8_t GetFixedByte();
    static uint8_t GetZeroFlag();
    static void TitleHook(int value);
    static void SetEngineFlag(uint8_t flag);
    static uint8_t GetEngineFlag();
    static void SetSimulatorValue(int value);
    static void GetSimulatorStatus(uint8_t& idle);

    // --- Chart images (take the mutex; task only) ---------------------------------------------
    static int RegisterChart(Point size, int16_t zoomLevel, int16_t windowRow, bool base, bool skip,
                             const MailboxAddress& owner, SharedHandle& out);
    // Copies size pixels of the image to position on target, the newest column at the right edge;
    // source offsets the copy (its x scaled by 2^zoomShift). An empty handle, or one that holds
    // no chart image, paints the area in the water-column background. Returns 0.
    static int DrawChart(Surface& target, Point position, Point size, Point source, int16_t zoomShift,
                         const SharedHandle& image);
    static int MoveChartWindow(const SharedHandle& image, int16_t windowRow);
    static void RemoveChart(ChartImage* image);

    // --- What the simulator reads and writes; its caller holds the mutex -----------------------
    static uint8_t* PingBuffer(int16_t channel);
    static float RangeStart();
    static float RangeEnd();
    static float FeetPerSample();

private:
    // The per-ping step's scroll of every chart image of the current channel. Mutex held.
    static void ScrollChartImages(int16_t surfaceRow, int16_t bottomRow);
    // After a range change: rescale (start 0 before and after) or clear the base images, then give
    // every image its new feet per row. Mutex held.
    static void RescaleChartImages(bool keepChart, float oldEnd);
    // A new zoom image's first fill: its scale, its view bounded by the parent's, and the window
    // at windowRow copied from the parent. Mutex held.
    static void FillZoomImage(ChartImage& image, int16_t windowRow);
    // Runs callback for each base image, which draws through the image's own Surface. Mutex held.
    static void ForEachBaseImage(void (*callback)(ChartImage& image, void* context), void* context);
    // Interrupt path, from Tick: kernel lock and heap only.
    static void HardwarePing();
    // The sensitivity notices without the mutex, for the tick's noise step and for callers that
    // hold it.
    static void SendSensitivityNotices();
};
