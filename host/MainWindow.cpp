#include "host/MainWindow.h"

#include <cairo.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>

#include "host/CommandLine.h"
#include "host/DisplayPainter.h"
#include "host/IniFile.h"
#include "host/KeyButtons.h"
#include "host/Lcd.h"
#include "host/RegionFromBitmap.h"
#include "host/SerialPortManager.h"
#include "host/WindowWake.h"
#include "host/artwork/Artwork.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Scheduler.h"
#include "platform/PlatformThread.h"
#include "services/DataStorageServer.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerMessages.h"

namespace {

constexpr int FaceplateAreaWidth = 671;
constexpr int FaceplateAreaHeight = 504;
constexpr const char* WindowTitle = "Tarnwell T7 Emulator (Hold down power key to exit)";
constexpr const char* PositionGroup = "WINDOW POSITION";
constexpr const char* MissingCoordinate = "2147483648";
constexpr int CoordinateTextLength = 20;

enum WindowCommand {
    CommandRefresh = 40003,  // F5: nothing
    CommandDelete = 40004,   // Delete: nothing
    CommandScreenCopy = 40007,
    CommandKeys = 40009,
    CommandExit = 40011,
};

constexpr const char* KeyHelpText =
    "ENT\t\tEnter\nEXIT\t\tEsc\nPAGES\t\tF1\nMENU\t\tF2\nWPT\t\tF3\nZOUT\t\t- (Number pad minus)\nZIN\t\t+ (Number pad plus)\n"
    "PWR\t\tEnd\n\nThe arrow keys control the arrow rocker key.";

GtkWidget* mainWindow = nullptr;
GtkWidget* faceplateArea = nullptr;
GtkWidget* popupMenu = nullptr;
cairo_surface_t* faceplate = nullptr;
DisplayPainter* displayPainter = nullptr;
int windowX = 0;
int windowY = 0;

struct PngReader {
    const unsigned char* next;
    unsigned left;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    if (length > reader->left) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->next, length);
    reader->next += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

// Null when the image is missing or cannot be decoded; the window then paints without it.
cairo_surface_t* LoadArtwork(int id)
{
    const ArtworkImage* image = FindArtwork(id);
    if (image == nullptr) return nullptr;
    PngReader reader{image->png, image->pngSize};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

struct ButtonFaces {
    cairo_surface_t* up;
    cairo_surface_t* down;
};

ButtonFaces buttonFaces[KeyButtonCount + 1];

// The faceplate's opaque pixels, or null when it has none to give (the window stays
// rectangular).
cairo_region_t* FaceplateRegion()
{
    if (faceplate == nullptr || cairo_image_surface_get_format(faceplate) != CAIRO_FORMAT_RGB24) return nullptr;
    cairo_surface_flush(faceplate);
    PixelImageView view{cairo_image_surface_get_data(faceplate), cairo_image_surface_get_width(faceplate),
                        cairo_image_surface_get_height(faceplate), cairo_image_surface_get_stride(faceplate), 4};
    // RGB24 pixels lie in memory as blue, green, red, unused; magenta reads the same either way.
    std::vector<PixelRun> runs = RegionFromBitmap(view, {255, 0, 255}, {16, 16, 16});
    if (runs.empty()) return nullptr;
    std::vector<cairo_rectangle_int_t> rectangles;
    rectangles.reserve(runs.size());
    for (const PixelRun& run : runs) rectangles.push_back({run.x0, run.y, run.x1 - run.x0, 1});
    return cairo_region_create_rectangles(rectangles.data(), static_cast<int>(rectangles.size()));
}

void RepaintButton(const KeyButton& button)
{
    gtk_widget_queue_draw_area(faceplateArea, button.x, button.y, button.width, button.height);
}

KeyButtonInput buttonInput(RepaintButton);

// Whether area lies within the display's rectangle, which the picture covers whole.
bool WithinDisplay(const GdkRectangle& area)
{
    return area.x >= LcdLeft && area.y >= LcdTop && area.x + area.width <= LcdLeft + LcdWidth &&
           area.y + area.height <= LcdTop + LcdHeight;
}

// A repaint that lies within the display's rectangle leaves out the faceplate and the buttons
// under it, as the picture covers them. New frames mostly reach the window without GTK; this
// paints the last picture for exposes, buttons and hosts where frames go through GTK.
gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer)
{
    GdkRectangle clip{};
    const bool displayOnly = gdk_cairo_get_clip_rectangle(cr, &clip) && WithinDisplay(clip);
    if (!displayOnly) {
        cairo_set_source_rgb(cr, 0x40 / 255.0, 0x40 / 255.0, 0x40 / 255.0);
        cairo_paint(cr);
        if (faceplate != nullptr) {
            cairo_set_source_surface(cr, faceplate, 0, 0);
            cairo_paint(cr);
        }
        for (int i = 0; i <= LogoButtonIndex; ++i) {
            const KeyButton& button = KeyButtonTable[i];
            cairo_surface_t* face = button.pressed != 0 ? buttonFaces[i].down : buttonFaces[i].up;
            if (face == nullptr) continue;
            cairo_set_source_surface(cr, face, button.x, button.y);
            cairo_rectangle(cr, button.x, button.y, button.width, button.height);
            cairo_fill(cr);
        }
    }
    cairo_surface_t* picture = displayPainter != nullptr ? displayPainter->Picture() : nullptr;
    if (picture == nullptr) return TRUE;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, picture, LcdLeft, LcdTop);
    cairo_rectangle(cr, LcdLeft, LcdTop, LcdWidth, LcdHeight);
    cairo_fill(cr);
    return TRUE;
}

