/*
 * Lets the user set the sonar chart's upper and lower limits as whole numbers in the depth unit,
 * and stores them only when they change. Build hands the screen its slot and neighbour arrays and
 * builds the form from Table. Load converts the stored range into the two fields, keeps the span
 * within the unit's smallest table range and 999, and records what the fields then hold. Complete
 * checks the span, opening the "Error" dialog when it is too small. It stores changed limits
 * through StoreLimits and pops the screen, while OnDialogResult either leaves the screen open or
 * closes it without storing.
 */
#include "screens/frmSonarChartLimits.h"

#include <algorithm>

#include "runtime/Rounding.h"
#include "runtime/TextMarkup.h"
#include "screens/ErrorTexts.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/DepthRangeTable.h"
#include "sonar/DepthUnitTexts.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartViewRecords.h"
#include "ui/ChoiceDialog.h"
#include "windowing/GroupManagerClient.h"

// Each group holds eleven translations, chosen by String(language), and the groups are indexed by
// ChartLimitsText, so their order here must match the enum's order.
const TextGroup ChartLimitsTexts[ChartLimitsTextCount] = {
    // ChartLimitsTextTitle
    {{Markup<"Sonar Chart Limits">, Markup<"Limites du graphique sonar">, Markup<"Grenzen des Sonarbilds">,
      Markup<"Límites del gráfico sonar">, Markup<"Limiti del grafico sonar">, Markup<"Sonarbilledets grænser">,
      Markup<"Ekolodsbildens gränser">, Markup<"Границы эхограммы">, Markup<"Meze sonarového grafu">,
      Markup<"Grenzen van het sonarbeeld">, Markup<"Luotainkuvan rajat">}},
    // ChartLimitsTextUpper
    {{Markup<"Upper Limit">, Markup<"Limite haute">, Markup<"Obergrenze">, Markup<"Límite superior">,
      Markup<"Limite superiore">, Markup<"Øvre grænse">, Markup<"Övre gräns">, Markup<"Верхняя граница">,
      Markup<"Horní mez">, Markup<"Bovengrens">, Markup<"Yläraja">}},
    // ChartLimitsHelpUpper
    {{Markup<"Sets the shallowest depth shown by the sonar chart.">,
      Markup<"Règle la profondeur la plus faible montrée par le graphique sonar.">,
      Markup<"Legt die geringste Tiefe fest, die das Sonarbild zeigt.">,
      Markup<"Ajusta la profundidad mínima que muestra el gráfico sonar.">,
      Markup<"Imposta la profondità minima mostrata dal grafico sonar.">,
      Markup<"Indstiller den mindste dybde, som sonarbilledet viser.">,
      Markup<"Ställer in det grundaste djup som ekolodsbilden visar.">,
      Markup<"Задаёт наименьшую глубину, которую показывает эхограмма.">,
      Markup<"Nastaví nejmensí hloubku zobrazenou sonarovým grafem.">,
      Markup<"Stelt de geringste diepte in die het sonarbeeld toont.">,
      Markup<"Asettaa matalimman syvyyden, jonka luotainkuva näyttää.">}},
    // ChartLimitsTextLower
    {{Markup<"Lower Limit">, Markup<"Limite basse">, Markup<"Untergrenze">, Markup<"Límite inferior">,
      Markup<"Limite inferiore">, Markup<"Nedre grænse">, Markup<"Undre gräns">, Markup<"Нижняя граница">,
      Markup<"Dolní mez">, Markup<"Ondergrens">, Markup<"Alaraja">}},
    // ChartLimitsHelpLower
    {{Markup<"Sets the deepest depth shown by the sonar chart.">,
      Markup<"Règle la profondeur la plus grande montrée par le graphique sonar.">,
      Markup<"Legt die größte Tiefe fest, die das Sonarbild zeigt.">,
      Markup<"Ajusta la profundidad máxima que muestra el gráfico sonar.">,
      Markup<"Imposta la profondità massima mostrata dal grafico sonar.">,
      Markup<"Indstiller den største dybde, som sonarbilledet viser.">,
      Markup<"Ställer in det största djup som ekolodsbilden visar.">,
      Markup<"Задаёт наибольшую глубину, которую показывает эхограмма.">,
      Markup<"Nastaví nejvetsí hloubku zobrazenou sonarovým grafem.">,
      Markup<"Stelt de grootste diepte in die het sonarbeeld toont.">,
      Markup<"Asettaa suurimman syvyyden, jonka luotainkuva näyttää.">}},
    // ChartLimitsTextChange
    {{Markup<"Change">, Markup<"Modifier">, Markup<"Ändern">, Markup<"Cambiar">, Markup<"Modifica">,
      Markup<"Ændr">, Markup<"Ändra">, Markup<"Изменить">, Markup<"Zmenit">, Markup<"Wijzigen">,
      Markup<"Muuta">}},
    // ChartLimitsTextCancel
    {{Markup<"Cancel">, Markup<"Annuler">, Markup<"Abbrechen">, Markup<"Cancelar">, Markup<"Annulla">,
      Markup<"Annuller">, Markup<"Avbryt">, Markup<"Отмена">, Markup<"Zrusit">, Markup<"Annuleren">,
      Markup<"Peruuta">}},
    // ChartLimitsTextMustBe
    {{Markup<"The lower limit must be">, Markup<"La limite basse doit être">, Markup<"Die Untergrenze muss">,
      Markup<"El límite inferior debe estar">, Markup<"Il limite inferiore deve essere">,
      Markup<"Den nedre grænse skal være">, Markup<"Den undre gränsen måste vara">,
      Markup<"Нижняя граница должна быть">, Markup<"Dolní mez musí být">, Markup<"De ondergrens moet">,
      Markup<"Alarajan on oltava">}},
    // ChartLimitsTextAtLeast
    {{Markup<"at least">, Markup<"au moins">, Markup<"mindestens">, Markup<"al menos">, Markup<"almeno">,
      Markup<"mindst">, Markup<"minst">, Markup<"не менее чем на">, Markup<"alespon">, Markup<"minstens">,
      Markup<"vähintään">}},
    // ChartLimitsTextBelowUpper
    {{Markup<"below the upper limit.">, Markup<"sous la limite haute.">, Markup<"unter der Obergrenze liegen.">,
      Markup<"por debajo del límite superior.">, Markup<"sotto il limite superiore.">,
      Markup<"under den øvre grænse.">, Markup<"under den övre gränsen.">, Markup<"ниже верхней границы.">,
      Markup<"pod horní mezí.">, Markup<"onder de bovengrens liggen.">, Markup<"ylärajan alapuolella.">}},
};

