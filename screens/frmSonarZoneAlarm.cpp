/*
 * The Adjust Zone Alarm screen keeps the two edges of the alarm zone as rows on a pixel scale and
 * moves them with UP and DOWN. OnRefresh and the automatic-range event both run PlaceZone, which
 * rereads the alarm record and the range, rebuilds the scale, clamps both edges and stores them.
 * Step shares settings, the scale and the two positions with PlaceZone, and writes the moved
 * edge's depth back to the record on every press. LEFT and RIGHT also select the radio button they
 * land on. Complete stores the record a last time and unwinds the overlay.
 */
#include "screens/frmSonarZoneAlarm.h"

#include "runtime/Rounding.h"
#include "runtime/TextMarkup.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartView.h"
#include "sonar/SonarChartViewRecords.h"
#include "ui/ChoiceControls.h"
#include "windowing/GroupManagerClient.h"

namespace {

constexpr Point ZoneAlarmSize(268, 49);
constexpr int ChartSlot = 0;
// The full-screen chart view that Complete pops after this screen.
constexpr ViewKey FullChartKey{ViewTypeView, ViewKeyMiddle, ChartViewFull};
// The automatic range moves the chart under the screen.
constexpr int32_t ZoneEvents[] = {EventAutoRange};

// --- Texts -------------------------------------------------------------------------------------

const TextGroup UpperCaption{{Markup<"Upper">, Markup<"Haut">, Markup<"Oben">, Markup<"Superior">, Markup<"Superiore">,
                              Markup<"Øvre">, Markup<"Övre">, Markup<"Верх">, Markup<"Horní">, Markup<"Boven">,
                              Markup<"Yläraja">}};

const TextGroup LowerCaption{{Markup<"Lower">, Markup<"Bas">, Markup<"Unten">, Markup<"Inferior">, Markup<"Inferiore">,
                              Markup<"Nedre">, Markup<"Nedre">, Markup<"Низ">, Markup<"Dolní">, Markup<"Onder">,
                              Markup<"Alaraja">}};

const TextGroup UpperHelp{{
    Markup<"Set to adjust the upper limit of the zone alarm. Use the up and down arrow keys to adjust the limit.">,
    Markup<"Choisissez pour régler la limite haute de l'alarme de zone. Réglez la limite avec les flèches haut "
           "et bas.">,
    Markup<"Wählen, um die obere Grenze des Zonenalarms einzustellen. Die Grenze mit den Pfeiltasten auf und ab "
           "verstellen.">,
    Markup<"Seleccione para ajustar el límite superior de la alarma de zona. Use las flechas arriba y abajo para "
           "ajustar el límite.">,
    Markup<"Selezionare per regolare il limite superiore dell'allarme di zona. Usare i tasti freccia su e giù per "
           "regolare il limite.">,
    Markup<"Vælg for at justere zonealarmens øvre grænse. Brug pil op og pil ned til at justere grænsen.">,
    Markup<"Välj för att justera zonlarmets övre gräns. Använd pil upp och pil ned för att justera gränsen.">,
    Markup<"Выберите, чтобы настроить верхнюю границу зоны. Меняйте границу клавишами со стрелками вверх и "
           "вниз.">,
    Markup<"Zvolte pro úpravu horní meze alarmu zóny. Mez upravte klávesami se sipkami nahoru a dolu.">,
    Markup<"Kies om de bovengrens van het zonealarm aan te passen. Pas de grens aan met de pijltoetsen omhoog en "
           "omlaag.">,
    Markup<"Valitse, kun haluat säätää aluehälytyksen ylärajaa. Säädä rajaa ylä- ja alanuolinäppäimillä.">,
}};

const TextGroup LowerHelp{{
    Markup<"Set to adjust the lower limit of the zone alarm. Use the up and down arrow keys to adjust the limit.">,
    Markup<"Choisissez pour régler la limite basse de l'alarme de zone. Réglez la limite avec les flèches haut "
           "et bas.">,
    Markup<"Wählen, um die untere Grenze des Zonenalarms einzustellen. Die Grenze mit den Pfeiltasten auf und ab "
           "verstellen.">,
    Markup<"Seleccione para ajustar el límite inferior de la alarma de zona. Use las flechas arriba y abajo para "
           "ajustar el límite.">,
    Markup<"Selezionare per regolare il limite inferiore dell'allarme di zona. Usare i tasti freccia su e giù per "
           "regolare il limite.">,
    Markup<"Vælg for at justere zonealarmens nedre grænse. Brug pil op og pil ned til at justere grænsen.">,
    Markup<"Välj för att justera zonlarmets nedre gräns. Använd pil upp och pil ned för att justera gränsen.">,
    Markup<"Выберите, чтобы настроить нижнюю границу зоны. Меняйте границу клавишами со стрелками вверх и "
           "вниз.">,
    Markup<"Zvolte pro úpravu dolní meze alarmu zóny. Mez upravte klávesami se sipkami nahoru a dolu.">,
    Markup<"Kies om de ondergrens van het zonealarm aan te passen. Pas de grens aan met de pijltoetsen omhoog en "
           "omlaag.">,
    Markup<"Valitse, kun haluat säätää aluehälytyksen alarajaa. Säädä rajaa ylä- ja alanuolinäppäimillä.">,
}};

const TextGroup ZoneAlarmTitle{{Markup<"Adjust Zone Alarm">, Markup<"Régler l'alarme de zone">,
                                Markup<"Zonenalarm einstellen">, Markup<"Ajustar alarma de zona">,
                                Markup<"Regola allarme di zona">, Markup<"Juster zonealarm">, Markup<"Justera zonlarm">,
                                Markup<"Настройка сигнала зоны">, Markup<"Upravit alarm zóny">,
                                Markup<"Zonealarm aanpassen">, Markup<"Säädä aluehälytystä">}};

// --- Form --------------------------------------------------------------------------------------

constexpr int8_t Upper = frmSonarZoneAlarm::UpperSlot;
constexpr int8_t Lower = frmSonarZoneAlarm::LowerSlot;
constexpr int8_t FormFont = 11;

}  // namespace

