/*
 * Edits the sonar alarm settings: four on/off check boxes, the shallow and deep depths in the
 * user's depth unit, and a button that opens zone adjustment over the full chart. Load fetches the
 * settings from the event generator and reads the units record, then fills the controls through
 * the FlagSlots and DepthSlots tables. Complete fetches the settings again, overwrites only the
 * values the form edits, stores them and sends a change notice. Each key handler passes the key to
 * the base screen first and then to FeedSequence, which watches presses for HiddenSequence. A full
 * match completes the form and opens the sonar debug screen.
 */
#include "screens/frmSonarAlarms.h"

#include <iterator>
#include <utility>

#include "runtime/Rounding.h"
#include "runtime/TextMarkup.h"
#include "screens/frmSonarDebug.h"
#include "screens/frmSonarZoneAlarm.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "services/UnitsSettings.h"
#include "sonar/DepthUnitTexts.h"
#include "sonar/SonarChartView.h"
#include "ui/ChoiceControls.h"
#include "ui/Fields.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

namespace {

// The constructor sets the form to this size and centres it.
constexpr Point SonarAlarmsSize(304, 304);
// Pushed beneath the zone alarm screen when the zone is adjusted.
constexpr ViewKey FullChartKey{ViewTypeView, ViewKeyMiddle, ChartViewFull};
// The screen the hidden key sequence opens.
constexpr ViewKey SonarDebugKey{ViewTypeSetting, ViewKeyMiddle, SonarDebugScreenId};

// --- Texts -------------------------------------------------------------------------------------

const TextGroup EnabledCaption{{Markup<"Enabled">, Markup<"Activée">, Markup<"Aktiviert">, Markup<"Activada">,
                                Markup<"Attivato">, Markup<"Aktiveret">, Markup<"Aktiverat">, Markup<"Включено">,
                                Markup<"Zapnuto">, Markup<"Ingeschakeld">, Markup<"Käytössä">}};

const TextGroup FishAlarmCaption{{Markup<"Fish Alarm">, Markup<"Alarme poisson">, Markup<"Fischalarm">,
                                  Markup<"Alarma de peces">, Markup<"Allarme pesce">, Markup<"Fiskealarm">,
                                  Markup<"Fisklarm">, Markup<"Сигнал рыбы">, Markup<"Alarm ryb">, Markup<"Visalarm">,
                                  Markup<"Kalahälytys">}};

const TextGroup DepthCaption{{Markup<"Depth">, Markup<"Profondeur">, Markup<"Tiefe">, Markup<"Profundidad">,
                              Markup<"Profondità">, Markup<"Dybde">, Markup<"Djup">, Markup<"Глубина">,
                              Markup<"Hloubka">, Markup<"Diepte">, Markup<"Syvyys">}};

const TextGroup AdjustZoneCaption{{Markup<"Adjust Zone">, Markup<"Régler la zone">, Markup<"Zone einstellen">,
                                   Markup<"Ajustar zona">, Markup<"Regola zona">, Markup<"Juster zone">,
                                   Markup<"Justera zon">, Markup<"Настроить зону">, Markup<"Upravit zónu">,
                                   Markup<"Zone aanpassen">, Markup<"Säädä aluetta">}};

const TextGroup SonarAlarmsTitle{{Markup<"Sonar Alarms">, Markup<"Alarmes sonar">, Markup<"Sonaralarme">,
                                  Markup<"Alarmas del sonar">, Markup<"Allarmi sonar">, Markup<"Sonaralarmer">,
                                  Markup<"Ekolodslarm">, Markup<"Тревоги эхолота">, Markup<"Alarmy sonaru">,
                                  Markup<"Sonaralarmen">, Markup<"Luotaimen hälytykset">}};

const TextGroup ShallowAlarmCaption{{Markup<"Shallow Alarm">, Markup<"Alarme haut-fond">, Markup<"Flachwasseralarm">,
                                     Markup<"Alarma de poca profundidad">, Markup<"Allarme bassofondo">,
                                     Markup<"Lavvandsalarm">, Markup<"Grundlarm">, Markup<"Сигнал мелководья">,
                                     Markup<"Alarm melciny">, Markup<"Ondiepwateralarm">, Markup<"Matalikkohälytys">}};

const TextGroup DeepAlarmCaption{{Markup<"Deep Alarm">, Markup<"Alarme grand fond">, Markup<"Tiefwasseralarm">,
                                  Markup<"Alarma de profundidad">, Markup<"Allarme profondità">,
                                  Markup<"Dybvandsalarm">, Markup<"Djuplarm">, Markup<"Сигнал глубины">,
                                  Markup<"Alarm hloubky">, Markup<"Dieptealarm">, Markup<"Syvyyshälytys">}};

const TextGroup ZoneAlarmCaption{{Markup<"Zone Alarm">, Markup<"Alarme de zone">, Markup<"Zonenalarm">,
                                  Markup<"Alarma de zona">, Markup<"Allarme di zona">, Markup<"Zonealarm">,
                                  Markup<"Zonlarm">, Markup<"Сигнал зоны">, Markup<"Alarm zóny">, Markup<"Zonealarm">,
                                  Markup<"Aluehälytys">}};

// The unit labels' text is set by Load.
const TextGroup UnitCaption{{""}};

const TextGroup ShallowHelp{{
    Markup<"The Shallow Alarm sounds an alarm if your depth becomes less than the Shallow Alarm Depth.">,
    Markup<"L'alarme haut-fond retentit si votre profondeur devient inférieure à la profondeur d'alarme "
           "haut-fond.">,
    Markup<"Der Flachwasseralarm ertönt, wenn Ihre Tiefe geringer wird als die Flachwasser-Alarmtiefe.">,
    Markup<"La alarma de poca profundidad suena si su profundidad es menor que la profundidad de esa alarma.">,
    Markup<"L'allarme bassofondo suona se la profondità diventa minore della profondità di allarme bassofondo.">,
    Markup<"Lavvandsalarmen lyder, hvis dybden bliver mindre end lavvandsalarmens dybde.">,
    Markup<"Grundlarmet ljuder om djupet blir mindre än grundlarmets djup.">,
    Markup<"Сигнал мелководья звучит, если глубина становится меньше глубины сигнала мелководья.">,
    Markup<"Alarm melciny zazní, kdyz hloubka klesne pod hloubku alarmu melciny.">,
    Markup<"Het ondiepwateralarm klinkt als uw diepte kleiner wordt dan de diepte van het ondiepwateralarm.">,
    Markup<"Matalikkohälytys soi, jos syvyys pienenee matalikkohälytyksen syvyyttä pienemmäksi.">,
}};

// Serves as help for the deep check box; DeepDepthHelp below serves the deep depth field.
const TextGroup DeepHelp{{
    Markup<"The Deep Alarm sounds an alarm if your depth becomes greater than the Deep Alarm Depth.">,
    Markup<"L'alarme grand fond retentit si votre profondeur devient supérieure à la profondeur d'alarme grand "
           "fond.">,
    Markup<"Der Tiefwasseralarm ertönt, wenn Ihre Tiefe größer wird als die Tiefwasser-Alarmtiefe.">,
    Markup<"La alarma de profundidad suena si su profundidad es mayor que la profundidad de esa alarma.">,
    Markup<"L'allarme profondità suona se la profondità diventa maggiore della profondità di allarme.">,
    Markup<"Dybvandsalarmen lyder, hvis dybden bliver større end dybvandsalarmens dybde.">,
    Markup<"Djuplarmet ljuder om djupet blir större än djuplarmets djup.">,
    Markup<"Сигнал глубины звучит, если глубина становится больше глубины сигнала.">,
    Markup<"Alarm hloubky zazní, kdyz hloubka prekrocí hloubku alarmu.">,
    Markup<"Het dieptealarm klinkt als uw diepte groter wordt dan de diepte van het dieptealarm.">,
    Markup<"Syvyyshälytys soi, jos syvyys kasvaa syvyyshälytyksen syvyyttä suuremmaksi.">,
}};

const TextGroup DeepDepthHelp{{
    Markup<"The Deep Alarm sounds an alarm if your depth becomes greater than the Deep Depth.">,
    Markup<"L'alarme grand fond retentit si votre profondeur devient supérieure à la profondeur grand fond.">,
    Markup<"Der Tiefwasseralarm ertönt, wenn Ihre Tiefe größer wird als die Tiefwassertiefe.">,
    Markup<"La alarma de profundidad suena si su profundidad es mayor que la profundidad fijada.">,
    Markup<"L'allarme profondità suona se la profondità diventa maggiore della profondità impostata.">,
    Markup<"Dybvandsalarmen lyder, hvis dybden bliver større end den indstillede dybde.">,
    Markup<"Djuplarmet ljuder om djupet blir större än det inställda djupet.">,
    Markup<"Сигнал глубины звучит, если глубина становится больше заданной глубины.">,
    Markup<"Alarm hloubky zazní, kdyz hloubka prekrocí nastavenou hloubku.">,
    Markup<"Het dieptealarm klinkt als uw diepte groter wordt dan de ingestelde diepte.">,
    Markup<"Syvyyshälytys soi, jos syvyys kasvaa asetettua syvyyttä suuremmaksi.">,
}};

const TextGroup ZoneHelp{{
    Markup<"The zone alarm sounds an alarm whenever an echo is detected within the zone.">,
    Markup<"L'alarme de zone retentit chaque fois qu'un écho est détecté dans la zone.">,
    Markup<"Der Zonenalarm ertönt, sobald innerhalb der Zone ein Echo erkannt wird.">,
    Markup<"La alarma de zona suena cada vez que se detecta un eco dentro de la zona.">,
    Markup<"L'allarme di zona suona ogni volta che viene rilevato un eco all'interno della zona.">,
    Markup<"Zonealarmen lyder, når der registreres et ekko inden for zonen.">,
    Markup<"Zonlarmet ljuder när ett eko upptäcks inom zonen.">,
    Markup<"Сигнал зоны звучит, когда в зоне обнаружено эхо.">,
    Markup<"Alarm zóny zazní pokazdé, kdyz je v zóne zjisteno echo.">,
    Markup<"Het zonealarm klinkt zodra er binnen de zone een echo wordt gedetecteerd.">,
    Markup<"Aluehälytys soi aina, kun alueella havaitaan kaiku.">,
}};

const TextGroup FishHelp{{
    Markup<"The Fish Alarm sounds an alarm if a fish is identified.">,
    Markup<"L'alarme poisson retentit si un poisson est identifié.">,
    Markup<"Der Fischalarm ertönt, wenn ein Fisch erkannt wird.">,
    Markup<"La alarma de peces suena si se identifica un pez.">,
    Markup<"L'allarme pesce suona se viene identificato un pesce.">,
    Markup<"Fiskealarmen lyder, hvis en fisk identificeres.">,
    Markup<"Fisklarmet ljuder om en fisk identifieras.">,
    Markup<"Сигнал рыбы звучит, если обнаружена рыба.">,
    Markup<"Alarm ryb zazní, kdyz je rozpoznána ryba.">,
    Markup<"Het visalarm klinkt als er een vis wordt herkend.">,
    Markup<"Kalahälytys soi, kun kala tunnistetaan.">,
}};

// --- Form --------------------------------------------------------------------------------------

// The slots under short names, for the table.
using S = frmSonarAlarms;
constexpr int8_t ShallowOn = S::ShallowOnSlot;
constexpr int8_t DeepOn = S::DeepOnSlot;
constexpr int8_t ZoneOn = S::ZoneOnSlot;
constexpr int8_t FishOn = S::FishOnSlot;
constexpr int8_t ShallowDepth = S::ShallowDepthSlot;
constexpr int8_t DeepDepth = S::DeepDepthSlot;
constexpr int8_t AdjustZone = S::AdjustZoneSlot;
constexpr int8_t FormFont = 11;
// The title, boxes and unit labels get None in every direction, whereas an editable control names
// itself where it has no neighbour.
constexpr int8_t None = -1;

// The values of record 9 that the check boxes and the depth fields edit.
constexpr std::pair<int, bool SonarAlarmSettings::*> FlagSlots[] = {
    {S::ShallowOnSlot, &SonarAlarmSettings::shallowOn},
    {S::DeepOnSlot, &SonarAlarmSettings::deepOn},
    {S::ZoneOnSlot, &SonarAlarmSettings::zoneOn},
    {S::FishOnSlot, &SonarAlarmSettings::fishOn},
};
// Index i of this table also indexes loadedDepths and shownDepths, so both arrays follow its
// order: shallow first, then deep.
constexpr std::pair<int, float SonarAlarmSettings::*> DepthSlots[] = {
    {S::ShallowDepthSlot, &SonarAlarmSettings::shallowDepth},
    {S::DeepDepthSlot, &SonarAlarmSettings::deepDepth},
};

// Both helpers return nullptr when the slot holds another kind of control, and every loop below
// skips such a slot.
CheckBox* CheckBoxIn(const Screen& screen, int slot) { return dynamic_cast<CheckBox*>(screen.ControlAt(slot)); }

NumberField* FieldIn(const Screen& screen, int slot) { return dynamic_cast<NumberField*>(screen.ControlAt(slot)); }

}  // namespace

