/*
 * Reads each stored sonar setting and writes it back through its setter so the setter applies it,
 * forcing a few fields on the way. The demo start and the chart stop edit the simulator or range
 * record the same way: get, change, set. Each record is a local copy, so only the setter call
 * changes anything.
 */
#include "sonar/SonarStartup.h"

#include "sonar/SonarApi.h"
#include "sonar/SonarChartViewRecords.h"

namespace {

// The range end whose shown lower limit is 60 ft below a range start of 0.
constexpr float DemoRangeEnd = 60.0f * 1.1552347f;

}  // namespace

void SonarReapplyStoredSettings()
{
    SonarFeatureFlags flags;
    SonarGetFeatureFlags(flags);
    SonarSetFeatureFlags(flags);

    SonarChannelSettings channel;
    SonarGetChannelSettings(channel);
    SonarSetChannelSettings(channel);
    SonarGetChannel2Settings(channel);
    SonarSetChannel2Settings(channel);

    SonarRangeRecord range;
    SonarGetRange(range);
    SonarSetRange(range);

    int32_t scheme = 0;
    SonarGetColourScheme(scheme);
    SonarSetColourScheme(scheme);

    SonarDebugSettings debug;
    SonarGetDebugSettings(debug);
    // Every debug flag is cleared in the copy before the write, so the setter applies them all
    // off, whatever was stored.
    for (bool& flag : debug.flags) flag = false;
    SonarSetDebugSettings(debug);

    SimulatorSettings simulator;
    SonarGetSimulator(simulator);
    // On is false and chart is -1, so a re-apply always leaves the simulator off. The demo start
    // turns it on again with chart 0.
    simulator.on = false;
    simulator.chart = -1;
    SonarSetSimulator(simulator);

    int32_t transducer = 0;
    SonarGetAutoTransducerType(transducer);
    SonarSetAutoTransducerType(transducer);

    SonarPalette palette;
    SonarGetPalette(palette);
    SonarSetPalette(palette);

    SonarPaletteSet set;
    SonarGetPaletteSet(set);
    SonarSetPaletteSet(set);

    ChartViewReapplyOverlayOptions(0);
    ChartViewReapplyOverlayOptions(1);

    SonarReloadSensitivity();
}

void SonarStartDemo()
{
    SimulatorSettings simulator;
    SonarGetSimulator(simulator);
    simulator.on = true;
    simulator.chart = 0;
    SonarSetSimulator(simulator);

    SonarRangeRecord range;
    SonarGetRange(range);
    range.autoRange = false;
    range.rangeStart = 0.0f;
    // 60 x 1.1552347 gives an end of about 69.31 ft.
    range.rangeEnd = DemoRangeEnd;
    SonarSetRange(range);
}

void SonarStopChart()
{
    SonarRangeRecord range;
    SonarGetRange(range);
    // Only the chart-running byte changes; the rest of the range is written back as read.
    range.chartRunning = false;
    SonarSetRange(range);
}

void ChartViewReapplyOverlayOptions(int slot)
{
    ChartOverlayOptions options;
    // The options are read and saved with a default-built MailboxAddress, the same on both calls.
    LoadChartOverlayOptions(MailboxAddress(), slot, options);
    options.flags[ChartFlagZoneAdjust] = false;
    SaveChartOverlayOptions(MailboxAddress(), slot, options);
}
