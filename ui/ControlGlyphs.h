// The seven control glyphs: the check box and radio marks that CheckBox and RadioButton draw, and
// the slider knobs and tick mark of the sliders, with the icon id each is stored at.
//
// Each glyph is a static Bitmap over a static byte block that lives outside the arena, so nothing
// is copied and no reference is ever counted. The values are colour numbers of the selected
// colour scheme (0 is transparent in every scheme), so the glyphs are source images and follow
// the display mode. The Bitmaps are constructed with the other static objects: the table is for
// use once the program runs. Nothing here stores them; the application puts every entry of
// ControlGlyphs into icon set 0 at start-up, and the controls draw them from the icon set by id.
#pragma once

#include <cstdint>

#include "graphics/Bitmap.h"

// Icon ids of the glyphs in icon set 0.
constexpr int IconRadioOff = 34;
constexpr int IconRadioOn = 35;
constexpr int IconCheckBoxOff = 36;
constexpr int IconCheckBoxOn = 37;
constexpr int IconKnobInactive = 45;
constexpr int IconKnobActive = 46;
constexpr int IconTick = 47;

extern const Bitmap GlyphCheckBoxOn;
extern const Bitmap GlyphCheckBoxOff;
extern const Bitmap GlyphRadioOn;
extern const Bitmap GlyphRadioOff;
extern const Bitmap GlyphKnobActive;
extern const Bitmap GlyphKnobInactive;
extern const Bitmap GlyphTick;

struct ControlGlyph {
    int16_t iconId;
    const Bitmap& bitmap;
};

constexpr int ControlGlyphCount = 7;

// In the order the application stores them.
extern const ControlGlyph ControlGlyphs[ControlGlyphCount];
