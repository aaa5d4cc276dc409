// Puts the display's picture on the main window: each new frame is converted where it changed
// and that rectangle alone goes to the X server, straight through Xlib, without GTK's repaint.
//
// The picture lives in one RGB24 buffer that the X server can read as an image of the window's
// visual. Where the server shares memory with the program (MIT-SHM with shared pixmaps), the
// buffer is the storage of a pixmap on the server: a frame is one small copy request from it to
// the window, and nothing comes back, so no frame wakes this thread a second time. Otherwise (a
// display on another host) the pixels travel in the request itself. A window whose visual is not
// 24-bit true colour in the buffer's order gets its frames through GTK's repaint of the display
// rectangle instead. Exposes and the rest of the faceplate are painted by GTK from the same
// buffer. Window thread only.
//
// Known limit: the server copies from the shared buffer when it gets to the request, so a server
// that lags a whole frame behind may show a mix of two consecutive frames until the next copy.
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
    // A frame was posted: converts what changed and puts it on the window.
    void NewFrame();
    // The picture for GTK's paint; null until the first frame was converted.
    cairo_surface_t* Picture() const;

private:
    struct Server;
    void SetUpServer(GtkWidget* widget);

    Server* server_ = nullptr;
    GtkWidget* widget_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    unsigned char* pixels_ = nullptr;
    int sharedId_ = -1;
    cairo_surface_t* surface_ = nullptr;
    bool converted_ = false;
};
