/*
 * Lets the user pick the interface language. Load lists LanguageOrder through LanguageNames in the
 * current language and selects the current one, recording in startRow_ and currentListed_ what it
 * selected. Complete compares the selected row with that start. It either pops the screen or hands
 * the new language to GroupManagerClient::Restart and marks the screen completed itself.
 */
#include "screens/frmLanguage.h"

#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "windowing/GroupManagerClient.h"

// Load uses each entry as an index into LanguageNames, so each must be below LanguageCount.
const int32_t LanguageOrder[LanguageOrderCount] = {
    LanguageEnglish, 1, 2, 3, 4, 5, 6, LanguageRussian, 9, 10,
};

// Each language names itself by its own name; the other display languages name it in theirs.
const TextGroup LanguageNames[LanguageCount] = {
    {{Markup<"English">, Markup<"Anglais">, Markup<"Englisch">, Markup<"Inglés">, Markup<"Inglese">,
      Markup<"Engelsk">, Markup<"Engelska">, Markup<"Английский">, Markup<"Anglictina">, Markup<"Engels">,
      Markup<"Englanti">}},
    {{Markup<"Français">, Markup<"Français">, Markup<"Französisch">, Markup<"Francés">, Markup<"Francese">,
      Markup<"Fransk">, Markup<"Franska">, Markup<"Французский">, Markup<"Francouzstina">, Markup<"Frans">,
      Markup<"Ranska">}},
    {{Markup<"Deutsch">, Markup<"Allemand">, Markup<"Deutsch">, Markup<"Alemán">, Markup<"Tedesco">,
      Markup<"Tysk">, Markup<"Tyska">, Markup<"Немецкий">, Markup<"Nemcina">, Markup<"Duits">, Markup<"Saksa">}},
    {{Markup<"Español">, Markup<"Espagnol">, Markup<"Spanisch">, Markup<"Español">, Markup<"Spagnolo">,
      Markup<"Spansk">, Markup<"Spanska">, Markup<"Испанский">, Markup<"Spanelstina">, Markup<"Spaans">,
      Markup<"Espanja">}},
    {{Markup<"Italiano">, Markup<"Italien">, Markup<"Italienisch">, Markup<"Italiano">, Markup<"Italiano">,
      Markup<"Italiensk">, Markup<"Italienska">, Markup<"Итальянский">, Markup<"Italstina">, Markup<"Italiaans">,
      Markup<"Italia">}},
    {{Markup<"Dansk">, Markup<"Danois">, Markup<"Dänisch">, Markup<"Danés">, Markup<"Danese">, Markup<"Dansk">,
      Markup<"Danska">, Markup<"Датский">, Markup<"Danstina">, Markup<"Deens">, Markup<"Tanska">}},
    {{Markup<"Svenska">, Markup<"Suédois">, Markup<"Schwedisch">, Markup<"Sueco">, Markup<"Svedese">,
      Markup<"Svensk">, Markup<"Svenska">, Markup<"Шведский">, Markup<"Svédstina">, Markup<"Zweeds">,
      Markup<"Ruotsi">}},
    {{Markup<"Русский">, Markup<"Russe">, Markup<"Russisch">, Markup<"Ruso">, Markup<"Russo">, Markup<"Russisk">,
      Markup<"Ryska">, Markup<"Русский">, Markup<"Rustina">, Markup<"Russisch">, Markup<"Venäjä">}},
    {{Markup<"Cestina">, Markup<"Tchèque">, Markup<"Tschechisch">, Markup<"Checo">, Markup<"Ceco">,
      Markup<"Tjekkisk">, Markup<"Tjeckiska">, Markup<"Чешский">, Markup<"Cestina">, Markup<"Tsjechisch">,
      Markup<"Tsekki">}},
    {{Markup<"Nederlands">, Markup<"Néerlandais">, Markup<"Niederländisch">, Markup<"Neerlandés">,
      Markup<"Olandese">, Markup<"Hollandsk">, Markup<"Nederländska">, Markup<"Нидерландский">,
      Markup<"Nizozemstina">, Markup<"Nederlands">, Markup<"Hollanti">}},
    {{Markup<"Suomi">, Markup<"Finnois">, Markup<"Finnisch">, Markup<"Finés">, Markup<"Finlandese">,
      Markup<"Finsk">, Markup<"Finska">, Markup<"Финский">, Markup<"Finstina">, Markup<"Fins">, Markup<"Suomi">}},
};

namespace {

const TextGroup TitleText = {
    {Markup<"Language">, Markup<"Langue">, Markup<"Sprache">, Markup<"Idioma">, Markup<"Lingua">, Markup<"Sprog">,
     Markup<"Språk">, Markup<"Язык">, Markup<"Jazyk">, Markup<"Taal">, Markup<"Kieli">}};

constexpr TextGroup NoText{};
constexpr int8_t FormFont = 11;

// The list fills the form below the title: 194 x 257 at 3, 16 inside the 200 x 276 form.
const ControlDescriptor FormTable[frmLanguage::SlotCount] = {
    {ControlKindListBox, 0, 0, 0, 0, 0, 1, FormFont, 3, 16, 194, 257, &NoText, nullptr},
    {ControlKindTitle, 1, 1, 1, 1, 1, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
};

constexpr Point FormSize{200, 276};

}  // namespace

frmLanguage::frmLanguage(const ScreenCreateParams& params) : Screen(PlacedScreenParams(params, FormSize, 1)) {}

ListBox* frmLanguage::List() const { return dynamic_cast<ListBox*>(ControlAt(SlotList)); }

void frmLanguage::Build()
{
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(FormTable);
}

void frmLanguage::Load()
{
    startRow_ = 0;
    currentListed_ = false;
    // There is no break, so the last matching row wins. A language that is not listed leaves row
    // 0, English, selected with currentListed_ false.
    for (int row = 0; row < LanguageOrderCount; ++row) {
        if (LanguageOrder[row] == language) {
            startRow_ = static_cast<int16_t>(row);
            currentListed_ = true;
        }
    }
    ListBox* list = List();
    if (list == nullptr) return;
    // Each name is taken in the current display language, so the whole list reads in the language
    // in use.
    for (int32_t named : LanguageOrder) list->AddItem(LanguageNames[named].String(language), 1);
    list->Select(startRow_, true);
}

void frmLanguage::Complete()
{
    // A second Complete, after either branch below, does nothing.
    if (completed) return;
    const ListBox* list = List();
    const int row = list != nullptr ? list->selected : -1;
    // The current language is kept when there is no list (row -1). It is also kept when the
    // current language is unlisted and row 0 is still selected, and in that case choosing English
    // on purpose keeps it too.
    const bool keep = row < 0 || row >= LanguageOrderCount || (!currentListed_ && row == startRow_) ||
                      LanguageOrder[row] == language;
    if (keep) {
        Screen::Complete();
        return;
    }
    // Restart removes this screen, so completed is set here instead of popping through
    // Screen::Complete.
    GroupManagerClient(owner).Restart(LanguageOrder[row]);
    completed = 1;
}