// Neighbours up, down, left, right; a control with no neighbour one way names itself.
const ControlDescriptor frmSonarAlarms::Form[SlotCount] = {
    {ControlKindCheckBox, ShallowOn, ShallowOn, DeepOn, ShallowOn, ShallowDepth, 0, FormFont, 16, 56, 121, 29,
     &EnabledCaption, &ShallowHelp},
    {ControlKindCheckBox, DeepOn, ShallowOn, ZoneOn, DeepOn, DeepDepth, 0, FormFont, 16, 136, 121, 25, &EnabledCaption,
     &DeepHelp},
    {ControlKindCheckBox, ZoneOn, DeepOn, FishOn, ZoneOn, AdjustZone, 0, FormFont, 16, 216, 121, 25, &EnabledCaption,
     &ZoneHelp},
    {ControlKindCheckBox, FishOn, ZoneOn, FishOn, FishOn, AdjustZone, 0, FormFont, 16, 272, 265, 25, &FishAlarmCaption,
     &FishHelp},
    {ControlKindNumberField, ShallowDepth, ShallowDepth, DeepDepth, ShallowOn, ShallowDepth, 0, FormFont, 144, 40, 113,
     49, &DepthCaption, &ShallowHelp},
    {ControlKindNumberField, DeepDepth, ShallowDepth, AdjustZone, DeepOn, DeepDepth, 0, FormFont, 144, 120, 113, 49,
     &DepthCaption, &DeepDepthHelp},
    {ControlKindDialogButton, AdjustZone, DeepDepth, FishOn, ZoneOn, AdjustZone, 0, FormFont, 144, 208, 145, 29,
     &AdjustZoneCaption, &ZoneHelp},
    {ControlKindTitle, S::TitleSlot, None, None, None, None, 0, FormFont, 0, 0, 0, 0, &SonarAlarmsTitle, nullptr},
    {ControlKindBoxItem, S::ShallowBoxSlot, None, None, None, None, 0, FormFont, 8, 24, 289, 73, &ShallowAlarmCaption,
     nullptr},
    {ControlKindTextLabel, S::ShallowUnitSlot, None, None, None, None, 0, FormFont, 264, 64, 26, 17, &UnitCaption,
     nullptr},
    {ControlKindBoxItem, S::DeepBoxSlot, None, None, None, None, 0, FormFont, 8, 104, 289, 73, &DeepAlarmCaption,
     nullptr},
    {ControlKindTextLabel, S::DeepUnitSlot, None, None, None, None, 0, FormFont, 264, 144, 26, 17, &UnitCaption,
     nullptr},
    {ControlKindBoxItem, S::ZoneBoxSlot, None, None, None, None, 0, FormFont, 8, 184, 289, 73, &ZoneAlarmCaption,
     nullptr},
};

