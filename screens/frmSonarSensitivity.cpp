/*
 * Moves the sonar engine's receiver sensitivity by steps instead of writing a level. Each slider
 * change sends the engine the difference from `shownValue`. RefreshLevel reads the sensor
 * monitor's level and puts the slider, the label and both stored levels at it. It runs once at
 * setup and again on every sensitivity level event. A clamped step only gives the error tone; the
 * slider keeps its place until the next event corrects it.
 */
#include "screens/frmSonarSensitivity.h"

#include "kernel/Mutex.h"
#include "runtime/TextMarkup.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitor.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarRecords.h"
#include "ui/MenuTexts.h"

namespace {

const TextGroup SensitivityQuestion{
    {Markup<"Adjust sensitivity for which frequency?">, Markup<"Régler la sensibilité pour quelle fréquence ?">,
     Markup<"Empfindlichkeit für welche Frequenz einstellen?">, Markup<"¿Ajustar la sensibilidad de qué frecuencia?">,
     Markup<"Regolare la sensibilità per quale frequenza?">, Markup<"Juster følsomheden for hvilken frekvens?">,
     Markup<"Justera känsligheten för vilken frekvens?">, Markup<"Настроить чувствительность для какой частоты?">,
     Markup<"Nastavit citlivost pro kterou frekvenci?">, Markup<"Gevoeligheid instellen voor welke frequentie?">,
     Markup<"Minkä taajuuden herkkyyttä säädetään?">}};

// Titled as the menu row that opens the screen.
constexpr SliderScreenTable SensitivityTable = MakeSliderScreenTable(MenuTexts[MenuTextSensitivity], 93);

constexpr int32_t SensitivityEvents[] = {SensitivityLevelEvent};

constexpr int SensitivityMinimum = 0;
constexpr int SensitivityMaximum = 100;

}  // namespace

frmSonarSensitivity::frmSonarSensitivity(const ScreenCreateParams& params)
    : FrequencySliderScreen(params, SensitivityTable, SensitivityQuestion)
{
    // Subscribes to the one sensitivity level event that OnGeneratorEvent handles.
    eventList = SensitivityEvents;
    eventCount = 1;
}

int frmSonarSensitivity::NotifiedKey() const { return SonarSensitivityStateKey; }

void frmSonarSensitivity::SetUpSlider()
{
    // The edit starts at the minimum only for a moment; RefreshLevel moves it at once to the
    // monitor's level, without a redraw request.
    BeginSliderEdit(SensitivityMinimum, SensitivityMaximum, 1, SensitivityMinimum);
    RefreshLevel(false);
}

void frmSonarSensitivity::OnSliderChanged(int value)
{
    // A step from a shown 40 to 41 sends +1. An unchanged value sends nothing.
    if (value != shownValue) {
        bool clamped = false;
        SonarAdjustSensitivity(secondFrequency, static_cast<int16_t>(value - shownValue), clamped);
        // The engine reported that it clamped the step, so the key is refused.
        if (clamped) RefuseKey();
    }
    // Follows the slider even after a clamp, so the next difference is taken from where the slider
    // now stands.
    shownValue = static_cast<int16_t>(value);
}

void frmSonarSensitivity::OnGeneratorEvent(int event)
{
    if (event == SensitivityLevelEvent) RefreshLevel(true);
}

void frmSonarSensitivity::RefreshLevel(bool redraw)
{
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    int32_t level = 0;
    {
        // The monitor's mutex is held only for the copy and is released before the slider and
        // label are touched.
        MutexGuard guard(monitor.mutex);
        level = monitor.sensitivity;
    }
    // Worked out before the two levels are overwritten. It is true when either the slider or the
    // label stood somewhere else.
    const bool moved = level != shownValue || level != currentLevel;
    SetSliderValue(level);
    ShowPercent(level);
    shownValue = static_cast<int16_t>(level);
    currentLevel = static_cast<int16_t>(level);
    // Only the event path asks for a redraw, and only when something moved; setup draws as usual.
    if (redraw && moved) RequestOverlayRedraw();
}