namespace {

// Centred applies this size, so every creation of the screen gets the same 203 x 137 box.
constexpr Point ScreenSize{203, 137};
constexpr int Font = 11;
// The unit labels start as no text: Load gives them the depth unit's abbreviation.
constexpr TextGroup NoText{};

// One descriptor per slot, in the enum's slot order. The two number fields name each other as
// neighbours and every other side is the edge, so navigation moves only between them. The unit
// labels sit at x 176, to the right of their fields, on the fields' rows.
const ControlDescriptor Table[ChartLimitsSlotCount] = {
    {ControlKindNumberField, ChartLimitsUpperSlot, NeighbourEdge, ChartLimitsLowerSlot, NeighbourEdge, NeighbourEdge,
     0, Font, 8, 24, 161, 49, &ChartLimitsTexts[ChartLimitsTextUpper], &ChartLimitsTexts[ChartLimitsHelpUpper]},
    {ControlKindNumberField, ChartLimitsLowerSlot, ChartLimitsUpperSlot, NeighbourEdge, NeighbourEdge, NeighbourEdge,
     0, Font, 8, 80, 161, 49, &ChartLimitsTexts[ChartLimitsTextLower], &ChartLimitsTexts[ChartLimitsHelpLower]},
    {ControlKindTitle, ChartLimitsTitleSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &ChartLimitsTexts[ChartLimitsTextTitle],
     nullptr},
    {ControlKindTextLabel, ChartLimitsUpperUnitSlot, 0, 0, 0, 0, 0, Font, 176, 48, 22, 17, &NoText, nullptr},
    {ControlKindTextLabel, ChartLimitsLowerUnitSlot, 0, 0, 0, 0, 0, Font, 176, 104, 22, 17, &NoText, nullptr},
};

// Copies the caller's parameters and overrides only the size and the centring flag.
ScreenCreateParams Centred(const ScreenCreateParams& params)
{
    ScreenCreateParams placed = params;
    placed.size = ScreenSize;
    placed.centre = 1;
    return placed;
}

}  // namespace

