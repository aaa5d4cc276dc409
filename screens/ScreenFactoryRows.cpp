#include "screens/ScreenFactoryRows.h"

#include "screens/frmSonarChartData.h"
#include "screens/frmSonarFeatures.h"

namespace {

constexpr FactoryRow Rows[] = {
    {ViewTypeSetting, 1001, 1001, BuildScreen<frmSonarFeatures>},
    {ViewTypeSetting, 1002, 1002, BuildScreen<frmSonarChartData>},
};

}  // namespace

std::span<const FactoryRow> ScreenFactoryRows() { return Rows; }
