// Repainting a part of a widget at once, on the window thread.
//
// GTK paints what was queued at the next tick of the window's frame clock, up to a video frame
// later. A picture that has just arrived should reach the screen without that wait, so its area
// is invalidated and the window's update processed on the spot: the widget's draw handler runs
// before the call returns. Where the window is frozen (a compositor that has not yet shown the
// last frame), GTK keeps the area for the frame clock, as a plain queued draw would.
#pragma once

#include <gtk/gtk.h>

// Paints area (widget coordinates) of widget now; only queues it while the widget has no window.
// Window thread only.
void RepaintNow(GtkWidget* widget, const GdkRectangle& area);
