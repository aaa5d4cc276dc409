// TextGroup: one user-interface text in each of the eleven languages.
//
// The texts are static markup strings of the program (see FontPage.h); language 7 is Russian,
// written in font page 1. A group is a plain aggregate so that the tables of texts are built at
// compile time. A language outside 0 to 10, or a missing entry, falls back to English, and a
// group without English gives the empty text.
#pragma once

#include "runtime/TextString.h"

enum Language {
    LanguageEnglish = 0,
    LanguageFrench = 1,
    LanguageGerman = 2,
    LanguageSpanish = 3,
    LanguageItalian = 4,
    LanguageDanish = 5,
    LanguageSwedish = 6,
    LanguageRussian = 7,
    LanguageCzech = 8,
    LanguageDutch = 9,
    LanguageFinnish = 10,
    LanguageCount = 11
};

struct TextGroup {
    const char* texts[LanguageCount];

    // The markup text of language; never null.
    const char* Text(int language) const;
    TextString String(int language) const { return TextString::FromCString(Text(language)); }
};
