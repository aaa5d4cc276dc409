// The alert catalogue: what each AlertId looks and sounds like, and the alert texts in the eleven
// languages. The sound pointers name the Audio server's built-in tables, one per alarm style;
// the two card warnings share one set. Nothing writes the stored-sound records (keys 46 to 52, 62
// and 63), so in practice the built-in sounds play.
#include "runtime/TextMarkup.h"
#include "ui/AlertQueue.h"

namespace {

// Each group holds one markup per language, in the same order as the title's group; RaiseAlert
// picks one by the stored language.
const TextGroup DeepAlarmText = {{
    Markup<"Deep Alarm">, Markup<"Alarme profondeur">, Markup<"Tiefenalarm">, Markup<"Alarma de profundidad">,
    Markup<"Allarme profondità">, Markup<"Dybdealarm">, Markup<"Djuplarm">, Markup<"Тревога: глубина">,
    Markup<"Alarm hloubky">, Markup<"Diepte-alarm">, Markup<"Syvyyshälytys">,
}};

const TextGroup ShallowAlarmText = {{
    Markup<"Shallow Alarm">, Markup<"Alarme haut-fond">, Markup<"Flachwasseralarm">, Markup<"Alarma de bajo fondo">,
    Markup<"Allarme bassofondo">, Markup<"Lavvandsalarm">, Markup<"Grundlarm">, Markup<"Тревога: мелководье">,
    Markup<"Alarm melciny">, Markup<"Ondiepte-alarm">, Markup<"Matalikkohälytys">,
}};

// The card warnings' texts are long; the pop-up wraps them to its width when it opens.
const TextGroup CardTenMinutesText = {{
    Markup<"Less than 10 minutes remaining of sonar chart logging to the MMC card.">,
    Markup<"Moins de 10 minutes restantes d'enregistrement du graphique sonar sur la carte MMC.">,
    Markup<"Weniger als 10 Minuten Sonarbild-Aufzeichnung auf der MMC-Karte verbleibend.">,
    Markup<"Quedan menos de 10 minutos de registro del gráfico sonar en la tarjeta MMC.">,
    Markup<"Meno di 10 minuti rimanenti di registrazione del grafico sonar sulla scheda MMC.">,
    Markup<"Mindre end 10 minutters optagelse af sonarbilledet tilbage på MMC-kortet.">,
    Markup<"Mindre än 10 minuter kvar av ekolodsbildens loggning till MMC-kortet.">,
    Markup<"Осталось менее 10 минут записи эхограммы на карту MMC.">,
    Markup<"Zbývá méne nez 10 minut záznamu sonarového grafu na kartu MMC.">,
    Markup<"Minder dan 10 minuten sonarbeeldregistratie op de MMC-kaart over.">,
    Markup<"Alle 10 minuuttia luotainkuvan tallennusta MMC-kortille jäljellä.">,
}};

const TextGroup CardFiveMinutesText = {{
    Markup<"Less than 5 minutes remaining of sonar chart logging to the MMC card.">,
    Markup<"Moins de 5 minutes restantes d'enregistrement du graphique sonar sur la carte MMC.">,
    Markup<"Weniger als 5 Minuten Sonarbild-Aufzeichnung auf der MMC-Karte verbleibend.">,
    Markup<"Quedan menos de 5 minutos de registro del gráfico sonar en la tarjeta MMC.">,
    Markup<"Meno di 5 minuti rimanenti di registrazione del grafico sonar sulla scheda MMC.">,
    Markup<"Mindre end 5 minutters optagelse af sonarbilledet tilbage på MMC-kortet.">,
    Markup<"Mindre än 5 minuter kvar av ekolodsbildens loggning till MMC-kortet.">,
    Markup<"Осталось менее 5 минут записи эхограммы на карту MMC.">,
    Markup<"Zbývá méne nez 5 minut záznamu sonarového grafu na kartu MMC.">,
    Markup<"Minder dan 5 minuten sonarbeeldregistratie op de MMC-kaart over.">,
    Markup<"Alle 5 minuuttia luotainkuvan tallennusta MMC-kortille jäljellä.">,
}};

// The demo notice is the only row with a display time above zero, so it alone removes itself
// through an Alarms timer, after 5 seconds.
const TextGroup DemoModeText = {{
    Markup<"Demo Mode">, Markup<"Mode démo">, Markup<"Demomodus">, Markup<"Modo demo">, Markup<"Modalità demo">,
    Markup<"Demotilstand">, Markup<"Demoläge">, Markup<"Демо-режим">, Markup<"Demo rezim">, Markup<"Demomodus">,
    Markup<"Esittelytila">,
}};

// Raising the five-minute warning first removes any ten-minute warning, so the newer one does not
// queue behind the older one at the same priority.
const int32_t FiveMinutesSupersedes[] = {AlertCardTenMinutes};

}  // namespace

// Rows are indexed by AlertId. Shallow has the highest priority (20), then deep, the card warnings
// and demo (10), then fish (2) and zone (1), so a raise of shallow while deep shows goes ahead of
// it and pushes the pop-up for its text. Zone and fish have no text, so they only sound, and zone
// alone yields to a playing sound. Fish alerts are momentary: each post is dropped again at once.
// Both card warnings pass the ten-minute tables, and demo mode has no stored-sound key, so it uses
// a built-in or silent sound.
const AlertDefinition AlertCatalogue[AlertCount] = {
    {&DeepAlarmText, 0, -1, 10, AlertSoundTables(AlertDeep), 0, nullptr, 46},
    {&ShallowAlarmText, 0, -1, 20, AlertSoundTables(AlertShallow), 0, nullptr, 47},
    {nullptr, 1, -1, 1, AlertSoundTables(AlertZone), 0, nullptr, 48},
    {nullptr, 0, 0, 2, AlertSoundTables(AlertFishFirst), 0, nullptr, 49},
    {nullptr, 0, 0, 2, AlertSoundTables(AlertFishFirst + 1), 0, nullptr, 50},
    {nullptr, 0, 0, 2, AlertSoundTables(AlertFishFirst + 2), 0, nullptr, 51},
    {nullptr, 0, 0, 2, AlertSoundTables(AlertFishFirst + 3), 0, nullptr, 52},
    {&CardTenMinutesText, 0, -1, 10, AlertSoundTables(AlertCardTenMinutes), 0, nullptr, 62},
    {&CardFiveMinutesText, 0, -1, 10, AlertSoundTables(AlertCardTenMinutes), 1, FiveMinutesSupersedes, 63},
    {&DemoModeText, 0, 5, 10, AlertSoundTables(AlertDemoMode), 0, nullptr, -1},
};
