/*
 * Edits the units record through eight radio buttons in three groups, with a title and three
 * captioned boxes laid out by Form. Choices pairs each button slot with a value index in
 * UnitsRecord and the setting that button stands for. Load reads the record into units and marks
 * every button whose setting matches. Complete copies each selected button's setting back into
 * units, then stores the record, tells DataStorage and asks the GroupManager to reload. Load must
 * therefore have run before Complete, so that values no button writes are stored as they were
 * read.
 */
#include "screens/frmUnitsOfMeasure.h"

#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"
#include "services/UnitsSettings.h"
#include "ui/ChoiceControls.h"
#include "windowing/GroupManagerClient.h"

namespace {

// Passed to PlacedScreenParams in the constructor.
constexpr Point FormSize{320, 184};
constexpr int8_t FormFont = 11;
// The group numbers go into each button's descriptor. Which record value a button writes is
// decided by Choices, not by these numbers.
constexpr int8_t SpeedGroup = 0;
constexpr int8_t TemperatureGroup = 1;
constexpr int8_t DepthGroup = 2;

// --- Texts -------------------------------------------------------------------------------------

const TextGroup Title{{Markup<"Units of Measure">, Markup<"Unités de mesure">, Markup<"Maßeinheiten">,
                       Markup<"Unidades de medida">, Markup<"Unità di misura">, Markup<"Måleenheder">,
                       Markup<"Måttenheter">, Markup<"Единицы измерения">, Markup<"Jednotky merení">,
                       Markup<"Maateenheden">, Markup<"Mittayksiköt">}};

// Each text group holds eleven entries in the same language order as Title.
const TextGroup Statute{{Markup<"Statute">, Markup<"Terrestre">, Markup<"Landmeilen">, Markup<"Terrestre">,
                         Markup<"Terrestre">, Markup<"Landmil">, Markup<"Engelska mil">, Markup<"Мили">,
                         Markup<"Míle">, Markup<"Landmijl">, Markup<"Maili">}};

const TextGroup Nautical{{Markup<"Nautical">, Markup<"Nautique">, Markup<"Nautisch">, Markup<"Náutico">,
                          Markup<"Nautico">, Markup<"Sømil">, Markup<"Nautisk">, Markup<"Мор. мили">,
                          Markup<"Námorní">, Markup<"Zeemijl">, Markup<"Merimaili">}};

const TextGroup Metric{{Markup<"Metric">, Markup<"Métrique">, Markup<"Metrisch">, Markup<"Métrico">,
                        Markup<"Metrico">, Markup<"Metrisk">, Markup<"Metrisk">, Markup<"Километры">,
                        Markup<"Metrické">, Markup<"Metrisch">, Markup<"Metrinen">}};

const TextGroup Fahrenheit{{Markup<"Fahrenheit">, Markup<"Fahrenheit">, Markup<"Fahrenheit">, Markup<"Fahrenheit">,
                            Markup<"Fahrenheit">, Markup<"Fahrenheit">, Markup<"Fahrenheit">, Markup<"Фаренгейт">,
                            Markup<"Fahrenheit">, Markup<"Fahrenheit">, Markup<"Fahrenheit">}};

const TextGroup Celsius{{Markup<"Celsius">, Markup<"Celsius">, Markup<"Celsius">, Markup<"Celsius">,
                         Markup<"Celsius">, Markup<"Celsius">, Markup<"Celsius">, Markup<"Цельсий">,
                         Markup<"Celsius">, Markup<"Celsius">, Markup<"Celsius">}};

const TextGroup Feet{{Markup<"Feet">, Markup<"Pieds">, Markup<"Fuß">, Markup<"Pies">, Markup<"Piedi">,
                      Markup<"Fod">, Markup<"Fot">, Markup<"Футы">, Markup<"Stopy">, Markup<"Voet">,
                      Markup<"Jalat">}};

const TextGroup Fathoms{{Markup<"Fathoms">, Markup<"Brasses">, Markup<"Faden">, Markup<"Brazas">, Markup<"Braccia">,
                         Markup<"Favne">, Markup<"Famnar">, Markup<"Сажени">, Markup<"Sáhy">, Markup<"Vadem">,
                         Markup<"Sylet">}};

const TextGroup Metres{{Markup<"Meters">, Markup<"Mètres">, Markup<"Meter">, Markup<"Metros">, Markup<"Metri">,
                        Markup<"Meter">, Markup<"Meter">, Markup<"Метры">, Markup<"Metry">, Markup<"Meters">,
                        Markup<"Metrit">}};

// Each help text is shared by every button of its group, as the last field of their descriptors.
const TextGroup SpeedHelp{{Markup<"Sets the speed and distance units.">,
                           Markup<"Règle les unités de vitesse et de distance.">,
                           Markup<"Legt die Einheiten für Fahrt und Distanz fest.">,
                           Markup<"Ajusta las unidades de velocidad y distancia.">,
                           Markup<"Imposta le unità di velocità e distanza.">,
                           Markup<"Indstiller enhederne for fart og distance.">,
                           Markup<"Ställer in enheterna för fart och distans.">,
                           Markup<"Задаёт единицы скорости и расстояния.">,
                           Markup<"Nastaví jednotky rychlosti a vzdálenosti.">,
                           Markup<"Stelt de eenheden van snelheid en afstand in.">,
                           Markup<"Asettaa nopeuden ja matkan yksiköt.">}};

const TextGroup TemperatureHelp{{Markup<"Sets the temperature scale.">, Markup<"Règle l'échelle de température.">,
                                 Markup<"Legt die Temperaturskala fest.">, Markup<"Ajusta la escala de temperatura.">,
                                 Markup<"Imposta la scala della temperatura.">,
                                 Markup<"Indstiller temperaturskalaen.">, Markup<"Ställer in temperaturskalan.">,
                                 Markup<"Задаёт шкалу температуры.">, Markup<"Nastaví teplotní stupnici.">,
                                 Markup<"Stelt de temperatuurschaal in.">, Markup<"Asettaa lämpötila-asteikon.">}};

const TextGroup DepthHelp{{Markup<"Sets the depth units.">, Markup<"Règle l'unité de profondeur.">,
                           Markup<"Legt die Tiefeneinheit fest.">, Markup<"Ajusta la unidad de profundidad.">,
                           Markup<"Imposta l'unità di profondità.">, Markup<"Indstiller dybdeenheden.">,
                           Markup<"Ställer in djupenheten.">, Markup<"Задаёт единицы глубины.">,
                           Markup<"Nastaví jednotky hloubky.">, Markup<"Stelt de diepte-eenheid in.">,
                           Markup<"Asettaa syvyyden yksikön.">}};

// Captions for the three boxes: Depth for slot 9, SpeedBox for slot 10 and TemperatureBox for slot
// 11.
const TextGroup DepthBox{{Markup<"Depth">, Markup<"Profondeur">, Markup<"Tiefe">, Markup<"Profundidad">,
                          Markup<"Profondità">, Markup<"Dybde">, Markup<"Djup">, Markup<"Глубина">,
                          Markup<"Hloubka">, Markup<"Diepte">, Markup<"Syvyys">}};

const TextGroup SpeedBox{{Markup<"Speed/Distance">, Markup<"Vitesse/Distance">, Markup<"Fahrt/Distanz">,
                          Markup<"Velocidad/Distancia">, Markup<"Velocità/Distanza">, Markup<"Fart/Distance">,
                          Markup<"Fart/Distans">, Markup<"Скорость/Путь">, Markup<"Rychlost/Dráha">,
                          Markup<"Snelheid/Afstand">, Markup<"Nopeus/Matka">}};

const TextGroup TemperatureBox{{Markup<"Temperature">, Markup<"Température">, Markup<"Temperatur">,
                                Markup<"Temperatura">, Markup<"Temperatura">, Markup<"Temperatur">,
                                Markup<"Temperatur">, Markup<"Температура">, Markup<"Teplota">,
                                Markup<"Temperatuur">, Markup<"Lämpötila">}};

// --- Form --------------------------------------------------------------------------------------

using U = frmUnitsOfMeasure;
// Marks a neighbour entry that leads out of the form.
constexpr int8_t Edge = NeighbourEdge;

}  // namespace

