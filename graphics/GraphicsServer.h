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
// Icon drawing on other tasks reads the rows under the graphics pixel mutex only, so every change
// to a row is made under that mutex as well, taken inside the resource lock (never the other way
// round). New arrays and images are built first and put in place under the pixel mutex.
//
// Images come in two kinds. A colour-code image is packed once through the LevelMap and keeps
// its levels; a source image keeps its bitmap of colour numbers and is packed again whenever the
// colour scheme changes. After every store, equal images of the same kind anywhere in the rows
// are made to share the new entry's images, so an image is kept once.
//
// The surface budget: the accounted pixel bytes of all live canvases (FrameBuffer.h keeps the
// total) may not pass GraphicsPixelByteLimit. The check and the new canvas's own addition to the
// total are made under one hold of the pixel mutex, so no canvas made elsewhere slips in between.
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

struct StacklessServerStart;

constexpr int ImageRowCount = 100;
// The accounted pixel bytes all live canvases together may hold.
constexpr int GraphicsPixelByteLimit = 2239488;

// Results of the flat functions.
constexpr int GraphicsDone = 0;
// The handle has no Canvas, the font number names no font, the surface is refused, or the row
// given to GraphicsReserveImages is bad.
constexpr int GraphicsRefused = 1;
// The image functions' own codes (each function says which it returns).
constexpr int GraphicsBadColumn = 1;
constexpr int GraphicsBadRow = 2;
constexpr int GraphicsNoImage = 1;
constexpr int GraphicsAliasBadId = 1;
constexpr int GraphicsAliasBadColumn = 2;
constexpr int GraphicsAliasBadRow = 3;
// The heap had no room for a new array or image; nothing was changed.
constexpr int GraphicsOutOfMemory = 4;

// The fixed description of the display; only the width and the height are read by anyone, the
// other values are kept as the display reports them.
struct DisplayInfo {
    int16_t value0 = 0;
    int16_t value1 = 16;
    int16_t width = 320;
    int16_t height = 320;
    int16_t value4 = 20;
    int16_t value5 = 10;
    double factor = 1.0;
};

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
    // The backlight switch as last set (the display settings keep it). Resource lock held.
    uint8_t BacklightOn() const { return backlightOn_; }
    void SetBacklightOn(uint8_t on) { backlightOn_ = on; }

private:
    GraphicsResourceServer() = default;

    ImageRow imageRows_[ImageRowCount];
    uint8_t backlightOn_ = 0;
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

// The entry of task "Graphics", a stackless row of the task table: makes a mailbox and keeps it,
// runs the start hook (empty), registers server id 10 (priority 128, no mailbox, info 2) and
// returns; the server takes no messages. Initialization task; may switch tasks.
void GraphicsServerStart(StacklessServerStart& start);

// out = the display's description; GraphicsDone. Takes the resource lock; may switch tasks; not
// on an interrupt path.
int GraphicsGetDisplayInfo(DisplayInfo& out);

// Surfaces.
// Empties out, then makes a Canvas (Canvas.h) of size, mask flag and memory kind and hands out a
// first handle to it: GraphicsDone, or GraphicsRefused with out empty when the width or the
// height is not positive, when the canvas's accounted bytes (51,200 for kind 3, else
// width x height / 2 plus the mask plane) would take the total past GraphicsPixelByteLimit, when
// the canvas is invalid (it is dropped at once) or when the handle could not be made. Takes the
// resource lock and, inside it, the pixel mutex; releases the resource lock while the handle
// server makes the handle. May switch tasks; not on an interrupt path.
int GraphicsCreateSurface(Point size, uint8_t maskFlag, int memoryKind, SharedHandle& out);

// Images. Rows are 0..99, columns 0..entry count - 1. Each function takes the resource lock and,
// for a change, the pixel mutex inside it; each may switch tasks; none is for an interrupt path.

// Grows row's entries to at least entries (old ones kept, new ones empty) and its aliases to at
// least aliases (new ones name no column); never shrinks. GraphicsDone; GraphicsRefused for a bad
// row or a count beyond 32767; GraphicsOutOfMemory with the row unchanged.
int GraphicsReserveImages(int row, int entries, int aliases);
// Packs bitmap's colour codes through the LevelMap into the entry (two pixels a byte, the even
// one high, an odd last pixel in the high nibble and a zero low nibble), with no source, and
// shares it with equal colour-code images. GraphicsDone (also for a bitmap without pixels, which
// is ignored), GraphicsBadColumn, GraphicsBadRow or GraphicsOutOfMemory.
int GraphicsStoreImage(int row, int column, const Bitmap& bitmap, Point hotSpot);
// Keeps a Bitmap sharing bitmap's bytes as the entry's source, renders it in the selected scheme,
// then shares it with equal source images. Codes as GraphicsStoreImage.
int GraphicsStoreSourceImage(int row, int column, const Bitmap& bitmap, Point hotSpot);
// Alias id - 10000 of row names column. GraphicsDone; GraphicsAliasBadId for an id outside
// 10000..10000 + alias count - 1, GraphicsAliasBadColumn, GraphicsAliasBadRow.
int GraphicsSetImageAlias(int row, int column, int id);
// size = the packed image's size, GraphicsDone; GraphicsNoImage (no such entry or no packed
// image) or GraphicsBadRow with {0, 0}.
int GraphicsGetImageSize(int row, int column, Point& size);
// out = a reference to the entry's source bitmap, GraphicsDone; GraphicsNoImage (no such entry or
// no source) or GraphicsBadRow with out empty.
int GraphicsGetSourceImage(int row, int column, BitmapRef& out);
// Releases the row's entries and aliases; both counts become 0. A bad row is ignored.
void GraphicsClearImageRow(int row);

// Colours. Each takes the resource lock; may switch tasks; not on an interrupt path.

// Makes scheme (0..3) the selected colour scheme when it differs from the selected one and renders
// every source image again; any other value is ignored. Takes the pixel mutex for the rows.
void GraphicsSelectScheme(int scheme);
// Renders every source image again in the selected scheme (after that scheme's colours changed).
// Takes the pixel mutex for the rows.
void GraphicsRenderSourceImages();
// LevelMap[code] = the high nibble of the 8-bit grey; no image is rendered again. A code outside
// 0..255 is ignored.
void GraphicsSetLevel(int code, int grey);
// r, g and b = LevelMap[code] << 4; all 0 for a code outside 0..255.
void GraphicsGetLevel(int code, int& r, int& g, int& b);
// code = the colour code of colour (0..98) in the selected scheme, 0 for any other colour.
void GraphicsGetSchemeColour(int colour, int& code);
