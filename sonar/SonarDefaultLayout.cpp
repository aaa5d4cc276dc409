// The default layout's tables and texts.
#include "sonar/SonarDefaultLayout.h"

#include "runtime/TextMarkup.h"
#include "ui/Screen.h"

// Indexed by SonarApplicationText. The group tables point at these entries by address, so the rows
// must keep the enum's order.
const TextGroup SonarApplicationTexts[AppTextCount] = {
    // AppTextSonar
    {{Markup<"Sonar">, Markup<"Sondeur">, Markup<"Echolot">, Markup<"Sonda">, Markup<"Sonar">, Markup<"Ekkolod">,
      Markup<"Ekolod">, Markup<"Эхолот">, Markup<"Sonar">, Markup<"Sonar">, Markup<"Luotain">}},
    // AppTextFullSonarChart
    {{Markup<"Full Sonar Chart">, Markup<"Sondeur plein écran">, Markup<"Echolot Vollbild">,
      Markup<"Sonda pantalla completa">, Markup<"Sonar a schermo intero">, Markup<"Ekkolod fuld skærm">,
      Markup<"Ekolod helskärm">, Markup<"Эхолот на весь экран">, Markup<"Sonar na celou obrazovku">,
      Markup<"Sonar volledig scherm">, Markup<"Luotain koko näyttö">}},
    // AppTextSplitZoomSonarChart
    {{Markup<"Split Zoom Sonar Chart">, Markup<"Sondeur zoom partagé">, Markup<"Echolot geteilter Zoom">,
      Markup<"Sonda zoom dividido">, Markup<"Sonar zoom diviso">, Markup<"Ekkolod delt zoom">,
      Markup<"Ekolod delad zoom">, Markup<"Эхолот, разделённый зум">, Markup<"Sonar s deleným zoomem">,
      Markup<"Sonar gesplitste zoom">, Markup<"Luotain jaettu zoomaus">}},
    // AppTextDigitalData
    {{Markup<"Digital Data">, Markup<"Données numériques">, Markup<"Digitale Daten">, Markup<"Datos digitales">,
      Markup<"Dati digitali">, Markup<"Digitale data">, Markup<"Digitala data">, Markup<"Цифровые данные">,
      Markup<"Digitální data">, Markup<"Digitale gegevens">, Markup<"Digitaaliset tiedot">}},
};

namespace {

// View 1001 alone in one pane covering the whole 320 by 320 display. SplitZoomPanes on the next
// line does the same with view 1003.
constexpr DefaultPane FullChartPanes[] = {{1001, 0, {0, 0}, FullDisplay}};
constexpr DefaultPane SplitZoomPanes[] = {{1003, 0, {0, 0}, FullDisplay}};
// The depth and five readouts down the left edge, a chart in the rest.
constexpr DefaultPane DigitalDataPanes[] = {
    {1005, 0, {0, 0}, {90, 92}},   {2001, 0, {0, 92}, {90, 46}},  {2002, 0, {0, 138}, {90, 46}},
    {2003, 0, {0, 184}, {90, 46}}, {2004, 0, {0, 230}, {90, 45}}, {2006, 0, {0, 275}, {90, 45}},
    {1000, 0, {90, 0}, {230, 320}},
};

// Each entry gives the panes, the group number within the sonar mode, the name and the tag. Only
// groups 0, 1 and 3 are listed, so group 2 is never written. DigitalDataPanes tile the display
// exactly: the left column is 90 wide with heights 92+46+46+46+45+45 = 320, and the chart starts
// at x 90 with a width of 230, ending at 320.
const DefaultGroup SonarGroups[] = {
    {FullChartPanes, 0, &SonarApplicationTexts[AppTextFullSonarChart], 10},
    {SplitZoomPanes, 1, &SonarApplicationTexts[AppTextSplitZoomSonarChart], 20},
    {DigitalDataPanes, 3, &SonarApplicationTexts[AppTextDigitalData], 40},
};

// The rows of the main menu (menu 1) and of Sonar Setup (menu 6), as menu item ids.
constexpr int32_t MainMenuItems[] = {2, 3, 1017, 1016, 1001, 1002, 1003, 1000, 4, 6, 8, 1};
// The same four ids, in the same order, as the fifth to eighth rows of MainMenuItems.
constexpr int32_t SonarSetupItems[] = {1001, 1002, 1003, 1000};

// Group 1 holds the main menu and group 6 holds Sonar Setup. Every row of both uses
// ViewTypeMenuRow.
const DefaultMenu Menus[] = {
    {ViewTypeMenuRow, MainMenuItems, 1},
    {ViewTypeMenuRow, SonarSetupItems, 6},
};

}  // namespace

// The sonar mode (3), named by the AppTextSonar group and tagged 10, holding the three groups
// above.
const DefaultGroupTable SonarDefaultGroups{SonarGroups, SonarMode, &SonarApplicationTexts[AppTextSonar], 10};

// Spans the two entries of Menus, with its size taken from the array.
const std::span<const DefaultMenu> DefaultMenuTable{Menus};
