// The emulator's main window: the faceplate with the display, the key buttons, the menu, the
// Key Help dialog and the window position kept in the INI file.
//
// The window is a GTK 3 toplevel on the X11 backend, undecorated and shaped to the faceplate's
// opaque pixels by a 1-bit shape (there may be no compositor, so alpha would show black). It is
// dragged by any point of the faceplate outside the buttons; since the shape hides any menu bar,
// the menu opens on a right click, and its accelerators work at any time. A key button held with
// the left mouse button is released when the pointer is taken from it (the menu's grab, another
// grab, another mouse button), since its release would not come. Only the process's main
// thread runs this module; tasks and host threads reach it through WindowWake. Everything the
// window tells the firmware (keys, the close request, the redraw for a screen copy) enters the
// kernel as an interrupt. The emulator ends only through the quit flag: the window loop then
// writes the INI file and ends the process with exit code 0, or 1 when the last save of the
// settings failed (DataStorage has said why). The close box, File > Exit and the
// first SIGINT or SIGTERM only ask the GroupManager to shut down; the window stays until its
// shutdown sequence has run. Both signals are blocked from the program's start until the window
// loop can take them, so one sent while the emulator starts also ends it through the shutdown.
// A second SIGINT or SIGTERM ends the process at once, by the signal's default action.
#pragma once

// Builds the main window and runs the window loop on the calling thread (the main thread); ends
// the process when the quit flag is set. Returns 1 at once when no X display can be opened.
int RunMainWindow();

// Sends the GroupManager its shutdown command from inside an interrupt. False when nobody took it
// (the GroupManager has not registered yet, or its mailbox is full). Window thread.
bool RequestShutdown();

// SIGINT and SIGTERM wait, blocked, until RunMainWindow's loop can take them; one that comes
// before is kept pending, not taken by its default action. Main thread, before any other thread
// is made, so that every thread inherits the block: the program's pre-initialisation calls it.
void BlockTerminationSignals();

// A window coordinate as the INI file holds it: decimal text with optional blanks and sign;
// text that does not fit an int (as the default "2147483648" for a missing key) gives INT_MIN,
// which lies off every work area; text without digits gives 0.
int ParseWindowCoordinate(const char* text);

struct ScreenArea {
    int x;
    int y;
    int width;
    int height;
};

// True when a faceplate at (x, y) would lie wholly off the work area, so that it is centred.
bool FaceplateOffWorkArea(int x, int y, const ScreenArea& workArea);
