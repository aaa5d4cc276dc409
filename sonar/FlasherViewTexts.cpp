// Every text the flasher view shows, in the eleven languages of a TextGroup; "Simulator Mode" is
// the chart view's.
#include "runtime/TextMarkup.h"
#include "sonar/FlasherView.h"

const TextGroup FlasherViewTexts[FlasherTextCount] = {
    // FlasherTextTitle
    {{Markup<"Flasher">, Markup<"Flasher">, Markup<"Blinker">, Markup<"Destellador">, Markup<"Flasher">,
      Markup<"Blinker">, Markup<"Blinker">, Markup<"Флэшер">, Markup<"Blikac">, Markup<"Flitser">,
      Markup<"Vilkkuja">}},
    // FlasherTextStopped
    {{Markup<"Flasher - Stopped">, Markup<"Flasher - Arrêté">, Markup<"Blinker - Angehalten">,
      Markup<"Destellador - Detenido">, Markup<"Flasher - Fermo">, Markup<"Blinker - Stoppet">,
      Markup<"Blinker - Stoppad">, Markup<"Флэшер - Остановлен">, Markup<"Blikac - Zastaven">,
      Markup<"Flitser - Gestopt">, Markup<"Vilkkuja - Pysäytetty">}},
};
