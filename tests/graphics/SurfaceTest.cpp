// Surfaces: every drawing call reaching the canvas with its arguments in place, a Surface
// without a Canvas accepting every call, the size and flush through the resource server, the
// counted reference and the order of release, the server's font functions, and the locking of
// the copies between canvases in virtual time (last: it starts the kernel).
#include "graphics/Surface.h"

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GraphicsServer.h"
#include "graphics/TextLayout.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Mutex.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "services/SharedHandle.h"
#include "tests/kernel/KernelHarness.h"

namespace {

// A shared object that is no Canvas.
class NotACanvas : public SharedObject {};

// Acquires a fresh server handle for the object; Surface::Attach and the copy calls take such
// handles, and each handle keeps a reference to its object (see the reference count checked in the
// size test).
SharedHandle HandleTo(SharedObject* object)
{
    SharedHandle handle;
    HandleServerAcquire(object, handle);
    return handle;
}

// The references held to a counted block (CountedBlock.h: -1 is none).
int References(void* p) { return -1 - *CountWordOf(p); }

// A canvas whose pixel (x, y) is (x + 3y + seed) mod 16.
CanvasRef Numbered(int width, int height, int seed = 0)
{
    CanvasRef canvas = MakeCanvas(width, height, 0);
    // Each pixel is set by a one-pixel fill; with seed 5, pixel (2, 1) gets (2 + 3 + 5) mod 16 =
    // 10.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            canvas->FillRectWithLevel(x, y, x, y, static_cast<uint8_t>((x + 3 * y + seed) % 16));
    }
    return canvas;
}

// Everything a drawing call can change on a canvas.
struct Snapshot {
    // One string per row from PixelMap, so a failing comparison prints the rows that differ.
    std::vector<std::string> pixels;
    std::vector<int> roles;
    ClipRect clip;
    // The font, icon set and pattern are compared by address, so a call that picks another font or
    // row shows up even when the pixels agree.
    const Font* font;
    const ImageRow* iconSet;
    const PixelBuffer* pattern;

    // Memberwise equality over all six fields, used only to tell whether a call changed anything
    // at all.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const Canvas& canvas)
{
    // Roles are copied out of the state's array so the snapshot stays fixed after later drawing.
    const CanvasState& state = canvas.State();
    return Snapshot{PixelMap(canvas),
                    std::vector<int>(std::begin(state.roles), std::end(state.roles)),
                    state.clip,
                    state.font,
                    state.iconSet,
                    state.pattern.Get()};
}

// Image rows of the server used by the tests: one holds a 2 x 2 image with hot spot (1, 1), the
// other is empty.
constexpr int PatternRow = 7;
// Row 8 is left empty so that SetIconSet moves a canvas off the pattern row onto a different row.
constexpr int EmptyRow = 8;

const ImageRow* PatternImageRow()
{
    // The resource server outlives each test, so the row is built on the first call only and
    // reused after; the hot spot is set just once with it.
    ImageRow* row = GraphicsResourceServer::Instance().ImageRowAt(PatternRow);
    if (row->entryCount == 0) {
        MakePatternRow(*row);
        row->entries.At(0)->hotSpot = Point(1, 1);
    }
    return row;
}

// The state both canvases of a comparison start from: numbered pixels, the named roles, a clip
// one pixel inside the edges, font 11 and the pattern row as the icon set.
void Prepare(Canvas& canvas)
{
    // Same numbering as Numbered with seed 0, written through the canvas reference.
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.FillRectWithLevel(x, y, x, y, static_cast<uint8_t>((x + 3 * y) % 16));
    }
    SetNamedRoles(canvas);
    // For the 40 x 24 canvases of the tests this is {1, 1, 38, 22}, so calls touching row 0 or
    // column 39 show whether they honour the clip.
    canvas.SetClip(ClipRect{1, 1, static_cast<int16_t>(canvas.Width() - 2), static_cast<int16_t>(canvas.Height() - 2)});
    canvas.SetFont(FontByNumber(FontControlDefault));
    canvas.SetIconSet(PatternImageRow());
}

