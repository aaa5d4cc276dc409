#include "screens/ScreenFactoryRows.h"

#include "screens/frmSonarChartLimits.h"
#include "screens/frmSonarDepthRange.h"

namespace {

constexpr FactoryRow Rows[] = {
    {ViewTypeSetting, SonarDepthRangeId, SonarDepthRangeId, BuildScreen<frmSonarDepthRange>},
    {ViewTypeSetting, SonarChartLimitsId, SonarChartLimitsId, BuildScreen<frmSonarChartLimits>},
};

}  // namespace

std::span<const FactoryRow> ScreenFactoryRows() { return Rows; }
