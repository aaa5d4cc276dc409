/*
 * Lets the user pick the sonar transducer type from dual frequency, 50 kHz only and 200 kHz only,
 * or, when a fixed type is already stored, only says which one is in use. Load reads the stored
 * selection. A fixed type hides the form, opens a warning notice naming that type and completes
 * the screen at once. The automatic selection instead marks the radio button of the auto-detected
 * type. Each change of radio button stores the new auto type and asks the GroupManager to reload
 * the settings, and Complete announces the auto type key to the data storage once.
 */
#include "screens/frmSonarTransducerType.h"

#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarRecords.h"
#include "ui/ChoiceControls.h"
#include "ui/ChoiceDialog.h"
#include "windowing/GroupManagerClient.h"

// One entry per TransducerTypeText value, in the enum's order, each holding the same text in
// eleven languages in the fixed order shared by every TextGroup here.
const TextGroup TransducerTypeTexts[TransducerTypeTextCount] = {
    // TransducerTypeTextTitle
    {{Markup<"Transducer Type">, Markup<"Type de sonde">, Markup<"Gebertyp">, Markup<"Tipo de transductor">,
      Markup<"Tipo di trasduttore">, Markup<"Givertype">, Markup<"Givartyp">, Markup<"Тип датчика">,
      Markup<"Typ sondy">, Markup<"Type transducer">, Markup<"Anturin tyyppi">}},
    // TransducerTypeTextNoticeTitle
    {{Markup<"Transducer AutoDetect">, Markup<"Détection de la sonde">, Markup<"Gebererkennung">,
      Markup<"Detección del transductor">, Markup<"Rilevamento del trasduttore">, Markup<"Giverregistrering">,
      Markup<"Givaridentifiering">, Markup<"Определение датчика">, Markup<"Detekce sondy">,
      Markup<"Transducerdetectie">, Markup<"Anturin tunnistus">}},
    // TransducerTypeTextConnected
    {{Markup<"The transducer currently connected is">, Markup<"La sonde branchée actuellement est :">,
      Markup<"Der zurzeit angeschlossene Geber ist:">, Markup<"El transductor conectado actualmente es">,
      Markup<"Il trasduttore attualmente collegato è">, Markup<"Den tilsluttede giver er">,
      Markup<"Den anslutna givaren är">, Markup<"Сейчас подключён датчик:">,
      Markup<"Aktuálne pripojená sonda je">, Markup<"De nu aangesloten transducer is">,
      Markup<"Tällä hetkellä kytketty anturi on">}},
};