frmSonarChartLimits::frmSonarChartLimits(const ScreenCreateParams& params) : Screen(Centred(params)) {}

// A dynamic_cast gives null when the slot holds no control or a control of another kind, so every
// caller checks the result.
NumberField* frmSonarChartLimits::Field(int slot) const { return dynamic_cast<NumberField*>(ControlAt(slot)); }

// The member arrays must be attached before BuildForm fills them from Table, and they live as long
// as the screen.
void frmSonarChartLimits::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = ChartLimitsSlotCount;
    BuildForm(Table);
}

void frmSonarChartLimits::Load()
{
    SonarGetRange(range);
    LoadUnitsRecord(owner, units);
    // The units loader keeps the depth unit to 0..2, a row of the table each.
    const int32_t unit = units.values[UnitsDepth];
    const float factor = UnitsDepthFactor(unit);
    // The smallest span allowed is the first, smallest range in the depth unit's table row.
    minimumSpan = DepthRangeTable::ranges[unit][0];

    // 64 bits: the stored values may round to either end of the int range.
    int64_t upper = RoundFloatToInt(range.rangeStart * factor);
    // The lower limit comes from the range end through ComputeLimitFromRangeEnd, so it is the
    // depth the chart shows at its bottom, not the stored end itself.
    int64_t lower = RoundFloatToInt(ComputeLimitFromRangeEnd(range.rangeStart, range.rangeEnd) * factor);
    // Example: upper 10 and lower 12 with a minimum span of 5 give a span of 5 and a lower limit
    // of 15. A span of 1200 clamps to 999, which then forces upper to 0 and lower to 999.
    const int64_t span = std::clamp<int64_t>(lower - upper, minimumSpan, ChartLimitsMaximum);
    // Upper is clamped so that upper plus span still fits in 999. Example: upper 995 and a span of
    // 10 move upper to 989 and lower to 999.
    upper = std::clamp<int64_t>(upper, 0, ChartLimitsMaximum - span);
    lower = upper + span;

    // Both unit labels get the abbreviation in the screen's language, replacing the empty text the
    // table gave them.
    const TextString abbreviation = DepthUnitAbbreviation(unit).String(language);
    for (int slot : {ChartLimitsUpperUnitSlot, ChartLimitsLowerUnitSlot})
        if (Control* label = ControlAt(slot)) label->SetText(abbreviation);
    NumberField* upperField = Field(ChartLimitsUpperSlot);
    NumberField* lowerField = Field(ChartLimitsLowerSlot);
    // Without both fields the limits are neither shown nor recorded.
    if (upperField == nullptr || lowerField == nullptr) return;
    upperField->SetRange(0, ChartLimitsMaximum, 0, false);
    lowerField->SetRange(0, ChartLimitsMaximum, 0, false);
    upperField->SetValue(static_cast<int32_t>(upper));
    lowerField->SetValue(static_cast<int32_t>(lower));
    // The values are read back from the fields, so Complete compares against what the fields
    // actually hold rather than the computed values.
    loadedUpper = upperField->GetValue();
    loadedLower = lowerField->GetValue();
}