BitmapRef SmallBitmap()
{
    // A fresh bitmap per call, so the Surface row and the direct row each draw their own object.
    BitmapRef bitmap = new Bitmap(Point(3, 2));
    // The six codes fill the 3 x 2 bitmap's bytes; both rows draw the same codes, so only their
    // agreement is tested.
    const uint8_t codes[] = {17, 255, 19, 254, 21, 22};
    for (int i = 0; i < 6; ++i) bitmap->Bytes()[i] = codes[i];
    return bitmap;
}

TextString Text(const char* s) { return TextString::FromCString(s); }

// Passed unchanged to both sides of the run-length row; only their agreement is tested.
const uint8_t DialData[] = {0, 1, 255, 2};
const uint8_t DialTable[] = {17, 18, 19, 20, 21};

// Each Surface call, with arguments that tell their places apart, and the Canvas call it must
// come to. The copies read the second canvas (through its handle for the Surface).
struct DrawingCall {
    const char* name;
    // Takes the source as a handle, as a Surface needs it, while direct takes the canvas itself.
    void (*viaSurface)(Surface& surface, const SharedHandle& source);
    void (*direct)(Canvas& canvas, Canvas& source);
};

// The Surface and Canvas calls often order their arguments differently (DrawText takes the text
// last on the Canvas); matching pixels prove each argument lands in its place. StretchRow passes
// only its second, fourth, seventh and eighth arguments on, so the 1, 30, 99 and 98 must have no
// effect.
const DrawingCall DrawingCalls[] = {
    {"DrawText", [](Surface& s, const SharedHandle&) { s.DrawText(3, 2, Text("Ab"), TextShadow, 0); },
     [](Canvas& c, Canvas&) { c.DrawText(3, 2, TextShadow, 0, Text("Ab")); }},
    {"DrawTextInBox",
     [](Surface& s, const SharedHandle&) { s.DrawTextInBox(Point(2, 3), Text("Abc"), TextSecondRole, 0, 1, 1, 2); },
     [](Canvas& c, Canvas&) { c.DrawTextInBox(2, 3, 0, 1, Text("Abc"), TextSecondRole, 1, 2); }},
    {"DrawTextWrapped", [](Surface& s, const SharedHandle&) { s.DrawTextWrapped(Point(35, 4), Text("Ab")); },
     [](Canvas& c, Canvas&) { c.DrawTextWrapped(35, 4, Text("Ab")); }},
    {"PutPixel", [](Surface& s, const SharedHandle&) { s.PutPixel(5, 6); },
     [](Canvas& c, Canvas&) { c.PutPixelClipped(5, 6); }},
    {"DrawLine", [](Surface& s, const SharedHandle&) { s.DrawLine(1, 2, 30, 15, LineStyleThick, true); },
     [](Canvas& c, Canvas&) { c.DrawLine(1, 2, 30, 15, LineStyleThick, true); }},
    // The two spans are not clipped: the ends on rows 0 and columns 0 and 39 lie outside the clip.
    {"DrawVerticalLine", [](Surface& s, const SharedHandle&) { s.DrawVerticalLine(4, 0, 23); },
     [](Canvas& c, Canvas&) { c.DrawVerticalSpan(4, 0, 23); }},
    {"DrawHorizontalLine", [](Surface& s, const SharedHandle&) { s.DrawHorizontalLine(0, 5, 39); },
     [](Canvas& c, Canvas&) { c.DrawHorizontalSpan(0, 5, 39); }},
    {"DrawBarRow", [](Surface& s, const SharedHandle&) { s.DrawBarRow(2, 7, 10, 30); },
     [](Canvas& c, Canvas&) { c.DrawBarRow(2, 7, 10, 30); }},
    {"DrawFramedBox", [](Surface& s, const SharedHandle&) { s.DrawFramedBox(2, 3, 30, 20, BoxStyleRaised); },
     [](Canvas& c, Canvas&) { c.FramedBox(2, 3, 30, 20, BoxStyleRaised); }},
    {"DrawCircle", [](Surface& s, const SharedHandle&) { s.DrawCircle(20, 12, 8, CircleDiscOutlined); },
     [](Canvas& c, Canvas&) { c.DrawCircle(20, 12, 8, CircleDiscOutlined); }},
    {"DrawTriangle",
     [](Surface& s, const SharedHandle&) {
         // The corners are given relative to the centre (20, 12), as three separate points.
         s.DrawTriangle(Point(-8, -8), Point(8, -4), Point(0, 8), TriangleFillOutlined, 30, Point(20, 12), 1);
     },
     [](Canvas& c, Canvas&) {
         // The Canvas takes the same corners as one array of three.
         const Point points[3] = {Point(-8, -8), Point(8, -4), Point(0, 8)};
         c.DrawTriangle(points, TriangleFillOutlined, 30, Point(20, 12), 1);
     }},
    {"DrawIcon", [](Surface& s, const SharedHandle&) { s.DrawIcon(5, 6, 0, true, false); },
     [](Canvas& c, Canvas&) { c.DrawIcon(5, 6, 0, true, false); }},
    {"DrawIconWrapped", [](Surface& s, const SharedHandle&) { s.DrawIconWrapped(Point(39, 23), 0); },
     [](Canvas& c, Canvas&) { c.DrawIconWrapped(Point(39, 23), 0); }},
    {"DrawBitmap", [](Surface& s, const SharedHandle&) { s.DrawBitmap(3, 4, SmallBitmap(), true); },
     [](Canvas& c, Canvas&) { c.DrawBitmap(3, 4, *SmallBitmap(), true); }},
    {"DrawRunLengthImage",
     [](Surface& s, const SharedHandle&) { s.DrawRunLengthImage(20, 12, DialData, 2, DialTable, 4); },
     [](Canvas& c, Canvas&) { c.DrawRunLengthImage(20, 12, DialData, 2, DialTable, 4); }},
    {"CopyFrom",
     [](Surface& s, const SharedHandle& source) { s.CopyFrom(Point(6, 4), source, Point(1, 2), Point(10, 11), true); },
     [](Canvas& c, Canvas& source) { c.CopyFrom(6, 4, source, 1, 2, 10, 11, true); }},
    {"CopyTiledFrom",
     [](Surface& s, const SharedHandle& source) { s.CopyTiledFrom(Point(3, 4), Point(8, 5), source, Point(2, 1), 1); },
     [](Canvas& c, Canvas& source) { c.CopyTiledFrom(3, 4, 8, 5, source, 2, 1, 1); }},
    {"Scroll", [](Surface& s, const SharedHandle&) { s.Scroll(Point(2, 3), Point(20, 15), Point(3, 2)); },
     [](Canvas& c, Canvas&) { c.Scroll(2, 3, 20, 15, 3, 2); }},
    {"StretchRow", [](Surface& s, const SharedHandle&) { s.StretchRow(1, 2, 30, 20, 99, 98, 3, 2); },
     [](Canvas& c, Canvas&) { c.StretchRows(2, 20, 3, 2); }},
    {"SetColourCode", [](Surface& s, const SharedHandle&) { s.SetColourCode(0, 25); },
     [](Canvas& c, Canvas&) { c.SetColourCode(0, 25); }},
    {"SetColour", [](Surface& s, const SharedHandle&) { s.SetColour(5, 11); },
     [](Canvas& c, Canvas&) { c.SetColour(5, 11); }},
    {"SetFont", [](Surface& s, const SharedHandle&) { s.SetFont(2); },
     [](Canvas& c, Canvas&) { c.SetFont(FontByNumber(2)); }},
    {"SetIconSet", [](Surface& s, const SharedHandle&) { s.SetIconSet(EmptyRow); },
     [](Canvas& c, Canvas&) { c.SetIconSet(GraphicsResourceServer::Instance().ImageRowAt(EmptyRow)); }},
    {"SetClip", [](Surface& s, const SharedHandle&) { s.SetClip(ClipRect{5, 4, 1, 2}); },
     [](Canvas& c, Canvas&) { c.SetClip(ClipRect{5, 4, 1, 2}); }},
    {"SetPattern", [](Surface& s, const SharedHandle&) { s.SetPattern(0); },
     [](Canvas& c, Canvas&) { c.SetPattern(0); }},
};

