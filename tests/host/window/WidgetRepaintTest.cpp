// An immediate repaint under the tests' X server: a plain widget in a window of the test's own.
#include <cstdlib>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "host/WidgetRepaint.h"

namespace {

int draws = 0;
GdkRectangle lastClip{};

gboolean CountDraw(GtkWidget*, cairo_t* cr, gpointer)
{
    ++draws;
    gdk_cairo_get_clip_rectangle(cr, &lastClip);
    return TRUE;
}

gboolean MarkTimedOut(gpointer flag)
{
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

// The window loop's own steps until condition holds or a long limit passes; false then.
template <typename Condition>
bool IterateUntil(Condition condition)
{
    bool timedOut = false;
    const guint limit = g_timeout_add(20000, MarkTimedOut, &timedOut);
    while (!condition() && !timedOut) gtk_main_iteration_do(TRUE);
    if (!timedOut) g_source_remove(limit);
    return !timedOut;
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
