// An immediate repaint under the tests' X server: a plain widget in a window of the test's own.
#include <cstdlib>
#include <source_location>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "host/WidgetRepaint.h"
#include "tests/HangWatch.h"

namespace {

int draws = 0;
GdkRectangle lastClip{};

gboolean CountDraw(GtkWidget*, cairo_t* cr, gpointer)
{
    ++draws;
    gdk_cairo_get_clip_rectangle(cr, &lastClip);
    return TRUE;
}

// The window loop's own steps until condition holds, however long that takes; always true.
template <typename Condition>
bool IterateUntil(Condition condition, const std::source_location& where = std::source_location::current())
{
    const HangWatch watch("a step of the window loop", where);
    while (!condition()) gtk_main_iteration_do(TRUE);
    return true;
}

TEST(WidgetRepaint, PaintsTheAreaBeforeItReturnsAndOnlyThatArea)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    gdk_set_allowed_backends("x11");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 200, 150);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(CountDraw), nullptr);
    gtk_widget_show_all(window);
    ASSERT_TRUE(IterateUntil([] { return draws > 0; }));
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);

    // Without a step of the loop in between: a draw queued for the frame clock would not have run.
    for (const GdkRectangle& part : {GdkRectangle{10, 20, 30, 40}, GdkRectangle{0, 0, 200, 150}}) {
        const int before = draws;
        RepaintNow(area, part);
        EXPECT_EQ(draws, before + 1);
        EXPECT_EQ(lastClip.x, part.x);
        EXPECT_EQ(lastClip.y, part.y);
        EXPECT_EQ(lastClip.width, part.width);
        EXPECT_EQ(lastClip.height, part.height);
    }
    gtk_widget_destroy(window);
}

}  // namespace
