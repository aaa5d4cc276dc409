/*
 * Builds the display settings form and keeps its three editable controls in step with the stored
 * display settings. Build lays the controls out from FormTable into the form's own slot and
 * neighbour arrays. Load reads the stored settings once into settings_ and sets up the two sliders
 * and the mode list from them. OnControlChanged writes each slider move straight back by saving
 * the whole settings_ copy. A new display mode is stored only when the list leaves edit mode on a
 * different item, and the group manager is then told to reload. Complete adds a single change
 * notice for the display settings key.
 */
#include "screens/frmScreen.h"

#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"
#include "ui/DropDownList.h"
#include "ui/FormControls.h"
#include "windowing/GroupManagerClient.h"

namespace {

// --- Texts -----------------------------------------------------------------------------------

const TextGroup TitleText = {
    {Markup<"Screen">, Markup<"Écran">, Markup<"Bildschirm">, Markup<"Pantalla">, Markup<"Schermo">,
     Markup<"Skærm">, Markup<"Skärm">, Markup<"Экран">, Markup<"Obrazovka">, Markup<"Scherm">, Markup<"Näyttö">}};

const TextGroup ContrastCaption = {
    {Markup<"Contrast">, Markup<"Contraste">, Markup<"Kontrast">, Markup<"Contraste">, Markup<"Contrasto">,
     Markup<"Kontrast">, Markup<"Kontrast">, Markup<"Контраст">, Markup<"Kontrast">, Markup<"Contrast">,
     Markup<"Kontrasti">}};

const TextGroup ContrastHelp = {
    {Markup<"Sets the display contrast.">, Markup<"Règle le contraste de l'écran.">,
     Markup<"Stellt den Bildschirmkontrast ein.">, Markup<"Ajusta el contraste de la pantalla.">,
     Markup<"Imposta il contrasto dello schermo.">, Markup<"Indstiller skærmens kontrast.">,
     Markup<"Ställer in skärmens kontrast.">, Markup<"Задаёт контраст экрана.">,
     Markup<"Nastavuje kontrast obrazovky.">, Markup<"Stelt het contrast van het scherm in.">,
     Markup<"Asettaa näytön kontrastin.">}};

const TextGroup BrightnessCaption = {
    {Markup<"Brightness">, Markup<"Luminosité">, Markup<"Helligkeit">, Markup<"Brillo">, Markup<"Luminosità">,
     Markup<"Lysstyrke">, Markup<"Ljusstyrka">, Markup<"Яркость">, Markup<"Jas">, Markup<"Helderheid">,
     Markup<"Kirkkaus">}};

const TextGroup BrightnessHelp = {
    {Markup<"Sets the display brightness.">, Markup<"Règle la luminosité de l'écran.">,
     Markup<"Stellt die Bildschirmhelligkeit ein.">, Markup<"Ajusta el brillo de la pantalla.">,
     Markup<"Imposta la luminosità dello schermo.">, Markup<"Indstiller skærmens lysstyrke.">,
     Markup<"Ställer in skärmens ljusstyrka.">, Markup<"Задаёт яркость экрана.">,
     Markup<"Nastavuje jas obrazovky.">, Markup<"Stelt de helderheid van het scherm in.">,
     Markup<"Asettaa näytön kirkkauden.">}};

const TextGroup DisplayModeCaption = {
    {Markup<"Display Mode">, Markup<"Mode d'affichage">, Markup<"Anzeigemodus">, Markup<"Modo de pantalla">,
     Markup<"Modalità schermo">, Markup<"Visningstilstand">, Markup<"Visningsläge">, Markup<"Режим экрана">,
     Markup<"Rezim zobrazení">, Markup<"Weergavemodus">, Markup<"Näyttötila">}};

const TextGroup DisplayModeHelp = {
    {Markup<"Use different display modes for different viewing situations.">,
     Markup<"Utilisez des modes d'affichage différents selon les conditions de lecture.">,
     Markup<"Verschiedene Anzeigemodi für verschiedene Lichtverhältnisse.">,
     Markup<"Use modos de pantalla distintos según las condiciones de visión.">,
     Markup<"Usa modalità diverse a seconda delle condizioni di visione.">,
     Markup<"Brug forskellige visningstilstande til forskellige lysforhold.">,
     Markup<"Använd olika visningslägen för olika ljusförhållanden.">,
     Markup<"Разные режимы экрана для разных условий освещения.">,
     Markup<"Pouzijte ruzné rezimy zobrazení pro ruzné svetelné podmínky.">,
     Markup<"Gebruik verschillende weergavemodi voor verschillende lichtomstandigheden.">,
     Markup<"Käytä eri näyttötiloja erilaisissa valaistusoloissa.">}};

// The display modes, by colour scheme 0 to 3.
const TextGroup DisplayModeTexts[frmScreen::DisplayModeCount] = {
    {{Markup<"Normal">, Markup<"Normal">, Markup<"Normal">, Markup<"Normal">, Markup<"Normale">, Markup<"Normal">,
      Markup<"Normal">, Markup<"Обычный">, Markup<"Normální">, Markup<"Normaal">, Markup<"Normaali">}},
    {{Markup<"High Contrast">, Markup<"Contraste élevé">, Markup<"Hoher Kontrast">, Markup<"Alto contraste">,
      Markup<"Alto contrasto">, Markup<"Høj kontrast">, Markup<"Hög kontrast">, Markup<"Высокий контраст">,
      Markup<"Vysoký kontrast">, Markup<"Hoog contrast">, Markup<"Suuri kontrasti">}},
    {{Markup<"Night Viewing">, Markup<"Vision de nuit">, Markup<"Nachtansicht">, Markup<"Visión nocturna">,
      Markup<"Visione notturna">, Markup<"Nattevisning">, Markup<"Nattvisning">, Markup<"Ночной">,
      Markup<"Nocní zobrazení">, Markup<"Nachtweergave">, Markup<"Yönäkymä">}},
    {{Markup<"User">, Markup<"Utilisateur">, Markup<"Benutzer">, Markup<"Usuario">, Markup<"Utente">,
      Markup<"Bruger">, Markup<"Användare">, Markup<"Пользователь">, Markup<"Uzivatel">, Markup<"Gebruiker">,
      Markup<"Käyttäjä">}},
};

// --- Form ------------------------------------------------------------------------------------

constexpr int8_t Edge = NeighbourEdge;
constexpr int8_t FormFont = 11;
constexpr TextGroup NoText{};

// Each row gives the kind, the slot, the up, down, left and right neighbours, an alignment flag,
// the font, then x, y, width and height, and the caption and help texts. The editable controls
// chain from top to bottom: contrast, then brightness, then the mode list, with Edge at both ends.
// The title and the four range labels name only themselves, so focus never lands on them. The low
// labels sit right-aligned to the left of each slider (x 4 to 49), and the high labels sit
// left-aligned from x 184, around the slider's span of 56 to 177.
const ControlDescriptor FormTable[frmScreen::SlotCount] = {
    {ControlKindSlider, 0, Edge, 1, Edge, Edge, 0, FormFont, 56, 24, 121, 41, &ContrastCaption, &ContrastHelp},
    {ControlKindSlider, 1, 0, 2, Edge, Edge, 0, FormFont, 56, 80, 121, 41, &BrightnessCaption, &BrightnessHelp},
    {ControlKindDropDownList, 2, 1, Edge, Edge, Edge, 0, FormFont, 8, 128, 225, 49, &DisplayModeCaption,
     &DisplayModeHelp},
    {ControlKindTitle, 3, 3, 3, 3, 3, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
    {ControlKindTextLabel, 4, 4, 4, 4, 4, TextLabelRight, FormFont, 4, 40, 45, 21, &SliderLowText, nullptr},
    {ControlKindTextLabel, 5, 5, 5, 5, 5, TextLabelLeft, FormFont, 184, 40, 49, 21, &SliderHighText, nullptr},
    {ControlKindTextLabel, 6, 6, 6, 6, 6, TextLabelRight, FormFont, 4, 96, 45, 21, &SliderLowText, nullptr},
    {ControlKindTextLabel, 7, 7, 7, 7, 7, TextLabelLeft, FormFont, 184, 96, 49, 21, &SliderHighText, nullptr},
};

constexpr Point FormSize{241, 184};

// dynamic_cast yields nullptr when the slot holds no Slider, so every caller checks the result
// before using it.
Slider* SliderAt(const Screen& screen, int slot) { return dynamic_cast<Slider*>(screen.ControlAt(slot)); }

DropDownList* ModeList(const Screen& screen)
{
    return dynamic_cast<DropDownList*>(screen.ControlAt(frmScreen::SlotDisplayMode));
}

}  // namespace

frmScreen::frmScreen(const ScreenCreateParams& params) : DirectSliderForm(PlacedScreenParams(params, FormSize, 1)) {}

void frmScreen::Build()
{
    // The storage pointers and the count are set before BuildForm, so the built controls land in
    // this form's slots_ and rows_.
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(FormTable);
}

void frmScreen::Load()
{
    // Everything below reads from this one copy, which OnControlChanged later edits and saves
    // whole.
    GraphicsLoadDisplaySettings(settings_);
    if (Slider* contrast = SliderAt(*this, SlotContrast)) {
        contrast->SetRange(0, ContrastMaximum);
        contrast->SetStep(1);
        contrast->SetValue(settings_.contrast);
    }
    if (Slider* brightness = SliderAt(*this, SlotBrightness)) {
        brightness->SetRange(0, BrightnessMaximum);
        brightness->SetStep(BrightnessStep);
        // Clearing the low bit keeps the knob on the step-2 grid: a stored 7 shows as 6, and a
        // stored 6 stays 6.
        brightness->SetValue(settings_.brightness & ~1);
    }
    DropDownList* modes = ModeList(*this);
    // Without the list the sliders still work; only the mode setup is skipped.
    if (modes == nullptr) return;
    ColourCodeList userColours;
    GraphicsLoadUserColours(userColours);
    // User is offered when user colours exist or when it is the stored scheme, so a stored scheme
    // 3 with no user colours still shows its own item.
    const bool user = userColours.count > 0 || settings_.colourScheme == DisplayModeCount - 1;
    // Example: with no user colours and stored scheme 1, the list gets 3 items, Normal to Night
    // Viewing, with index 1 selected.
    const int offered = user ? DisplayModeCount : DisplayModeCount - 1;
    for (int mode = 0; mode < offered; ++mode) modes->AddItem(DisplayModeTexts[mode].String(language));
    modes->SetIndex(settings_.colourScheme);
    // The index is read back from the list rather than copied from the settings, so the comparison
    // in OnControlChanged starts from the item the list really shows.
    shownMode_ = modes->GetIndex();
}

void frmScreen::OnControlChanged(int slot)
{
    switch (slot) {
    case SlotContrast:
    case SlotBrightness: {
        const Slider* slider = SliderAt(*this, slot);
        // The chosen slider's value replaces either contrast or brightness in settings_, and then
        // the whole record is saved, so each move reaches the display at once.
        if (slider == nullptr) return;
        (slot == SlotContrast ? settings_.contrast : settings_.brightness) = static_cast<int16_t>(slider->GetValue());
        GraphicsSaveDisplaySettings(settings_);
        break;
    }
    case SlotDisplayMode: {
        const DropDownList* modes = ModeList(*this);
        // A change made while the list is in edit mode, or one that ends on the item already
        // shown, stores nothing.
        if (modes == nullptr || editMode || modes->GetIndex() == shownMode_) return;
        shownMode_ = modes->GetIndex();
        settings_.colourScheme = static_cast<int16_t>(shownMode_);
        GraphicsSaveDisplaySettings(settings_);
        // After the save, the group manager reloads the settings so the new colour scheme takes
        // effect.
        GroupManagerClient(owner).ReloadSettings();
        break;
    }
    default: break;
    }
}

void frmScreen::Complete()
{
    // A second call returns here, so the change notice goes out only once.
    if (completed) return;
    Screen::Complete();
    // The notice is sent only after the screen itself has completed.
    DataStorageNotifyChange(DisplaySettingsKey, 0);
}