void PutPictureOnClipboard()
{
    static LcdPicture picture;
    if (!LcdTakeClipboardPicture(picture)) return;
    GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, LcdWidth, LcdHeight);
    if (image == nullptr) return;
    guchar* pixels = gdk_pixbuf_get_pixels(image);
    int stride = gdk_pixbuf_get_rowstride(image);
    for (int y = 0; y < LcdHeight; ++y) {
        guchar* out = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < LcdWidth; ++x) {
            uint8_t byte = picture.pixels[y * LcdRowBytes + x / 2];
            const LcdColour& c = picture.colours[x % 2 == 0 ? byte >> 4 : byte & 0x0F];
            out[3 * x] = c.red;
            out[3 * x + 1] = c.green;
            out[3 * x + 2] = c.blue;
        }
    }
    gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), image);
    g_object_unref(image);
}

void ReadWindowPosition()
{
    GKeyFile* file = g_key_file_new();
    std::string stored;
    bool loaded = ReadIniFile(FileNames.ini, stored) &&
                  g_key_file_load_from_data(file, stored.data(), stored.size(), G_KEY_FILE_NONE, nullptr);
    auto read = [&](const char* key) {
        gchar* value = loaded ? g_key_file_get_value(file, PositionGroup, key, nullptr) : nullptr;
        char text[CoordinateTextLength + 1];
        std::snprintf(text, sizeof text, "%s", value != nullptr ? value : MissingCoordinate);
        g_free(value);
        return ParseWindowCoordinate(text);
    };
    windowX = read("X");
    windowY = read("Y");
    g_key_file_free(file);
}