// Field by field, so a failure names the part of the state that differs and the call that caused
// it.
void ExpectSame(const Snapshot& actual, const Snapshot& expected, const char* name)
{
    EXPECT_EQ(actual.pixels, expected.pixels) << name;
    EXPECT_EQ(actual.roles, expected.roles) << name;
    EXPECT_TRUE(actual.clip == expected.clip) << name;
    EXPECT_EQ(actual.font, expected.font) << name;
    EXPECT_EQ(actual.iconSet, expected.iconSet) << name;
    EXPECT_EQ(actual.pattern, expected.pattern) << name;
}

}  // namespace

TEST(Surface, EveryDrawingCallReachesTheCanvasWithItsArguments)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "the text rows need the real fonts";
    // One numbered 16 x 12 source with seed 5 serves every copy row; its handle lives for the
    // whole loop.
    CanvasRef source = Numbered(16, 12, 5);
    SharedHandle sourceHandle = HandleTo(source.Get());
    for (const DrawingCall& call : DrawingCalls) {
        // Fresh canvases and a fresh surface per call, so no row inherits pixels or state from the
        // one before.
        CanvasRef drawn = MakeCanvas(40, 24);
        CanvasRef expected = MakeCanvas(40, 24);
        Prepare(*drawn);
        Prepare(*expected);
        // Taken from the expected canvas before its call, to prove that the call changes
        // something.
        const Snapshot before = Take(*expected);
        SurfaceRef surface = new Surface;
        surface->Attach(HandleTo(drawn.Get()));

        // Both calls get the same source: by handle for the surface, by reference for the canvas.
        call.viaSurface(*surface, sourceHandle);
        call.direct(*expected, *source);

        ASSERT_FALSE(Take(*expected) == before) << call.name << " changes nothing here, so it shows no fault";
        ExpectSame(Take(*drawn), Take(*expected), call.name);
    }
}