// The button neighbour entries chain the speed column downward and the depth column downward. They
// link each speed row across to the depth row beside it, and Fahrenheit and Celsius to each other.
// The title and the boxes give 0 in all four entries, and the title alone uses font 9.
const ControlDescriptor frmUnitsOfMeasure::Form[SlotCount] = {
    {ControlKindRadioButton, U::StatuteSlot, Edge, U::NauticalSlot, Edge, U::FeetSlot, SpeedGroup, FormFont, 16, 48,
     121, 17, &Statute, &SpeedHelp},
    {ControlKindRadioButton, U::NauticalSlot, U::StatuteSlot, U::MetricSlot, Edge, U::FathomsSlot, SpeedGroup,
     FormFont, 16, 72, 121, 17, &Nautical, &SpeedHelp},
    {ControlKindRadioButton, U::MetricSlot, U::NauticalSlot, U::FahrenheitSlot, Edge, U::MetresSlot, SpeedGroup,
     FormFont, 16, 96, 121, 17, &Metric, &SpeedHelp},
    {ControlKindRadioButton, U::FahrenheitSlot, U::MetricSlot, Edge, Edge, U::CelsiusSlot, TemperatureGroup,
     FormFont, 16, 152, 125, 17, &Fahrenheit, &TemperatureHelp},
    {ControlKindRadioButton, U::FeetSlot, Edge, U::FathomsSlot, U::StatuteSlot, Edge, DepthGroup, FormFont, 192, 48,
     113, 17, &Feet, &DepthHelp},
    {ControlKindRadioButton, U::FathomsSlot, U::FeetSlot, U::MetresSlot, U::NauticalSlot, Edge, DepthGroup, FormFont,
     192, 72, 113, 17, &Fathoms, &DepthHelp},
    {ControlKindRadioButton, U::MetresSlot, U::FathomsSlot, U::CelsiusSlot, U::MetricSlot, Edge, DepthGroup,
     FormFont, 192, 96, 113, 17, &Metres, &DepthHelp},
    {ControlKindRadioButton, U::CelsiusSlot, U::MetresSlot, Edge, U::FahrenheitSlot, Edge, TemperatureGroup,
     FormFont, 184, 152, 125, 17, &Celsius, &TemperatureHelp},
    {ControlKindTitle, 8, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &Title, nullptr},
    {ControlKindBoxItem, 9, 0, 0, 0, 0, 0, FormFont, 184, 24, 129, 97, &DepthBox, nullptr},
    {ControlKindBoxItem, 10, 0, 0, 0, 0, 0, FormFont, 8, 24, 169, 97, &SpeedBox, nullptr},
    {ControlKindBoxItem, 11, 0, 0, 0, 0, 0, FormFont, 8, 128, 305, 49, &TemperatureBox, nullptr},
};

