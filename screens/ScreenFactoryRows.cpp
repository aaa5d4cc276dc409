#include "screens/ScreenFactoryRows.h"

#include "screens/frmSonarAlarms.h"
#include "screens/frmSonarZoneAlarm.h"
#include "screens/frmSonarChartSpeed.h"
#include "screens/frmSonarPingSpeed.h"
#include "screens/frmSonarSensitivity.h"
#include "screens/frmSonarShadeband.h"
#include "screens/frmSonarChartData.h"
#include "screens/frmSonarFeatures.h"

namespace {

constexpr FactoryRow Rows[] = {
    {ViewTypeSetting, SonarAlarmsId, SonarAlarmsId, BuildScreen<frmSonarAlarms>},
    {ViewTypeSetting, SonarZoneAlarmId, SonarZoneAlarmId, BuildScreen<frmSonarZoneAlarm>},
    {ViewTypeSetting, SonarSensitivityScreenId, SonarSensitivityScreenId, BuildScreen<frmSonarSensitivity>},
    {ViewTypeSetting, SonarShadebandScreenId, SonarShadebandScreenId, BuildScreen<frmSonarShadeband>},
    {ViewTypeSetting, SonarChartSpeedScreenId, SonarChartSpeedScreenId, BuildScreen<frmSonarChartSpeed>},
    {ViewTypeSetting, SonarPingSpeedScreenId, SonarPingSpeedScreenId, BuildScreen<frmSonarPingSpeed>},
    {ViewTypeSetting, 1001, 1001, BuildScreen<frmSonarFeatures>},
    {ViewTypeSetting, 1002, 1002, BuildScreen<frmSonarChartData>},
};

}  // namespace

std::span<const FactoryRow> ScreenFactoryRows() { return Rows; }