TEST(Surface, WithoutACanvasEveryCallDoesNothing)
{
    // The source is shared by every case; its snapshot checks that no copy from it ever writes to
    // it.
    CanvasRef source = Numbered(16, 12, 5);
    SharedHandle sourceHandle = HandleTo(source.Get());
    const Snapshot sourceBefore = Take(*source);
    SharedObjectRef other = new NotACanvas;

    struct Case {
        const char* name;
        SharedHandle handle;
        bool attach;
        int sizeResult;
    };
    // An empty handle answers SurfaceNoHandle whether or not Attach ran; a handle to something
    // other than a Canvas answers GraphicsRefused.
    const Case cases[] = {
        {"never attached", SharedHandle(), false, SurfaceNoHandle},
        {"attached to an empty handle", SharedHandle(), true, SurfaceNoHandle},
        {"attached to an object that is no Canvas", HandleTo(other.Get()), true, GraphicsRefused},
    };
    for (const Case& c : cases) {
        SurfaceRef surface = new Surface;
        if (c.attach) surface->Attach(c.handle);
        // Every drawing call runs, the copies from the real source included; with no canvas behind
        // the surface nothing may be drawn or crash.
        for (const DrawingCall& call : DrawingCalls) call.viaSurface(*surface, sourceHandle);
        // Preset to (7, 7) so that clearing on a refusal can be seen; the no-handle cases leave
        // the size unchecked.
        Point size(7, 7);
        EXPECT_EQ(surface->GetSize(size), c.sizeResult) << c.name;
        if (c.sizeResult == GraphicsRefused) {
            EXPECT_EQ(size, Point(0, 0)) << c.name;
        }
        surface->Flush();
        // A surface without a canvas is no source either.
        SurfaceRef destination = new Surface;
        CanvasRef canvas = MakeCanvas(8, 6, 3);
        destination->Attach(HandleTo(canvas.Get()));
        const Snapshot destinationBefore = Take(*canvas);
        // The failed surface's handle is the source here: empty for the first two cases, the
        // NotACanvas for the third.
        destination->CopyFrom(Point(4, 4), surface->GetHandle(), Point(0, 0), Point(1, 1), false);
        destination->CopyTiledFrom(Point(1, 1), Point(4, 4), surface->GetHandle(), Point(0, 0), 0);
        ExpectSame(Take(*canvas), destinationBefore, c.name);
    }
    ExpectSame(Take(*source), sourceBefore, "the copies' source");
}

namespace {

// Written by RecordFrame; the next test reads them to see whether Flush reached the frame sink.
int framesShown = 0;
const uint8_t* shownFrame = nullptr;

// Keeps the pointer to the frame's pixel bytes and counts the frames; the frame itself is not
// read.
int RecordFrame(uint8_t*& bits)
{
    shownFrame = bits;
    ++framesShown;
    return 1;
}

}  // namespace

