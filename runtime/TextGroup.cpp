/*
 * A language out of range, or a null entry, falls back to English. A group without English gives a
 * static empty literal.
 */
#include "runtime/TextGroup.h"

const char* TextGroup::Text(int language) const
{
    if (language >= 0 && language < LanguageCount && texts[language] != nullptr) return texts[language];
    return texts[LanguageEnglish] != nullptr ? texts[LanguageEnglish] : "";
}
