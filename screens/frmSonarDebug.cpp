/*
 * Sonar Debug page that shows six debug flags of the sonar engine as check boxes and its two
 * override values as number fields. Build attaches the slot and neighbour arrays and builds the
 * form from Form. Load fills the boxes from the debug settings record and the fields from
 * SonarGetOverrideValues. Complete reads both again, replaces only what the controls show, writes
 * the engine values and then the record, announces the record's key, and pops the page. FlagBoxes
 * ties each box to its flag, so Load and Complete walk the same pairs.
 */
#include "screens/frmSonarDebug.h"

#include <utility>

#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"
#include "sonar/SonarApi.h"
#include "ui/ChoiceControls.h"
#include "ui/Fields.h"

namespace {

// --- Texts -------------------------------------------------------------------------------------

const TextGroup TitleText{{Markup<"Sonar Debug">, Markup<"Débogage sonar">, Markup<"Sonar-Debug">,
                           Markup<"Depuración sonar">, Markup<"Debug sonar">, Markup<"Sonarfejlsøgning">,
                           Markup<"Ekolodsfelsökning">, Markup<"Отладка эхолота">, Markup<"Ladení sonaru">,
                           Markup<"Sonar-debug">, Markup<"Luotaimen vianetsintä">}};

const TextGroup DigitalDepthCaption{{Markup<"Digital Depth">, Markup<"Profondeur num.">, Markup<"Digitaltiefe">,
                                     Markup<"Prof. digital">, Markup<"Profondità dig.">, Markup<"Digital dybde">,
                                     Markup<"Digitalt djup">, Markup<"Цифр. глубина">, Markup<"Digitální hloubka">,
                                     Markup<"Digitale diepte">, Markup<"Digitaalisyvyys">}};

const TextGroup FishIdCaption{{Markup<"Fish ID">, Markup<"Ident. poissons">, Markup<"Fisch-ID">,
                               Markup<"Ident. peces">, Markup<"Ident. pesci">, Markup<"Fisk-ID">, Markup<"Fiskident.">,
                               Markup<"Опознание рыб">, Markup<"Ident. ryb">, Markup<"Visherkenning">,
                               Markup<"Kalojen tunnistus">}};

const TextGroup ShowParametersCaption{{Markup<"Show Parameters">, Markup<"Voir paramètres">,
                                       Markup<"Parameter zeigen">, Markup<"Ver parámetros">,
                                       Markup<"Mostra parametri">, Markup<"Vis parametre">, Markup<"Visa parametrar">,
                                       Markup<"Показ параметров">, Markup<"Zobrazit param.">,
                                       Markup<"Parameters tonen">, Markup<"Näytä parametrit">}};

const TextGroup DisableDigitalCaption{{Markup<"Disable Digital">, Markup<"Sans numérique">, Markup<"Digital aus">,
                                       Markup<"Sin digital">, Markup<"Digitale spento">, Markup<"Digital fra">,
                                       Markup<"Digital av">, Markup<"Без цифровой">, Markup<"Bez digitálu">,
                                       Markup<"Digitaal uit">, Markup<"Digitaali pois">}};

const TextGroup OverrideDiscCaption{{Markup<"Override Disc">, Markup<"Forcer discrim.">, Markup<"Diskr. erzwingen">,
                                     Markup<"Forzar discrim.">, Markup<"Forza discrim.">, Markup<"Tving diskrim.">,
                                     Markup<"Tvinga diskrim.">, Markup<"Задать дискрим.">, Markup<"Vnutit diskrim.">,
                                     Markup<"Discr. forceren">, Markup<"Pakota erottelu">}};

const TextGroup DiscriminationCaption{{Markup<"Discrimination">, Markup<"Discrimination">,
                                       Markup<"Diskriminierung">, Markup<"Discriminación">,
                                       Markup<"Discriminazione">, Markup<"Diskrimination">, Markup<"Diskriminering">,
                                       Markup<"Дискриминация">, Markup<"Diskriminace">, Markup<"Discriminatie">,
                                       Markup<"Erottelu">}};

const TextGroup OverridePeriodCaption{{Markup<"Override Period">, Markup<"Forcer période">, Markup<"Periode fest">,
                                       Markup<"Forzar período">, Markup<"Forza periodo">, Markup<"Tving periode">,
                                       Markup<"Tvinga period">, Markup<"Задать период">, Markup<"Vnutit periodu">,
                                       Markup<"Periode vast">, Markup<"Pakota jakso">}};

const TextGroup PingPeriodCaption{{Markup<"Ping Period">, Markup<"Période ping">, Markup<"Ping-Periode">,
                                   Markup<"Período ping">, Markup<"Periodo ping">, Markup<"Ping-periode">,
                                   Markup<"Pingperiod">, Markup<"Период пинга">, Markup<"Perioda pingu">,
                                   Markup<"Pingperiode">, Markup<"Pingin jakso">}};

// --- Form --------------------------------------------------------------------------------------

constexpr Point FormSize{212, 296};
// Font shared by every control except the "Override Period" box.
constexpr int8_t FormFont = 11;
// "Override Period" in font 11 is 4 pixels wider than its box leaves beside the mark; font 5 is
// font 11's size in a lighter stroke.
constexpr int8_t OverridePeriodFont = 5;
constexpr int8_t Edge = NeighbourEdge;

// static_cast relies on Form giving each slot the kind named here; a null control from ControlAt
// stays null.
CheckBox* BoxIn(const Screen& screen, int slot) { return static_cast<CheckBox*>(screen.ControlAt(slot)); }
NumberField* FieldIn(const Screen& screen, int slot) { return static_cast<NumberField*>(screen.ControlAt(slot)); }

}  // namespace

