/*
 * The shared Error title, a TextGroup of eleven strings, one per language in the fixed order.
 */
#include "screens/ErrorTexts.h"

#include "runtime/TextMarkup.h"

const TextGroup ErrorTitleText = {{Markup<"Error">, Markup<"Erreur">, Markup<"Fehler">, Markup<"Error">,
                                   Markup<"Errore">, Markup<"Fejl">, Markup<"Fel">, Markup<"Ошибка">, Markup<"Chyba">,
                                   Markup<"Fout">, Markup<"Virhe">}};
