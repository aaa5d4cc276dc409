// The glyph sheet: every glyph of every font, both pages, for a reviewer's eye.
//
// The glyphs are drawn straight from the glyph data, not through the text renderers, so the
// sheet shows the data itself: value 1 light grey, 2 (body) black, 3 (ring) white, each box on a
// mid-grey ground with a gap around it. The fonts follow in slot order, each opening with its
// number in font 29 and separated by a thin dark line; page 1 starts a row of its own. A glyph
// without pixels (the space) shows only as its advance's gap. The sheet is GlyphSheetWidth wide
// and as tall as the fonts need.
#pragma once

#include "Pgm.h"

constexpr int GlyphSheetWidth = 320;

GreyImage RenderGlyphSheet();
