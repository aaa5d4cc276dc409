// The resource server object, the surface queries and the font functions.
//
// The wrapping and fitting functions build their text in a local first and hand it over at the
// end, so that a caller may pass the same TextString as the text and the result.
#include "graphics/GraphicsServer.h"

#include <utility>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"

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
