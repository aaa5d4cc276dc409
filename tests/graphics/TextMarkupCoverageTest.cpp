// The characters the UTF-8 text helper accepts are exactly those some font draws: every cell of
// pages 0 and 1 that has a glyph in a font has a UTF-8 character that the helper places there, and
// none that it accepts lacks one.
#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "runtime/TextMarkup.h"

namespace {

bool SomeFontDraws(int page, int byte)
{
    for (const Font* font : FontTable) {
        if (font != nullptr && font->glyphIndex[page][byte] != 0) return true;
    }
    return false;
}

TEST(TextMarkupCoverage, TheHelperAcceptsExactlyTheCharactersSomeFontDraws)
{
    bool placed[FontPageCount][256] = {};
    for (uint32_t c = 0; c < 0x3000; ++c) {
        const text_markup::Placed at = text_markup::Place(c);
        if (at.page < 0) continue;
        EXPECT_TRUE(SomeFontDraws(at.page, at.byte)) << "U+" << std::hex << c;
        EXPECT_FALSE(placed[at.page][at.byte]) << "two characters on one cell, U+" << std::hex << c;
        placed[at.page][at.byte] = true;
    }
    for (int page = 0; page < FontPageCount; ++page) {
        for (int byte = 0x20; byte < 256; ++byte) {
            if (!SomeFontDraws(page, byte)) continue;
            EXPECT_TRUE(placed[page][byte]) << "page " << page << " byte " << byte;
        }
    }
}

}  // namespace