// Indexed by button slot. Fahrenheit is slot 3 and Celsius slot 7, so the temperature entries sit
// fourth and last. For example, slot 5 (Fathoms) gives values[UnitsDepth] the setting 1.
const frmUnitsOfMeasure::Choice frmUnitsOfMeasure::Choices[ButtonCount] = {
    {UnitsSpeedDistance, 0}, {UnitsSpeedDistance, 1}, {UnitsSpeedDistance, 2}, {UnitsTemperature, 0},
    {UnitsDepth, 0},         {UnitsDepth, 1},         {UnitsDepth, 2},         {UnitsTemperature, 1},
};

// Only placement happens here, through PlacedScreenParams with the 320 x 184 FormSize.
frmUnitsOfMeasure::frmUnitsOfMeasure(const ScreenCreateParams& params)
    : Screen(PlacedScreenParams(params, FormSize, 1))
{
}

// The slot and neighbour arrays must be assigned before BuildForm fills them from Form.
void frmUnitsOfMeasure::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = SlotCount;
    BuildForm(Form);
}

void frmUnitsOfMeasure::Load()
{
    // Fills units from the stored record; the buttons are set from it next.
    LoadUnitsRecord(owner, units);
    for (int slot = 0; slot < ButtonCount; ++slot) {
        // The dynamic_cast skips a slot whose control is missing or is not a radio button. A
        // stored value that matches none of its group's settings leaves the whole group
        // unselected.
        if (auto* button = dynamic_cast<RadioButton*>(ControlAt(slot)))
            button->selected = units.values[Choices[slot].index] == Choices[slot].value ? 1 : 0;
    }
}

void frmUnitsOfMeasure::Complete()
{
    // Returns at once once completed is set, so a repeated call stores and broadcasts nothing
    // more.
    if (completed) return;
    Screen::Complete();
    // A group with no selected button keeps the value Load read. If two buttons of one group were
    // selected, the later slot would win.
    for (int slot = 0; slot < ButtonCount; ++slot) {
        auto* button = dynamic_cast<RadioButton*>(ControlAt(slot));
        if (button != nullptr && button->selected) units.values[Choices[slot].index] = Choices[slot].value;
    }
    // The record is stored before DataStorage is told and the views reload, so any view that
    // rereads it finds the new values.
    SaveUnitsRecord(owner, units);
    // The notice names the units record with 0 as the second argument, the same as the zero passed
    // to StoreRecord and LoadRecordOrDefault elsewhere.
    DataStorageNotifyChange(UnitsRecordKey, 0);
    // Asks the GroupManager, through a client made from owner, for a reload of settings.
    GroupManagerClient(owner).ReloadSettings();
}
