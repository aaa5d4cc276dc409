// The graphics resource server: one static object and the flat functions around it that every
// task calls directly on its own thread.
//
// The object holds the 100 image rows that serve canvases as icon sets; its lock is
// GraphicsResourceLock() (ColourScheme.h), a recursive kernel mutex, which every flat function
// below takes for its whole run. So each of them is task only, may switch tasks (while another
// task holds the lock) and is never called on an interrupt path; before the kernel starts the
// lock lets every caller through. The font functions read only the read-only font table; the
// lock keeps them in line with the server's other work rather than guarding the fonts.
//
// A surface handle is outside input in the sense that its object may be anything shared: only a
// Canvas counts, and any other object, like an empty handle, is a handle without a canvas.
#pragma once

#include "graphics/Canvas.h"
#include "graphics/ColourScheme.h"
#include "graphics/ImageRow.h"
#include "kernel/Mutex.h"
#include "runtime/Point.h"
#include "runtime/TextString.h"
#include "services/SharedHandle.h"

constexpr int ImageRowCount = 100;

// Results of the flat functions.
constexpr int GraphicsDone = 0;
// The handle has no Canvas, or the font number names no font.
constexpr int GraphicsRefused = 1;

class GraphicsResourceServer {
public:
    // The one object; it lives for the whole program.
    static GraphicsResourceServer& Instance();

    GraphicsResourceServer(const GraphicsResourceServer&) = delete;
    GraphicsResourceServer& operator=(const GraphicsResourceServer&) = delete;

    Mutex& Lock() { return GraphicsResourceLock(); }
    // Image row n (0..99), null for any other n. The rows never move, so a canvas may keep the
    // pointer as its icon set; takes no lock.
    ImageRow* ImageRowAt(int n);

private:
    GraphicsResourceServer() = default;

    ImageRow imageRows_[ImageRowCount];
};

// The Canvas of handle as a counted reference, null when the handle is empty or its object is no
// Canvas. Takes no lock; never switches tasks.
CanvasRef CanvasOfHandle(const SharedHandle& handle);

// size = the canvas size, GraphicsDone; GraphicsRefused and {0, 0} when the handle has no
// Canvas. Takes the resource lock; may switch tasks; not on an interrupt path.
int GraphicsGetSurfaceSize(const SharedHandle& handle, Point& size);
// Hands the handle's Canvas to the display (Canvas::Flush); nothing when it has none. Takes the
// resource lock for the flush; may switch tasks; not on an interrupt path.
void GraphicsFlushSurface(const SharedHandle& handle);

// The metrics of font 0..30, GraphicsDone; GraphicsRefused and all four 0 for a number outside
// 0..30 or an empty slot. Takes the resource lock; may switch tasks; not on an interrupt path.
int GraphicsGetFontMetrics(int font, int& lineHeight, int& descent, int& ascent, int& margin);
// MeasureText in font; GraphicsRefused and size {0, 0} for a bad font. Takes the resource lock;
// may switch tasks; not on an interrupt path.
int GraphicsMeasureText(int font, const TextString& text, Point& size);
// MeasureTextSpan in font; GraphicsRefused and all three sizes {0, 0} for a bad font. Takes the
// resource lock; may switch tasks; not on an interrupt path.
int GraphicsMeasureTextSpan(int font, const TextString& text, int first, int last, Point& size, Point& spanOffset,
                            Point& spanSize);
// WrapText in font; GraphicsRefused, an empty out and size {0, 0} for a bad font. out may be
// text itself. Takes the resource lock; may switch tasks; not on an interrupt path.
int GraphicsWrapText(int font, const TextString& text, int width, TextString& out, Point& size);
// FitText from font n (TextLayout.h): FitTextDone, or FitTextBadFont with out = text and size
// {0, 0} for a bad n. out may be text itself. Takes the resource lock; may switch tasks; not on
// an interrupt path.
int GraphicsFitText(int n, const TextString& text, int width, int height, int& outFont, TextString& out, Point& size);