// Keys that do nothing on a setting screen but give the error tone.
const int32_t frmSonarAlarms::HiddenSequence[SonarAlarmsSequenceLength] = {KeyZoomIn, KeyWaypoint, KeyZoomOut};

frmSonarAlarms::frmSonarAlarms(const ScreenCreateParams& params) : Screen(params)
{
    size = SonarAlarmsSize;
    centre = 1;
    Reset();
}

// Depths are multiplied by this factor to show them and divided by it to store them. It depends on
// the units record, so it is meaningful only after Load has read that record.
float frmSonarAlarms::DepthFactor() const { return UnitsDepthFactor(units.values[UnitsDepth]); }

void frmSonarAlarms::Build()
{
    // The slot and neighbour arrays are set before BuildForm, so the table's controls are built
    // into this form's storage.
    controls = slots;
    neighbours = rows;
    controlCount = SlotCount;
    BuildForm(Form);
}

void frmSonarAlarms::Load()
{
    // Units come first, because DepthFactor and the unit abbreviation both depend on them.
    LoadUnitsRecord(owner, units);
    SonarAlarmSettings settings;
    EventGeneratorGetSonarAlarms(settings);
    for (const auto& [slot, flag] : FlagSlots)
        if (CheckBox* box = CheckBoxIn(*this, slot)) box->ticked = settings.*flag ? 1 : 0;
    // The loop runs by index rather than by element because i also addresses loadedDepths and
    // shownDepths.
    for (std::size_t i = 0; i < std::size(DepthSlots); ++i) {
        NumberField* field = FieldIn(*this, DepthSlots[i].first);
        if (field == nullptr) continue;
        // The range, 0 to SonarAlarmShownLimit in the shown unit, is set before the value.
        field->SetRange(0, SonarAlarmShownLimit, 0, false);
        // The exact stored float is kept so Complete can store it back unchanged if the field is
        // not edited.
        loadedDepths[i] = settings.*DepthSlots[i].second;
        // Example: a stored 2.4 with a factor of 1 shows as 2.
        field->SetValue(RoundFloatToInt(loadedDepths[i] * DepthFactor()));
        // The value is read back from the field rather than from the rounded product, so Complete
        // compares against what the field actually held after SetValue.
        shownDepths[i] = field->GetValue();
    }
    // The abbreviation follows the same depth unit value that DepthFactor uses, so the label and
    // the number agree.
    const TextString unit = DepthUnitAbbreviation(units.values[UnitsDepth]).String(language);
    for (int slot : {ShallowUnitSlot, DeepUnitSlot})
        if (Control* label = ControlAt(slot)) label->SetText(unit);
    // A partial key sequence from an earlier opening does not carry over.
    sequenceMatched = 0;
}

