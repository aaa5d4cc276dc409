// The glyph sheet (see GlyphSheet.h). One pass lays the boxes out and finds the height, a second
// fills the picture.
#include "GlyphSheet.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "graphics/Font.h"

namespace {

constexpr uint8_t GroundLevel = 9;
constexpr uint8_t SeparatorLevel = 4;
// Levels of glyph values 0 to 3; 0 never occurs in the data and shows as the ground.
constexpr uint8_t ValueLevels[4] = {GroundLevel, 12, 0, 15};
constexpr int Gap = 2;
constexpr int LabelFont = 29;

struct Placement {
    const Glyph* glyph;
    int margin;
    int x;
    int y;  // the top of the glyph's box
};

// The glyphs of one page of the font in code order (an empty list for a page without glyphs).
std::vector<const Glyph*> PageGlyphs(const Font& font, int page)
{
    std::vector<const Glyph*> glyphs;
    for (int c = 0; c < 256; ++c) {
        int index = font.glyphIndex[page][c];
        if (index != 0) glyphs.push_back(&font.glyphs[page][index]);
    }
    return glyphs;
}

// Lays out one font's glyphs in rows from y; returns the y below the last row.
int LayOutFont(int number, const Font& font, int y, std::vector<Placement>& placements)
{
    int margin = font.margin;
    // Rows are tall enough for the accents above the text top and for the whole line below it.
    int top = 0;
    int bottom = font.lineHeight;
    for (int page = 0; page < FontPageCount; ++page) {
        for (const Glyph* glyph : PageGlyphs(font, page)) {
            top = std::min(top, static_cast<int>(glyph->offset));
            bottom = std::max(bottom, glyph->offset + glyph->height);
        }
    }
    int rowHeight = bottom - top + 2 * margin;

    // The font's number in the small font opens its first row.
    int x = Gap;
    if (const Font* label = FontByNumber(LabelFont)) {
        int labelY = y + (rowHeight - label->lineHeight) / 2;
        for (char digit : std::to_string(number)) {
            const Glyph& glyph = GlyphOfCell(*label, CharCell(digit));
            placements.push_back({&glyph, label->margin, x, labelY + glyph.offset});
            x += glyph.advance + 2 * label->margin;
        }
        x += 2 * Gap;
    }
    int rowX = x;
    bool rowUsed = false;
    for (int page = 0; page < FontPageCount; ++page) {
        std::vector<const Glyph*> glyphs = PageGlyphs(font, page);
        if (glyphs.empty()) continue;
        if (rowUsed) {
            x = rowX;
            y += rowHeight + Gap;
        }
        for (const Glyph* glyph : glyphs) {
            int width = glyph->advance + 2 * margin;
            if (x + width > GlyphSheetWidth - Gap && x > rowX) {
                x = rowX;
                y += rowHeight + Gap;
            }
            if (glyph->height > 0 && glyph->pixels != nullptr) {
                placements.push_back({glyph, margin, x, y + glyph->offset - top});
            }
            x += width + Gap;
            rowUsed = true;
        }
    }
    return y + rowHeight + Gap;
}

void DrawGlyph(GreyImage& sheet, const Placement& placement)
{
    const Glyph& glyph = *placement.glyph;
    int width = glyph.advance + 2 * placement.margin;
    int height = glyph.height + 2 * placement.margin;
    for (int row = 0; row < height; ++row) {
        const uint8_t* bytes = glyph.pixels + row * (glyph.rowNibbles / 2);
        for (int column = 0; column < width; ++column) {
            int x = placement.x + column;
            int y = placement.y + row;
            if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) continue;
            uint8_t byte = bytes[column / 2];
            uint8_t value = (column & 1) != 0 ? byte & 0x0F : byte >> 4;
            sheet.levels[static_cast<size_t>(y) * sheet.width + x] = value < 4 ? ValueLevels[value] : GroundLevel;
        }
    }
}

}  // namespace

GreyImage RenderGlyphSheet()
{
    std::vector<Placement> placements;
    std::vector<int> separators;
    int y = Gap;
    for (int number = 0; number < FontSlotCount; ++number) {
        const Font* font = FontByNumber(number);
        if (font == nullptr) continue;
        if (!placements.empty()) {
            separators.push_back(y);
            y += 1 + Gap;
        }
        y = LayOutFont(number, *font, y, placements);
    }

    GreyImage sheet;
    sheet.width = GlyphSheetWidth;
    sheet.height = y;
    sheet.levels.assign(static_cast<size_t>(sheet.width) * sheet.height, GroundLevel);
    for (int line : separators) {
        std::fill_n(sheet.levels.begin() + static_cast<std::ptrdiff_t>(line) * sheet.width, sheet.width, SeparatorLevel);
    }
    for (const Placement& placement : placements) DrawGlyph(sheet, placement);
    return sheet;
}
