/*
 * Four localized texts for the chart bar check boxes. Each is a TextGroup of eleven marked-up
 * strings in one fixed language order: English, French, German, Spanish, Italian, Danish, Swedish,
 * Russian, Czech, Dutch, Finnish.
 */
#include "screens/ChartBarTexts.h"

#include "runtime/TextMarkup.h"

// Caption of the zoom bar check box; the position of each string must match the same language in
// every other TextGroup.
const TextGroup ZoomBarCaption = {
    {Markup<"Zoom Bar">, Markup<"Barre de zoom">, Markup<"Zoomleiste">, Markup<"Barra de zoom">,
     Markup<"Barra zoom">, Markup<"Zoombjælke">, Markup<"Zoomfält">, Markup<"Полоса масштаба">,
     Markup<"Pruh zvetsení">, Markup<"Zoombalk">, Markup<"Zoomauspalkki">}};

// Help line for the zoom bar check box, one sentence per language in the same order as the
// caption.
const TextGroup ZoomBarHelp = {
    {Markup<"Shows the zoom bar on the sonar chart.">, Markup<"Affiche la barre de zoom sur le graphique sonar.">,
     Markup<"Zeigt die Zoomleiste im Sonarbild.">, Markup<"Muestra la barra de zoom en el gráfico sonar.">,
     Markup<"Mostra la barra zoom sul grafico sonar.">, Markup<"Viser zoombjælken på sonarbilledet.">,
     Markup<"Visar zoomfältet i ekolodsbilden.">, Markup<"Показывает полосу масштаба на эхограмме.">,
     Markup<"Zobrazí pruh zvetsení na sonarovém grafu.">, Markup<"Toont de zoombalk op het sonarbeeld.">,
     Markup<"Näyttää zoomauspalkin luotainkuvassa.">}};

// Caption of the zone alarm bar check box; a new language needs an entry here at the same position
// as in the other groups.
const TextGroup ZoneAlarmBarCaption = {
    {Markup<"Zone Alarm Bar">, Markup<"Barre d'alarme de zone">, Markup<"Zonenalarmleiste">,
     Markup<"Barra alarma de zona">, Markup<"Barra allarme zona">, Markup<"Zonealarmbjælke">,
     Markup<"Zonlarmfält">, Markup<"Полоса зоны тревоги">, Markup<"Pruh zónového alarmu">,
     Markup<"Zonealarmbalk">, Markup<"Aluehälytyspalkki">}};

// Help line for the zone alarm bar check box; removing or reordering an entry would shift every
// later language onto the wrong text.
const TextGroup ZoneAlarmBarHelp = {
    {Markup<"Shows the zone alarm bar on the sonar chart.">,
     Markup<"Affiche la barre d'alarme de zone sur le graphique sonar.">,
     Markup<"Zeigt die Zonenalarmleiste im Sonarbild.">,
     Markup<"Muestra la barra alarma de zona en el gráfico sonar.">,
     Markup<"Mostra la barra allarme zona sul grafico sonar.">, Markup<"Viser zonealarmbjælken på sonarbilledet.">,
     Markup<"Visar zonlarmfältet i ekolodsbilden.">, Markup<"Показывает полосу зоны тревоги на эхограмме.">,
     Markup<"Zobrazí pruh zónového alarmu na sonarovém grafu.">, Markup<"Toont de zonealarmbalk op het sonarbeeld.">,
     Markup<"Näyttää aluehälytyspalkin luotainkuvassa.">}};