// Keeps whatever else the file holds. A write that fails is told, as one of the settings file is;
// the emulator ends as it would have, its settings being saved apart from the position.
void WriteWindowPosition()
{
    GKeyFile* file = g_key_file_new();
    std::string stored;
    if (ReadIniFile(FileNames.ini, stored))
        g_key_file_load_from_data(file, stored.data(), stored.size(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
    char text[24];
    std::snprintf(text, sizeof text, "%li", static_cast<long>(windowX));
    g_key_file_set_value(file, PositionGroup, "X", text);
    std::snprintf(text, sizeof text, "%li", static_cast<long>(windowY));
    g_key_file_set_value(file, PositionGroup, "Y", text);
    gsize length = 0;
    gchar* content = g_key_file_to_data(file, &length, nullptr);
    int error = 0;
    std::string inTheWay;
    if (!WriteIniFile(FileNames.ini, std::string(content, length), error, inTheWay)) {
        // The file in the way is named before the reason, which is its own.
        const std::string reason = (inTheWay.empty() ? "" : inTheWay + ": ") +
                                   (error == EWOULDBLOCK ? "another program is writing it" : std::strerror(error));
        std::fprintf(stderr, "t7emu: the window position was not saved to %s: %s\n", FileNames.ini, reason.c_str());
    }
    g_free(content);
    g_key_file_free(file);
}

void PlaceWindow()
{
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return;
    GdkRectangle work;
    GdkRectangle screen;
    gdk_monitor_get_workarea(monitor, &work);
    gdk_monitor_get_geometry(monitor, &screen);
    if (!FaceplateOffWorkArea(windowX, windowY, {work.x, work.y, work.width, work.height})) return;
    windowX = screen.x + (screen.width - FaceplateAreaWidth) / 2;
    windowY = screen.y + (screen.height - FaceplateAreaHeight) / 2;
}

// The settings file was written by the shutdown sequence; only the position is left to save.
// A shutdown whose save failed must not end as a success.
[[noreturn]] void EndEmulator()
{
    WriteWindowPosition();
    // A port left exclusive would refuse the next start's open while a peer holds the line.
    SerialPortManager::CloseAll();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(DataStorageLastSaveFailed() ? 1 : 0);
}

// The help text with its tabs as two aligned columns: the device key, then the host key. A line
// without a tab (the blank line and the closing sentence) spans both.
GtkWidget* KeyHelpColumns()
{
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 24);
    gtk_widget_set_margin_start(grid, 12);
    gtk_widget_set_margin_end(grid, 12);
    gtk_widget_set_margin_top(grid, 12);
    gtk_widget_set_margin_bottom(grid, 6);
    gchar** lines = g_strsplit(KeyHelpText, "\n", -1);
    for (int row = 0; lines[row] != nullptr; ++row) {
        const char* line = lines[row];
        const char* tab = std::strchr(line, '\t');
        auto cell = [&](const std::string& text, int column, int width) {
            GtkWidget* label = gtk_label_new(text.c_str());
            gtk_label_set_xalign(GTK_LABEL(label), 0);
            gtk_grid_attach(GTK_GRID(grid), label, column, row, width, 1);
        };
        if (tab == nullptr) {
            cell(line, 0, 2);
            continue;
        }
        cell(std::string(line, tab), 0, 1);
        cell(tab + std::strspn(tab, "\t"), 1, 1);
    }
    g_strfreev(lines);
    return grid;
}

void ShowKeyHelp()
{
    GtkWidget* dialog = gtk_dialog_new_with_buttons("Key Help", GTK_WINDOW(mainWindow),
                                                    static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                                    "OK", GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), KeyHelpColumns());
    gtk_widget_show_all(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

void RunCommand(int command)
{
    switch (command) {
    case CommandScreenCopy:
        // The flush of the redraw copies the picture with that frame in it. The request goes to
        // the GroupManager as a message, which wakes its task.
        LcdRequestClipboardCopy();
        InterruptEnter();
        GroupManager::PostRedraw(0);
        InterruptLeave();
        break;
    case CommandKeys:
        ShowKeyHelp();
        break;
    case CommandExit:
        RequestShutdown();
        break;
    default:
        break;
    }
}

void OnMenuItem(GtkMenuItem*, gpointer command) { RunCommand(GPOINTER_TO_INT(command)); }

gboolean OnAccelerator(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer command)
{
    RunCommand(GPOINTER_TO_INT(command));
    return TRUE;
}

GtkWidget* CommandItem(const char* mnemonic, int command)
{
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(mnemonic);
    g_signal_connect(item, "activate", G_CALLBACK(OnMenuItem), GINT_TO_POINTER(command));
    return item;
}

GtkWidget* MenuWith(const char* mnemonic, GtkWidget* item)
{
    GtkWidget* submenu = gtk_menu_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(submenu), item);
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(mnemonic);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), submenu);
    return top;
}

void BuildMenuAndAccelerators()
{
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    auto connect = [&](guint key, GdkModifierType modifiers, int command) {
        gtk_accel_group_connect(accelerators, key, modifiers, GTK_ACCEL_VISIBLE,
                                g_cclosure_new(G_CALLBACK(OnAccelerator), GINT_TO_POINTER(command), nullptr));
    };
    connect(GDK_KEY_c, GDK_CONTROL_MASK, CommandScreenCopy);
    connect(GDK_KEY_Delete, static_cast<GdkModifierType>(0), CommandDelete);
    connect(GDK_KEY_F5, static_cast<GdkModifierType>(0), CommandRefresh);
    gtk_window_add_accel_group(GTK_WINDOW(mainWindow), accelerators);

    GtkWidget* screenCopy = CommandItem("_Screen Copy", CommandScreenCopy);
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(screenCopy))), GDK_KEY_c, GDK_CONTROL_MASK);
    popupMenu = gtk_menu_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(popupMenu), MenuWith("_File", CommandItem("E_xit", CommandExit)));
    gtk_menu_shell_append(GTK_MENU_SHELL(popupMenu), MenuWith("_Edit", screenCopy));
    gtk_menu_shell_append(GTK_MENU_SHELL(popupMenu), MenuWith("_Help", CommandItem("_Keys", CommandKeys)));
    gtk_menu_attach_to_widget(GTK_MENU(popupMenu), mainWindow, nullptr);
    gtk_widget_show_all(popupMenu);
}

gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer)
{
    // Double and triple clicks also arrive as single presses.
    if (event->type != GDK_BUTTON_PRESS) return TRUE;
    // The left button's release of a held key would go to the pop-up menu's grab.
    if (event->button != GDK_BUTTON_PRIMARY) buttonInput.PointerLost();
    if (event->button == GDK_BUTTON_SECONDARY) {
        gtk_menu_popup_at_pointer(GTK_MENU(popupMenu), reinterpret_cast<GdkEvent*>(event));
        return TRUE;
    }
    if (event->button != GDK_BUTTON_PRIMARY) return TRUE;
    int index = KeyButtonAt(static_cast<int>(event->x), static_cast<int>(event->y));
    if (index >= 0)
        buttonInput.MouseDown(index);
    else
        gtk_window_begin_move_drag(GTK_WINDOW(mainWindow), static_cast<gint>(event->button),
                                   static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
    return TRUE;
}

gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer)
{
    if (event->button == GDK_BUTTON_PRIMARY) buttonInput.MouseUp();
    return TRUE;
}

// A grab of this program (the pop-up menu, a dialog) took the pointer, or the window stopped being
// viewable: the held key button's release will not come.
gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer)
{
    buttonInput.PointerLost();
    return FALSE;
}

void OnGrabNotify(GtkWidget*, gboolean wasGrabbed, gpointer)
{
    if (!wasGrabbed) buttonInput.PointerLost();
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer)
{
    buttonInput.MouseMove(static_cast<int>(event->x), static_cast<int>(event->y));
    return TRUE;
}

// FALSE for keys no button uses, so that the accelerators get them.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer)
{
    return buttonInput.KeyDown(event->keyval, event->hardware_keycode) ? TRUE : FALSE;
}

gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer)
{
    return buttonInput.KeyUp(event->keyval, event->hardware_keycode) ? TRUE : FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer)
{
    buttonInput.ReleaseHeldKeys();
    return FALSE;
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer)
{
    gtk_window_get_position(GTK_WINDOW(mainWindow), &windowX, &windowY);
    return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer)
{
    // The window stays until the shutdown sequence has run and set the quit flag.
    RequestShutdown();
    return TRUE;
}

// The window was destroyed from outside: nothing is left to show.
void OnDestroy(GtkWidget*, gpointer) { EndEmulator(); }

// The GLib sources of SIGINT and SIGTERM, until the first of the two arrives.
guint signalSources[2];

constexpr guint ShutdownRetryMs = 100;

gboolean RetryShutdownRequest(gpointer) { return RequestShutdown() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE; }

sigset_t TerminationSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// The first SIGINT or SIGTERM (Ctrl+C in the starting terminal, a logout) asks for the shutdown
// as the close box does. Its sources go first, so GLib gives both signals back their default
// action: a second one ends the process at once, even while the shutdown or the window thread
// hangs.
gboolean OnTerminationSignal(gpointer)
{
    for (guint& source : signalSources) {
        if (source != 0) g_source_remove(source);
        source = 0;
    }
    // A signal of the first moments may come before the GroupManager has registered: the
    // request is then made again until it is taken.
    if (!RequestShutdown()) g_timeout_add(ShutdownRetryMs, RetryShutdownRequest, nullptr);
    return G_SOURCE_REMOVE;
}

gboolean OnWake(gint, GIOCondition, gpointer)
{
    uint32_t work = WindowWake::Take();
    if ((work & WindowWorkQuit) != 0 || HostQuitRequested()) EndEmulator();
    if ((work & WindowWorkFrame) != 0) displayPainter->NewFrame();
    if ((work & WindowWorkClipboard) != 0) PutPictureOnClipboard();
    return G_SOURCE_CONTINUE;
}

void LoadAllArtwork()
{
    faceplate = LoadArtwork(FaceplateArtwork);
    for (int i = 0; i <= LogoButtonIndex; ++i) {
        const KeyButton& button = KeyButtonTable[i];
        buttonFaces[i].up = button.upFace != 0 ? LoadArtwork(button.upFace) : nullptr;
        buttonFaces[i].down = button.downFace != 0 ? LoadArtwork(button.downFace) : nullptr;
    }
    displayPainter = new DisplayPainter;
}

