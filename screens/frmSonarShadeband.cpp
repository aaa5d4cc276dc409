/*
 * Edits one frequency's shadeband level on a 0 to 50 slider. SetUpSlider copies the chosen
 * frequency's channel settings into `settings` and starts the edit at the stored level. Each
 * change writes the level into that copy and stores the whole copy back through the matching
 * setter. `secondFrequency` picks both the record and the notified key, so read, write and
 * notification always concern the same channel.
 */
#include "screens/frmSonarShadeband.h"

#include "runtime/TextMarkup.h"
#include "sonar/SonarApi.h"
#include "ui/MenuTexts.h"

namespace {

const TextGroup ShadebandQuestion{
    {Markup<"Adjust shadeband for which frequency?">, Markup<"Régler la bande d'ombre pour quelle fréquence ?">,
     Markup<"Schattenband für welche Frequenz einstellen?">, Markup<"¿Ajustar la banda de sombra de qué frecuencia?">,
     Markup<"Regolare la banda d'ombra per quale frequenza?">, Markup<"Juster skyggebåndet for hvilken frekvens?">,
     Markup<"Justera skuggbandet för vilken frekvens?">, Markup<"Настроить полосу тени для какой частоты?">,
     Markup<"Nastavit stínový pás pro kterou frekvenci?">, Markup<"Schaduwband instellen voor welke frequentie?">,
     Markup<"Minkä taajuuden varjokaistaa säädetään?">}};

// Titled as the menu row that opens the screen.
constexpr SliderScreenTable ShadebandTable = MakeSliderScreenTable(MenuTexts[MenuTextShadeband], 93);

constexpr int ShadebandMaximum = 50;

}  // namespace

frmSonarShadeband::frmSonarShadeband(const ScreenCreateParams& params)
    : FrequencySliderScreen(params, ShadebandTable, ShadebandQuestion)
{
}

int frmSonarShadeband::NotifiedKey() const
{
    // Notifications come for the record that matches the chosen frequency.
    return secondFrequency ? SonarChannel2SettingsKey : SonarChannelSettingsKey;
}

void frmSonarShadeband::SetUpSlider()
{
    // This copy is the one that OnSliderChanged later changes and stores, so its other fields go
    // back as they were read.
    if (secondFrequency)
        SonarGetChannel2Settings(settings);
    else
        SonarGetChannelSettings(settings);
    BeginSliderEdit(0, ShadebandMaximum, 1, settings.shadeband);
    // Runs the change path once so the label shows the starting per cent. This also stores the
    // settings again unchanged.
    OnControlChanged(SliderScreenSliderSlot);
}

void frmSonarShadeband::OnSliderChanged(int value)
{
    settings.shadeband = static_cast<int16_t>(value);
    if (secondFrequency)
        SonarSetChannel2Settings(settings);
    else
        SonarSetChannelSettings(settings);
    // Integer per cent of 50: level 25 shows 50, and level 33 shows 66 (3300 / 50).
    ShowPercent(settings.shadeband * 100 / ShadebandMaximum);
}
