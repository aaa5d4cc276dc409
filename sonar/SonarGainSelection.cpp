// The gain selection: the tuning row of the current channel from the range end, the bottom
// search depth and the ping speed, by the range and discrimination tables. Nothing runs it yet,
// so the depth band stays 0 and only band 0 of the discrimination table is read, by the noise
// step. A ping speed outside -1..1 is taken as its nearest end, so that the period column it
// selects is always one of the five.
#include <algorithm>

#include "runtime/Rounding.h"
#include "sonar/GainTables.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "windowing/GroupManager.h"

namespace {

constexpr int SonarModeNumber = 3;
constexpr int LastRangeRow = GainRangeRows - 1;

}  // namespace

void SonarEngine::SelectGainRow()
{
    SonarEngineState& s = State();
    MutexGuard guard(s.mutex);
    const int16_t channel = s.currentChannel >= 0 && s.currentChannel < SonarChannelCount ? s.currentChannel : 0;
    ChannelTuning& tuning = s.tuning[channel];
    const float rangeEnd = s.range.rangeEnd;
    if (s.fixedGainTestMode) {
        tuning.DigitalLL = rangeEnd;
        return;
    }
    const int a = std::clamp<int>(RoundDoubleToShort((static_cast<double>(s.range.pingSpeed) + 1.0) * 2.0), 0, 4);
    int speedIndex = 4 - a;
    if (speedIndex == 0 && GroupManager::CurrentMode() != SonarModeNumber) speedIndex = 1;
    const float x = s.bottomTracker.GetSearchDepth(channel);
    const bool followBottom = s.featureFlags.automaticChartFeatures && !s.debug.flags[SonarDebugDisableDigital];

    int i = 0;
    if (followBottom) {
        while (i < LastRangeRow && x > GainRangeTable[i][GainDepthLimitColumn]) ++i;
    }
    while (i < LastRangeRow && GainRangeTable[i][GainRangeLimitColumn] < rangeEnd) ++i;
    const int periodColumn = GainFirstPeriodColumn + speedIndex;
    tuning.pingPeriod = GainRangeTable[i][periodColumn];
    tuning.NoiseWindowLength = GainRangeTable[i][GainNoiseWindowColumn];
    if (s.simulatorMode) tuning.pingPeriod = 100;

    const float cap = followBottom ? 10000.0f : GainRangeTable[i][GainDepthLimitColumn];
    int k = 0;
    while (k < LastRangeRow && !(GainRangeTable[k][GainDepthLimitColumn] >= x || GainRangeTable[k][GainDepthLimitColumn] >= cap)) ++k;
    tuning.DigitalLL = GainRangeTable[k][GainRangeLimitColumn];

    const int16_t depth = followBottom ? RoundFloatToShort(x) : std::max<int16_t>(10, RoundFloatToShort(rangeEnd));
    int band = 0;
    while (band < DepthBandBoundCount && DepthBandBounds[band] < depth) ++band;
    tuning.depthBand = band;
    const DiscriminationEntry& entry = DiscriminationAt(band, tuning.ChartDisc);
    tuning.BLen = entry.BLen;
    tuning.RcvInt = entry.RcvInt;
    tuning.CCor = entry.CCor;

    if (s.gainCeilingSelected) {
        int row = 0;
        while (row < LastRangeRow && GainRangeTable[row][periodColumn] < tuning.pingPeriod) ++row;
        s.gain = GainRangeTable[row][GainFirstCeilingColumn + (channel == 0 ? 0 : 1)];
    }
    if (s.debug.flags[SonarDebugOverridePeriod]) tuning.pingPeriod = s.overridePeriod;
}
