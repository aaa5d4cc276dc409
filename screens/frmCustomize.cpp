/*
 * Lets the user pick which readout the pane focused at construction shows. Load reads the current
 * mode and group, plus that pane's stored key, position and size, then lists the six readouts with
 * the pane's current one selected. Complete adds a pane for the chosen readout at the same
 * position and size and deletes the old one. It then closes the group and has the owner's
 * GroupManager client reload it and choose the pane at that position.
 */
#include "screens/frmCustomize.h"

#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"

namespace {

// --- Texts -----------------------------------------------------------------------------------

const TextGroup TitleText = {
    {Markup<"Customize">, Markup<"Personnaliser">, Markup<"Anpassen">, Markup<"Personalizar">,
     Markup<"Personalizza">, Markup<"Tilpas">, Markup<"Anpassa">, Markup<"Настроить окно">, Markup<"Prizpusobit">,
     Markup<"Aanpassen">, Markup<"Mukauta">}};

const TextGroup ListHelp = {
    {Markup<"Select the data you want shown.">, Markup<"Choisissez les données à afficher.">,
     Markup<"Wählen Sie die anzuzeigenden Daten.">, Markup<"Elija los datos que desea ver.">,
     Markup<"Scegliete i dati da mostrare.">, Markup<"Vælg de data, der skal vises.">,
     Markup<"Välj de data som ska visas.">, Markup<"Выберите показываемые данные.">,
     Markup<"Vyberte data, která chcete zobrazit.">, Markup<"Kies de gegevens die u wilt zien.">,
     Markup<"Valitse näytettävät tiedot.">}};

// The readouts, by row of CustomizeChoices.
const TextGroup ChoiceNames[CustomizeChoiceCount] = {
    {{Markup<"Depth">, Markup<"Profondeur">, Markup<"Tiefe">, Markup<"Profundidad">, Markup<"Profondità">,
      Markup<"Dybde">, Markup<"Djup">, Markup<"Глубина">, Markup<"Hloubka">, Markup<"Diepte">, Markup<"Syvyys">}},
    {{Markup<"Water Speed">, Markup<"Vitesse sur l'eau">, Markup<"Geschwindigkeit">, Markup<"Velocidad">,
      Markup<"Velocità">, Markup<"Fart">, Markup<"Fart">, Markup<"Скорость">, Markup<"Rychlost">,
      Markup<"Snelheid">, Markup<"Nopeus">}},
    {{Markup<"Water Distance">, Markup<"Distance sur l'eau">, Markup<"Zurückgelegte Strecke">,
      Markup<"Distancia recorrida">, Markup<"Distanza percorsa">, Markup<"Tilbagelagt distance">,
      Markup<"Tillryggalagd distans">, Markup<"Пройденный путь">, Markup<"Ujetá vzdálenost">,
      Markup<"Afgelegde afstand">, Markup<"Kuljettu matka">}},
    {{Markup<"Water Temperature">, Markup<"Temp. de l'eau">, Markup<"Wassertemp.">, Markup<"Temp. del agua">,
      Markup<"Temp. dell'acqua">, Markup<"Vandtemp.">, Markup<"Vattentemp.">, Markup<"Темп. воды">,
      Markup<"Tepl. vody">, Markup<"Watertemp.">, Markup<"Veden lämpö">}},
    {{Markup<"Temperature 2">, Markup<"Temp. 2">, Markup<"Temp. 2">, Markup<"Temp. 2">, Markup<"Temp. 2">,
      Markup<"Temp. 2">, Markup<"Temp. 2">, Markup<"Темп. 2">, Markup<"Tepl. 2">, Markup<"Temp. 2">,
      Markup<"Lämpö 2">}},
    {{Markup<"Voltage">, Markup<"Tension">, Markup<"Spannung">, Markup<"Voltaje">, Markup<"Tensione">,
      Markup<"Spænding">, Markup<"Spänning">, Markup<"Напряжение">, Markup<"Napetí">, Markup<"Spanning">,
      Markup<"Jännite">}},
};

// --- Form ------------------------------------------------------------------------------------

constexpr TextGroup NoText{};
constexpr int8_t FormFont = 11;

// A list box under a title; its rows are added at Load, one per choice.
const ControlDescriptor FormTable[frmCustomize::SlotCount] = {
    {ControlKindListBox, 0, 0, 0, 0, 0, 1, FormFont, 3, 16, 194, 257, &NoText, &ListHelp},
    {ControlKindTitle, 1, 1, 1, 1, 1, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
};

constexpr Point FormSize{200, 276};

}  // namespace

// Each readout pairs a view id with its name. The ids run 2000 to 2004, then 2006, so a pane
// showing 2005 or any other id matches no row.
const CustomizeChoice CustomizeChoices[CustomizeChoiceCount] = {
    {2000, &ChoiceNames[0]}, {2001, &ChoiceNames[1]}, {2002, &ChoiceNames[2]},
    {2003, &ChoiceNames[3]}, {2004, &ChoiceNames[4]}, {2006, &ChoiceNames[5]},
};

frmCustomize::frmCustomize(const ScreenCreateParams& params)
    : Screen(PlacedScreenParams(params, FormSize, 1)), pane_(GroupManager::Instance().GetFocusedPane())
{
}

ListBox* frmCustomize::List() const { return dynamic_cast<ListBox*>(ControlAt(SlotList)); }

void frmCustomize::Build()
{
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(FormTable);
}

void frmCustomize::Load()
{
    int16_t flags = 0;
    // The reads short-circuit: a failed one skips the rest and leaves paneRead_ false. No row then
    // matches, and Complete leaves storage alone.
    paneRead_ = DataStorageGetCurrentMode(mode_) == DataStorageDone &&
                DataStorageGetCurrentGroup(mode_, group_) == DataStorageDone &&
                DataStorageGetPane(mode_, group_, pane_, paneKey_, panePosition_, paneSize_, flags) == DataStorageDone;
    int selected = 0;
    // The last row whose view id equals the pane's id is selected; with no match, row 0 is.
    for (int row = 0; row < choiceCount_; ++row)
        if (paneRead_ && choices_[row].viewId == paneKey_.id) selected = row;
    ListBox* list = List();
    // Without the list nothing is added or selected; Complete then finds no row and stores
    // nothing.
    if (list == nullptr) return;
    for (int row = 0; row < choiceCount_; ++row) list->AddItem(choices_[row].name->String(language), 1);
    list->Select(selected, true);
}

void frmCustomize::Complete()
{
    // A screen already completed returns at once, so the pane is replaced at most once.
    if (completed) return;
    // The base Complete runs first, so the screen completes even when the storage change below is
    // skipped or fails.
    Screen::Complete();
    const ListBox* list = List();
    const int row = list != nullptr ? list->selected : -1;
    // Storage is left alone on a failed read or an out-of-range row, for example a selected value
    // of -1 with nothing chosen.
    if (!paneRead_ || row < 0 || row >= choiceCount_) return;
    int16_t added = 0;
    // The new pane's key uses the chosen row's view id: row 5 gives 2006.
    const ViewKey chosen{ViewTypeView, ViewKeyMiddle, choices_[row].viewId};
    // The new pane is added before the old one is deleted, so a failed add leaves the old pane in
    // place and nothing is reloaded.
    if (DataStorageAddPane(mode_, group_, chosen, panePosition_, paneSize_, 0, added) != DataStorageDone) return;
    DataStorageDeletePane(mode_, group_, pane_);
    DataStorageCloseGroup(mode_, group_);
    // The group is reloaded through the owner's client so the changed layout shows, then the pane
    // at the kept position is chosen.
    GroupManagerClient client(owner);
    client.LoadGroup(mode_, group_);
    client.ChooseCustomPane(panePosition_);
}
