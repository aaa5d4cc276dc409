// Everything the sonar engine keeps: the listeners, the settings in force, the processing
// objects, the per-channel tuning rows, buffers and counters, the latest values and the flags of
// the ping cycle.
//
// One static instance is built before the kernel starts (SonarEngine::State); tests may build it
// afresh. The engine mutex guards all of it, except the ready flag (kernel lock), the noise window
// and the noise step's outputs, which the tick's interrupt section writes while no task runs.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Mutex.h"
#include "runtime/RunningAverage.h"
#include "services/EventGeneratorServer.h"
#include "sonar/BottomTracker.h"
#include "sonar/ChannelTuning.h"
#include "sonar/ChartImage.h"
#include "sonar/ChartPalette.h"
#include "sonar/FishTracker.h"
#include "sonar/InterferenceFilter.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarListenerList.h"
#include "sonar/SonarRecords.h"

constexpr int SonarMaxChartImages = 4;
constexpr int16_t SonarDefaultTransducerType = 2;

class SonarEngineState {
public:
    SonarEngineState();
    SonarEngineState(const SonarEngineState&) = delete;
    SonarEngineState& operator=(const SonarEngineState&) = delete;

    SonarListenerList chartListeners;
    SonarListenerList depthListeners;
    SonarListenerList temperatureListeners;
    SonarListenerList speedListeners;
    SonarListenerList samplesListeners;
    SonarListenerList sensitivityListeners;

    SonarFeatureFlags featureFlags;
    SonarChannelSettings channelSettings[SonarChannelCount];
    SonarRangeRecord range;
    SonarAlarmSettings alarms;
    SonarDebugSettings debug;
    int16_t overridePeriod = 200;
    int16_t overrideDisc = 0;
    int32_t transducerType = SonarDefaultTransducerType;
    int32_t autoTransducerType = SonarDefaultTransducerType;
    bool transducerByHand = false;
    // Read by the gain selection for the gain ceiling; nothing sets it.
    bool gainCeilingSelected = false;
    SonarSensitivityState sensitivity;
    bool storeSensitivity = false;

    FishTracker fishTracker;
    BottomTracker bottomTracker;
    InterferenceFilter pingFilter;
    InterferenceFilter noiseFilter;
    ChartPalette palette;
    ChartImageRef images[SonarMaxChartImages];
    int16_t imageCount = 0;

    ChannelTuning tuning[SonarChannelCount];
    uint8_t pingBuffer[SonarChannelCount][SonarPingSamples] = {};
    uint8_t digitalColumn[SonarChannelCount][SonarDigitalRows] = {};
    // The last byte is a guard that repeats the first.
    uint8_t noiseWindow[SonarChannelCount][SonarNoiseSamples + 1] = {};
    RunningAverage noiseAverage[SonarChannelCount];
    uint8_t maxNoiseValue[SonarChannelCount] = {};
    int16_t skipCounter[SonarChannelCount] = {};
    uint32_t columnCounter[SonarChannelCount] = {};
    uint32_t pingCounter = 0;
    uint32_t noChartUntil = 0;
    float feetPerSample = 0.0f;

    float depthA = 0.0f;
    bool validA = false;
    float depthB = 0.0f;
    bool validB = false;
    float temperatures[3] = {};
    bool temperatureValid[3] = {};
    float waterSpeed = 0.0f;
    bool speedValid = false;

    bool simulatorMode = false;
    bool simulatorForced = false;
    int32_t simulatorChart = -1;
    bool demoChecked = false;
    bool transducerCheckPending = false;
    bool transducerEchoSeen = false;
    bool demoSwitchOffPending = false;
    bool hardwarePingEnabled = true;
    bool fixedGainTestMode = false;
    int16_t gain = 12;
    int16_t gainCeiling = 12;
    int16_t currentChannel = 0;

    // Read and set under the kernel lock.
    bool ready = true;
    MailboxAddress mailbox;

    uint8_t simulatorStatus = 1;
    uint8_t engineFlag = 0;

    Mutex mutex;
};