void frmSonarAlarms::Complete()
{
    // A second call returns here, so the settings are stored and announced only once.
    if (completed) return;
    Screen::Complete();
    SonarAlarmSettings settings;
    // The settings are fetched afresh rather than reused from Load, so every value the form does
    // not edit is written back as it stands now.
    EventGeneratorGetSonarAlarms(settings);
    for (const auto& [slot, flag] : FlagSlots)
        if (CheckBox* box = CheckBoxIn(*this, slot)) settings.*flag = box->ticked != 0;
    for (std::size_t i = 0; i < std::size(DepthSlots); ++i) {
        const NumberField* field = FieldIn(*this, DepthSlots[i].first);
        // A missing field leaves the fetched depth as it is.
        if (field == nullptr) continue;
        // An untouched field keeps the loaded float: the 2.4 from Load is stored back as 2.4, not
        // as 2 divided by the factor. An edited value of 3 is stored as 3 / DepthFactor().
        const bool changed = field->GetValue() != shownDepths[i];
        settings.*DepthSlots[i].second =
            changed ? static_cast<float>(field->GetValue()) / DepthFactor() : loadedDepths[i];
    }
    // The settings are stored first, then announced under the sonar alarm settings key.
    EventGeneratorSetSonarAlarms(settings);
    DataStorageNotifyChange(SonarAlarmSettingsKey, 0);
}

