/*
 * Builds a four-slot page for the simulator record, in which only the first check box takes part
 * in focus and editing. SimulatorParams moves the factory's place before the Screen base is built.
 * OnRefresh puts the record's on and position flags into the boxes and takes the other two
 * controls out of selection and editing. OnControlChanged skips while the list is editing.
 * Otherwise it reads the record, puts back both box flags with chart 0, stores it and asks the
 * group manager to reload the settings.
 */
#include "screens/frmSonarSimulator.h"

#include "runtime/TextMarkup.h"
#include "sonar/SonarApi.h"
#include "ui/ChoiceControls.h"
#include "ui/DropDownList.h"
#include "windowing/GroupManagerClient.h"

namespace {

// --- Texts -------------------------------------------------------------------------------------

const TextGroup TitleText{{Markup<"Sonar Simulator">, Markup<"Simulateur sonar">, Markup<"Sonarsimulator">,
                           Markup<"Simulador de sonar">, Markup<"Simulatore sonar">, Markup<"Sonarsimulator">,
                           Markup<"Ekolodssimulator">, Markup<"Симулятор эхолота">, Markup<"Simulátor sonaru">,
                           Markup<"Sonarsimulator">, Markup<"Luotainsimulaattori">}};

// Caption and help of the on box in slot 0.
const TextGroup SimulatorOnCaption{{Markup<"Sonar Simulator On">, Markup<"Simulateur sonar actif">,
                                    Markup<"Sonarsimulator ein">, Markup<"Simulador de sonar activo">,
                                    Markup<"Simulatore sonar attivo">, Markup<"Sonarsimulator til">,
                                    Markup<"Ekolodssimulator på">, Markup<"Симулятор эхолота вкл.">,
                                    Markup<"Simulátor sonaru zapnut">, Markup<"Sonarsimulator aan">,
                                    Markup<"Luotainsimulaattori päällä">}};

const TextGroup SimulatorOnHelp{
    {Markup<"Turns on the sonar simulator. The simulator will playback the selected chart.">,
     Markup<"Met en marche le simulateur sonar. Le simulateur rejoue le graphique choisi.">,
     Markup<"Schaltet den Sonarsimulator ein. Der Simulator spielt das gewählte Bild ab.">,
     Markup<"Enciende el simulador de sonar. El simulador reproduce el gráfico elegido.">,
     Markup<"Accende il simulatore sonar. Il simulatore riproduce il grafico scelto.">,
     Markup<"Tænder sonarsimulatoren. Simulatoren afspiller det valgte billede.">,
     Markup<"Slår på ekolodssimulatorn. Simulatorn spelar upp den valda bilden.">,
     Markup<"Включает симулятор эхолота. Симулятор воспроизводит выбранную эхограмму.">,
     Markup<"Zapne simulátor sonaru. Simulátor prehraje zvolený graf.">,
     Markup<"Zet de sonarsimulator aan. De simulator speelt het gekozen beeld af.">,
     Markup<"Käynnistää luotainsimulaattorin. Simulaattori toistaa valitun kuvan.">}};

// Caption and help of the drop-down list in slot 1.
const TextGroup ChartUsedCaption{{Markup<"Chart Used">, Markup<"Graphique utilisé">, Markup<"Verwendetes Bild">,
                                  Markup<"Gráfico usado">, Markup<"Grafico usato">, Markup<"Anvendt billede">,
                                  Markup<"Använd bild">, Markup<"Эхограмма">, Markup<"Pouzitý graf">,
                                  Markup<"Gebruikt beeld">, Markup<"Käytetty kuva">}};

const TextGroup ChartUsedHelp{
    {Markup<"Selects the chart to playback when the sonar simulator is turned on.">,
     Markup<"Choisit le graphique que rejoue le simulateur sonar en marche.">,
     Markup<"Wählt das Bild, das der eingeschaltete Sonarsimulator abspielt.">,
     Markup<"Elige el gráfico que reproduce el simulador de sonar encendido.">,
     Markup<"Sceglie il grafico che il simulatore sonar acceso riproduce.">,
     Markup<"Vælger det billede, som den tændte sonarsimulator afspiller.">,
     Markup<"Väljer bilden som ekolodssimulatorn spelar upp när den är på.">,
     Markup<"Выбирает эхограмму, которую воспроизводит включённый симулятор.">,
     Markup<"Volí graf, který zapnutý simulátor sonaru prehrává.">,
     Markup<"Kiest het beeld dat de ingeschakelde sonarsimulator afspeelt.">,
     Markup<"Valitsee kuvan, jonka päällä oleva luotainsimulaattori toistaa.">}};

// Caption and help of the position box in slot 3.
const TextGroup SimulatePositionCaption{{Markup<"Simulate Position">, Markup<"Simuler la position">,
                                         Markup<"Position simulieren">, Markup<"Simular posición">,
                                         Markup<"Simula posizione">, Markup<"Simuler position">,
                                         Markup<"Simulera position">, Markup<"Имитировать позицию">,
                                         Markup<"Simulovat polohu">, Markup<"Positie simuleren">,
                                         Markup<"Simuloi sijainti">}};

const TextGroup SimulatePositionHelp{
    {Markup<"Simulates the GPS position from the recorded position if it exists in the sonar log file.">,
     Markup<"Simule la position GPS à partir de la position enregistrée, si le journal sonar en contient une.">,
     Markup<"Simuliert die GPS-Position aus der aufgezeichneten Position, wenn die Sonaraufzeichnung eine "
            "enthält.">,
     Markup<"Simula la posición GPS a partir de la posición grabada, si el registro del sonar la contiene.">,
     Markup<"Simula la posizione GPS dalla posizione registrata, se il registro sonar la contiene.">,
     Markup<"Simulerer GPS-positionen ud fra den optagne position, hvis sonarloggen har en.">,
     Markup<"Simulerar GPS-positionen från den inspelade positionen om ekolodsloggen har en.">,
     Markup<"Имитирует позицию GPS по записанной позиции, если она есть в журнале эхолота.">,
     Markup<"Simuluje polohu GPS podle zaznamenané polohy, pokud ji záznam sonaru obsahuje.">,
     Markup<"Simuleert de GPS-positie uit de opgenomen positie als het sonarlogboek die bevat.">,
     Markup<"Simuloi GPS-sijainnin tallennetusta sijainnista, jos luotaimen lokissa on sellainen.">}};

// --- Form --------------------------------------------------------------------------------------

constexpr int8_t FormFont = 11;
// The shared neighbour value that marks "no neighbour on this side".
constexpr int8_t Edge = NeighbourEdge;
// Generator event 25, to which the page subscribes.
constexpr int32_t SimulatorEvents[] = {25};

// Casts without checking the kind. This holds because Form puts a CheckBox in both slots it is
// used with (0 and 3).
CheckBox* BoxIn(const Screen& screen, int slot) { return static_cast<CheckBox*>(screen.ControlAt(slot)); }

// The place the page takes from the one the factory gives: the left edge, raised above its middle.
ScreenCreateParams SimulatorParams(const ScreenCreateParams& params)
{
    // A copy, so every field other than place, size and centring is passed on unchanged.
    ScreenCreateParams placed = params;
    // Centres the page's height in the given height and then raises it. For y 0 and height 272:
    // (272 − 137) / 2 = 67 in integer division, and 67 − 15 = 52.
    const int top = params.position.y + (params.size.y - frmSonarSimulator::FormSize.y) / 2 -
                    frmSonarSimulator::RaisedBy;
    // The page always starts at x 0, whatever the given x.
    placed.position = Point(0, static_cast<int16_t>(top));
    placed.size = frmSonarSimulator::FormSize;
    // Centring is cleared so that the base does not move the computed place again.
    placed.centre = 0;
    return placed;
}

}  // namespace