// Builds three lines: the "must be" text; then "at least", the minimum span and the unit
// abbreviation; then "below the upper limit."
TextString frmSonarChartLimits::ErrorMessage() const
{
    TextString message = ChartLimitsTexts[ChartLimitsTextMustBe].String(language);
    message.AppendChar('\n');
    message.Append(ChartLimitsTexts[ChartLimitsTextAtLeast].String(language));
    message.AppendChar(' ');
    message.AppendInt(minimumSpan);
    message.AppendChar(' ');
    message.Append(DepthUnitAbbreviation(units.values[UnitsDepth]).String(language));
    message.AppendChar('\n');
    message.Append(ChartLimitsTexts[ChartLimitsTextBelowUpper].String(language));
    return message;
}

void frmSonarChartLimits::Complete()
{
    // A second call after completion does nothing.
    if (completed) return;
    NumberField* upperField = Field(ChartLimitsUpperSlot);
    NumberField* lowerField = Field(ChartLimitsLowerSlot);
    // When either field is missing, the check and the store are skipped and the screen simply
    // pops.
    if (upperField != nullptr && lowerField != nullptr) {
        const int32_t upper = upperField->GetValue();
        const int32_t lower = lowerField->GetValue();
        // Example: upper 10 and lower 14 with a minimum span of 5 give a span of 4, so the dialog
        // opens and nothing is stored.
        if (lower - upper < minimumSpan) {
            ChoiceDialogParams params;
            params.parent = this;
            params.title = ErrorTitleText.String(language);
            params.message = ErrorMessage();
            params.imageId = ChoiceImageStop;
            params.awaitedTimerMs = 0;
            params.cancelAllowed = 1;
            // The captions are indexed by answer minus one, so answer 1, "Change", fills the first
            // caption and is the default.
            params.defaultButton = ChartLimitsAnswerChange;
            params.captions[ChartLimitsAnswerChange - 1] = ChartLimitsTexts[ChartLimitsTextChange].String(language);
            params.captions[ChartLimitsAnswerCancel - 1] = ChartLimitsTexts[ChartLimitsTextCancel].String(language);
            OpenChoiceDialog(params);
            // Screen::Complete is not reached here, so the screen stays open until OnDialogResult
            // decides.
            return;
        }
        // Limits left as Load showed them skip the store, so the rounding of whole units cannot
        // move the stored range.
        if (upper != loadedUpper || lower != loadedLower) StoreLimits(upper, lower);
    }
    Screen::Complete();
}

void frmSonarChartLimits::StoreLimits(int32_t upper, int32_t lower)
{
    // The limits are divided by the same unit factor that Load multiplied by, turning them back
    // into the stored unit.
    const float factor = UnitsDepthFactor(units.values[UnitsDepth]);
    range.rangeStart = static_cast<float>(upper) / factor;
    range.rangeEnd = ComputeRangeEndFromLimit(static_cast<float>(upper), static_cast<float>(lower)) / factor;
    float depth = 0.0f;
    {
        SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
        MutexGuard guard(monitor.mutex);
        depth = monitor.rawDepthA;
    }
    // Automatic range stays on only for a range that starts at the surface and whose end
    // IsDepthInRange accepts for the current depth. Any other range turns it off, together with
    // the fish symbols.
    if (range.rangeStart != 0.0f || !IsDepthInRange(range.rangeEnd, depth)) {
        range.autoRange = false;
        SonarSwitchOffFishSymbols();
    }
    // The order matters: the range is stored first, then key 7 is announced, then the group's
    // settings are reloaded, so listeners see the new record.
    SonarSetRange(range);
    DataStorageNotifyChange(SonarRangeRecordKey, 0);
    GroupManagerClient(owner).ReloadSettings();
}

// Any answer other than "Change", such as "Cancel" or EXIT, calls Screen::Complete directly. That
// bypasses this class's Complete, so nothing is checked or stored.
void frmSonarChartLimits::OnDialogResult(int answer)
{
    if (answer == ChartLimitsAnswerChange) return;
    Screen::Complete();
}
