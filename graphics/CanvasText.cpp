// Canvas text: the renderer along the row, the quarter-turned renderer, the highlighted text box
// and the text on a ring-buffer canvas.
//
// A text is drawn in passes, each a walk over the cells that copies one glyph value of every
// glyph box in the pass's level (CopyPixelsOfValue): the body pass writes value 2, the outline
// pass value 3, and a level of 1 leaves the pixel. A glyph box holds only the values 1, 2 and 3,
// so this is the copy through the map that sends the pass's value to its level and the other two
// values to 1, without the map.
// Every glyph box is cut to the clip rectangle before it is copied, whatever position the text
// was given, so no pass writes outside the clip. Line breaks move down by line height + line
// gap - descent; a cell without a glyph of its own (an unused code, any page above 1) takes no
// room and draws nothing.
//
// The turned renderer lays the text out exactly as the one along the row, in the text's own
// coordinates (u along the run, v down the letters), and puts text pixel (u, v) at screen
// (x + v, y - u): each glyph row becomes a screen column copied upwards. It offers no highlight.
//
// The only role these operations change is role 5, which the highlight of a text box is drawn in;
// it is put back before the box returns. Known limits: DrawTextInBox keeps the whole text on one
// row (a line break is drawn as the glyph of its code), and DrawTextWrapped ignores line breaks.
#include <algorithm>

#include "graphics/Canvas.h"
#include "graphics/ColourScheme.h"
#include "graphics/Font.h"
#include "graphics/TextLayout.h"