void BuildMainWindow()
{
    mainWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(mainWindow), WindowTitle);
    gtk_window_set_decorated(GTK_WINDOW(mainWindow), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(mainWindow), FALSE);
    gtk_window_move(GTK_WINDOW(mainWindow), windowX, windowY);

    faceplateArea = gtk_drawing_area_new();
    gtk_widget_set_size_request(faceplateArea, FaceplateAreaWidth, FaceplateAreaHeight);
    // Motion only while the left button is down: an idle pointer wakes nobody.
    gtk_widget_add_events(faceplateArea, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON1_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(mainWindow), faceplateArea);

    if (cairo_region_t* region = FaceplateRegion()) {
        gtk_widget_shape_combine_region(mainWindow, region);
        gtk_widget_input_shape_combine_region(mainWindow, region);
        cairo_region_destroy(region);
    }

    g_signal_connect(faceplateArea, "draw", G_CALLBACK(OnDraw), nullptr);
    g_signal_connect(faceplateArea, "button-press-event", G_CALLBACK(OnButtonPress), nullptr);
    g_signal_connect(faceplateArea, "button-release-event", G_CALLBACK(OnButtonRelease), nullptr);
    g_signal_connect(faceplateArea, "motion-notify-event", G_CALLBACK(OnMotion), nullptr);
    g_signal_connect(faceplateArea, "grab-broken-event", G_CALLBACK(OnGrabBroken), nullptr);
    g_signal_connect(faceplateArea, "grab-notify", G_CALLBACK(OnGrabNotify), nullptr);
    g_signal_connect(mainWindow, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
    g_signal_connect(mainWindow, "key-release-event", G_CALLBACK(OnKeyRelease), nullptr);
    g_signal_connect(mainWindow, "focus-out-event", G_CALLBACK(OnFocusOut), nullptr);
    g_signal_connect(mainWindow, "configure-event", G_CALLBACK(OnConfigure), nullptr);
    g_signal_connect(mainWindow, "delete-event", G_CALLBACK(OnDelete), nullptr);
    g_signal_connect(mainWindow, "destroy", G_CALLBACK(OnDestroy), nullptr);
    BuildMenuAndAccelerators();
}

}  // namespace

int ParseWindowCoordinate(const char* text)
{
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return INT_MIN;
    return static_cast<int>(value);
}

bool FaceplateOffWorkArea(int x, int y, const ScreenArea& workArea)
{
    // In 64 bits: a stored coordinate near the ends of the int range must not wrap.
    long long left = workArea.x;
    long long top = workArea.y;
    long long right = left + workArea.width;
    long long bottom = top + workArea.height;
    return x + static_cast<long long>(FaceplateAreaWidth) < left || right < x ||
           y + static_cast<long long>(FaceplateAreaHeight) < top || bottom < y;
}

bool RequestShutdown()
{
    InterruptEnter();
    MessageRef message = new GroupManagerShutdownMessage;
    MailboxAddress address;
    RegistrationInfo info;
    ComponentRegistry::LookupPrimary(ServerGroupManager, address, info);
    const bool taken = message && MailboxRegistry::Send(address, message, 12000) == KernelSuccess;
    message.Release();
    InterruptLeave();
    return taken;
}

void BlockTerminationSignals()
{
    const sigset_t signals = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

int RunMainWindow()
{
    // Shaping and placing the window need X11; other backends cannot do either.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "t7emu: cannot open the X display (DISPLAY=%s). The emulator needs an X server; without a "
                     "screen, run it under Xvfb, e.g. xvfb-run ./t7emu\n",
                     display != nullptr ? display : "unset");
        return 1;
    }
    if (WindowWake::Fd() < 0) {
        std::fprintf(stderr, "t7emu: the host refused an eventfd for the window thread\n");
        return 1;
    }
    LoadAllArtwork();
    ReadWindowPosition();
    PlaceWindow();
    BuildMainWindow();
    // A source that GLib must block during its dispatch has its descriptor taken out of the poll
    // and put back around each call, and each step wakes the loop once more; this one only reads
    // the eventfd and bits, so it may as well be dispatched within itself.
    GSource* wake = g_unix_fd_source_new(WindowWake::Fd(), G_IO_IN);
    g_source_set_callback(wake, G_SOURCE_FUNC(OnWake), nullptr, nullptr);
    g_source_set_can_recurse(wake, TRUE);
    g_source_attach(wake, nullptr);
    g_source_unref(wake);
    signalSources[0] = g_unix_signal_add(SIGINT, OnTerminationSignal, nullptr);
    signalSources[1] = g_unix_signal_add(SIGTERM, OnTerminationSignal, nullptr);
    // Their handler is in place: a signal that came while they were blocked is taken now, and
    // the loop below runs the shutdown request. Only this thread takes them; the threads made
    // before keep them blocked.
    const sigset_t signals = TerminationSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    gtk_widget_show_all(mainWindow);
    displayPainter->Attach(faceplateArea, LcdLeft, LcdTop);
    // Every frame is the GroupManager task waking this thread: on the tasks' CPU the hand-over
    // costs no call across to another CPU. GTK's own threads are made by now and stay free.
    PlatformKeepOnTaskCpu(PlatformCurrentThread());
    gtk_main();
    EndEmulator();
}
