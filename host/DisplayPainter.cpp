#include "host/DisplayPainter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <cstdint>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "host/Lcd.h"
#include "host/WidgetRepaint.h"

namespace {

constexpr int PictureStride = 4 * LcdWidth;
constexpr int PictureBytes = PictureStride * LcdHeight;

// The order of the bytes of a 32-bit word in this program's memory, as X names it.
int NativeByteOrder()
{
    const uint32_t one = 1;
    return *reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst;
}

// A pixmap of window's depth whose storage is the shared segment, or 0 when the server has no
// such pixmaps. A server on another host refuses the segment with an error, which must not end
// the program. 24-bit ZPixmap data of a true-colour visual is 32 bits a pixel in rows of 4 x
// width bytes, as the buffer is.
Pixmap SharedPixmap(GdkDisplay* gdkDisplay, Display* display, Window window, XShmSegmentInfo& segment)
{
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps) || !pixmaps || XShmPixmapFormat(display) != ZPixmap)
        return 0;
    if (ImageByteOrder(display) != NativeByteOrder()) return 0;
    gdk_x11_display_error_trap_push(gdkDisplay);
    XShmAttach(display, &segment);
    Pixmap pixmap = XShmCreatePixmap(display, window, segment.shmaddr, &segment, LcdWidth, LcdHeight, 24);
    XSync(display, False);
    return gdk_x11_display_error_trap_pop(gdkDisplay) == 0 ? pixmap : 0;
}

}  // namespace

// What frames need of the X server once they go to it straight: the pixmap on the shared buffer,
// or else an image of the buffer to send.
struct DisplayPainter::Server {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Pixmap pixmap = 0;
    XImage* image = nullptr;
};

DisplayPainter::DisplayPainter()
{
    sharedId_ = shmget(IPC_PRIVATE, PictureBytes, IPC_CREAT | 0600);
    if (sharedId_ >= 0) {
        void* address = shmat(sharedId_, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(sharedId_, IPC_RMID, nullptr);
            sharedId_ = -1;
        } else {
            pixels_ = static_cast<unsigned char*>(address);
        }
    }
    if (pixels_ == nullptr) pixels_ = new unsigned char[PictureBytes]();
    surface_ = cairo_image_surface_create_for_data(pixels_, CAIRO_FORMAT_RGB24, LcdWidth, LcdHeight, PictureStride);
}

void DisplayPainter::Attach(GtkWidget* widget, int left, int top)
{
    widget_ = widget;
    left_ = left;
    top_ = top;
    SetUpServer(widget);
    // Marked for removal once the server holds it (or will never): the segment then goes when
    // both have let it go, however the program ends.
    if (sharedId_ >= 0) shmctl(sharedId_, IPC_RMID, nullptr);
}

// The toplevel's own X window takes the frames: asking for the widget's window would make GDK
// give that client-side window an X window of its own.
void DisplayPainter::SetUpServer(GtkWidget* widget)
{
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    GdkWindow* window = gtk_widget_get_window(toplevel);
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return;
    GdkDisplay* gdkDisplay = gdk_window_get_display(window);
    Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
    GdkVisual* gdkVisual = gdk_window_get_visual(window);
    Visual* visual = gdk_x11_visual_get_xvisual(gdkVisual);
    guint32 red = 0, green = 0, blue = 0;
    gdk_visual_get_red_pixel_details(gdkVisual, &red, nullptr, nullptr);
    gdk_visual_get_green_pixel_details(gdkVisual, &green, nullptr, nullptr);
    gdk_visual_get_blue_pixel_details(gdkVisual, &blue, nullptr, nullptr);
    if (gdk_visual_get_depth(gdkVisual) != 24 || red != 0xFF0000 || green != 0x00FF00 || blue != 0x0000FF) return;
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(widget, toplevel, left_, top_, &x, &y)) return;

    auto* server = new Server;
    server->display = display;
    server->window = gdk_x11_window_get_xid(window);
    if (sharedId_ >= 0) {
        XShmSegmentInfo segment{};
        segment.shmid = sharedId_;
        segment.shmaddr = reinterpret_cast<char*>(pixels_);
        // The server may draw into a pixmap, so it attaches the segment for writing.
        segment.readOnly = False;
        server->pixmap = SharedPixmap(gdkDisplay, display, server->window, segment);
    }
    if (server->pixmap == 0) {
        server->image = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels_), LcdWidth,
                                     LcdHeight, 32, PictureStride);
        if (server->image == nullptr || server->image->bits_per_pixel != 32) {
            if (server->image != nullptr) {
                server->image->data = nullptr;
                XDestroyImage(server->image);
            }
            delete server;
            return;
        }
        // The words are in this program's order; Xlib reorders them for the server.
        server->image->byte_order = NativeByteOrder();
    }
    // A copy would otherwise answer with an event that wakes this thread again.
    XGCValues values{};
    values.graphics_exposures = False;
    server->gc = XCreateGC(display, server->window, GCGraphicsExposures, &values);
    left_ = x;
    top_ = y;
    server_ = server;
}

void DisplayPainter::NewFrame()
{
    cairo_surface_flush(surface_);
    const LcdArea area = LcdConvertNewPicture(pixels_, PictureStride);
    if (area.width == 0) return;
    if (!converted_) {
        cairo_surface_mark_dirty(surface_);
        converted_ = true;
    } else {
        cairo_surface_mark_dirty_rectangle(surface_, area.x, area.y, area.width, area.height);
    }
    if (server_ == nullptr) {
        if (widget_ != nullptr) RepaintNow(widget_, {left_ + area.x, top_ + area.y, area.width, area.height});
        return;
    }
    if (server_->pixmap != 0) {
        XCopyArea(server_->display, server_->pixmap, server_->window, server_->gc, area.x, area.y, area.width,
                  area.height, left_ + area.x, top_ + area.y);
    } else {
        XPutImage(server_->display, server_->window, server_->gc, server_->image, area.x, area.y, left_ + area.x,
                  top_ + area.y, area.width, area.height);
    }
    XFlush(server_->display);
}

cairo_surface_t* DisplayPainter::Picture() const { return converted_ ? surface_ : nullptr; }