void frmSonarAlarms::OnButtonClicked(int slot)
{
    // Only the Adjust Zone button acts; any other slot is ignored.
    if (slot != AdjustZoneSlot) return;
    // The zone adjust flag is set before either overlay is pushed.
    SetZoneAdjustFlag(owner, true);
    GroupManagerClient groupManager(owner);
    // The full chart is pushed first and the zone alarm screen second, on top of it.
    groupManager.PushOverlay(FullChartKey);
    groupManager.PushOverlay(SonarZoneAlarmKey);
}

void frmSonarAlarms::FeedSequence(bool pressed, int32_t keyCode)
{
    // Only presses count; releases neither advance nor reset the match.
    if (!pressed) return;
    // sequenceMatched holds the number of keys matched so far, which is also the index of the key
    // expected next.
    if (HiddenSequence[sequenceMatched] != keyCode) {
        // A wrong key restarts the match, and counts as the first step when it is the sequence's
        // first key. Example: ZoomIn, ZoomIn, Waypoint, ZoomOut still matches, with the count
        // going 1, 1, 2, 3.
        sequenceMatched = HiddenSequence[0] == keyCode ? 1 : 0;
        return;
    }
    // The match completes only when all SonarAlarmsSequenceLength keys have arrived in order.
    if (++sequenceMatched < SonarAlarmsSequenceLength) return;
    sequenceMatched = 0;
    // Completing first stores the settings before the debug screen is pushed.
    Complete();
    // The debug screen opens as an overlay after the form has completed.
    GroupManagerClient(owner).PushOverlay(SonarDebugKey);
}

