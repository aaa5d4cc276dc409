// The texts of the character sets and the table built from them.
//
// Each language row lists only the sets that differ from English; a missing entry takes the
// English text. Every text is written as UTF-8 and checked by Markup at compile time, except the
// Czech letters, which carry "|2|" page markers around the letters that no font draws: the
// compile-time helper refuses any page marker, so that text is written in markup form, its
// Latin-1 letters as escapes. Page 2 does not exist and decodes as page 0, so each marked letter
// comes out as its base letter.
#include "ui/CharacterSets.h"

#include "runtime/TextMarkup.h"

namespace {

const char* const EnglishSets[CharacterSetCount] = {
    Markup<"0123456789">,
    Markup<" 0123456789">,
    Markup<" abcdefghijklmnopqrstuvwxyz!#&*()-/'.,0123456789">,
    Markup<"AP">,
    Markup<"NS">,
    Markup<"WE">,
    Markup<"CF">,
    Markup<"ABCDEFGHJKLMNOPQRSTUVWXYZ">,
    Markup<"CDEFGHJKLMNPQRSTUVWX">,
    Markup<"ABCDEFGHJKLMNPQRSTUVXYZ">,
    Markup<"ABCDEFGHJKLMNPQRSTUV">,
    Markup<"UD">,
    Markup<"RL">,
    Markup<"+-">,
    Markup<"0123456789">,
    Markup<" *">,
};

// The sets that differ between the languages; null takes the English text.
struct LanguageSets {
    const char* letters;
    const char* northSouth;
    const char* westEast;
    const char* upDown;
    const char* rightLeft;
};

const char* const SwedishLetters = Markup<" abcdefghijklmnopqrstuvwxyzåäö!#&*()-/'.,0123456789">;

const LanguageSets LanguageTable[LanguageCount] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {Markup<" aàâbcçdeéêëèfghïiîjklmnoôpqrstuùûvwxyz!#&*()-/'.,0123456789">, nullptr, Markup<"OE">, nullptr,
     Markup<"DG">},
    {Markup<" abcdefghijklmnopqrstuvwxyzßäöü!#&*()-/'.,0123456789">, nullptr, nullptr, nullptr, nullptr},
    {Markup<" aábcdeéfghiíjklmnñoópqrstuúüvwxyz!¡#&*()-/'.,0123456789">, nullptr, nullptr, nullptr, Markup<"DI">},
    {Markup<" aàbcdeèéfghiìîíjklmnoòópqrstuùúvwxyz!#&*()-/'.,0123456789">, nullptr, nullptr, nullptr, nullptr},
    {Markup<" abcdefghijklmnopqrstuvwxyzæøå!#&*()-/'.,0123456789">, nullptr, Markup<"VØ">, nullptr, Markup<"HV">},
    {SwedishLetters, nullptr, Markup<"VO">, Markup<"UN">, Markup<"HV">},
    // Север/Юг, Запад/Восток, Вверх/Вниз (Верх/Низ), Право/Лево.
    {Markup<" абвгдеёжзийклмнопрстуфхцчшщъыьэюя!#&*()-/'.,0123456789">, Markup<"СЮ">, Markup<"ЗВ">,
     Markup<"ВН">, Markup<"ПЛ">},
    {" a\xE1"
     "bc|2|c|0|d|2|d|0|e\xE9"
     "|2|e|0|fghi\xED"
     "jklmn|2|n|0|o\xF3"
     "pqr|2|r|0|s|2|s|0|t|2|t|0|u\xFA"
     "|2|u|0|vwxy\xFD"
     "z|2|z|0|!#&*()-/'.,0123456789",
     Markup<"SJ">, Markup<"ZV">, nullptr, Markup<"PL">},
    {Markup<" aàáâäbcdeèéêëfghiìíîïjklmnoòóôöpqrstuùúûüvwxyz!#&*()-/'.,0123456789">, Markup<"NZ">, Markup<"WO">,
     Markup<"VN">, nullptr},
    {SwedishLetters, Markup<"PE">, Markup<"LI">, nullptr, Markup<"OV">},
};

const char* SetText(int language, int set)
{
    const LanguageSets& row = LanguageTable[language];
    const char* text = nullptr;
    switch (set) {
    case CharacterSetLetters: text = row.letters; break;
    case CharacterSetNorthSouth: text = row.northSouth; break;
    case CharacterSetWestEast: text = row.westEast; break;
    case CharacterSetUpDown: text = row.upDown; break;
    case CharacterSetRightLeft: text = row.rightLeft; break;
    default: break;
    }
    return text != nullptr ? text : EnglishSets[set];
}

CharacterSetTable* table = nullptr;

}  // namespace

void InitCharacterSets()
{
    if (table != nullptr) return;
    table = new CharacterSetTable;
    if (table == nullptr) return;
    for (int language = 0; language < LanguageCount; ++language) {
        for (int set = 0; set < CharacterSetCount; ++set) {
            table->sets[language][set] = TextString::FromCString(SetText(language, set));
        }
    }
}

void ReleaseCharacterSets()
{
    delete table;
    table = nullptr;
}

const TextString& CharacterSet(int language, int set)
{
    static const TextString none;
    if (language < 0 || language >= LanguageCount || set < 0 || set >= CharacterSetCount) return none;
    InitCharacterSets();
    return table != nullptr ? table->sets[language][set] : none;
}