// Two radio buttons side by side, both 121 x 17 at y 24, and a title entry with no area.
const ControlDescriptor frmSonarZoneAlarm::Form[SlotCount] = {
    {ControlKindRadioButton, Upper, Upper, Upper, Upper, Lower, 0, FormFont, 8, 24, 121, 17, &UpperCaption, &UpperHelp},
    {ControlKindRadioButton, Lower, Lower, Lower, Upper, Lower, 0, FormFont, 140, 24, 121, 17, &LowerCaption,
     &LowerHelp},
    {ControlKindTitle, 2, 0, 0, 0, 0, 0, FormFont, 0, 0, 0, 0, &ZoneAlarmTitle, nullptr},
};

// The whole options record is loaded and saved again, so every flag except the zone-adjust one
// keeps its stored value.
void SetZoneAdjustFlag(const MailboxAddress& owner, bool on)
{
    ChartOverlayOptions options;
    LoadChartOverlayOptions(owner, ChartSlot, options);
    options.flags[ChartFlagZoneAdjust] = on;
    SaveChartOverlayOptions(owner, ChartSlot, options);
}

frmSonarZoneAlarm::frmSonarZoneAlarm(const ScreenCreateParams& params) : Screen(params)
{
    size = ZoneAlarmSize;
    centre = 1;
    Reset();
    eventList = ZoneEvents;
    // The count matches the single entry of ZoneEvents.
    eventCount = 1;
}

// slots and rows are members, so the control table handed to the base lives exactly as long as the
// screen. The counts must be set before BuildForm fills the slots from Form.
void frmSonarZoneAlarm::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = SlotCount;
    BuildForm(Form);
}

// Only the step is reset here; the zone itself is first placed by OnRefresh.
void frmSonarZoneAlarm::Load() { step = 1; }

// Depth to row. With rangeStart 0, span 100 and scaleHeight 277, a depth of 50 gives 50 * 277 /
// 100 = 138.5, which rounds to row 139.
int16_t frmSonarZoneAlarm::RowOf(float depth) const
{
    return RoundFloatToShort((depth - range.rangeStart) * scaleHeight / span);
}

// The inverse of RowOf, unrounded. Row 139 on the same scale gives 139 * 100 / 277, about 50.18,
// so a depth read and written back through a row can shift slightly.
float frmSonarZoneAlarm::DepthOf(int row) const
{
    return static_cast<float>(row) * span / scaleHeight + range.rangeStart;
}

// PlaceZone runs before the buttons are set, so the positions are current when the form is drawn.
// A button that is missing or of another kind is skipped.
void frmSonarZoneAlarm::OnRefresh()
{
    PlaceZone();
    if (auto* button = dynamic_cast<RadioButton*>(ControlAt(UpperSlot))) button->selected = 1;
    if (auto* button = dynamic_cast<RadioButton*>(ControlAt(LowerSlot))) button->selected = 0;
}

// Any other event is ignored. The radio buttons are not touched, so the selected edge stays the
// same.
void frmSonarZoneAlarm::OnGeneratorEvent(int event)
{
    if (event != EventAutoRange) return;
    PlaceZone();
    RequestRedraw();
}

