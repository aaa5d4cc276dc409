// The menu window's help line, in the eleven languages of a TextGroup.
#include "runtime/TextMarkup.h"
#include "ui/MenuWindow.h"

// The menu window's help line as one TextGroup of eleven Markup entries, English first, each the
// same sentence: pressing MENU again opens the main menu. The menu window's header declares this
// group, and the help line in the call-out below the page menu is shown from it.
const TextGroup MenuHelpLineText{
    {Markup<"Press the MENU key again to access the main menu.">,
     Markup<"Appuyez de nouveau sur la touche MENU pour accéder au menu principal.">,
     Markup<"Drücken Sie die Taste MENU erneut, um das Hauptmenü zu öffnen.">,
     Markup<"Pulse de nuevo la tecla MENU para acceder al menú principal.">,
     Markup<"Premere di nuovo il tasto MENU per accedere al menu principale.">,
     Markup<"Tryk på MENU-tasten igen for at åbne hovedmenuen.">,
     Markup<"Tryck på MENU-knappen igen för att öppna huvudmenyn.">,
     Markup<"Нажмите кнопку MENU ещё раз, чтобы открыть главное меню.">,
     Markup<"Stisknete znovu tlacítko MENU pro prístup do hlavní nabídky.">,
     Markup<"Druk nogmaals op de MENU-toets om het hoofdmenu te openen.">,
     Markup<"Paina MENU-näppäintä uudelleen avataksesi päävalikon.">}};