using S = frmSonarSimulator;

// One descriptor per slot, in slot order, with the title kept in slot 2 between the list and the
// second box. The title has no help text.
const ControlDescriptor frmSonarSimulator::Form[SlotCount] = {
    {ControlKindCheckBox, S::SlotSimulatorOn, Edge, 1, Edge, Edge, 0, FormFont, 8, 24, 301, 17, &SimulatorOnCaption,
     &SimulatorOnHelp},
    {ControlKindDropDownList, S::SlotChartUsed, 0, 3, Edge, Edge, 0, FormFont, 8, 48, 305, 49, &ChartUsedCaption,
     &ChartUsedHelp},
    {ControlKindTitle, S::SlotTitle, 2, 2, 2, 2, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
    {ControlKindCheckBox, S::SlotSimulatePosition, 1, Edge, Edge, Edge, 0, FormFont, 8, 104, 297, 17,
     &SimulatePositionCaption, &SimulatePositionHelp},
};

// The place is worked out before the base constructor runs, because the base takes the final
// parameters.
frmSonarSimulator::frmSonarSimulator(const ScreenCreateParams& params) : Screen(SimulatorParams(params))
{
    // Subscribes the page to its single generator event.
    eventList = SimulatorEvents;
    eventCount = 1;
}

void frmSonarSimulator::Build()
{
    // Points the base at this object's slot and neighbour arrays. This has to happen before
    // BuildForm fills them from Form.
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(Form);
}

void frmSonarSimulator::OnRefresh()
{
    // The record is read on every refresh, so the boxes show what was last stored by any screen.
    SimulatorSettings settings;
    SonarGetSimulator(settings);
    if (CheckBox* on = BoxIn(*this, SlotSimulatorOn)) {
        // The on box is ticked from the record and made active. The position box gets only its
        // tick.
        on->ticked = settings.on ? 1 : 0;
        on->active = 1;
    }
    if (CheckBox* position = BoxIn(*this, SlotSimulatePosition)) position->ticked = settings.simulatePosition ? 1 : 0;
    // Both controls stay drawn but can neither be selected nor edited.
    for (int slot : {SlotChartUsed, SlotSimulatePosition}) {
        if (Control* control = ControlAt(slot)) {
            control->selectable = 0;
            control->editable = 0;
        }
    }
    // Edge on all four sides keeps the focus walk on the first box alone.
    SetNeighbours(SlotSimulatorOn, Edge, Edge, Edge, Edge);
}

void frmSonarSimulator::OnControlChanged(int)
{
    const Control* list = ControlAt(SlotChartUsed);
    // While the drop-down list is open, nothing is stored, so a choice still being made is never
    // written.
    if (list != nullptr && static_cast<const DropDownList*>(list)->editing) return;
    SimulatorSettings settings;
    // Read first, so that fields the page does not show keep their stored values.
    SonarGetSimulator(settings);
    if (const CheckBox* on = BoxIn(*this, SlotSimulatorOn)) settings.on = on->ticked != 0;
    // The chart is written as 0 on every change.
    settings.chart = 0;
    if (const CheckBox* position = BoxIn(*this, SlotSimulatePosition))
        settings.simulatePosition = position->ticked != 0;
    SonarSetSimulator(settings);
    // Other views take up the new simulator record through this reload request.
    GroupManagerClient(owner).ReloadSettings();
}
