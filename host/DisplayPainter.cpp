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

}  // namespace

// What frames need of the X server once they go to it straight.
struct DisplayPainter::Server {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool shared = false;
    int completionEvent = 0;
};

DisplayPainter::DisplayPainter()
{
    // A shared segment where the host has them, marked for removal at once: it goes when the
    // program and the server have both let it go, however the program ends.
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
    left_ = x;
    top_ = y;

    auto* server = new Server;
    server->display = display;
    server->window = gdk_x11_window_get_xid(window);
    if (sharedId_ >= 0 && XShmQueryExtension(display) && ImageByteOrder(display) == NativeByteOrder()) {
        server->segment.shmid = sharedId_;
        server->segment.shmaddr = reinterpret_cast<char*>(pixels_);
        server->segment.readOnly = True;
        XImage* image = XShmCreateImage(display, visual, 24, ZPixmap, server->segment.shmaddr, &server->segment,
                                        LcdWidth, LcdHeight);
        if (image != nullptr && image->bits_per_pixel == 32 && image->bytes_per_line == PictureStride) {
            // A server on another host refuses the segment with an error, which must not end the
            // program.
            gdk_x11_display_error_trap_push(gdkDisplay);
            XShmAttach(display, &server->segment);
            XSync(display, False);
            if (gdk_x11_display_error_trap_pop(gdkDisplay) == 0) {
                server->image = image;
                server->shared = true;
                server->completionEvent = XShmGetEventBase(display) + ShmCompletion;
            }
        }
        if (!server->shared && image != nullptr) {
            image->data = nullptr;
            XDestroyImage(image);
        }
    }
    if (sharedId_ >= 0) shmctl(sharedId_, IPC_RMID, nullptr);
    if (!server->shared) {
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
    server->gc = XCreateGC(display, server->window, 0, nullptr);
    server_ = server;
    if (server->shared) gdk_window_add_filter(nullptr, Filter, this);
}

void DisplayPainter::NewFrame()
{
    if (putInFlight_) {
        frameWaiting_ = true;
        return;
    }
    frameWaiting_ = false;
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
    if (server_->shared) {
        XShmPutImage(server_->display, server_->window, server_->gc, server_->image, area.x, area.y, left_ + area.x,
                     top_ + area.y, area.width, area.height, True);
        putInFlight_ = true;
    } else {
        XPutImage(server_->display, server_->window, server_->gc, server_->image, area.x, area.y, left_ + area.x,
                  top_ + area.y, area.width, area.height);
    }
    XFlush(server_->display);
}

cairo_surface_t* DisplayPainter::Picture() const { return converted_ ? surface_ : nullptr; }

bool DisplayPainter::Direct() const { return server_ != nullptr; }

bool DisplayPainter::Shared() const { return server_ != nullptr && server_->shared; }

GdkFilterReturn DisplayPainter::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self)
{
    auto* painter = static_cast<DisplayPainter*>(self);
    const XEvent* event = static_cast<const XEvent*>(xevent);
    if (event->type != painter->server_->completionEvent) return GDK_FILTER_CONTINUE;
    const auto* done = reinterpret_cast<const XShmCompletionEvent*>(event);
    if (done->drawable != painter->server_->window) return GDK_FILTER_CONTINUE;
    painter->putInFlight_ = false;
    if (painter->frameWaiting_) painter->NewFrame();
    return GDK_FILTER_REMOVE;
}
