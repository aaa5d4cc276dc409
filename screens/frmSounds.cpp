/*
 * The sound settings form: two check boxes, a volume slider, an alarm-style list, a title and two
 * labels beside the slider. Load reads the Audio settings into settings_, brings the alarm style
 * into range and fills the controls from that copy. OnControlChanged copies the one control that
 * changed back into settings_ and hands the whole record to AudioSetSettings. Complete pops the
 * form and announces the change to DataStorage. The lookup helpers return null for a slot that is
 * missing or of another kind, and each caller then skips its work.
 */
#include "screens/frmSounds.h"

#include <algorithm>

#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"
#include "ui/ChoiceControls.h"
#include "ui/DropDownList.h"
#include "ui/FormControls.h"

namespace {

// --- Texts -----------------------------------------------------------------------------------

const TextGroup TitleText = {
    {Markup<"Sounds">, Markup<"Sons">, Markup<"Töne">, Markup<"Sonidos">, Markup<"Suoni">, Markup<"Lyde">,
     Markup<"Ljud">, Markup<"Звуки">, Markup<"Zvuky">, Markup<"Geluiden">, Markup<"Äänet">}};

const TextGroup KeySoundsCaption = {
    {Markup<"Key Press Sounds">, Markup<"Sons des touches">, Markup<"Tastentöne">, Markup<"Sonido de teclas">,
     Markup<"Suono dei tasti">, Markup<"Tastelyde">, Markup<"Knappljud">, Markup<"Звук клавиш">,
     Markup<"Zvuk kláves">, Markup<"Toetsgeluiden">, Markup<"Näppäinäänet">}};

const TextGroup KeySoundsHelp = {
    {Markup<"Enables the sounds made when keys are pressed.">,
     Markup<"Active les sons émis à l'appui des touches.">, Markup<"Schaltet die Töne beim Tastendruck ein.">,
     Markup<"Activa los sonidos al pulsar las teclas.">, Markup<"Attiva i suoni alla pressione dei tasti.">,
     Markup<"Slår lyde til, når der trykkes på tasterne.">, Markup<"Slår på ljud när knapparna trycks.">,
     Markup<"Включает звуки при нажатии клавиш.">, Markup<"Zapíná zvuky pri stisku kláves.">,
     Markup<"Schakelt de geluiden bij het indrukken van toetsen in.">,
     Markup<"Ottaa käyttöön näppäinten painalluksen äänet.">}};

const TextGroup AlarmSoundsCaption = {
    {Markup<"Alarm Sounds">, Markup<"Sons des alarmes">, Markup<"Alarmtöne">, Markup<"Sonido de alarmas">,
     Markup<"Suono degli allarmi">, Markup<"Alarmlyde">, Markup<"Larmljud">, Markup<"Звук тревог">,
     Markup<"Zvuk alarmu">, Markup<"Alarmgeluiden">, Markup<"Hälytysäänet">}};

const TextGroup AlarmSoundsHelp = {
    {Markup<"Enables the sounds made when an alarm goes off.">,
     Markup<"Active les sons émis au déclenchement d'une alarme.">,
     Markup<"Schaltet die Töne beim Auslösen eines Alarms ein.">,
     Markup<"Activa los sonidos al dispararse una alarma.">, Markup<"Attiva i suoni allo scattare di un allarme.">,
     Markup<"Slår lyde til, når en alarm går.">, Markup<"Slår på ljud när ett larm utlöses.">,
     Markup<"Включает звуки при срабатывании тревоги.">, Markup<"Zapíná zvuky pri spustení alarmu.">,
     Markup<"Schakelt de geluiden bij een alarm in.">, Markup<"Ottaa käyttöön hälytysten äänet.">}};

const TextGroup VolumeCaption = {
    {Markup<"Volume">, Markup<"Volume">, Markup<"Lautstärke">, Markup<"Volumen">, Markup<"Volume">,
     Markup<"Lydstyrke">, Markup<"Volym">, Markup<"Громкость">, Markup<"Hlasitost">, Markup<"Volume">,
     Markup<"Äänentaso">}};

const TextGroup VolumeHelp = {
    {Markup<"Sets the sound volume level.">, Markup<"Règle le volume sonore.">, Markup<"Stellt die Lautstärke ein.">,
     Markup<"Ajusta el nivel de volumen.">, Markup<"Imposta il livello del volume.">,
     Markup<"Indstiller lydstyrken.">, Markup<"Ställer in ljudvolymen.">, Markup<"Задаёт громкость звука.">,
     Markup<"Nastavuje úroven hlasitosti.">, Markup<"Stelt het geluidsvolume in.">,
     Markup<"Asettaa äänenvoimakkuuden.">}};

const TextGroup AlarmStyleCaption = {
    {Markup<"Alarm Style">, Markup<"Type d'alarme">, Markup<"Alarmart">, Markup<"Tipo de alarma">,
     Markup<"Tipo di allarme">, Markup<"Alarmtype">, Markup<"Larmtyp">, Markup<"Вид тревоги">,
     Markup<"Typ alarmu">, Markup<"Alarmtype">, Markup<"Hälytystyyli">}};

const TextGroup AlarmStyleHelp = {
    {Markup<"Sets the type of sounds played when an alarm goes off.">,
     Markup<"Choisit les sons joués au déclenchement d'une alarme.">,
     Markup<"Wählt die Töne, die bei einem Alarm gespielt werden.">,
     Markup<"Elige los sonidos que suenan al dispararse una alarma.">,
     Markup<"Sceglie i suoni riprodotti allo scattare di un allarme.">,
     Markup<"Vælger de lyde, der spilles, når en alarm går.">,
     Markup<"Väljer ljuden som spelas när ett larm utlöses.">,
     Markup<"Выбирает звуки, звучащие при тревоге.">,
     Markup<"Vybírá zvuky prehrávané pri spustení alarmu.">,
     Markup<"Kiest de geluiden die bij een alarm klinken.">,
     Markup<"Valitsee hälytyksen soittamat äänet.">}};

// The alarm styles, by stored style 0 to 2.
const TextGroup AlarmStyleTexts[frmSounds::AlarmStyleCount] = {
    {{Markup<"Beeps">, Markup<"Bips">, Markup<"Pieptöne">, Markup<"Pitidos">, Markup<"Bip">, Markup<"Bip">,
      Markup<"Pip">, Markup<"Гудки">, Markup<"Pípání">, Markup<"Piepjes">, Markup<"Piippaukset">}},
    {{Markup<"Sound Effects">, Markup<"Effets sonores">, Markup<"Klangeffekte">, Markup<"Efectos de sonido">,
      Markup<"Effetti sonori">, Markup<"Lydeffekter">, Markup<"Ljudeffekter">, Markup<"Звуковые эффекты">,
      Markup<"Zvukové efekty">, Markup<"Geluidseffecten">, Markup<"Äänitehosteet">}},
    {{Markup<"Songs">, Markup<"Mélodies">, Markup<"Melodien">, Markup<"Melodías">, Markup<"Melodie">,
      Markup<"Melodier">, Markup<"Melodier">, Markup<"Мелодии">, Markup<"Melodie">, Markup<"Melodieën">,
      Markup<"Melodiat">}},
};

// --- Form ------------------------------------------------------------------------------------

constexpr int8_t Edge = NeighbourEdge;
constexpr int8_t FormFont = 11;

// The four editable controls are linked in one chain, 0 to 3, by their first two neighbour
// entries, with NeighbourEdge at both ends and in the other two entries. The title and the labels
// name only their own slot. The two labels sit on either side of the slider, which spans x 56 to
// 153: the low label is right-aligned toward it and the high label left-aligned.
const ControlDescriptor FormTable[frmSounds::SlotCount] = {
    {ControlKindCheckBox, 0, Edge, 1, Edge, Edge, 0, FormFont, 12, 24, 193, 17, &KeySoundsCaption, &KeySoundsHelp},
    {ControlKindCheckBox, 1, 0, 2, Edge, Edge, 0, FormFont, 12, 48, 193, 17, &AlarmSoundsCaption, &AlarmSoundsHelp},
    {ControlKindSlider, 2, 1, 3, Edge, Edge, 0, FormFont, 56, 72, 97, 41, &VolumeCaption, &VolumeHelp},
    {ControlKindDropDownList, 3, 2, Edge, Edge, Edge, 0, FormFont, 8, 120, 201, 49, &AlarmStyleCaption,
     &AlarmStyleHelp},
    {ControlKindTitle, 4, 4, 4, 4, 4, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
    {ControlKindTextLabel, 5, 5, 5, 5, 5, TextLabelRight, FormFont, 4, 88, 49, 21, &SliderLowText, nullptr},
    {ControlKindTextLabel, 6, 6, 6, 6, 6, TextLabelLeft, FormFont, 160, 88, 49, 25, &SliderHighText, nullptr},
};

constexpr Point FormSize{216, 177};

CheckBox* Box(const Screen& screen, int slot) { return dynamic_cast<CheckBox*>(screen.ControlAt(slot)); }

Slider* VolumeSlider(const Screen& screen) { return dynamic_cast<Slider*>(screen.ControlAt(frmSounds::SlotVolume)); }

DropDownList* StyleList(const Screen& screen)
{
    return dynamic_cast<DropDownList*>(screen.ControlAt(frmSounds::SlotAlarmStyle));
}

}  // namespace

// The placement helper applies FormSize, and DirectSliderForm supplies the LEFT and RIGHT handling
// of the slider.
frmSounds::frmSounds(const ScreenCreateParams& params) : DirectSliderForm(PlacedScreenParams(params, FormSize, 1)) {}

void frmSounds::Build()
{
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(FormTable);
}

void frmSounds::Load()
{
    AudioGetSettings(settings_);
    // Any style outside 0 to 2, such as -1 or 5, becomes 0. Only the copy in settings_ changes,
    // and it reaches the Audio server with the next change of any control.
    if (settings_.alarmStyle < 0 || settings_.alarmStyle >= AlarmStyleCount) settings_.alarmStyle = 0;
    // Any nonzero stored flag shows as ticked.
    if (CheckBox* box = Box(*this, SlotKeySounds)) box->ticked = settings_.keySounds != 0 ? 1 : 0;
    if (CheckBox* box = Box(*this, SlotAlarmSounds)) box->ticked = settings_.alarmSounds != 0 ? 1 : 0;
    if (Slider* volume = VolumeSlider(*this)) {
        volume->SetRange(0, VolumeMaximum);
        volume->SetStep(VolumeStep);
        // The tone generator plays a volume above unity as unity.
        volume->SetValue(std::min<int>(settings_.volume, VolumeMaximum));
    }
    if (DropDownList* styles = StyleList(*this)) {
        // Items are added in AlarmStyleTexts order, so a list index equals a stored style. The
        // index is set only after every item exists.
        for (const TextGroup& style : AlarmStyleTexts) styles->AddItem(style.String(language));
        styles->SetIndex(settings_.alarmStyle);
    }
}

// A missing control returns before AudioSetSettings, so nothing is stored.
void frmSounds::OnControlChanged(int slot)
{
    switch (slot) {
    case SlotKeySounds:
    case SlotAlarmSounds: {
        const CheckBox* box = Box(*this, slot);
        if (box == nullptr) return;
        (slot == SlotKeySounds ? settings_.keySounds : settings_.alarmSounds) = box->ticked != 0 ? 1 : 0;
        break;
    }
    case SlotVolume: {
        const Slider* volume = VolumeSlider(*this);
        if (volume == nullptr) return;
        // The slider range of 0 to 1024 fits a uint16_t.
        settings_.volume = static_cast<uint16_t>(volume->GetValue());
        break;
    }
    case SlotAlarmStyle: {
        const DropDownList* styles = StyleList(*this);
        // While the list is in edit mode, the change is dropped and no record is sent.
        if (styles == nullptr || editMode) return;
        settings_.alarmStyle = styles->GetIndex();
        break;
    }
    // The title, the labels and any unknown slot change nothing.
    default: return;
    }
    // The whole record is sent every time, including fields this form did not touch.
    AudioSetSettings(settings_);
}

void frmSounds::Complete()
{
    // A second call returns here, so the change of record 3 is announced only once.
    if (completed) return;
    Screen::Complete();
    DataStorageNotifyChange(AudioSettingsKey, 0);
}
