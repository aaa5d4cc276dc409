// Puts the display's picture on the main window: each new frame is converted where it changed
// and that rectangle alone goes to the X server, straight through Xlib, without GTK's repaint.
//
// The picture lives in one RGB24 buffer that the X server can read as an image of the window's
// visual. Where the server shares memory with the program (MIT-SHM), the buffer is a shared
// segment: a frame is one small request, and the server tells with a completion event when it
// has read the buffer; a frame that comes meanwhile waits for that event, so the buffer is never
// written while it is read, and only the latest picture is put. Otherwise (a display on another
// host) the pixels travel in the request itself. A window whose visual is not 24-bit true colour
// in the buffer's order gets its frames through GTK's repaint of the display rectangle instead.
// Exposes and the rest of the faceplate are painted by GTK from the same buffer. Window thread
// only.
//
// Known limit: the frames are not synchronised with a compositor's frame clock; a frame can be
// shown half put when the compositor grabs the window in between.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

class DisplayPainter {
public:
    // The buffer, before any frame. Needs an X display (after gtk_init).
    DisplayPainter();
    DisplayPainter(const DisplayPainter&) = delete;
    DisplayPainter& operator=(const DisplayPainter&) = delete;

    // Frames go to widget's window, with the picture's top left corner at (left, top) of the
    // widget. The widget must be realized; before this call frames go through GTK's repaint.
    void Attach(GtkWidget* widget, int left, int top);
    // A frame was posted: converts what changed and puts it on the window, or does so once the
    // server has read the last one.
    void NewFrame();
    // The picture for GTK's paint; null until the first frame was converted.
    cairo_surface_t* Picture() const;
    // Whether frames go straight to the X server (false: through GTK's repaint).
    bool Direct() const;
    // Whether the X server and the program share the buffer.
    bool Shared() const;

private:
    struct Server;
    static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
    void SetUpServer(GtkWidget* widget);

    Server* server_ = nullptr;
    GtkWidget* widget_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    unsigned char* pixels_ = nullptr;
    int sharedId_ = -1;
    cairo_surface_t* surface_ = nullptr;
    bool converted_ = false;
    // A shared put whose completion has not come, and a frame that waits for it.
    bool putInFlight_ = false;
    bool frameWaiting_ = false;
};