TEST(Surface, SizeAndFlushGoThroughTheHandlesCanvas)
{
    // Installed for this test only and removed at its end, so other tests send no frames here.
    SetFrameSink(RecordFrame);
    CanvasRef display = MakeCanvas(320, 320, 4);
    SharedHandle handle = HandleTo(display.Get());
    SurfaceRef surface = new Surface;
    // Before Attach the surface has no handle, so the count must stay 0.
    surface->Flush();
    EXPECT_EQ(framesShown, 0) << "a surface without a handle flushes nothing";

    surface->Attach(handle);
    EXPECT_TRUE(surface->GetHandle() == handle);
    Point size;
    EXPECT_EQ(surface->GetSize(size), GraphicsDone);
    EXPECT_EQ(size, Point(320, 320));
    surface->Flush();
    EXPECT_EQ(framesShown, 1);
    // The sink gets the canvas's own pixel bytes, so Flush shows the attached canvas and no copy
    // of it.
    EXPECT_EQ(shownFrame, display->Pixels().Bytes());

    // Attaching again replaces both the handle and the canvas.
    CanvasRef small = MakeCanvas(30, 20);
    surface->Attach(HandleTo(small.Get()));
    EXPECT_EQ(surface->GetSize(size), GraphicsDone);
    EXPECT_EQ(size, Point(30, 20));
    // After the second Attach the surface holds neither the display nor its handle any more, which
    // leaves 2 references.
    EXPECT_EQ(References(display.Get()), 2) << "the test's reference and its own handle";
    SetFrameSink(nullptr);
}

namespace {

// A canvas that records how it is let go.
class TrackedCanvas : public Canvas {
public:
    // A 4 x 4 host-memory canvas whose two counters live in the test's stack frame.
    TrackedCanvas(int* destroyed, int* referencesAtLastHandle)
        : Canvas(Point(4, 4), 0, CanvasMemoryHost),
          destroyed_(destroyed),
          referencesAtLastHandle_(referencesAtLastHandle)
    {
    }
    ~TrackedCanvas() override { ++*destroyed_; }
    // Called when the last handle use goes; it records how many references then remain, which
    // shows what the surface released first.
    void OnLastHandle() override { *referencesAtLastHandle_ = References(this); }

private:
    int* destroyed_;
    int* referencesAtLastHandle_;
};

}  // namespace

