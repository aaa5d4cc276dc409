// Call-out boxes: a help text wrapped to 154 pixels in font 11, drawn in a framed box beside or
// below a control, or centred below a point.
//
// A box is placed wholly on the surface or not at all: a box that cannot be moved onto it gives
// false and draws nothing. Drawing leaves the surface's clip rectangle on the box, role 0 on
// colour 12 and font 11; roles 1 and 5 go back to the standard colours 7 and 6, whatever they
// were before. Both functions take the resource lock several times (size, wrap, colours), so
// they are task only, may switch tasks and never run on an interrupt path.
#pragma once

#include "graphics/Font.h"
#include "graphics/Surface.h"
#include "runtime/Point.h"
#include "runtime/TextString.h"

// The font a call-out writes its text in.
constexpr int CalloutFont = FontControlDefault;

// Help beside the control whose corners are a (top-left) and b (bottom-right): to the right of
// b, moved left when it passes the last column; above a, or below b when there is no room above.
// True for an empty text (nothing drawn) and for a box drawn; false when the surface has no
// size, the text cannot be wrapped, or the box does not fit.
bool DrawCalloutBox(SurfaceRef surface, const TextString& text, Point a, Point b);
// Help below p, centred on it and moved onto the surface: false when it is wider or taller than
// the surface; otherwise as DrawCalloutBox.
bool DrawCentredCalloutBox(SurfaceRef surface, const TextString& text, Point p);
