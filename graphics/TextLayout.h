// Measuring, wrapping and fitting texts in the bitmap fonts.
//
// A text's height is one line height plus line height + line gap - descent for each line break;
// each other character adds the spacing and its glyph's advance to its line, and a character
// without a glyph in the font (an unused code, a cell of a page above 1) adds nothing. Line
// breaks, spaces and hyphens are the codes 10, 32 and 45 of page 0 or page 1. Sizes saturate at
// the limits of a Point. WrapText breaks at spaces, hyphens and line breaks, and inside a word
// that alone is wider than the width. These functions only read the font data and take no lock;
// the graphics server's flat functions call them under its lock.
#pragma once

#include "graphics/Font.h"
#include "runtime/Point.h"
#include "runtime/TextString.h"

// The size of the text: the widest line less one spacing (an empty text measures minus one
// spacing wide), and the height of its lines.
Point MeasureText(const Font& font, const TextString& text);
// MeasureText, and the x offset of character first in its line and the width from first to last
// (the highlighted span, which takes one extra spacing at either end, included in size); the
// offset's y and the span's height are 0. first and last are bounded to the text; when nothing
// is left between them there is no span: offset and span size {0, 0}, size as MeasureText.
void MeasureTextSpan(const Font& font, const TextString& text, int first, int last, Point& size,
                     Point& spanOffset, Point& spanSize);
// out = the text with line breaks put in where it passes width (out may be text itself); size =
// the wrapped size, whose width keeps the trailing spacing of every line but the last. A line
// break is put in only after something on the line, so no empty line is made above a word; a
// word that alone passes the width is cut before the character that overflows it.
void WrapText(const Font& font, const TextString& text, int width, TextString& out, Point& size);

constexpr int FitTextDone = 0;
constexpr int FitTextBadFont = 1;

// Chooses the font for text to fill a width x height box (out may be text itself). From font n
// below 25 it steps down to a smaller font while the text is too wide, stopping before an empty
// slot; when the smallest one reached still does not fit, the text wrapped in it is taken if it
// lies strictly inside the box, and then grown through the bigger fonts of the same family
// (Font.h) while it still fits, or else the text is left unwrapped with the wrapped size. For n
// of 25 or more, n, the text and its measured size. FitTextBadFont, with outFont = n, out = text and size {0, 0}, when slot n is
// empty or n is outside 0..30.
int FitText(int n, const TextString& text, int width, int height, int& outFont, TextString& out, Point& size);
