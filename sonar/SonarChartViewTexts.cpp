// Every text the sonar chart view shows, in the eleven languages of a TextGroup.
#include "runtime/TextMarkup.h"
#include "sonar/SonarChartView.h"

// Indexed by the ChartText enumerators, so each row must sit at its enumerator's position, in the
// order the row comments give. Each row holds one text in eleven languages, in the same column
// order as SonarApplicationTexts, with English first. The array is sized by ChartTextCount, so a
// missing row still compiles and its group is value-initialised. The ALARM row uses capital
// letters without accents because of the bar font noted above it.
const TextGroup ChartViewTexts[ChartTextCount] = {
    // ChartTextTitle
    {{Markup<"Sonar Chart">, Markup<"Graphique sonar">, Markup<"Sonarbild">, Markup<"Gráfico sonar">,
      Markup<"Grafico sonar">, Markup<"Sonarbillede">, Markup<"Ekolodsbild">, Markup<"Эхограмма">,
      Markup<"Sonarový graf">, Markup<"Sonarbeeld">, Markup<"Luotainkuva">}},
    // ChartTextStopped
    {{Markup<"Sonar Chart - Stopped">, Markup<"Graphique sonar - Arrêté">, Markup<"Sonarbild - Angehalten">,
      Markup<"Gráfico sonar - Detenido">, Markup<"Grafico sonar - Fermo">, Markup<"Sonarbillede - Stoppet">,
      Markup<"Ekolodsbild - Stoppad">, Markup<"Эхограмма - Остановлена">, Markup<"Sonarový graf - Zastaven">,
      Markup<"Sonarbeeld - Gestopt">, Markup<"Luotainkuva - Pysäytetty">}},
    // ChartTextSimulator
    {{Markup<"Simulator Mode">, Markup<"Mode simulateur">, Markup<"Simulatormodus">, Markup<"Modo simulador">,
      Markup<"Modalità simulatore">, Markup<"Simulatortilstand">, Markup<"Simulatorläge">,
      Markup<"Режим симулятора">, Markup<"Rezim simulátoru">, Markup<"Simulatormodus">,
      Markup<"Simulaattoritila">}},
    // ChartTextQuestionTitle
    {{Markup<"Question">, Markup<"Question">, Markup<"Frage">, Markup<"Pregunta">, Markup<"Domanda">,
      Markup<"Spørgsmål">, Markup<"Fråga">, Markup<"Вопрос">, Markup<"Dotaz">, Markup<"Vraag">,
      Markup<"Kysymys">}},
    // ChartTextQuestion
    {{Markup<"Auto range must be off to manually adjust zoomed views. Disable auto range?">,
      Markup<"La plage auto doit être désactivée pour régler les vues zoomées à la main. Désactiver la plage "
             "auto ?">,
      Markup<"Für das manuelle Verschieben gezoomter Ansichten muss der Auto-Bereich aus sein. Auto-Bereich "
             "ausschalten?">,
      Markup<"El rango automático debe estar desactivado para ajustar a mano las vistas ampliadas. ¿Desactivar "
             "el rango automático?">,
      Markup<"La scala automatica deve essere disattivata per regolare a mano le viste ingrandite. Disattivare "
             "la scala automatica?">,
      Markup<"Auto-område skal være slået fra for at justere zoomede visninger manuelt. Slå auto-område fra?">,
      Markup<"Autoområde måste vara av för att justera zoomade vyer manuellt. Stänga av autoområde?">,
      Markup<"Для ручной настройки увеличенных видов автодиапазон должен быть выключен. Выключить "
             "автодиапазон?">,
      Markup<"Pro rucní posun zvetsených pohledu musí být automatický rozsah vypnutý. Vypnout automatický "
             "rozsah?">,
      Markup<"Automatisch bereik moet uit staan om ingezoomde weergaven handmatig te verschuiven. Automatisch "
             "bereik uitschakelen?">,
      Markup<"Automaattisen alueen on oltava pois päältä, jotta zoomattuja näkymiä voi säätää käsin. "
             "Poistetaanko automaattinen alue?">}},
    // ChartTextAlarm: the zone alarm bar's font has no accented letters.
    {{Markup<"ALARM">, Markup<"ALARME">, Markup<"ALARM">, Markup<"ALARMA">, Markup<"ALLARME">, Markup<"ALARM">,
      Markup<"LARM">, Markup<"ТРЕВОГА">, Markup<"POPLACH">, Markup<"ALARM">, Markup<"HALYTYS">}},
};
