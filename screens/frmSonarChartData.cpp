/*
 * Chart Data Shown screen: one drop-down list sets the size of the digital depth, and seven check
 * boxes switch overlays on the sonar chart, all for the chart slot active when the screen loads.
 * Load reads that slot's overlay options into options_, fills the list and ticks the boxes from
 * them. In the digital data mode's digital data group, Load then makes the controls from depth
 * size to temperature 3 inactive. Every change copies the state of all controls back into
 * options_, saves them for the same slot and asks the group manager to reload settings. chartSlot_
 * and options_ are shared by Load and OnControlChanged, so Load must run before any change.
 */
#include "screens/frmSonarChartData.h"

#include "runtime/TextMarkup.h"
#include "screens/ActiveChartSlot.h"
#include "screens/ChartBarTexts.h"
#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"
#include "ui/ChoiceControls.h"
#include "ui/DropDownList.h"
#include "windowing/GroupManagerClient.h"

namespace {

// --- Texts -----------------------------------------------------------------------------------

const TextGroup TitleText = {
    {Markup<"Chart Data Shown">, Markup<"Données du graphique">, Markup<"Angezeigte Bilddaten">,
     Markup<"Datos del gráfico">, Markup<"Dati del grafico">, Markup<"Viste billeddata">, Markup<"Visade bilddata">,
     Markup<"Данные на эхограмме">, Markup<"Zobrazená data grafu">, Markup<"Getoonde gegevens">,
     Markup<"Kuvan tiedot">}};

const TextGroup DepthCaption = {
    {Markup<"Depth">, Markup<"Profondeur">, Markup<"Tiefe">, Markup<"Profundidad">, Markup<"Profondità">,
     Markup<"Dybde">, Markup<"Djup">, Markup<"Глубина">, Markup<"Hloubka">, Markup<"Diepte">, Markup<"Syvyys">}};

const TextGroup DepthHelp = {
    {Markup<"Sets the size of the digital depth on the sonar chart.">,
     Markup<"Règle la taille de la profondeur numérique sur le graphique sonar.">,
     Markup<"Stellt die Größe der digitalen Tiefenanzeige im Sonarbild ein.">,
     Markup<"Ajusta el tamaño de la profundidad digital en el gráfico sonar.">,
     Markup<"Imposta la dimensione della profondità digitale sul grafico sonar.">,
     Markup<"Indstiller størrelsen på den digitale dybde på sonarbilledet.">,
     Markup<"Ställer in storleken på det digitala djupet i ekolodsbilden.">,
     Markup<"Задаёт размер цифровой глубины на эхограмме.">,
     Markup<"Nastavuje velikost císelné hloubky na sonarovém grafu.">,
     Markup<"Stelt de grootte van de digitale diepte op het sonarbeeld in.">,
     Markup<"Asettaa numeerisen syvyyden koon luotainkuvassa.">}};

// The items of "Depth", by size 0 to 3.
const TextGroup SizeTexts[] = {
    {{Markup<"Off">, Markup<"Arrêt">, Markup<"Aus">, Markup<"Apagado">, Markup<"Spento">, Markup<"Fra">,
      Markup<"Av">, Markup<"Выкл">, Markup<"Vyp">, Markup<"Uit">, Markup<"Pois">}},
    {{Markup<"Small">, Markup<"Petit">, Markup<"Klein">, Markup<"Pequeño">, Markup<"Piccolo">, Markup<"Lille">,
      Markup<"Liten">, Markup<"Мелкий">, Markup<"Malá">, Markup<"Klein">, Markup<"Pieni">}},
    {{Markup<"Medium">, Markup<"Moyen">, Markup<"Mittel">, Markup<"Medio">, Markup<"Medio">, Markup<"Middel">,
      Markup<"Medel">, Markup<"Средний">, Markup<"Strední">, Markup<"Middel">, Markup<"Keski">}},
    {{Markup<"Large">, Markup<"Grand">, Markup<"Groß">, Markup<"Grande">, Markup<"Grande">, Markup<"Stor">,
      Markup<"Stor">, Markup<"Крупный">, Markup<"Velká">, Markup<"Groot">, Markup<"Suuri">}},
};

const TextGroup WaterSpeedCaption = {
    {Markup<"Water Speed">, Markup<"Vitesse dans l'eau">, Markup<"Fahrt durchs Wasser">,
     Markup<"Velocidad en el agua">, Markup<"Velocità in acqua">, Markup<"Fart i vandet">,
     Markup<"Fart genom vattnet">, Markup<"Скорость по воде">, Markup<"Rychlost ve vode">,
     Markup<"Snelheid door water">, Markup<"Nopeus vedessä">}};

const TextGroup WaterSpeedHelp = {
    {Markup<"Shows the water speed on the sonar chart.">,
     Markup<"Affiche la vitesse dans l'eau sur le graphique sonar.">,
     Markup<"Zeigt die Fahrt durchs Wasser im Sonarbild.">,
     Markup<"Muestra la velocidad en el agua en el gráfico sonar.">,
     Markup<"Mostra la velocità in acqua sul grafico sonar.">, Markup<"Viser farten i vandet på sonarbilledet.">,
     Markup<"Visar farten genom vattnet i ekolodsbilden.">, Markup<"Показывает скорость по воде на эхограмме.">,
     Markup<"Zobrazí rychlost ve vode na sonarovém grafu.">,
     Markup<"Toont de snelheid door het water op het sonarbeeld.">,
     Markup<"Näyttää nopeuden vedessä luotainkuvassa.">}};

const TextGroup WaterDistanceCaption = {
    {Markup<"Water Distance">, Markup<"Distance dans l'eau">, Markup<"Distanz durchs Wasser">,
     Markup<"Distancia en el agua">, Markup<"Distanza in acqua">, Markup<"Distance i vandet">,
     Markup<"Distans genom vattnet">, Markup<"Путь по воде">, Markup<"Vzdálenost ve vode">,
     Markup<"Afstand door water">, Markup<"Matka vedessä">}};

const TextGroup WaterDistanceHelp = {
    {Markup<"Shows the water distance on the sonar chart.">,
     Markup<"Affiche la distance parcourue dans l'eau sur le graphique sonar.">,
     Markup<"Zeigt die Distanz durchs Wasser im Sonarbild.">,
     Markup<"Muestra la distancia recorrida en el agua en el gráfico sonar.">,
     Markup<"Mostra la distanza percorsa in acqua sul grafico sonar.">,
     Markup<"Viser distancen i vandet på sonarbilledet.">, Markup<"Visar distansen genom vattnet i ekolodsbilden.">,
     Markup<"Показывает пройденный по воде путь на эхограмме.">,
     Markup<"Zobrazí vzdálenost ve vode na sonarovém grafu.">,
     Markup<"Toont de afstand door het water op het sonarbeeld.">,
     Markup<"Näyttää kuljetun matkan vedessä luotainkuvassa.">}};

const TextGroup WaterTemperatureCaption = {
    {Markup<"Water Temperature">, Markup<"Température de l'eau">, Markup<"Wassertemperatur">,
     Markup<"Temperatura del agua">, Markup<"Temperatura acqua">, Markup<"Vandtemperatur">,
     Markup<"Vattentemperatur">, Markup<"Температура воды">, Markup<"Teplota vody">, Markup<"Watertemperatuur">,
     Markup<"Veden lämpötila">}};

const TextGroup WaterTemperatureHelp = {
    {Markup<"Shows the water temperature on the sonar chart.">,
     Markup<"Affiche la température de l'eau sur le graphique sonar.">,
     Markup<"Zeigt die Wassertemperatur im Sonarbild.">,
     Markup<"Muestra la temperatura del agua en el gráfico sonar.">,
     Markup<"Mostra la temperatura dell'acqua sul grafico sonar.">, Markup<"Viser vandtemperaturen på sonarbilledet.">,
     Markup<"Visar vattentemperaturen i ekolodsbilden.">, Markup<"Показывает температуру воды на эхограмме.">,
     Markup<"Zobrazí teplotu vody na sonarovém grafu.">, Markup<"Toont de watertemperatuur op het sonarbeeld.">,
     Markup<"Näyttää veden lämpötilan luotainkuvassa.">}};

const TextGroup Temperature2Caption = {
    {Markup<"Temperature 2">, Markup<"Température 2">, Markup<"Temperatur 2">, Markup<"Temperatura 2">,
     Markup<"Temperatura 2">, Markup<"Temperatur 2">, Markup<"Temperatur 2">, Markup<"Температура 2">,
     Markup<"Teplota 2">, Markup<"Temperatuur 2">, Markup<"Lämpötila 2">}};

const TextGroup Temperature2Help = {
    {Markup<"Shows temperature 2 on the sonar chart.">, Markup<"Affiche la température 2 sur le graphique sonar.">,
     Markup<"Zeigt Temperatur 2 im Sonarbild.">, Markup<"Muestra la temperatura 2 en el gráfico sonar.">,
     Markup<"Mostra la temperatura 2 sul grafico sonar.">, Markup<"Viser temperatur 2 på sonarbilledet.">,
     Markup<"Visar temperatur 2 i ekolodsbilden.">, Markup<"Показывает температуру 2 на эхограмме.">,
     Markup<"Zobrazí teplotu 2 na sonarovém grafu.">, Markup<"Toont temperatuur 2 op het sonarbeeld.">,
     Markup<"Näyttää lämpötilan 2 luotainkuvassa.">}};

const TextGroup Temperature3Caption = {
    {Markup<"Temperature 3">, Markup<"Température 3">, Markup<"Temperatur 3">, Markup<"Temperatura 3">,
     Markup<"Temperatura 3">, Markup<"Temperatur 3">, Markup<"Temperatur 3">, Markup<"Температура 3">,
     Markup<"Teplota 3">, Markup<"Temperatuur 3">, Markup<"Lämpötila 3">}};

const TextGroup Temperature3Help = {
    {Markup<"Shows temperature 3 on the sonar chart.">, Markup<"Affiche la température 3 sur le graphique sonar.">,
     Markup<"Zeigt Temperatur 3 im Sonarbild.">, Markup<"Muestra la temperatura 3 en el gráfico sonar.">,
     Markup<"Mostra la temperatura 3 sul grafico sonar.">, Markup<"Viser temperatur 3 på sonarbilledet.">,
     Markup<"Visar temperatur 3 i ekolodsbilden.">, Markup<"Показывает температуру 3 на эхограмме.">,
     Markup<"Zobrazí teplotu 3 na sonarovém grafu.">, Markup<"Toont temperatuur 3 op het sonarbeeld.">,
     Markup<"Näyttää lämpötilan 3 luotainkuvassa.">}};

// --- Form ------------------------------------------------------------------------------------

constexpr int8_t Edge = NeighbourEdge;
constexpr int8_t FormFont = 11;
constexpr int16_t Left = 16;
constexpr int16_t RowWidth = 201;
constexpr int16_t BoxHeight = 17;

// Each row gives the control kind and its slot, then four neighbour slots. The third and fourth
// values chain the eight rows in order, with Edge before row 0 and after row 7, and the title
// names itself in all four. Then come a zero, the font, left, top, width, height, caption and
// help. Box tops step by 24 from 80 to 224, and the last box ends at 224 + 17 = 241, inside the
// form's 256 height. Each row spans 16 + 201 = 217 of the 232 width. The last two boxes take their
// texts from the shared chart bar texts.
const ControlDescriptor FormTable[frmSonarChartData::SlotCount] = {
    {ControlKindDropDownList, 0, Edge, 1, Edge, Edge, 0, FormFont, Left, 24, RowWidth, 49, &DepthCaption, &DepthHelp},
    {ControlKindCheckBox, 1, 0, 2, Edge, Edge, 0, FormFont, Left, 80, RowWidth, BoxHeight, &WaterSpeedCaption,
     &WaterSpeedHelp},
    {ControlKindCheckBox, 2, 1, 3, Edge, Edge, 0, FormFont, Left, 104, RowWidth, BoxHeight, &WaterDistanceCaption,
     &WaterDistanceHelp},
    {ControlKindCheckBox, 3, 2, 4, Edge, Edge, 0, FormFont, Left, 128, RowWidth, BoxHeight, &WaterTemperatureCaption,
     &WaterTemperatureHelp},
    {ControlKindCheckBox, 4, 3, 5, Edge, Edge, 0, FormFont, Left, 152, RowWidth, BoxHeight, &Temperature2Caption,
     &Temperature2Help},
    {ControlKindCheckBox, 5, 4, 6, Edge, Edge, 0, FormFont, Left, 176, RowWidth, BoxHeight, &Temperature3Caption,
     &Temperature3Help},
    {ControlKindCheckBox, 6, 5, 7, Edge, Edge, 0, FormFont, Left, 200, RowWidth, BoxHeight, &ZoomBarCaption,
     &ZoomBarHelp},
    {ControlKindCheckBox, 7, 6, Edge, Edge, Edge, 0, FormFont, Left, 224, RowWidth, BoxHeight, &ZoneAlarmBarCaption,
     &ZoneAlarmBarHelp},
    {ControlKindTitle, 8, 8, 8, 8, 8, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
};

constexpr Point FormSize{232, 256};

// The control is cast to a drop-down list without a check, so the table must keep a drop-down list
// in the depth-size slot; callers test the result for null before use.
DropDownList* SizeList(const Screen& screen)
{
    return static_cast<DropDownList*>(screen.ControlAt(frmSonarChartData::SlotDepthSize));
}

// Flag n lives at slot SlotFirstFlag + n, so the flag boxes must sit in consecutive slots in flag
// order, and flag 0 is at SlotFirstFlag itself. The cast assumes each of those slots holds a check
// box.
CheckBox* FlagBox(const Screen& screen, int flag)
{
    return static_cast<CheckBox*>(screen.ControlAt(frmSonarChartData::SlotFirstFlag + flag));
}

// True only when the current mode is DigitalDataMode and that mode's current group is
// DigitalDataGroup. A failed read of either returns false, so the controls stay active when
// storage cannot answer.
bool InDigitalDataGroup()
{
    int mode = -1;
    int group = -1;
    if (DataStorageGetCurrentMode(mode) != DataStorageDone || mode != frmSonarChartData::DigitalDataMode) return false;
    // The mode just read is passed in, so the group asked for is the one current within that mode.
    return DataStorageGetCurrentGroup(mode, group) == DataStorageDone && group == frmSonarChartData::DigitalDataGroup;
}

}  // namespace

frmSonarChartData::frmSonarChartData(const ScreenCreateParams& params) : Screen(PlacedScreenParams(params, FormSize, 1))
{
}

void frmSonarChartData::Build()
{
    // These members are pointed at this screen's own SlotCount-sized arrays before BuildForm runs
    // on FormTable.
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(FormTable);
}

void frmSonarChartData::Load()
{
    // The slot is fixed here and reused by OnControlChanged. Changes therefore go to the slot that
    // was active when the screen loaded, even if another becomes active later.
    chartSlot_ = ActiveChartSlot();
    LoadChartOverlayOptions(owner, chartSlot_, options_);
    if (DropDownList* list = SizeList(*this)) {
        // Items are added in SizeTexts order, so a list index equals the size value: index 2 is
        // Medium and means depthSize 2.
        for (const TextGroup& size : SizeTexts) list->AddItem(size.String(language));
        list->SetIndex(options_.depthSize);
    }
    // A present box is ticked 1 for a set flag and 0 otherwise; an absent box is skipped.
    for (int flag = 0; flag < FlagBoxCount; ++flag)
        if (CheckBox* box = FlagBox(*this, flag)) box->ticked = options_.flags[flag] ? 1 : 0;
    // The disabling comes after the values are shown, so inactive controls still display the
    // stored options.
    if (!InDigitalDataGroup()) return;
    // Only slots SlotDepthSize through SlotTemperature3 are made inactive; the slots after
    // SlotTemperature3 stay active in the digital data group.
    for (int slot = SlotDepthSize; slot <= SlotTemperature3; ++slot)
        if (Control* control = ControlAt(slot)) control->active = 0;
}

// The changed slot is not used: every control is read back on each change, so options_ holds the
// whole screen's state before it is saved. A missing list or box leaves its value in options_ as
// Load read it.
void frmSonarChartData::OnControlChanged(int)
{
    // The list index is stored as the size directly, matching the SizeTexts order Load used.
    if (const DropDownList* list = SizeList(*this)) options_.depthSize = static_cast<int16_t>(list->GetIndex());
    for (int flag = 0; flag < FlagBoxCount; ++flag)
        if (const CheckBox* box = FlagBox(*this, flag)) options_.flags[flag] = box->ticked != 0;
    // The options go to the chartSlot_ fixed in Load, and the reload is asked for only after the
    // save, so a reload reads the new options.
    SaveChartOverlayOptions(owner, chartSlot_, options_);
    GroupManagerClient(owner).ReloadSettings();
}
