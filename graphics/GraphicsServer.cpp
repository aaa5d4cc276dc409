// The resource server object, its task entry, the surfaces and the font functions; the images
// and colours are in GraphicsImages.cpp.
//
// A surface's budget check reckons 51,200 bytes for a kind-3 canvas and width x height / 2 plus
// the mask plane for any other kind, so a kind-4 canvas, which adds nothing to the total since it
// draws into the display's memory, must still find room as if it had pixels of its own. The pixel
// mutex is held from the check until the Canvas has added its own bytes to the total, so two
// canvases made at once on different tasks cannot both pass a check that only one of them fits;
// a canvas destroyed meanwhile only lowers the total. The wrapping and fitting functions build
// their text in a local first and hand it over at the end, so that a caller may pass the same
// TextString as the text and the result.
#include "graphics/GraphicsServer.h"

#include <cstdint>
#include <utility>

#include "graphics/Font.h"
#include "graphics/FrameBuffer.h"
#include "graphics/TextLayout.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/Initialization.h"
#include "kernel/Mailbox.h"

namespace {

// The server's mailbox: made at the start and kept, though no message is ever sent to it.
Mailbox* graphicsMailbox = nullptr;

// Where a display that needs preparing before its first frame would be set up; the emulated
// display is ready once the host has made it.
void StartHook() {}

// The bytes the budget check reckons for a canvas of this size, mask and kind.
int64_t AccountedBytesOf(Point size, uint8_t maskFlag, int memoryKind)
{
    if (memoryKind == CanvasMemoryFrameBuffer) return FrameBytes;
    int64_t bytes = static_cast<int64_t>(size.x) * size.y / 2;
    if (maskFlag != 0) bytes += static_cast<int64_t>(size.x + 31) * size.y / 32;
    return bytes;
}

}  // namespace

GraphicsResourceServer& GraphicsResourceServer::Instance()
{
    static GraphicsResourceServer server;
    return server;
}

ImageRow* GraphicsResourceServer::ImageRowAt(int n)
{
    if (n < 0 || n >= ImageRowCount) return nullptr;
    return &imageRows_[n];
}

CanvasRef CanvasOfHandle(const SharedHandle& handle)
{
    SharedObjectRef object;
    HandleServerGetObject(object, handle);
    return CanvasRef(dynamic_cast<Canvas*>(object.Get()));
}

void GraphicsServerStart(StacklessServerStart&)
{
    graphicsMailbox = new Mailbox;
    StartHook();
    ComponentRegistry::Register(ServerGraphics, RegistrationPriority, MailboxAddress(), RegistrationInfo{2, 0});
}

int GraphicsGetDisplayInfo(DisplayInfo& out)
{
    MutexGuard guard(GraphicsResourceLock());
    out = DisplayInfo();
    return GraphicsDone;
}

int GraphicsCreateSurface(Point size, uint8_t maskFlag, int memoryKind, SharedHandle& out)
{
    // Before the lock: the old handle may be the last one of an object whose last-handle
    // operation takes locks of its own.
    out.Release();
    if (size.x <= 0 || size.y <= 0) return GraphicsRefused;
    CanvasRef canvas;
    {
        MutexGuard guard(GraphicsResourceLock());
        {
            MutexGuard pixels(GraphicsPixelMutex());
            if (PixelBytesInUse() + AccountedBytesOf(size, maskFlag, memoryKind) > GraphicsPixelByteLimit)
                return GraphicsRefused;
            canvas = new Canvas(size, maskFlag, memoryKind);
        }
        if (!canvas || !canvas->IsValid()) return GraphicsRefused;
    }
    HandleServerAcquire(canvas.Get(), out);
    return out.IsEmpty() ? GraphicsRefused : GraphicsDone;
}

int GraphicsGetSurfaceSize(const SharedHandle& handle, Point& size)
{
    MutexGuard guard(GraphicsResourceLock());
    CanvasRef canvas = CanvasOfHandle(handle);
    if (!canvas) {
        size = Point();
        return GraphicsRefused;
    }
    size = canvas->GetSize();
    return GraphicsDone;
}

void GraphicsFlushSurface(const SharedHandle& handle)
{
    MutexGuard guard(GraphicsResourceLock());
    if (CanvasRef canvas = CanvasOfHandle(handle)) canvas->Flush();
}

int GraphicsGetFontMetrics(int font, int& lineHeight, int& descent, int& ascent, int& margin)
{
    MutexGuard guard(GraphicsResourceLock());
    const Font* f = FontByNumber(font);
    if (f == nullptr) {
        lineHeight = descent = ascent = margin = 0;
        return GraphicsRefused;
    }
    lineHeight = f->lineHeight;
    descent = f->descent;
    ascent = f->ascent;
    margin = f->margin;
    return GraphicsDone;
}

int GraphicsMeasureText(int font, const TextString& text, Point& size)
{
    MutexGuard guard(GraphicsResourceLock());
    const Font* f = FontByNumber(font);
    if (f == nullptr) {
        size = Point();
        return GraphicsRefused;
    }
    size = MeasureText(*f, text);
    return GraphicsDone;
}

int GraphicsMeasureTextSpan(int font, const TextString& text, int first, int last, Point& size, Point& spanOffset,
                            Point& spanSize)
{
    MutexGuard guard(GraphicsResourceLock());
    const Font* f = FontByNumber(font);
    if (f == nullptr) {
        size = spanOffset = spanSize = Point();
        return GraphicsRefused;
    }
    MeasureTextSpan(*f, text, first, last, size, spanOffset, spanSize);
    return GraphicsDone;
}

int GraphicsWrapText(int font, const TextString& text, int width, TextString& out, Point& size)
{
    MutexGuard guard(GraphicsResourceLock());
    const Font* f = FontByNumber(font);
    if (f == nullptr) {
        out.Clear();
        size = Point();
        return GraphicsRefused;
    }
    TextString wrapped;
    WrapText(*f, text, width, wrapped, size);
    out = std::move(wrapped);
    return GraphicsDone;
}

int GraphicsFitText(int n, const TextString& text, int width, int height, int& outFont, TextString& out, Point& size)
{
    MutexGuard guard(GraphicsResourceLock());
    TextString fitted;
    int result = FitText(n, text, width, height, outFont, fitted, size);
    out = std::move(fitted);
    return result;
}
