/*
 * Builds the constant table of pane factory rows for every setup screen and page. Each row pairs a
 * view type and a single-id range with the BuildScreen instantiation for its class. The table is
 * exposed as a span.
 */
#include "screens/ScreenFactoryRows.h"

#include "screens/TestModePage.h"
#include "screens/frmCustomize.h"
#include "screens/frmDisplayTest.h"
#include "screens/frmLanguage.h"
#include "screens/frmScreen.h"
#include "screens/frmSoftwareUpdate.h"
#include "screens/frmSonarAlarms.h"
#include "screens/frmSonarCalibrateSpeed.h"
#include "screens/frmSonarChartData.h"
#include "screens/frmSonarChartLimits.h"
#include "screens/frmSonarChartSpeed.h"
#include "screens/frmSonarDebug.h"
#include "screens/frmSonarDepthRange.h"
#include "screens/frmSonarFeatures.h"
#include "screens/frmSonarKeelOffset.h"
#include "screens/frmSonarPingSpeed.h"
#include "screens/frmSonarSensitivity.h"
#include "screens/frmSonarShadeband.h"
#include "screens/frmSonarSimulator.h"
#include "screens/frmSonarTest.h"
#include "screens/frmSonarTransducerType.h"
#include "screens/frmSonarZoneAlarm.h"
#include "screens/frmSounds.h"
#include "screens/frmSystemInformation.h"
#include "screens/frmUnitsOfMeasure.h"

namespace {

// Uses Id for both bounds of the row's range, so each setting row matches exactly one id; the view
// type is always ViewTypeSetting.
template <class View, int32_t Id>
constexpr FactoryRow SettingRow{ViewTypeSetting, Id, Id, BuildScreen<View>};

// Twenty-three setting rows, then the software update view and the test mode page. Those two are
// written out in full because SettingRow fixes the type to ViewTypeSetting. Three ids come from
// key objects' id members rather than screen id constants.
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
    SettingRow<frmUnitsOfMeasure, UnitsOfMeasureScreenId>,
    SettingRow<frmSonarKeelOffset, SonarKeelOffsetScreenId>,
    SettingRow<frmSonarCalibrateSpeed, SonarCalibrateSpeedScreenId>,
    SettingRow<frmSonarTransducerType, SonarTransducerTypeScreenId>,
    SettingRow<frmSystemInformation, SystemInformationScreenId>,
    SettingRow<frmSonarDebug, SonarDebugScreenId>,
    SettingRow<frmSonarSimulator, SonarSimulatorScreenId>,
    SettingRow<frmScreen, DisplayScreenId>,
    SettingRow<frmSounds, SoundsScreenId>,
    SettingRow<frmCustomize, CustomizeScreenId>,
    SettingRow<frmLanguage, LanguageScreenId>,
    SettingRow<frmDisplayTest, DisplayTestKey.id>,
    SettingRow<frmSonarTest, SonarTestKey.id>,
    {ViewTypeView, SoftwareUpdateViewId, SoftwareUpdateViewId, BuildScreen<frmSoftwareUpdate>},
    {ViewTypeView, TestModePageKey.id, TestModePageKey.id, BuildScreen<TestModePage>},
};

}  // namespace

// Rows has static storage, so the returned span stays valid for the whole program.
std::span<const FactoryRow> ScreenFactoryRows() { return Rows; }
