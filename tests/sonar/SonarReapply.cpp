#include "tests/sonar/SonarReapply.h"

#include "sonar/SonarApi.h"

void ReapplyStoredSonarSettings()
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
    for (bool& flag : debug.flags) flag = false;
    SonarSetDebugSettings(debug);

    SimulatorSettings simulator;
    SonarGetSimulator(simulator);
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

    SonarReloadSensitivity();
}