namespace {

constexpr uint8_t GlyphBody = 2;
constexpr uint8_t GlyphOutline = 3;

// The glyph value a pass draws and the level it draws it in.
struct Ink {
    uint8_t value;
    uint8_t level;
};

Ink BodyInk(uint8_t level) { return Ink{GlyphBody, level}; }

Ink OutlineInk(uint8_t level) { return Ink{GlyphOutline, level}; }

struct TextBox {
    int width = 0;
    int height = 0;
};

bool IsLineBreak(Cell cell) { return CellPage(cell) < FontPageCount && CellCharacter(cell) == 10; }

int LineStep(const Font& font) { return font.lineHeight + font.lineGap - font.descent; }

// The size the renderers place a text by: a closed line gives back its trailing spacing when it
// has any width.
TextBox MeasureForDrawing(const Font& font, const TextString& text)
{
    TextBox box;
    box.height = font.lineHeight;
    int line = 0;
    auto close = [&] {
        if (line > 0) line -= font.spacing;
        box.width = std::max(box.width, line);
        line = 0;
    };
    for (int i = 0; i < text.Length(); ++i) {
        Cell cell = *text.CellAt(i);
        if (IsLineBreak(cell)) {
            box.height += LineStep(font);
            close();
        } else {
            line += font.spacing + GlyphOfCell(font, cell).advance;
        }
    }
    close();
    return box;
}

// Moves the top-left corner of the text's glyph boxes by the position flags, in their order.
void PositionText(const Font& font, int flags, TextBox box, int& x, int& y)
{
    x -= font.margin;
    y -= font.margin;
    if ((flags & TextCentreX) != 0) x -= box.width / 2;
    if ((flags & TextCentreY) != 0) y -= box.height / 2;
    if ((flags & TextRightEdge) != 0) x += 1 - box.width;
    if ((flags & TextBottomEdge) != 0) y += 1 - box.height;
    if ((flags & TextBaselineAlign) != 0) y += font.lineHeight - font.ascent - font.descent - box.height + 1;
    if ((flags & TextMiddleAlign) != 0) y -= (font.ascent + 2 * font.descent + box.height - font.lineHeight) >> 1;
    if ((flags & TextAboveDescent) != 0) y -= font.descent;
}

// The role of the role-colour mode: 10, 12 with the second-role flag, 14 and 15 with the shadow.
int RoleColourOf(int flags)
{
    bool second = (flags & TextSecondRole) != 0;
    if ((flags & TextShadow) != 0) return second ? ColourRoleShadowedTextSecond : ColourRoleShadowedText;
    return second ? ColourRoleTextSecond : ColourRoleText;
}

bool MissesClip(const ClipRect& clip, int left, int top, int width, int height)
{
    return width <= 0 || height <= 0 || left > clip.right || left + width - 1 < clip.left || top > clip.bottom ||
           top + height - 1 < clip.top;
}

// The glyph's pixels as a copy source; the copies only read through it.
NibbleAddress GlyphPixels(const Glyph& glyph, int nibble)
{
    return NibbleAddress{const_cast<uint8_t*>(glyph.pixels), nibble};
}

// False for a glyph that has nothing to draw, or whose rows are shorter than its box.
bool GlyphBox(const Glyph& glyph, int margin, int& width, int& height)
{
    width = glyph.advance + 2 * margin;
    height = glyph.height + 2 * margin;
    return glyph.height > 0 && glyph.pixels != nullptr && width > 0 && glyph.rowNibbles >= width;
}

// The glyph box with its top-left corner at (x, y), cut to the clip rectangle.
void DrawGlyph(Canvas& canvas, const Glyph& glyph, int margin, int x, int y, Ink ink)
{
    int width;
    int height;
    if (!GlyphBox(glyph, margin, width, height)) return;
    const ClipRect& clip = canvas.State().clip;
    int x0 = std::max(x, int{clip.left});
    int y0 = std::max(y, int{clip.top});
    int x1 = std::min(x + width - 1, int{clip.right});
    int y1 = std::min(y + height - 1, int{clip.bottom});
    if (x0 > x1 || y0 > y1) return;
    CopyPixelsOfValue(canvas.PixelAddress(x0, y0), GlyphPixels(glyph, (y0 - y) * glyph.rowNibbles + (x0 - x)),
                      x1 - x0 + 1, y1 - y0 + 1, canvas.Pixels().NibblesPerRow(), glyph.rowNibbles, ink.value,
                      ink.level);
}

// The glyph box turned a quarter turn left: its row j goes up screen column column + j from
// screen row base, cut to the clip rectangle.
void DrawTurnedGlyph(Canvas& canvas, const Glyph& glyph, int margin, int column, int base, Ink ink)
{
    int width;
    int height;
    if (!GlyphBox(glyph, margin, width, height)) return;
    const ClipRect& clip = canvas.State().clip;
    int first = std::max(0, base - clip.bottom);
    int last = std::min(width - 1, base - clip.top);
    if (first > last) return;
    int stride = canvas.Pixels().NibblesPerRow();
    for (int j = std::max(0, clip.left - column); j < height && column + j <= clip.right; ++j) {
        CopyPixelsOfValue(canvas.PixelAddress(column + j, base - first), GlyphPixels(glyph, j * glyph.rowNibbles + first),
                          1, last - first + 1, -stride, 1, ink.value, ink.level);
    }
}

void DrawPass(Canvas& canvas, const Font& font, const TextString& text, int x, int y, int flags, Ink ink)
{
    TextBox box = MeasureForDrawing(font, text);
    PositionText(font, flags, box, x, y);
    const ClipRect& clip = canvas.State().clip;
    if (MissesClip(clip, x, y, box.width + 2 * font.margin, box.height + 2 * font.margin)) return;
    int start = x;
    for (int i = 0; i < text.Length(); ++i) {
        Cell cell = *text.CellAt(i);
        if (IsLineBreak(cell)) {
            y += LineStep(font);
            x = start;
            if (y > clip.bottom) return;
            continue;
        }
        const Glyph& glyph = GlyphOfCell(font, cell);
        DrawGlyph(canvas, glyph, font.margin, x, y + glyph.offset, ink);
        x += font.spacing + glyph.advance;
    }
}

void DrawTurnedPass(Canvas& canvas, const Font& font, const TextString& text, int x, int y, int flags, Ink ink)
{
    TextBox box = MeasureForDrawing(font, text);
    int u = 0;
    int v = 0;
    PositionText(font, flags, box, u, v);
    const ClipRect& clip = canvas.State().clip;
    int run = box.width + 2 * font.margin;
    if (MissesClip(clip, x + v, y - u - run + 1, box.height + 2 * font.margin, run)) return;
    int start = u;
    for (int i = 0; i < text.Length(); ++i) {
        Cell cell = *text.CellAt(i);
        if (IsLineBreak(cell)) {
            v += LineStep(font);
            u = start;
            if (x + v > clip.right) return;
            continue;
        }
        const Glyph& glyph = GlyphOfCell(font, cell);
        DrawTurnedGlyph(canvas, glyph, font.margin, x + v + glyph.offset, y - u, ink);
        u += font.spacing + glyph.advance;
    }
}

int Wrap(int v, int size)
{
    v %= size;
    return v < 0 ? v + size : v;
}

// The offset of a piece's edge from the start of the wrapped box it was cut from.
int PieceOffset(int pieceStart, int start, int size) { return pieceStart >= start ? pieceStart - start : pieceStart + size - start; }

}  // namespace

void Canvas::DrawText(int x, int y, int flags, int mode, const TextString& text)
{
    const Font* font = state_.font;
    if (font == nullptr || text.Length() == 0 || !pixels_.HasPixels()) return;
    auto pass = [&](int px, int py, Ink ink) {
        if (mode == 0) {
            DrawPass(*this, *font, text, px, py, flags, ink);
        } else {
            DrawTurnedPass(*this, *font, text, px, py, flags, ink);
        }
    };
    const uint8_t* roles = state_.roles;
    if ((flags & TextShadow) == 0 || (flags & TextRoleColour) != 0) {
        if ((flags & TextTwoTone) != 0 && roles[ColourRoleTextOutline] != LevelTransparent) {
            pass(x, y, OutlineInk(roles[ColourRoleTextOutline]));
        }
        uint8_t body = (flags & TextRoleColour) != 0 ? roles[RoleColourOf(flags)] : roles[ColourRoleTextBody];
        pass(x, y, BodyInk(body));
    } else {
        pass(x + 1, y + 1, BodyInk(roles[ColourRoleShadow]));
        pass(x, y, BodyInk(roles[ColourRoleShadowFace]));
    }
}

