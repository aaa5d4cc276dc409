#include "host/WidgetRepaint.h"

void RepaintNow(GtkWidget* widget, const GdkRectangle& area)
{
    gtk_widget_queue_draw_area(widget, area.x, area.y, area.width, area.height);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (window == nullptr) return;
    // Deprecated since GTK 3.22 in favour of the frame clock, whose wait is what this avoids; it
    // is still GTK 3's way to process an update at once.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(window, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}