namespace {

// Wide and tall enough for the three 209 x 17 buttons placed at x 8, the last one ending at y 89.
constexpr Point FormSize{233, 97};
constexpr int8_t FormFont = 11;

// Captions and help texts of the three radio buttons; the captions also end the notice message
// built in OpenNotice.
const TextGroup DualCaption{{Markup<"50 kHz and 200 kHz">, Markup<"50 kHz et 200 kHz">, Markup<"50 kHz und 200 kHz">,
                             Markup<"50 kHz y 200 kHz">, Markup<"50 kHz e 200 kHz">, Markup<"50 kHz og 200 kHz">,
                             Markup<"50 kHz och 200 kHz">, Markup<"50 кГц и 200 кГц">, Markup<"50 kHz a 200 kHz">,
                             Markup<"50 kHz en 200 kHz">, Markup<"50 kHz ja 200 kHz">}};

const TextGroup SecondOnlyCaption{{Markup<"50 kHz Only">, Markup<"50 kHz seulement">, Markup<"Nur 50 kHz">,
                                   Markup<"Solo 50 kHz">, Markup<"Solo 50 kHz">, Markup<"Kun 50 kHz">,
                                   Markup<"Endast 50 kHz">, Markup<"Только 50 кГц">, Markup<"Pouze 50 kHz">,
                                   Markup<"Alleen 50 kHz">, Markup<"Vain 50 kHz">}};

const TextGroup FirstOnlyCaption{{Markup<"200 kHz Only">, Markup<"200 kHz seulement">, Markup<"Nur 200 kHz">,
                                  Markup<"Solo 200 kHz">, Markup<"Solo 200 kHz">, Markup<"Kun 200 kHz">,
                                  Markup<"Endast 200 kHz">, Markup<"Только 200 кГц">, Markup<"Pouze 200 kHz">,
                                  Markup<"Alleen 200 kHz">, Markup<"Vain 200 kHz">}};

const TextGroup DualHelp{{Markup<"Choose this option when a dual frequency transducer is connected.">,
                          Markup<"Choisissez cette option quand une sonde bifréquence est branchée.">,
                          Markup<"Wählen Sie diese Option, wenn ein Zweifrequenzgeber angeschlossen ist.">,
                          Markup<"Elija esta opción cuando haya un transductor de doble frecuencia conectado.">,
                          Markup<"Scegliere questa opzione quando è collegato un trasduttore a doppia frequenza.">,
                          Markup<"Vælg denne indstilling, når en giver med to frekvenser er tilsluttet.">,
                          Markup<"Välj det här alternativet när en givare med två frekvenser är ansluten.">,
                          Markup<"Выберите этот вариант, если подключён двухчастотный датчик.">,
                          Markup<"Zvolte tuto moznost, kdyz je pripojena dvoufrekvencní sonda.">,
                          Markup<"Kies deze optie als er een transducer met twee frequenties is aangesloten.">,
                          Markup<"Valitse tämä, kun kaksitaajuinen anturi on kytketty.">}};

const TextGroup SecondOnlyHelp{{Markup<"Choose this option when a 50 kHz only transducer is connected.">,
                                Markup<"Choisissez cette option quand une sonde 50 kHz seulement est branchée.">,
                                Markup<"Wählen Sie diese Option, wenn ein Geber nur für 50 kHz angeschlossen ist.">,
                                Markup<"Elija esta opción cuando haya un transductor de solo 50 kHz conectado.">,
                                Markup<"Scegliere questa opzione quando è collegato un trasduttore solo 50 kHz.">,
                                Markup<"Vælg denne indstilling, når en giver kun til 50 kHz er tilsluttet.">,
                                Markup<"Välj det här alternativet när en givare för endast 50 kHz är ansluten.">,
                                Markup<"Выберите этот вариант, если подключён датчик только на 50 кГц.">,
                                Markup<"Zvolte tuto moznost, kdyz je pripojena sonda pouze pro 50 kHz.">,
                                Markup<"Kies deze optie als er een transducer voor alleen 50 kHz is aangesloten.">,
                                Markup<"Valitse tämä, kun vain 50 kHz:n anturi on kytketty.">}};

const TextGroup FirstOnlyHelp{{Markup<"Choose this option when a 200 kHz only transducer is connected.">,
                               Markup<"Choisissez cette option quand une sonde 200 kHz seulement est branchée.">,
                               Markup<"Wählen Sie diese Option, wenn ein Geber nur für 200 kHz angeschlossen ist.">,
                               Markup<"Elija esta opción cuando haya un transductor de solo 200 kHz conectado.">,
                               Markup<"Scegliere questa opzione quando è collegato un trasduttore solo 200 kHz.">,
                               Markup<"Vælg denne indstilling, når en giver kun til 200 kHz er tilsluttet.">,
                               Markup<"Välj det här alternativet när en givare för endast 200 kHz är ansluten.">,
                               Markup<"Выберите этот вариант, если подключён датчик только на 200 кГц.">,
                               Markup<"Zvolte tuto moznost, kdyz je pripojena sonda pouze pro 200 kHz.">,
                               Markup<"Kies deze optie als er een transducer voor alleen 200 kHz is aangesloten.">,
                               Markup<"Valitse tämä, kun vain 200 kHz:n anturi on kytketty.">}};

using T = frmSonarTransducerType;

}  // namespace

// Indexed by slot. In each radio row the two slot fields after the button's own slot link it to
// the buttons before and after it, and NeighbourEdge ends the chain at Dual and FirstOnly, so the
// buttons form one vertical list spaced 24 pixels apart.
const ControlDescriptor frmSonarTransducerType::Form[SlotCount] = {
    {ControlKindRadioButton, T::DualSlot, NeighbourEdge, T::SecondOnlySlot, NeighbourEdge, NeighbourEdge, 0, FormFont,
     8, 24, 209, 17, &DualCaption, &DualHelp},
    {ControlKindRadioButton, T::SecondOnlySlot, T::DualSlot, T::FirstOnlySlot, NeighbourEdge, NeighbourEdge, 0,
     FormFont, 8, 48, 209, 17, &SecondOnlyCaption, &SecondOnlyHelp},
    {ControlKindRadioButton, T::FirstOnlySlot, T::SecondOnlySlot, NeighbourEdge, NeighbourEdge, NeighbourEdge, 0,
     FormFont, 8, 72, 209, 17, &FirstOnlyCaption, &FirstOnlyHelp},
    {ControlKindTitle, T::TitleSlot, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &TransducerTypeTexts[TransducerTypeTextTitle],
     nullptr},
};