using S = frmSonarDebug;

// Each pair maps a check-box slot to an index in the settings' flags. Load and Complete both walk
// this table, so a pair added here is shown and stored by both.
const frmSonarDebug::FlagBox frmSonarDebug::FlagBoxes[6] = {
    {S::SlotDigitalDepth, SonarDebugUnfilteredChart}, {S::SlotFishId, SonarDebugFishKeepColumn},
    {S::SlotShowParameters, SonarDebugShowParameters}, {S::SlotDisableDigital, SonarDebugDisableDigital},
    {S::SlotOverrideDisc, SonarDebugOverrideDisc},     {S::SlotOverridePeriod, SonarDebugOverridePeriod},
};

// The first two neighbour fields chain slots 0 to 3 and slots 4 to 7, with the edge at each end of
// both chains. The third and fourth fields pair slot i with slot i + 4, so navigation crosses
// between the chains. The title names only itself. The number fields start at x 48 and are taller
// than the boxes.
const ControlDescriptor frmSonarDebug::Form[SlotCount] = {
    {ControlKindCheckBox, S::SlotDigitalDepth, Edge, 1, Edge, 4, 0, FormFont, 8, 20, 169, 17, &DigitalDepthCaption,
     nullptr},
    {ControlKindCheckBox, S::SlotFishId, 0, 2, Edge, 5, 0, FormFont, 8, 45, 169, 17, &FishIdCaption, nullptr},
    {ControlKindCheckBox, S::SlotShowParameters, 1, 3, Edge, 6, 0, FormFont, 8, 70, 165, 17, &ShowParametersCaption,
     nullptr},
    {ControlKindCheckBox, S::SlotDisableDigital, 2, Edge, Edge, 7, 0, FormFont, 8, 96, 161, 17,
     &DisableDigitalCaption, nullptr},
    {ControlKindCheckBox, S::SlotOverrideDisc, Edge, 5, 0, Edge, 0, FormFont, 8, 120, 201, 21, &OverrideDiscCaption,
     nullptr},
    {ControlKindNumberField, S::SlotDiscrimination, 4, 6, 1, Edge, 0, FormFont, 48, 144, 133, 53,
     &DiscriminationCaption, nullptr},
    {ControlKindCheckBox, S::SlotOverridePeriod, 5, 7, 2, Edge, 0, OverridePeriodFont, 8, 208, 141, 17,
     &OverridePeriodCaption, nullptr},
    {ControlKindNumberField, S::SlotPingPeriod, 6, Edge, 3, Edge, 0, FormFont, 48, 232, 129, 53, &PingPeriodCaption,
     nullptr},
    {ControlKindTitle, S::SlotTitle, 8, 8, 8, 8, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
};

// PlacedScreenParams gives the page its 212 x 296 size, with 1 as the flag the header describes as
// centring.
frmSonarDebug::frmSonarDebug(const ScreenCreateParams& params) : Screen(PlacedScreenParams(params, FormSize, 1)) {}

void frmSonarDebug::Build()
{
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(Form);
}

void frmSonarDebug::Load()
{
    SonarDebugSettings settings;
    SonarGetDebugSettings(settings);
    for (const FlagBox& flag : FlagBoxes)
        if (CheckBox* box = BoxIn(*this, flag.slot)) box->ticked = settings.flags[flag.flag] ? 1 : 0;
    int16_t discrimination = 0;
    int16_t pingPeriod = 0;
    SonarGetOverrideValues(discrimination, pingPeriod);
    // Pairs each field with its maximum, so both fields get a range of 0 to that maximum before
    // their values are set.
    const std::pair<int, int> fields[] = {{SlotDiscrimination, DiscriminationMaximum},
                                          {SlotPingPeriod, PingPeriodMaximum}};
    for (const auto& [slot, maximum] : fields) {
        NumberField* field = FieldIn(*this, slot);
        if (field == nullptr) continue;
        field->SetRange(0, maximum, 0, false);
        // The value is set after the range, so a value outside 0 to the maximum is held by the
        // field at its nearest limit.
        field->SetValue(slot == SlotDiscrimination ? discrimination : pingPeriod);
    }
}

void frmSonarDebug::Complete()
{
    // A second call after completion does nothing.
    if (completed) return;
    SonarDebugSettings settings;
    // The record is read again and only the six mapped flags are overwritten, so every other
    // setting keeps its stored value.
    SonarGetDebugSettings(settings);
    for (const FlagBox& flag : FlagBoxes)
        if (const CheckBox* box = BoxIn(*this, flag.slot)) settings.flags[flag.flag] = box->ticked != 0;
    int16_t discrimination = 0;
    int16_t pingPeriod = 0;
    // The current engine values are read first, so a missing field leaves its value as it stood.
    SonarGetOverrideValues(discrimination, pingPeriod);
    // The fields hold whole values inside their ranges, which a 16-bit value always holds.
    if (const NumberField* field = FieldIn(*this, SlotDiscrimination))
        discrimination = static_cast<int16_t>(field->GetValue());
    if (const NumberField* field = FieldIn(*this, SlotPingPeriod)) pingPeriod = static_cast<int16_t>(field->GetValue());
    // The engine values are set before the record is stored and key 16 is announced, and the page
    // pops only after all three.
    SonarSetOverrideValues(discrimination, pingPeriod);
    SonarSetDebugSettings(settings);
    DataStorageNotifyChange(SonarDebugSettingsKey, 0);
    Screen::Complete();
}