void frmSonarZoneAlarm::PlaceZone()
{
    EventGeneratorGetSonarAlarms(settings);
    SonarGetRange(range);
    scaleHeight = ZoneScaleHeight;
    // The scale runs from the range start to the shown lower limit.
    span = ComputeLimitFromRangeEnd(range.rangeStart, range.rangeEnd) - range.rangeStart;
    int upper = RowOf(settings.zoneUpperDepth);
    int lower = RowOf(settings.zoneLowerDepth);
    // Each move updates the row and the record's depth together. An edge that is not moved keeps
    // its stored depth exactly.
    auto moveUpper = [&](int row) {
        upper = row;
        settings.zoneUpperDepth = DepthOf(row);
    };
    auto moveLower = [&](int row) {
        lower = row;
        settings.zoneLowerDepth = DepthOf(row);
    };
    // The clamps must run in this order. Example: upper 300 and lower 250 give lower 310, then
    // upper 267; lower still holds the gap, and is then capped to 277. Upper -5 and lower 0 give
    // lower 5, then upper 0, then lower 10.
    if (lower < upper + ZoneEdgeGap) moveLower(upper + ZoneEdgeGap);
    if (upper < 0) moveUpper(0);
    if (upper > scaleHeight - ZoneEdgeGap) moveUpper(scaleHeight - ZoneEdgeGap);
    if (lower < upper + ZoneEdgeGap) moveLower(upper + ZoneEdgeGap);
    if (lower > scaleHeight) moveLower(scaleHeight);
    // After the clamps, upper lies in 0 to 267 and lower in 10 to 277, so both values fit an
    // int16_t.
    upperPosition = static_cast<int16_t>(upper);
    lowerPosition = static_cast<int16_t>(lower);
    // The record is stored even when no clamp changed it.
    EventGeneratorSetSonarAlarms(settings);
}

bool frmSonarZoneAlarm::LowerSelected() const
{
    auto* button = dynamic_cast<RadioButton*>(ControlAt(LowerSlot));
    return button != nullptr && button->selected;
}

// A release resets the step, so the next press moves by one row again, and clears toneGiven.
void frmSonarZoneAlarm::Step(bool pressed, int direction)
{
    if (!pressed) {
        step = 1;
        toneGiven = 0;
        return;
    }
    const bool lowerEdge = LowerSelected();
    // position aliases the member of the chosen edge, so the assignment below moves that edge.
    int16_t& position = lowerEdge ? lowerPosition : upperPosition;
    // UP is bounded by the edge's top (0, or the upper edge and the gap), DOWN by its bottom.
    int limit = lowerEdge ? upperPosition + ZoneEdgeGap : 0;
    // Four limits are possible. Lower moving DOWN stops at scaleHeight and Lower moving UP at the
    // upper edge plus the gap; Upper moving UP stops at 0 and Upper moving DOWN at the lower edge
    // minus the gap.
    if (direction > 0) limit = lowerEdge ? scaleHeight : lowerPosition - ZoneEdgeGap;
    int moved = position + direction * step;
    // The product is positive only when moved has passed the limit in the direction of travel.
    // Example: upper at 3, UP with step 5 gives -2, and (-2 - 0) * -1 = 2, so the edge stops at 0
    // and RefuseKey is called.
    if ((moved - limit) * direction > 0) {
        moved = limit;
        RefuseKey();
    } else if (step < ZoneStepLimit) {
        ++step;
    }
    // The record is stored on every press, not only on completion.
    position = static_cast<int16_t>(moved);
    (lowerEdge ? settings.zoneLowerDepth : settings.zoneUpperDepth) = DepthOf(moved);
    EventGeneratorSetSonarAlarms(settings);
    RequestRedraw();
}

// UP is -1, toward row 0 and the range start.
void frmSonarZoneAlarm::OnUpKey(bool pressed) { Step(pressed, -1); }

void frmSonarZoneAlarm::OnDownKey(bool pressed) { Step(pressed, 1); }

// A full press and release through the base class, so the radio button reacts exactly as it would
// to ENTER.
void frmSonarZoneAlarm::SelectFocused()
{
    Screen::OnEnterKey(true);
    Screen::OnEnterKey(false);
}

void frmSonarZoneAlarm::OnLeftKey(bool pressed)
{
    // Focus is sampled before the base moves it, so the check below can tell whether the key
    // actually left Lower.
    const int before = focus;
    Screen::OnLeftKey(pressed);
    // No selection happens on the release, or when the base leaves the focus where it was.
    if (pressed && before == LowerSlot && focus != before) SelectFocused();
}

void frmSonarZoneAlarm::OnRightKey(bool pressed)
{
    const int before = focus;
    Screen::OnRightKey(pressed);
    if (pressed && before == UpperSlot && focus != before) SelectFocused();
}

// The completed guard makes every step below run at most once.
void frmSonarZoneAlarm::Complete()
{
    if (completed) return;
    EventGeneratorSetSonarAlarms(settings);
    SetZoneAdjustFlag(owner, false);
    DataStorageNotifyChange(SonarAlarmSettingsKey, 0);
    Screen::Complete();
    GroupManagerClient(owner).PopOverlay(FullChartKey);
}
