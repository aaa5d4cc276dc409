// The mode window's texts.
#include "runtime/TextMarkup.h"
#include "ui/ModeWindow.h"

// The callout asking the user to press the MODE key again to change the active window, in eleven
// languages: English first, then French, German, Spanish, Italian, Danish, Swedish, Russian,
// Czech, Dutch and Finnish. Each entry is a Markup template instance built from its literal.
const TextGroup ModeWindowCalloutText = {{
    Markup<"Press the MODE key again to change the active window.">,
    Markup<"Appuyez à nouveau sur la touche MODE pour changer de fenêtre active.">,
    Markup<"Drücken Sie die Taste MODE erneut, um das aktive Fenster zu wechseln.">,
    Markup<"Pulse de nuevo la tecla MODE para cambiar la ventana activa.">,
    Markup<"Premere di nuovo il tasto MODE per cambiare la finestra attiva.">,
    Markup<"Tryk på MODE-tasten igen for at skifte det aktive vindue.">,
    Markup<"Tryck på MODE-knappen igen för att byta aktivt fönster.">,
    Markup<"Нажмите клавишу MODE ещё раз, чтобы сменить активное окно.">,
    Markup<"Stisknete znovu klávesu MODE pro zmenu aktivního okna.">,
    Markup<"Druk nogmaals op de MODE-toets om het actieve venster te wisselen.">,
    Markup<"Vaihda aktiivista ikkunaa painamalla MODE-näppäintä uudelleen.">,
}};
