#include "screens/ScreenFactoryRows.h"

#include "screens/frmSonarAlarms.h"
#include "screens/frmSonarChartData.h"
#include "screens/frmSonarChartLimits.h"
#include "screens/frmSonarChartSpeed.h"
#include "screens/frmSonarDepthRange.h"
#include "screens/frmSonarFeatures.h"
#include "screens/frmSonarPingSpeed.h"
#include "screens/frmSonarSensitivity.h"
#include "screens/frmSonarShadeband.h"
#include "screens/frmSonarZoneAlarm.h"
#include "screens/frmSoftwareUpdate.h"

namespace {

template <class View, int32_t Id>
constexpr FactoryRow SettingRow{ViewTypeSetting, Id, Id, BuildScreen<View>};

constexpr FactoryRow Rows[] = {
    SettingRow<frmSonarFeatures, SonarFeaturesScreenId>,
    SettingRow<frmSonarChartData, SonarChartDataScreenId>,
    SettingRow<frmSonarSensitivity, SonarSensitivityScreenId>,
    SettingRow<frmSonarShadeband, SonarShadebandScreenId>,
    SettingRow<frmSonarDepthRange, SonarDepthRangeScreenId>,
    SettingRow<frmSonarChartSpeed, SonarChartSpeedScreenId>,
    SettingRow<frmSonarChartLimits, SonarChartLimitsScreenId>,
    SettingRow<frmSonarAlarms, SonarAlarmsScreenId>,
    SettingRow<frmSonarZoneAlarm, SonarZoneAlarmScreenId>,
    SettingRow<frmSonarPingSpeed, SonarPingSpeedScreenId>,
    {ViewTypeView, SoftwareUpdateViewId, SoftwareUpdateViewId, BuildScreen<frmSoftwareUpdate>},
};

}  // namespace

std::span<const FactoryRow> ScreenFactoryRows() { return Rows; }
