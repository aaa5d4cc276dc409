/*
 * Connects the menu rows' links to the sonar records, and to the chart view's zoom state, through
 * small functions in an unnamed namespace, so the menu reaches them only through the pointers set
 * at 540. Each setter reads the current record, changes only its own fields and writes the whole
 * record back, so the record's other fields keep the values just read. Each getter reads a fresh
 * copy of its record.
 */
#include "sonar/MenuActionSonarLink.h"

#include "sonar/SonarApi.h"
#include "sonar/SonarChartViewRecords.h"
#include "sonar/SonarRecords.h"
#include "ui/MenuActions.h"

namespace {

bool SimulatorOn()
{
    SimulatorSettings settings;
    SonarGetSimulator(settings);
    return settings.on;
}

void SetSimulator(bool on, int32_t chart, bool simulatePosition)
{
    SimulatorSettings settings;
    SonarGetSimulator(settings);
    settings.on = on;
    settings.chart = chart;
    settings.simulatePosition = simulatePosition;
    SonarSetSimulator(settings);
}

bool AutoSensitivity()
{
    SonarChannelSettings channel;
    SonarGetChannelSettings(channel);
    return channel.autoSensitivity;
}

// Both channels get the same flag, but AutoSensitivity above reads only the first channel's
// record, so the row shows channel one's flag.
void SetAutoSensitivity(bool on)
{
    SonarChannelSettings first;
    SonarChannelSettings second;
    SonarGetChannelSettings(first);
    SonarGetChannel2Settings(second);
    first.autoSensitivity = on;
    second.autoSensitivity = on;
    SonarSetChannelSettings(first);
    SonarSetChannel2Settings(second);
}

// Both flags come back through the references from one read of the range record.
void RangeFlags(bool& autoRange, bool& chartRunning)
{
    SonarRangeRecord range;
    SonarGetRange(range);
    autoRange = range.autoRange;
    chartRunning = range.chartRunning;
}

void SetRangeFlags(bool autoRange, bool chartRunning)
{
    SonarRangeRecord range;
    SonarGetRange(range);
    range.autoRange = autoRange;
    range.chartRunning = chartRunning;
    SonarSetRange(range);
}

// The row's fish symbols flag is the record's fishId field.
void FeatureFlags(bool& automaticChartFeatures, bool& fishSymbols, bool& fishDepths)
{
    SonarFeatureFlags flags;
    SonarGetFeatureFlags(flags);
    automaticChartFeatures = flags.automaticChartFeatures;
    fishSymbols = flags.fishId;
    fishDepths = flags.fishDepths;
}

void SetFeatureFlags(bool automaticChartFeatures, bool fishSymbols, bool fishDepths)
{
    SonarFeatureFlags flags;
    SonarGetFeatureFlags(flags);
    flags.automaticChartFeatures = automaticChartFeatures;
    flags.fishId = fishSymbols;
    flags.fishDepths = fishDepths;
    SonarSetFeatureFlags(flags);
}

// This only ever sets cursorShown to true; nothing here clears it.
void ShowDepthCursor(const MailboxAddress& owner, int slot)
{
    ChartZoomState state;
    LoadChartZoomState(owner, slot, state);
    state.cursorShown = true;
    SaveChartZoomState(owner, slot, state);
}

}  // namespace

// Entries are assigned by name, so their order does not matter.
void SonarFillMenuActionLinks(MenuActionLinks& links)
{
    links.getSimulatorOn = SimulatorOn;
    links.setSimulator = SetSimulator;
    links.getAutoSensitivity = AutoSensitivity;
    links.setAutoSensitivity = SetAutoSensitivity;
    links.getRangeFlags = RangeFlags;
    links.setRangeFlags = SetRangeFlags;
    links.getFeatureFlags = FeatureFlags;
    links.setFeatureFlags = SetFeatureFlags;
    links.showDepthCursor = ShowDepthCursor;
}
