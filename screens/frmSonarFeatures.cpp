/*
 * Builds and runs the Sonar Features page: a form of drop-down lists and check boxes whose every
 * change is written straight back through the sonar API or the chart overlay options. Load reads
 * the feature flags, colour scheme, range, channel settings and the active chart's overlay
 * options, fills the lists and ticks the boxes, and ends by running the "Fish Depths" handler
 * once. OnControlChanged sends each edit to a helper that stores only the record it touches, then
 * always asks the GroupManager to reload settings. The manual, auto range and fish handlers keep
 * their check boxes in step with flags_ and range_, so the ticks shown always match what was last
 * stored. Complete pops the page and then announces every record key the page may have written.
 */
#include "screens/frmSonarFeatures.h"

#include <algorithm>
#include <iterator>

#include "runtime/TextMarkup.h"
#include "screens/ActiveChartSlot.h"
#include "screens/ChartBarTexts.h"
#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"
#include "sonar/ChartSchemes.h"
#include "sonar/SonarApi.h"
#include "ui/ChoiceControls.h"
#include "ui/DropDownList.h"
#include "windowing/GroupManagerClient.h"

namespace {

// --- Texts -----------------------------------------------------------------------------------

const TextGroup TitleText = {
    {Markup<"Sonar Features">, Markup<"Fonctions sonar">, Markup<"Sonarfunktionen">, Markup<"Funciones del sonar">,
     Markup<"Funzioni sonar">, Markup<"Sonarfunktioner">, Markup<"Ekolodsfunktioner">, Markup<"Функции эхолота">,
     Markup<"Funkce sonaru">, Markup<"Sonarfuncties">, Markup<"Luotaimen toiminnot">}};

// Captions and help texts come in pairs, one pair for each control, joined to their slot in
// FormTable; each group holds one string per language in a single shared order, and
// String(language) picks one.
const TextGroup SurfaceClarityCaption = {
    {Markup<"Surface Clarity">, Markup<"Clarté de surface">, Markup<"Oberflächenfilter">,
     Markup<"Limpieza superficial">, Markup<"Chiarezza superficie">, Markup<"Overfladeklarhed">,
     Markup<"Ytklarhet">, Markup<"Фильтр поверхн.">, Markup<"Cistota hladiny">, Markup<"Helder oppervlak">,
     Markup<"Pinnan selkeys">}};

const TextGroup SurfaceClarityHelp = {
    {Markup<"Sets the level of surface clutter elimination on the sonar chart.">,
     Markup<"Règle le niveau de suppression des parasites de surface sur le graphique sonar.">,
     Markup<"Stellt ein, wie stark Oberflächenstörungen im Sonarbild unterdrückt werden.">,
     Markup<"Ajusta el nivel de eliminación de ecos de superficie en el gráfico sonar.">,
     Markup<"Imposta il livello di eliminazione dei disturbi di superficie sul grafico sonar.">,
     Markup<"Indstiller niveauet for fjernelse af overfladestøj på sonarbilledet.">,
     Markup<"Ställer in hur mycket ytstörningar som tas bort i ekolodsbilden.">,
     Markup<"Задаёт уровень подавления помех у поверхности на эхограмме.">,
     Markup<"Nastavuje úroven potlacení rusení u hladiny na sonarovém grafu.">,
     Markup<"Stelt in hoe sterk oppervlaktestoring op het sonarbeeld wordt onderdrukt.">,
     Markup<"Asettaa pintahäiriöiden poiston tason luotainkuvassa.">}};

const TextGroup NoiseRejectionCaption = {
    {Markup<"Noise Rejection">, Markup<"Réjection du bruit">, Markup<"Rauschfilter">,
     Markup<"Rechazo de ruido">, Markup<"Riduzione rumore">, Markup<"Støjdæmpning">, Markup<"Brusreducering">,
     Markup<"Подавление шума">, Markup<"Potlacení sumu">, Markup<"Ruisonderdrukking">, Markup<"Kohinanpoisto">}};

const TextGroup NoiseRejectionHelp = {
    {Markup<"Sets the level of signal processing for noise elimination on the sonar chart.">,
     Markup<"Règle le niveau de traitement du signal pour éliminer le bruit sur le graphique sonar.">,
     Markup<"Stellt die Stufe der Signalverarbeitung zur Rauschunterdrückung im Sonarbild ein.">,
     Markup<"Ajusta el nivel de procesado de señal para eliminar el ruido en el gráfico sonar.">,
     Markup<"Imposta il livello di elaborazione del segnale per eliminare il rumore sul grafico sonar.">,
     Markup<"Indstiller niveauet for signalbehandling til fjernelse af støj på sonarbilledet.">,
     Markup<"Ställer in nivån på signalbehandlingen som tar bort brus i ekolodsbilden.">,
     Markup<"Задаёт уровень обработки сигнала для подавления шума на эхограмме.">,
     Markup<"Nastavuje úroven zpracování signálu pro odstranení sumu na sonarovém grafu.">,
     Markup<"Stelt het niveau van signaalbewerking in om ruis op het sonarbeeld te verwijderen.">,
     Markup<"Asettaa signaalinkäsittelyn tason kohinan poistamiseksi luotainkuvasta.">}};

const TextGroup ChartModeCaption = {
    {Markup<"Sonar Chart Mode">, Markup<"Mode du graphique">, Markup<"Sonarbildmodus">, Markup<"Modo del gráfico">,
     Markup<"Modo grafico sonar">, Markup<"Billedtilstand">, Markup<"Ekolodsbildläge">, Markup<"Режим эхограммы">,
     Markup<"Rezim grafu">, Markup<"Sonarbeeldmodus">, Markup<"Luotainkuvan tila">}};

const TextGroup ChartModeHelp = {
    {Markup<"Selects a method of displaying sonar echoes.">, Markup<"Choisit la façon d'afficher les échos sonar.">,
     Markup<"Wählt, wie Sonarechos dargestellt werden.">, Markup<"Elige cómo se muestran los ecos del sonar.">,
     Markup<"Sceglie come vengono mostrati gli echi sonar.">, Markup<"Vælger, hvordan sonarekkoer vises.">,
     Markup<"Väljer hur ekon visas i ekolodsbilden.">, Markup<"Выбирает способ отображения эхосигналов.">,
     Markup<"Volí zpusob zobrazení sonarových ozven.">, Markup<"Kiest hoe sonarecho's worden weergegeven.">,
     Markup<"Valitsee, miten luotaimen kaiut näytetään.">}};

const TextGroup ManualModeCaption = {
    {Markup<"Chart Manual Mode">, Markup<"Mode manuel du graphique">, Markup<"Manueller Bildmodus">,
     Markup<"Modo manual del gráfico">, Markup<"Modo manuale del grafico">, Markup<"Manuel billedtilstand">,
     Markup<"Manuellt bildläge">, Markup<"Ручной режим эхограммы">, Markup<"Rucní rezim grafu">,
     Markup<"Handmatige beeldmodus">, Markup<"Kuvan käsitila">}};

const TextGroup ManualModeHelp = {
    {Markup<"Disables automatic chart display features.">,
     Markup<"Désactive les fonctions automatiques d'affichage du graphique.">,
     Markup<"Schaltet die automatischen Anzeigefunktionen des Bildes aus.">,
     Markup<"Desactiva las funciones automáticas de presentación del gráfico.">,
     Markup<"Disattiva le funzioni automatiche di visualizzazione del grafico.">,
     Markup<"Slår billedets automatiske visningsfunktioner fra.">,
     Markup<"Stänger av bildens automatiska visningsfunktioner.">,
     Markup<"Отключает автоматические функции отображения эхограммы.">,
     Markup<"Vypne automatické funkce zobrazení grafu.">,
     Markup<"Schakelt de automatische weergavefuncties van het beeld uit.">,
     Markup<"Poistaa kuvan automaattiset näyttötoiminnot käytöstä.">}};

const TextGroup AutoDepthRangeCaption = {
    {Markup<"Auto Depth Range">, Markup<"Plage de profondeur auto">, Markup<"Auto-Tiefenbereich">,
     Markup<"Rango de profundidad auto">, Markup<"Scala profondità auto">, Markup<"Auto-dybdeområde">,
     Markup<"Auto-djupområde">, Markup<"Автодиапазон глубины">, Markup<"Automatický rozsah hloubky">,
     Markup<"Automatisch dieptebereik">, Markup<"Automaattinen syvyysalue">}};

const TextGroup AutoDepthRangeHelp = {
    {Markup<"Automatically sets the depth range shown on the sonar chart to always keep the bottom in view.">,
     Markup<"Règle automatiquement la plage de profondeur du graphique sonar pour que le fond reste toujours "
            "visible.">,
     Markup<"Stellt den Tiefenbereich des Sonarbildes automatisch so ein, dass der Grund immer sichtbar bleibt.">,
     Markup<"Ajusta automáticamente el rango de profundidad del gráfico sonar para que el fondo siempre esté a "
            "la vista.">,
     Markup<"Imposta automaticamente la scala di profondità del grafico sonar in modo che il fondo resti sempre "
            "visibile.">,
     Markup<"Indstiller automatisk sonarbilledets dybdeområde, så bunden altid er synlig.">,
     Markup<"Ställer automatiskt in ekolodsbildens djupområde så att botten alltid syns.">,
     Markup<"Автоматически подбирает диапазон глубин эхограммы, чтобы дно всегда было видно.">,
     Markup<"Automaticky nastavuje rozsah hloubky sonarového grafu tak, aby dno bylo vzdy videt.">,
     Markup<"Stelt het dieptebereik van het sonarbeeld automatisch zo in dat de bodem altijd in beeld blijft.">,
     Markup<"Asettaa luotainkuvan syvyysalueen automaattisesti niin, että pohja näkyy aina.">}};

const TextGroup AutoSensitivityCaption = {
    {Markup<"Auto Sensitivity">, Markup<"Sensibilité auto">, Markup<"Auto-Empfindlichkeit">,
     Markup<"Sensibilidad auto">, Markup<"Sensibilità auto">, Markup<"Auto-følsomhed">, Markup<"Auto-känslighet">,
     Markup<"Авточувствительность">, Markup<"Automatická citlivost">, Markup<"Automatische gevoeligheid">,
     Markup<"Automaattinen herkkyys">}};

const TextGroup AutoSensitivityHelp = {
    {Markup<"Automatically adjust the sensitivity based on depth.">,
     Markup<"Règle automatiquement la sensibilité selon la profondeur.">,
     Markup<"Passt die Empfindlichkeit automatisch an die Tiefe an.">,
     Markup<"Ajusta automáticamente la sensibilidad según la profundidad.">,
     Markup<"Regola automaticamente la sensibilità in base alla profondità.">,
     Markup<"Tilpasser automatisk følsomheden efter dybden.">, Markup<"Anpassar känsligheten automatiskt efter djupet.">,
     Markup<"Автоматически подстраивает чувствительность по глубине.">,
     Markup<"Automaticky prizpusobí citlivost hloubce.">, Markup<"Past de gevoeligheid automatisch aan de diepte aan.">,
     Markup<"Säätää herkkyyden automaattisesti syvyyden mukaan.">}};

const TextGroup FishSymbolsCaption = {
    {Markup<"Fish Symbols">, Markup<"Symboles">, Markup<"Fischsymbole">, Markup<"Símbolos">, Markup<"Simboli">,
     Markup<"Symboler">, Markup<"Symboler">, Markup<"Символы">, Markup<"Symboly">, Markup<"Symbolen">,
     Markup<"Symbolit">}};

const TextGroup FishSymbolsHelp = {
    {Markup<"Identify fish and display fish symbols.">, Markup<"Identifie les poissons et affiche leurs symboles.">,
     Markup<"Erkennt Fische und zeigt Fischsymbole an.">, Markup<"Identifica peces y muestra sus símbolos.">,
     Markup<"Identifica i pesci e mostra i loro simboli.">, Markup<"Finder fisk og viser fiskesymboler.">,
     Markup<"Identifierar fisk och visar fisksymboler.">, Markup<"Распознаёт рыбу и показывает её символы.">,
     Markup<"Rozpoznává ryby a zobrazuje jejich symboly.">, Markup<"Herkent vissen en toont vissymbolen.">,
     Markup<"Tunnistaa kalat ja näyttää kalasymbolit.">}};

const TextGroup FishDepthsCaption = {
    {Markup<"Fish Depths">, Markup<"Profondeurs">, Markup<"Fischtiefen">, Markup<"Profundidad">,
     Markup<"Profondità">, Markup<"Dybder">, Markup<"Djup">, Markup<"Глубины">, Markup<"Hloubky">,
     Markup<"Diepten">, Markup<"Syvyydet">}};

const TextGroup FishDepthsHelp = {
    {Markup<"Show the depths of identified fish.">, Markup<"Affiche la profondeur des poissons identifiés.">,
     Markup<"Zeigt die Tiefe erkannter Fische an.">, Markup<"Muestra la profundidad de los peces identificados.">,
     Markup<"Mostra la profondità dei pesci identificati.">, Markup<"Viser dybden af fundne fisk.">,
     Markup<"Visar djupet för identifierade fiskar.">, Markup<"Показывает глубину распознанных рыб.">,
     Markup<"Zobrazuje hloubku rozpoznaných ryb.">, Markup<"Toont de diepte van herkende vissen.">,
     Markup<"Näyttää tunnistettujen kalojen syvyyden.">}};

const TextGroup FishBoxCaption = {
    {Markup<"Fish ID">, Markup<"ID poissons">, Markup<"Fischerkennung">, Markup<"ID de peces">, Markup<"ID pesci">,
     Markup<"Fiske-ID">, Markup<"Fisk-ID">, Markup<"Поиск рыбы">, Markup<"ID ryb">, Markup<"Vis-ID">,
     Markup<"Kalatunnistus">}};

// The items of "Surface Clarity" and "Noise Rejection", by level from 0 (off).
const TextGroup LevelTexts[] = {
    {{Markup<"Off">, Markup<"Arrêt">, Markup<"Aus">, Markup<"Apagado">, Markup<"Spento">, Markup<"Fra">,
      Markup<"Av">, Markup<"Выкл">, Markup<"Vyp">, Markup<"Uit">, Markup<"Pois">}},
    {{Markup<"Low">, Markup<"Faible">, Markup<"Niedrig">, Markup<"Bajo">, Markup<"Basso">, Markup<"Lav">,
      Markup<"Låg">, Markup<"Низкий">, Markup<"Nízká">, Markup<"Laag">, Markup<"Matala">}},
    {{Markup<"Medium">, Markup<"Moyen">, Markup<"Mittel">, Markup<"Medio">, Markup<"Medio">, Markup<"Middel">,
      Markup<"Medel">, Markup<"Средний">, Markup<"Strední">, Markup<"Middel">, Markup<"Keski">}},
    {{Markup<"High">, Markup<"Élevé">, Markup<"Hoch">, Markup<"Alto">, Markup<"Alto">, Markup<"Høj">,
      Markup<"Hög">, Markup<"Высокий">, Markup<"Vysoká">, Markup<"Hoog">, Markup<"Korkea">}},
};
// LevelTexts has four items, so this holds only while the engine's top level is 3; a list index is
// stored directly as the level, so items and levels must stay one to one.
static_assert(std::size(LevelTexts) == SonarChannelLevelLimit + 1, "an item for each level the engine runs");

// The chart modes in list order; the last two are offered only with their palettes in use.
const TextGroup ChartModeTexts[frmSonarFeatures::ChartModeCount] = {
    {{Markup<"Grayscale">, Markup<"Niveaux de gris">, Markup<"Graustufen">, Markup<"Escala de grises">,
      Markup<"Scala di grigi">, Markup<"Gråtoner">, Markup<"Gråskala">, Markup<"Оттенки серого">,
      Markup<"Odstíny sedé">, Markup<"Grijstinten">, Markup<"Harmaasävy">}},
    {{Markup<"Reverse Grayscale">, Markup<"Gris inversés">, Markup<"Graustufen invers">,
      Markup<"Grises invertidos">, Markup<"Grigi invertiti">, Markup<"Omvendte gråtoner">,
      Markup<"Omvänd gråskala">, Markup<"Инверсия серого">, Markup<"Inverzní sedá">,
      Markup<"Omgekeerd grijs">, Markup<"Käänteinen harmaa">}},
    {{Markup<"Bottom Black">, Markup<"Fond noir">, Markup<"Grund schwarz">, Markup<"Fondo negro">,
      Markup<"Fondo nero">, Markup<"Sort bund">, Markup<"Svart botten">, Markup<"Чёрное дно">,
      Markup<"Cerné dno">, Markup<"Zwarte bodem">, Markup<"Musta pohja">}},
    {{Markup<"Shoalglow">, Markup<"Lueur des bancs">, Markup<"Schwarmleuchten">, Markup<"Brillo de bancos">,
      Markup<"Bagliore banchi">, Markup<"Stimeglød">, Markup<"Stimglöd">, Markup<"Свечение стаи">,
      Markup<"Zár hejna">, Markup<"Scholengloed">, Markup<"Parvihehku">}},
    {{Markup<"User Defined">, Markup<"Personnalisé">, Markup<"Benutzerdefiniert">, Markup<"Personalizado">,
      Markup<"Personalizzato">, Markup<"Brugerdefineret">, Markup<"Egen">, Markup<"Пользовательский">,
      Markup<"Vlastní">, Markup<"Aangepast">, Markup<"Oma">}},
    {{Markup<"User Defined Regions">, Markup<"Zones personnalisées">, Markup<"Eigene Bereiche">,
      Markup<"Zonas personalizadas">, Markup<"Zone personalizzate">, Markup<"Egne områder">,
      Markup<"Egna områden">, Markup<"Свои области">, Markup<"Vlastní oblasti">, Markup<"Eigen gebieden">,
      Markup<"Omat alueet">}},
};

// --- Form ------------------------------------------------------------------------------------

constexpr int8_t Edge = NeighbourEdge;
// Every row of FormTable uses this one font.
constexpr int8_t FormFont = 11;

// Rows follow the Slot enum, the second field repeating the slot number, so a slot number indexes
// both this table and the built controls. The zoom bar and zone alarm bar rows borrow their texts
// from ChartBarTexts.
const ControlDescriptor FormTable[frmSonarFeatures::SlotCount] = {
    {ControlKindDropDownList, 0, Edge, 1, Edge, 6, 0, FormFont, 8, 24, 163, 49, &SurfaceClarityCaption,
     &SurfaceClarityHelp},
    {ControlKindDropDownList, 1, 0, 2, Edge, 6, 0, FormFont, 8, 80, 163, 49, &NoiseRejectionCaption,
     &NoiseRejectionHelp},
    // Wider than the two lists above it, below the fish box: the longest modes need the room.
    {ControlKindDropDownList, 2, 1, 3, Edge, 6, 0, FormFont, 8, 136, 299, 49, &ChartModeCaption, &ChartModeHelp},
    {ControlKindCheckBox, 3, 2, 4, Edge, Edge, 0, FormFont, 8, 192, 299, 22, &ManualModeCaption, &ManualModeHelp},
    {ControlKindCheckBox, 4, 3, 5, Edge, Edge, 0, FormFont, 8, 216, 299, 22, &AutoDepthRangeCaption,
     &AutoDepthRangeHelp},
    {ControlKindCheckBox, 5, 4, 10, Edge, Edge, 0, FormFont, 8, 240, 295, 22, &AutoSensitivityCaption,
     &AutoSensitivityHelp},
    {ControlKindCheckBox, 6, Edge, 7, 0, Edge, 0, FormFont, 185, 48, 122, 21, &FishSymbolsCaption, &FishSymbolsHelp},
    {ControlKindCheckBox, 7, 6, Edge, 0, Edge, 0, FormFont, 185, 72, 126, 25, &FishDepthsCaption, &FishDepthsHelp},
    {ControlKindTitle, 8, 8, 8, 8, 8, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
    {ControlKindBoxItem, 9, 9, 9, 9, 9, 0, FormFont, 177, 23, 136, 81, &FishBoxCaption, nullptr},
    {ControlKindCheckBox, 10, 5, 11, Edge, Edge, 0, FormFont, 8, 264, 295, 21, &ZoomBarCaption, &ZoomBarHelp},
    {ControlKindCheckBox, 11, 10, Edge, Edge, Edge, 0, FormFont, 8, 288, 299, 21, &ZoneAlarmBarCaption,
     &ZoneAlarmBarHelp},
};

// Passed to PlacedScreenParams by the constructor as the form's width and height.
constexpr Point FormSize{320, 320};

// List position -> colour scheme, and colour scheme -> list position, with both user items in
// the list.
constexpr int32_t PositionToScheme[frmSonarFeatures::ChartModeCount] = {0, 1, 6, 2, 5, 7};
// Schemes 3 and 4 have no item and fall back to position 0, the first item. Scheme 6 maps to
// position 2 ("Bottom Black"), and PositionToScheme[2] maps back to 6.
constexpr int32_t SchemeToPosition[frmSonarFeatures::SchemeCount] = {0, 1, 3, 0, 0, 4, 2, 5};
// The first four items are always listed; the user items follow them.
constexpr int FixedChartModes = 4;
// Position of the first user item, which FillChartModes may hand to the regions scheme.
constexpr int UserPosition = 4;
// Listed at position 5 while both user items are offered, or at position 4 when only it is.
constexpr int32_t UserRegionsScheme = 7;

// The records the page may store, in the order Complete announces them.
constexpr int StoredKeys[] = {SonarFeatureFlagsKey, SonarRangeRecordKey, SonarChannelSettingsKey,
                              SonarChannel2SettingsKey, SonarColourSchemeKey};

// The cast assumes the slot holds a drop-down list, as FormTable sets up; a null control stays
// null, and each caller checks for it.
DropDownList* ListAt(const Screen& screen, int slot) { return static_cast<DropDownList*>(screen.ControlAt(slot)); }
// Same as ListAt for check boxes; Ticked and SetTicked treat a missing box as unticked and skip
// it.
CheckBox* BoxAt(const Screen& screen, int slot) { return static_cast<CheckBox*>(screen.ControlAt(slot)); }

}  // namespace

// Only places and sizes the screen; the controls come later, when Build runs.
frmSonarFeatures::frmSonarFeatures(const ScreenCreateParams& params) : Screen(PlacedScreenParams(params, FormSize, 0))
{
}

// The base class's controls and neighbour rows are pointed at this page's own arrays before
// BuildForm fills them from FormTable, so controlCount must equal the table's length.
void frmSonarFeatures::Build()
{
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(FormTable);
}

// Loading order matters. scheme_ must be read before FillChartModes, because it decides which user
// items are offered. chartModePosition_ must be set before the list index, so that no store
// follows from opening the page.
void frmSonarFeatures::Load()
{
    SonarGetFeatureFlags(flags_);
    SonarGetColourScheme(scheme_);
    SonarGetRange(range_);
    SonarGetChannelSettings(channel_);
    chartSlot_ = ActiveChartSlot();
    // chartSlot_ is kept for StoreOverlayOptions, so the overlay options are saved back to the
    // same chart slot they were read from.
    LoadChartOverlayOptions(owner, chartSlot_, overlay_);
    SetTicked(SlotZoomBar, overlay_.flags[ChartFlagZoomBar]);
    SetTicked(SlotZoneAlarmBar, overlay_.flags[ChartFlagZoneAlarmBar]);
    for (int slot : {SlotSurfaceClarity, SlotNoiseRejection}) {
        DropDownList* list = ListAt(*this, slot);
        if (list == nullptr) continue;
        for (const TextGroup& level : LevelTexts) list->AddItem(level.String(language));
        // The stored level is the item index: level 2 selects "Medium". Only the first frequency's
        // values are shown here, even when the second frequency is selected.
        list->SetIndex(slot == SlotSurfaceClarity ? channel_.surfaceClarity : channel_.noiseRejection);
    }
    FillChartModes();
    // A scheme the list cannot name selects position 0. Because chartModePosition_ matches the
    // selected index, the chart mode branch of OnControlChanged stores nothing until the user
    // picks a different item.
    chartModePosition_ = PositionOfScheme(scheme_);
    if (DropDownList* modes = ListAt(*this, SlotChartMode)) modes->SetIndex(chartModePosition_);
    // Manual mode is shown as the inverse of the automatic chart features flag.
    SetTicked(SlotManualMode, !flags_.automaticChartFeatures);
    SetTicked(SlotFishSymbols, flags_.fishId);
    SetTicked(SlotFishDepths, flags_.fishDepths);
    SetTicked(SlotAutoDepthRange, range_.autoRange);
    SetTicked(SlotAutoSensitivity, channel_.autoSensitivity);
    // Runs the "Fish Depths" rule once. If the box is ticked, this also turns on fish symbols, the
    // automatic range and the automatic features, storing each. If it is unticked, the flags are
    // stored with fish depths off. Either way the call ends in a settings reload.
    OnControlChanged(SlotFishDepths);
}

// The default tables are copied into members so the regions remap below changes only this page's
// copy.
void frmSonarFeatures::FillChartModes()
{
    std::copy(std::begin(PositionToScheme), std::end(PositionToScheme), positionToScheme_);
    std::copy(std::begin(SchemeToPosition), std::end(SchemeToPosition), schemeToPosition_);
    bool user = false;
    bool regions = false;
    {
        SonarPalette palette;
        SonarGetPalette(palette);
        // The user item is offered when its palette is in use, or when it is the stored scheme, so
        // the scheme in force always has an item. Each record lives only inside its own block.
        user = palette.id >= 0 || scheme_ == ChartSchemeUser;
    }
    {
        SonarPaletteSet set;
        SonarGetPaletteSet(set);
        regions = set.palettes[0].id >= 0 || scheme_ == UserRegionsScheme;
    }
    // With only the regions item offered, it is listed fifth, at position 4. For example, position
    // 4 then stores scheme 7, and scheme 7 selects position 4. With both offered, the default
    // tables already put user at 4 and regions at 5.
    if (regions && !user) {
        positionToScheme_[UserPosition] = UserRegionsScheme;
        schemeToPosition_[UserRegionsScheme] = UserPosition;
    }
    DropDownList* list = ListAt(*this, SlotChartMode);
    if (list == nullptr) return;
    // Items are added in list order, so positions line up with positionToScheme_ whichever user
    // items are present.
    for (int i = 0; i < FixedChartModes; ++i) list->AddItem(ChartModeTexts[i].String(language));
    if (user) list->AddItem(ChartModeTexts[UserPosition].String(language));
    if (regions) list->AddItem(ChartModeTexts[UserPosition + 1].String(language));
}

int frmSonarFeatures::PositionOfScheme(int32_t scheme) const
{
    // A scheme outside 0 to 7, such as -1 or 8, selects position 0 rather than reading past the
    // table.
    return scheme >= 0 && scheme < SchemeCount ? schemeToPosition_[scheme] : 0;
}

bool frmSonarFeatures::Ticked(int slot) const
{
    const CheckBox* box = BoxAt(*this, slot);
    // A box reads as ticked for any nonzero value.
    return box != nullptr && box->ticked != 0;
}

void frmSonarFeatures::SetTicked(int slot, bool ticked)
{
    if (CheckBox* box = BoxAt(*this, slot)) box->ticked = ticked ? 1 : 0;
}

// Each case stores only the record its control changes. Every path, including the title, the box
// item and any unknown slot, ends in the settings reload.
void frmSonarFeatures::OnControlChanged(int slot)
{
    switch (slot) {
    case SlotSurfaceClarity:
        StoreChannel(ChannelValue::SurfaceClarity);
        break;
    case SlotNoiseRejection:
        StoreChannel(ChannelValue::NoiseRejection);
        break;
    case SlotChartMode:
        if (const DropDownList* list = ListAt(*this, SlotChartMode)) {
            const int position = list->GetIndex();
            // Picking the item already in force, or having no valid selection, stores nothing.
            // Otherwise the position is turned into a scheme through the page's possibly remapped
            // table.
            if (position != chartModePosition_ && position >= 0 && position < ChartModeCount) {
                chartModePosition_ = position;
                scheme_ = positionToScheme_[position];
                SonarSetColourScheme(scheme_);
            }
        }
        break;
    case SlotManualMode:
        ApplyManualMode();
        break;
    case SlotAutoDepthRange:
        ApplyAutoDepthRange();
        break;
    case SlotAutoSensitivity:
        StoreChannel(ChannelValue::AutoSensitivity);
        break;
    case SlotFishSymbols:
    case SlotFishDepths:
        ApplyFishBox(slot);
        break;
    case SlotZoomBar:
    case SlotZoneAlarmBar:
        StoreOverlayOptions();
        break;
    default:
        break;
    }
    GroupManagerClient(owner).ReloadSettings();
}

// Unticking manual mode only turns the automatic features back on. It leaves auto range and the
// fish boxes unticked, for the user to choose again.
void frmSonarFeatures::ApplyManualMode()
{
    if (!Ticked(SlotManualMode)) {
        flags_.automaticChartFeatures = true;
        SonarSetFeatureFlags(flags_);
        return;
    }
    // Manual mode turns off fish identification and the automatic range along with the automatic
    // features, keeping the rule that fish identification needs both.
    flags_.automaticChartFeatures = false;
    flags_.fishId = false;
    flags_.fishDepths = false;
    range_.autoRange = false;
    for (int slot : {SlotAutoDepthRange, SlotFishSymbols, SlotFishDepths}) SetTicked(slot, false);
    SonarSetFeatureFlags(flags_);
    // Rewrites the channel record with no value changed, then stores the range with the automatic
    // flag cleared.
    StoreChannel(ChannelValue::None);
    StoreRange();
}

// Ticking auto range also turns on the automatic features and unticks manual mode. Unticking it
// drops both fish boxes, because fish identification cannot run without the automatic range.
void frmSonarFeatures::ApplyAutoDepthRange()
{
    if (Ticked(SlotAutoDepthRange)) {
        range_.autoRange = true;
        flags_.automaticChartFeatures = true;
        SetTicked(SlotManualMode, false);
        SonarSetFeatureFlags(flags_);
    } else {
        range_.autoRange = false;
        // The flags are stored only when fish identification was on; otherwise nothing in them has
        // changed.
        if (flags_.fishId) {
            flags_.fishId = false;
            flags_.fishDepths = false;
            SetTicked(SlotFishSymbols, false);
            SetTicked(SlotFishDepths, false);
            SonarSetFeatureFlags(flags_);
        }
    }
    StoreRange();
}

void frmSonarFeatures::ApplyFishBox(int slot)
{
    // Unticking "Fish Symbols" also clears "Fish Depths", because depths need symbols. Unticking
    // "Fish Depths" leaves symbols on.
    if (!Ticked(slot)) {
        flags_.fishDepths = false;
        if (slot == SlotFishSymbols) {
            flags_.fishId = false;
            SetTicked(SlotFishDepths, false);
        }
        SonarSetFeatureFlags(flags_);
        return;
    }
    // Ticking either box turns on fish identification. Ticking depths also ticks symbols.
    flags_.fishId = true;
    if (slot == SlotFishDepths) {
        flags_.fishDepths = true;
        SetTicked(SlotFishSymbols, true);
    }
    // Fish identification needs the automatic depth range and the automatic chart features.
    if (!range_.autoRange) {
        range_.autoRange = true;
        SetTicked(SlotAutoDepthRange, true);
        StoreRange();
    }
    // The automatic features flag is set here and reaches the engine in the single flag store that
    // follows.
    if (!flags_.automaticChartFeatures) {
        flags_.automaticChartFeatures = true;
        SetTicked(SlotManualMode, false);
    }
    SonarSetFeatureFlags(flags_);
}

// When the second frequency is selected, channel_ is left as loaded, so the first frequency's
// record is never written from this page.
void frmSonarFeatures::StoreChannel(ChannelValue edited)
{
    // The page shows the first frequency; an edit for the second changes only its own value in
    // the second frequency's record, whose other values the page never showed.
    SonarChannelSettings second;
    // The second frequency's record is read only when it is the target; otherwise the local copy
    // is unused.
    if (flags_.secondFrequency) SonarGetChannel2Settings(second);
    SonarChannelSettings& target = flags_.secondFrequency ? second : channel_;
    const DropDownList* clarity = ListAt(*this, SlotSurfaceClarity);
    const DropDownList* noise = ListAt(*this, SlotNoiseRejection);
    switch (edited) {
    case ChannelValue::SurfaceClarity:
        // The list index is stored as the level, as in Load, so index 3 stores level 3 ("High").
        if (clarity != nullptr) target.surfaceClarity = clarity->GetIndex();
        break;
    case ChannelValue::NoiseRejection:
        if (noise != nullptr) target.noiseRejection = noise->GetIndex();
        break;
    case ChannelValue::AutoSensitivity:
        target.autoSensitivity = Ticked(SlotAutoSensitivity);
        break;
    case ChannelValue::None:
        break;
    }
    if (flags_.secondFrequency) {
        SonarSetChannel2Settings(second);
    } else {
        SonarSetChannelSettings(channel_);
    }
}

// Example: the page loaded a start of 0 and an end of 30, and the engine has since moved the end
// to 60. The record is read again, so it stores 60 with the page's automatic flag, not the stale
// 30.
void frmSonarFeatures::StoreRange()
{
    // The automatic range moves the stored start and end while the page is open: only the
    // page's own value goes into the record as it now stands.
    const bool autoRange = range_.autoRange;
    SonarGetRange(range_);
    range_.autoRange = autoRange;
    SonarSetRange(range_);
}

// Both bars are written together from the boxes as they stand, whichever one changed.
void frmSonarFeatures::StoreOverlayOptions()
{
    overlay_.flags[ChartFlagZoomBar] = Ticked(SlotZoomBar);
    overlay_.flags[ChartFlagZoneAlarmBar] = Ticked(SlotZoneAlarmBar);
    SaveChartOverlayOptions(owner, chartSlot_, overlay_);
}

// The page is popped first, then a notice is sent for each of the five keys, in StoredKeys order,
// whether or not that record was written.
void frmSonarFeatures::Complete()
{
    Screen::Complete();
    for (int key : StoredKeys) DataStorageNotifyChange(key, 0);
}