TEST(Surface, TheLastReferenceDestroysItReleasingTheCanvasBeforeTheHandle)
{
    int destroyed = 0;
    int referencesAtLastHandle = -1;
    SurfaceRef first = new Surface;
    {
        // The canvas is held only through this handle and the surface's copy of it; no CanvasRef
        // keeps it alive.
        SharedHandle handle = HandleTo(new TrackedCanvas(&destroyed, &referencesAtLastHandle));
        first->Attach(handle);
        // Two uses: this local handle and the one the surface keeps.
        EXPECT_EQ(handle.UseCount(), 2);
    }
    SurfaceRef second = first;
    // The surface still has a reference through second, so neither the canvas nor its handle may
    // go yet.
    first.Release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(referencesAtLastHandle, -1) << "a copy of the reference keeps the surface and its handle";

    // The last reference destroys the surface, and with it the canvas goes too, so destroyed
    // reaches 1 once and only here.
    second.Release();
    // When the handle's last use goes, only the handle itself still refers to the canvas.
    EXPECT_EQ(referencesAtLastHandle, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST(GraphicsServer, FontFunctionsRefuseABadFontAndClearWhatTheyReturn)
{
    // 0 and 25 are refused as well as the values out of range.
    for (int font : {-1, 0, 25, 31}) {
        // Preset to 9 so each refusal must visibly clear the outputs.
        int lineHeight = 9, descent = 9, ascent = 9, margin = 9;
        EXPECT_EQ(GraphicsGetFontMetrics(font, lineHeight, descent, ascent, margin), GraphicsRefused) << font;
        EXPECT_EQ(std::vector<int>({lineHeight, descent, ascent, margin}), std::vector<int>({0, 0, 0, 0})) << font;

        Point size(9, 9), offset(9, 9), span(9, 9);
        EXPECT_EQ(GraphicsMeasureText(font, Text("Ab"), size), GraphicsRefused) << font;
        EXPECT_EQ(size, Point(0, 0)) << font;
        size = Point(9, 9);
        EXPECT_EQ(GraphicsMeasureTextSpan(font, Text("Ab"), 0, 1, size, offset, span), GraphicsRefused) << font;
        EXPECT_EQ(std::vector<Point>({size, offset, span}), std::vector<Point>(3, Point(0, 0))) << font;

        // A stale output text, so a refused wrap must leave it empty.
        TextString out = Text("left over");
        size = Point(9, 9);
        EXPECT_EQ(GraphicsWrapText(font, Text("Ab cd"), 100, out, size), GraphicsRefused) << font;
        EXPECT_EQ(out.Length(), 0) << font;
        EXPECT_EQ(size, Point(0, 0)) << font;

        int chosen = 0;
        out = Text("left over");
        size = Point(9, 9);
        // Unlike the others, FitText reports FitTextBadFont and hands the input text back
        // unchanged, while still clearing the size.
        EXPECT_EQ(GraphicsFitText(font, Text("Ab cd"), 100, 50, chosen, out, size), FitTextBadFont) << font;
        EXPECT_TRUE(out.Equals(Text("Ab cd"))) << font;
        EXPECT_EQ(size, Point(0, 0)) << font;
    }
}

TEST(GraphicsServer, FontFunctionsAnswerForARealFont)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    int lineHeight = 0, descent = 0, ascent = 0, margin = 0;
    EXPECT_EQ(GraphicsGetFontMetrics(FontControlDefault, lineHeight, descent, ascent, margin), GraphicsDone);
    // Font FontControlDefault gives line height 18, descent 3, ascent 12 and margin 2.
    EXPECT_EQ(std::vector<int>({lineHeight, descent, ascent, margin}), std::vector<int>({18, 3, 12, 2}));

    Point size;
    EXPECT_EQ(GraphicsMeasureText(FontControlDefault, TextString(), size), GraphicsDone);
    // As with the round font's -1 in TextLayoutTest, the empty text is one line high and one
    // spacing less than nothing wide.
    EXPECT_EQ(size, Point(-2, 18));

    // The result may be the text itself.
    const TextString text = Text("a help text long enough to be wrapped onto a few lines");
    // The result written to a separate string is the reference for the in-place call below.
    TextString separate;
    Point separateSize;
    ASSERT_EQ(GraphicsWrapText(FontControlDefault, text, 80, separate, separateSize), GraphicsDone);
    ASSERT_TRUE(separate.FindCell(CharCell('\n')) >= 0) << "line breaks were put in";
    TextString same = text;
    Point sameSize;
    // The same string as input and output; the result must equal the separate one, so the input is
    // not overwritten while it is still being read.
    EXPECT_EQ(GraphicsWrapText(FontControlDefault, same, 80, same, sameSize), GraphicsDone);
    EXPECT_TRUE(same.Equals(separate));
    EXPECT_EQ(sameSize, separateSize);

    int chosen = 0;
    TextString fitted;
    Point fittedSize;
    // Font 12 in a 120 x 200 box; the in-place call below must choose the same font and give the
    // same text and size.
    ASSERT_EQ(GraphicsFitText(12, text, 120, 200, chosen, fitted, fittedSize), FitTextDone);
    int sameChosen = 0;
    same = text;
    EXPECT_EQ(GraphicsFitText(12, same, 120, 200, sameChosen, same, sameSize), FitTextDone);
    EXPECT_EQ(sameChosen, chosen);
    EXPECT_TRUE(same.Equals(fitted));
    EXPECT_EQ(sameSize, fittedSize);
}

namespace {

// The copies' locking between two tasks. The holder owns the destination canvas's lock while the
// copier copies from surfaces without a canvas (which must not wait for it) and then from a real
// one (which must).
struct LockScene {
    // The canvas every copy writes to; the holder locks it.
    CanvasRef destination;
    CanvasRef source;
    SurfaceRef surface;
    SharedHandle sourceHandle;
    // Handle to a NotACanvas, one of the two sources without a canvas.
    SharedHandle otherHandle;
    SharedObjectRef other;
};

LockScene* scene = nullptr;
Task* copier = nullptr;
Task* holder = nullptr;
Mailbox* copierInbox = nullptr;
Mailbox* holderInbox = nullptr;
// Written by the copier task and polled by the test thread, hence atomic.
std::atomic<int> stage{0};
constexpr int StageNoCanvasCopiesDone = 1;
constexpr int StageAllDone = 2;

void HolderBody()
{
    // Created before the copier is poked, so the test's later Poke(holderInbox) always finds it.
    holderInbox = new Mailbox;
    // The lock is taken before the copier is woken, so every copy the copier makes runs while the
    // holder owns the destination.
    scene->destination->Lock().Lock();
    Poke(copierInbox);
    WaitForMessage(holderInbox);
    scene->destination->Lock().Unlock();
    // The task never returns; it just stays parked.
    WaitForever();
}

void CopierBody()
{
    // Recorded so the test can watch its state and its reason for waiting.
    copier = CurrentTask;
    // Must exist before the holder starts, since the holder pokes it.
    copierInbox = new Mailbox;
    holder = StartTask(100, HolderBody, "Holder");
    // Blocks until the holder owns the destination's lock.
    WaitForMessage(copierInbox);

    Surface& surface = *scene->surface;
    SharedHandle none;
    // The non-canvas handle and an empty one; these copies must return without waiting for the
    // lock the holder keeps.
    for (const SharedHandle* source : {&scene->otherHandle, &none}) {
        surface.CopyFrom(Point(4, 2), *source, Point(0, 0), Point(0, 0), false);
        surface.CopyTiledFrom(Point(0, 0), Point(4, 2), *source, Point(0, 0), 0);
    }
    // The stage is set before the blocking copy, so the test sees StageNoCanvasCopiesDone and then
    // the copier waiting on the mutex.
    stage = StageNoCanvasCopiesDone;
    // Copies a 4 x 2 block from the source's (0, 0) to the destination's (0, 0): rows "0123" and
    // "3456". It blocks until the holder unlocks.
    surface.CopyFrom(Point(4, 2), scene->sourceHandle, Point(0, 0), Point(0, 0), false);
    // Onto itself: the same recursive mutex is taken twice by one task.
    surface.CopyFrom(Point(2, 2), surface.GetHandle(), Point(0, 0), Point(4, 0), false);
    stage = StageAllDone;
    WaitForever();
}

}  // namespace

TEST(SurfaceLocking, OnlyACopyWithASourceCanvasTakesTheLocksAndACopyOntoItselfDoesNotDeadlock)
{
    scene = new LockScene;
    // Filled with level 0xE, so every pixel no copy writes reads E in the pixel map.
    scene->destination = MakeCanvas(8, 4, 0xE);
    scene->source = Numbered(8, 4);
    scene->surface = new Surface;
    scene->surface->Attach(HandleTo(scene->destination.Get()));
    scene->sourceHandle = HandleTo(scene->source.Get());
    scene->other = new NotACanvas;
    scene->otherHandle = HandleTo(scene->other.Get());
    // The destination's rows before any copy, to prove nothing was written while the holder kept
    // the lock.
    const std::vector<std::string> untouched = PixelMap(*scene->destination);

    // Starts the kernel with the copier as its first task; the copier starts the holder itself.
    BootKernel(CopierBody);
    // The copier waits for the lock only once the copies without a source canvas are done.
    ASSERT_TRUE(WaitUntil([] {
        return stage == StageNoCanvasCopiesDone && copier->state == TaskWaiting && copier->waitReason == WaitMutex;
    }));
    AsInterrupt([&] {
        EXPECT_EQ(scene->destination->Lock().Owner(), holder);
        // A count of 2 covers the holder and the copier now blocked on the lock.
        EXPECT_EQ(scene->destination->Lock().Lockers(), 2);
        EXPECT_EQ(scene->source->Lock().Lockers(), 0) << "the source is locked after the destination";
        EXPECT_EQ(PixelMap(*scene->destination), untouched);
        // Lets the holder unlock, so the copier's blocked copy can go on.
        Poke(holderInbox);
    });
    ASSERT_TRUE(WaitUntil([] { return stage == StageAllDone; }));
    AsInterrupt([] {
        // Both copies, the self copy with its recursive lock taken twice, have let go of every
        // lock.
        EXPECT_EQ(scene->destination->Lock().Lockers(), 0);
        EXPECT_EQ(scene->source->Lock().Lockers(), 0);
        EXPECT_EQ(PixelMap(*scene->destination), (std::vector<std::string>{"012301EE", "345634EE", "EEEEEEEE",
                                                                           "EEEEEEEE"}));
    });
}
