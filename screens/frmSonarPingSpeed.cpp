/*
 * Puts the range record's ping speed on a per-cent slider. Load reads the record, starts the edit
 * at the speed's per cent and fills the label. Each slider change writes only the ping speed into
 * a freshly read record, stores it and has the group manager reload the settings.
 */
#include "screens/frmSonarPingSpeed.h"

#include "runtime/Rounding.h"
#include "sonar/SonarApi.h"
#include "ui/MenuTexts.h"
#include "windowing/GroupManagerClient.h"

namespace {

// Titled as the menu row that opens the screen.
constexpr SliderScreenTable PingSpeedTable = MakeSliderScreenTable(MenuTexts[MenuTextPingSpeed], 97);

constexpr int PingSpeedMaximum = 100;
constexpr int PingSpeedStep = 25;

// The slider's per cent of a ping speed.
int PercentOf(float pingSpeed) { return RoundFloatToShort((pingSpeed + 1.0f) * 50.0f); }

}  // namespace

frmSonarPingSpeed::frmSonarPingSpeed(const ScreenCreateParams& params)
    : SliderScreen(params, PingSpeedTable, SliderPlacement::SurfaceLeftEdge)
{
}

int frmSonarPingSpeed::NotifiedKey() const { return SonarRangeRecordKey; }

void frmSonarPingSpeed::Load()
{
    SonarGetRange(range);
    BeginSliderEdit(0, PingSpeedMaximum, PingSpeedStep, PercentOf(range.pingSpeed));
    // Runs the change path once so the label shows the starting per cent.
    OnControlChanged(SliderScreenSliderSlot);
}

void frmSonarPingSpeed::OnSliderChanged(int value)
{
    // The record is read again before each change so that its other fields are not overwritten
    // with an old copy.
    SonarGetRange(range);
    // Slider 75 gives (75 − 50) × 0.02 = 0.5, and PercentOf(0.5) = 1.5 × 50 = 75, so the label
    // matches the slider.
    range.pingSpeed = static_cast<float>(value - 50) * 0.02f;
    SonarSetRange(range);
    ShowPercent(PercentOf(range.pingSpeed));
    GroupManagerClient(owner).ReloadSettings();
}