// Maps each radio slot to the transducer type it selects; TitleSlot serves as the count of radio
// slots, so this order must match the first three rows of Form.
const int32_t frmSonarTransducerType::SlotTypes[TitleSlot] = {TransducerDual, TransducerSecondOnly,
                                                               TransducerFirstOnly};

frmSonarTransducerType::frmSonarTransducerType(const ScreenCreateParams& params)
    : Screen(PlacedScreenParams(params, FormSize, 1))
{
}

// Linear search over the three radio slots; returns -1 for any type no button stands for, such as
// TransducerAutomatic or -1.
int frmSonarTransducerType::SlotOfType(int32_t type)
{
    for (int slot = 0; slot < TitleSlot; ++slot)
        if (SlotTypes[slot] == type) return slot;
    return -1;
}

// The first radio button marked selected, or -1 when none is, as after a Load that found no
// auto-detected type.
int frmSonarTransducerType::SelectedSlot() const
{
    for (int slot = 0; slot < TitleSlot; ++slot) {
        auto* button = dynamic_cast<RadioButton*>(ControlAt(slot));
        if (button != nullptr && button->selected) return slot;
    }
    return -1;
}

// Points the base class at this screen's slot and neighbour arrays before building, so BuildForm
// fills them.
void frmSonarTransducerType::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = SlotCount;
    BuildForm(Form);
}

void frmSonarTransducerType::Load()
{
    // Starts as the automatic selection, the only case in which the form is shown.
    int32_t selection = TransducerAutomatic;
    SonarGetTransducerType(selection);
    // A stored fixed type leaves nothing to choose: the form stays hidden, the notice names the
    // type and the screen completes at once. The dialog result that comes later finds the screen
    // already completed.
    if (SlotOfType(selection) >= 0) {
        formHidden = 1;
        OpenNotice(selection);
        Complete();
        return;
    }
    int32_t type = -1;
    // Only the automatic selection asks for the detected type; otherwise type stays -1 and no
    // button is marked. Example: a detected TransducerSecondOnly gives shown 1 and transducerType
    // TransducerSecondOnly, and only the middle button is selected.
    if (selection == TransducerAutomatic) SonarGetAutoTransducerType(type);
    const int shown = SlotOfType(type);
    transducerType = shown >= 0 ? type : -1;
    for (int slot = 0; slot < TitleSlot; ++slot)
        if (auto* button = dynamic_cast<RadioButton*>(ControlAt(slot))) button->selected = slot == shown ? 1 : 0;
}

// Precondition: selection must be one of SlotTypes, because its slot indexes Form; Load checks
// this before calling.
void frmSonarTransducerType::OpenNotice(int32_t selection)
{
    ChoiceDialogParams params;
    params.parent = this;
    params.title = TransducerTypeTexts[TransducerTypeTextNoticeTitle].String(language);
    params.message = TransducerTypeTexts[TransducerTypeTextConnected].String(language);
    // The message reads as the connected text, a space, and then the type's caption in the screen
    // language.
    params.message.AppendChar(' ');
    params.message.Append(Form[SlotOfType(selection)].caption->String(language));
    params.imageId = ChoiceImageWarning;
    params.awaitedTimerMs = 0;
    params.cancelAllowed = 1;
    params.defaultButton = 0;
    OpenChoiceDialog(params);
}

void frmSonarTransducerType::Paint()
{
    // While the notice stands in for the form, the form itself draws nothing.
    if (formHidden) return;
    Screen::Paint();
}

// Reacts to any control change by reading the buttons' state rather than the slot index passed in.
void frmSonarTransducerType::OnControlChanged(int)
{
    const int slot = SelectedSlot();
    // Nothing is stored when no button is selected or the selection equals the type already held,
    // so repeated events for the same button store and reload only once.
    if (slot < 0 || SlotTypes[slot] == transducerType) return;
    transducerType = SlotTypes[slot];
    SonarSetAutoTransducerType(transducerType);
    // The reload lets the settings pick up the newly stored auto type.
    GroupManagerClient(owner).ReloadSettings();
}

// Any answer to the notice ends the screen.
void frmSonarTransducerType::OnDialogResult(int) { Complete(); }

void frmSonarTransducerType::Complete()
{
    // The guard makes the change notification go out once, even though Load and OnDialogResult can
    // both reach Complete.
    if (completed) return;
    DataStorageNotifyChange(AutoTransducerTypeKey, 0);
    Screen::Complete();
}