void Canvas::DrawTextInColour(int x, int y, int flags, int mode, const TextString& text, uint8_t level)
{
    const Font* font = state_.font;
    if (font == nullptr || text.Length() == 0 || !pixels_.HasPixels()) return;
    Ink ink = BodyInk(level);
    if (mode == 0) {
        DrawPass(*this, *font, text, x, y, flags, ink);
    } else {
        DrawTurnedPass(*this, *font, text, x, y, flags, ink);
    }
}

void Canvas::DrawTextInBox(int x, int y, int first, int last, const TextString& text, int flags, int above, int below)
{
    const Font* font = state_.font;
    if (font == nullptr || text.Length() == 0 || !pixels_.HasPixels()) return;
    first = std::max(first, 0);
    last = std::min(last, text.Length() - 1);
    bool span = first <= last;
    if (!span) first = last = -1;
    Point size;
    Point spanOffset;
    Point spanSize;
    MeasureTextSpan(*font, text, first, last, size, spanOffset, spanSize);
    // The highlight runs the full height of the text.
    int spanHeight = size.y - 1;
    int spanWidth = spanSize.x - 1;
    if ((flags & TextCentreX) != 0) x -= size.x / 2;
    if ((flags & TextCentreY) != 0) y -= size.y / 2;
    if ((flags & TextRightEdge) != 0) x += 1 - size.x;
    if ((flags & TextBottomEdge) != 0) y += 1 - size.y;
    if ((flags & TextBaselineAlign) != 0) y += font->lineHeight - font->ascent - font->descent - size.y + 1;
    if ((flags & TextMiddleAlign) != 0) y -= (font->ascent + size.y - font->lineHeight) >> 1;
    if ((flags & TextAboveDescent) != 0) {
        y -= font->descent;
        above = std::max(0, above - font->descent);
    }
    const ClipRect& clip = state_.clip;
    int margin = font->margin;
    if (MissesClip(clip, x - margin, y - margin, size.x + 2 * margin, size.y + 2 * margin)) return;
    if (span) {
        int role = (flags & TextSecondRole) != 0 ? ColourRoleFillSecond : ColourRoleFillAlternate;
        uint8_t saved = state_.roles[ColourRoleBackground];
        state_.roles[ColourRoleBackground] = state_.roles[role];
        FillRect(std::max(x + spanOffset.x, int{clip.left}), std::max(y - above, int{clip.top}),
                 std::min(x + spanOffset.x + spanWidth, int{clip.right}),
                 std::min(y + spanHeight + below, int{clip.bottom}), state_.roles[ColourRoleBackground]);
        state_.roles[ColourRoleBackground] = saved;
    }
    int penX = x - margin;
    int penY = y - margin;
    const Ink plain = BodyInk(state_.roles[ColourRoleTextBody]);
    const Ink highlighted = BodyInk(state_.roles[RoleColourOf(flags)]);
    Ink body = plain;
    for (int i = 0; i < text.Length(); ++i) {
        if (i == first) {
            penX += font->spacing;
            body = highlighted;
        }
        if (penX > clip.right) return;
        const Glyph& glyph = GlyphOfCell(*font, *text.CellAt(i));
        DrawGlyph(*this, glyph, margin, penX, penY + glyph.offset, body);
        penX += font->spacing + glyph.advance;
        if (i == last) {
            penX += font->spacing;
            body = plain;
        }
    }
}

void Canvas::DrawTextWrapped(int x, int y, const TextString& text)
{
    const Font* font = state_.font;
    if (font == nullptr || text.Length() == 0 || !pixels_.HasPixels()) return;
    int width = Width();
    int height = Height();
    if (x < 0) {
        x += width;
    } else if (x >= width) {
        x -= width;
    }
    if (y < 0) {
        y += height;
    } else if (y >= height) {
        y -= height;
    }
    const Ink passes[2] = {OutlineInk(state_.roles[ColourRoleTextOutline]), BodyInk(state_.roles[ColourRoleTextBody])};
    for (const Ink& ink : passes) {
        int penX = x;
        for (int i = 0; i < text.Length(); ++i) {
            const Glyph& glyph = GlyphOfCell(*font, *text.CellAt(i));
            if (glyph.advance < 0) continue;
            int boxWidth;
            int boxHeight;
            if (GlyphBox(glyph, font->margin, boxWidth, boxHeight)) {
                int left = Wrap(penX, width);
                int top = Wrap(y + glyph.offset, height);
                PieceRect pieces[4];
                int count = SplitWrappedRect(left, top, boxWidth, boxHeight, width, height, pieces);
                for (int p = 0; p < count; ++p) {
                    const PieceRect& piece = pieces[p];
                    int nibble = PieceOffset(piece.y, top, height) * glyph.rowNibbles + PieceOffset(piece.x, left, width);
                    CopyPixelsOfValue(PixelAddress(piece.x, piece.y), GlyphPixels(glyph, nibble), piece.width,
                                      piece.height, pixels_.NibblesPerRow(), glyph.rowNibbles, ink.value, ink.level);
                }
            }
            penX += font->spacing + glyph.advance;
        }
    }
}