void frmSonarAlarms::OnUpKey(bool pressed)
{
    // The base screen handles the key first, so normal navigation is kept and the sequence only
    // watches.
    Screen::OnUpKey(pressed);
    // Each handler passes its own key code, so the sequence compares key codes, not handlers.
    FeedSequence(pressed, KeyUpArrow);
}

void frmSonarAlarms::OnDownKey(bool pressed)
{
    Screen::OnDownKey(pressed);
    FeedSequence(pressed, KeyDownArrow);
}

void frmSonarAlarms::OnLeftKey(bool pressed)
{
    Screen::OnLeftKey(pressed);
    FeedSequence(pressed, KeyLeftArrow);
}

void frmSonarAlarms::OnRightKey(bool pressed)
{
    Screen::OnRightKey(pressed);
    FeedSequence(pressed, KeyRightArrow);
}

void frmSonarAlarms::OnEnterKey(bool pressed)
{
    Screen::OnEnterKey(pressed);
    FeedSequence(pressed, KeyEnter);
}

void frmSonarAlarms::OnExitKey(bool pressed)
{
    Screen::OnExitKey(pressed);
    FeedSequence(pressed, KeyExit);
}

void frmSonarAlarms::OnPagesKey(bool pressed)
{
    Screen::OnPagesKey(pressed);
    FeedSequence(pressed, KeyPages);
}

void frmSonarAlarms::OnMenuKey(bool pressed)
{
    Screen::OnMenuKey(pressed);
    FeedSequence(pressed, KeyMenu);
}

void frmSonarAlarms::OnZoomInKey(bool pressed)
{
    Screen::OnZoomInKey(pressed);
    FeedSequence(pressed, KeyZoomIn);
}

void frmSonarAlarms::OnZoomOutKey(bool pressed)
{
    Screen::OnZoomOutKey(pressed);
    FeedSequence(pressed, KeyZoomOut);
}

void frmSonarAlarms::OnWaypointKey(bool pressed)
{
    Screen::OnWaypointKey(pressed);
    FeedSequence(pressed, KeyWaypoint);
}

void frmSonarAlarms::OnPowerKey(bool pressed)
{
    Screen::OnPowerKey(pressed);
    // Power also reaches FeedSequence, so a Power press breaks a partial match like any key
    // outside the sequence.
    FeedSequence(pressed, KeyPower);
}
