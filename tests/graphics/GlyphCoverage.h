// Whether a font draws every character of a text: the check that the tables of drawn texts (the
// chart views', the screens') share. A character without a glyph takes no room and draws nothing,
// so "HÄLYTYS" in a font without accents reads "H LYTYS"; the markup helper cannot see this, as it
// knows only that some font has the letter. Line breaks are not drawn and need no glyph.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "runtime/TextGroup.h"
#include "runtime/TextString.h"

// The cells of text that font has no glyph for, written "page P 0xCC" and separated by blanks;
// empty when font draws them all. A font number that names no font lacks every cell.
inline std::string UndrawnCells(int font, const TextString& text)
{
    const Font* f = FontByNumber(font);
    std::string undrawn;
    for (int i = 0; i < text.Length(); ++i) {
        const Cell cell = *text.CellAt(i);
        if (CellPage(cell) == 0 && CellCharacter(cell) == '\n') continue;
        if (f != nullptr && CellPage(cell) < FontPageCount && f->glyphIndex[CellPage(cell)][CellCharacter(cell)] != 0)
            continue;
        char name[24];
        std::snprintf(name, sizeof name, "%spage %d 0x%02X", undrawn.empty() ? "" : " ", CellPage(cell),
                      CellCharacter(cell));
        undrawn += name;
    }
    return undrawn;
}

// One line for each language of group whose text font does not draw whole: where, the language
// and the cells it lacks.
inline std::vector<std::string> UndrawnLanguages(const std::string& where, int font, const TextGroup& group)
{
    std::vector<std::string> lines;
    for (int language = 0; language < LanguageCount; ++language) {
        const std::string undrawn = UndrawnCells(font, group.String(language));
        if (!undrawn.empty())
            lines.push_back(where + ", language " + std::to_string(language) + ", font " + std::to_string(font) +
                            ": no glyph for " + undrawn);
    }
    return lines;
}
