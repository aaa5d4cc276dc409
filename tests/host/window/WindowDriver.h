// Drives the window probe under an X server: starts it, reads what its recorder saw, works the
// window through xdotool and xclip, and reads its pixels. Every wait is a poll for a condition,
// with no bound of its own in the tests (see Unbounded).
#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <sys/types.h>
#include <vector>

struct CommandResult {
    int status;
    std::string output;
};

// Runs a shell command and returns its exit status and standard output.
CommandResult RunCommand(const std::string& command);

// The waits of the tests for the emulator or the probe have no bound of their own: a sanitizer
// build on a loaded machine may take any time to start a window or shut it down, and only a hang
// keeps a wait going until ctest's time-out ends the case; the HangWatch says then which line
// waits (where). A benchmark, which has no such time-out, bounds its waits with WindowWaitMs.
constexpr int Unbounded = -1;
constexpr int WindowWaitMs = 60000;
using Where = std::source_location;

// Polls condition every 10 ms until it holds; false only after timeoutMs, when one is given.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs = Unbounded,
               const Where& where = Where::current());

// A fresh folder under /tmp, removed with everything in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A program the test started, killed and reaped when the object goes, however the test ends.
class Started {
public:
    explicit Started(pid_t pid) : pid_(pid) {}
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    // Waits until the program ends and gives its wait status; once it has, nothing is killed.
    // False when it did not end in time.
    bool WaitForEnd(int& status, int timeoutMs = Unbounded, const Where& where = Where::current());

private:
    pid_t pid_;
};

class WindowProbe {
public:
    WindowProbe() = default;
    ~WindowProbe();
    WindowProbe(const WindowProbe&) = delete;
    WindowProbe& operator=(const WindowProbe&) = delete;

    // Starts the probe with stem as its program path and waits until its window is visible and
    // its recorder listens.
    bool Start(const std::string& stem);
    void Send(const std::string& line);

    // What the recorder saw, without the probe's own "ready" and "pattern" lines. A wait for what
    // it writes ends too once the probe has ended, as nothing more can come.
    std::vector<std::string> Events();
    bool WaitForEvents(std::size_t count, int timeoutMs = Unbounded, const Where& where = Where::current());
    bool WaitForLine(const std::string& line, int timeoutMs = Unbounded, const Where& where = Where::current());

    // xdotool against the window; coordinates are the window's.
    void Focus();
    void Keys(const std::string& keys);
    void Click(int x, int y, int button = 1);
    void Xdotool(const std::string& arguments);
    bool Position(int& x, int& y);
    // The probe's windows that are showing: the main window, and a pop-up menu's while it is open.
    int VisibleWindowCount();

    // The probe's exit status, or -1 when it did not end in time (or had been reaped).
    int WaitForExit(int timeoutMs = Unbounded, const Where& where = Where::current());
    // Waits until the probe ends and gives its wait status (a signal's end too); false when it
    // had been reaped or did not end within a timeoutMs given.
    bool WaitForEnd(int& status, int timeoutMs = Unbounded, const Where& where = Where::current());
    bool Running();

    pid_t Pid() const { return pid_; }
    unsigned long Window() const { return window_; }

private:
    void ReadOutput();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    unsigned long window_ = 0;
    std::string pending_;
    std::vector<std::string> lines_;
    bool outputEnded_ = false;
};

// t7emu itself: a copy in a temporary folder of its own, where its settings and INI files go,
// started there under the X server of DISPLAY. Killed when the object goes, unless it ended.
class Emulator {
public:
    Emulator() = default;
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Runs the copy in first's folder, on first's files, in place of a folder of its own. Before
    // the start.
    void ShareFolderOf(const Emulator& first) { folderPath_ = first.folderPath_; }
    // Its standard error goes to a pipe that Errors reads, in place of the test's. Before the start.
    void CaptureErrors() { captureErrors_ = true; }
    // It runs without the capabilities that let root override file rights, so that the rights of
    // its files refuse it as they refuse a normal user, who holds none. Before the start.
    void WithoutRightsOverride() { withoutRightsOverride_ = true; }
    // Every file it writes is limited to bytes: a write past them fails (EFBIG), as on a disk with
    // no more room. Before the start.
    void LimitFileSize(long bytes) { fileSizeLimit_ = bytes; }

    // Starts the copy, with argument on its command line when it is not empty, and waits until
    // its window is visible.
    bool Start(const std::string& argument = "", int timeoutMs = Unbounded, const Where& where = Where::current());
    // Start without the wait: returns once the copy runs.
    bool Launch(const std::string& argument = "");
    // Starts the copy with signal already pending when it begins, as if sent at its exec, and
    // returns without waiting for anything.
    bool StartWithPendingSignal(int signal);
    // Starts the copy with signal sent by the initialiser of a library loaded ahead of t7emu's
    // own (the EarlySignal library through LD_PRELOAD): after its exec, before any static
    // constructor of t7emu runs. Returns without waiting for anything.
    bool StartWithEarlySignal(int signal);
    // A file of the emulator's folder, e.g. "t7emu.dat".
    std::string File(const std::string& name) const { return folderPath_ + "/" + name; }
    // Waits until the emulator ends and gives its wait status; false when it had been reaped or did
    // not end within a timeoutMs given.
    bool WaitForEnd(int& status, int timeoutMs = Unbounded, const Where& where = Where::current());
    bool Running();
    // What it has written to standard error so far, when captured.
    std::string Errors();
    // Waits until what it wrote to standard error holds text.
    bool WaitForErrors(const std::string& text, int timeoutMs = Unbounded, const Where& where = Where::current());

    pid_t Pid() const { return pid_; }
    unsigned long Window() const { return window_; }

private:
    bool Run(const std::string& argument, int pendingSignal, int earlySignal);

    TemporaryFolder folder_;
    std::string folderPath_ = folder_.Path();
    bool captureErrors_ = false;
    bool withoutRightsOverride_ = false;
    long fileSizeLimit_ = -1;
    int errors_ = -1;
    std::string errorText_;
    pid_t pid_ = -1;
    unsigned long window_ = 0;
};

// The signals a process catches (SigCgt of /proc/<pid>/status), bit n - 1 for signal n; 0 when
// it cannot be read.
unsigned long long CaughtSignals(pid_t pid);
// The signals it blocks (SigBlk), the same way.
unsigned long long BlockedSignals(pid_t pid);

struct ShapeRectangle {
    int x, y, width, height;
};

// The size of the X server's screen, where the window program centres the faceplate; false when
// it cannot be read.
bool ScreenSize(int& width, int& height);
// The bounding shape of an X window; false when it cannot be read.
bool WindowShape(unsigned long window, std::vector<ShapeRectangle>& out);
// The pixels of a rectangle of a window as 0xRRGGBB; false when they cannot be read.
bool WindowPixels(unsigned long window, int x, int y, int width, int height, std::vector<unsigned long>& out);
// What a window manager's close box sends: WM_DELETE_WINDOW.
bool SendCloseRequest(unsigned long window);

// Watches the key presses that reach a window, the X server's auto-repeats among them (through
// the X input extension, beside the window's own client).
class KeyRepeatWatch {
public:
    explicit KeyRepeatWatch(unsigned long window);
    ~KeyRepeatWatch();
    KeyRepeatWatch(const KeyRepeatWatch&) = delete;
    KeyRepeatWatch& operator=(const KeyRepeatWatch&) = delete;
    bool Ready() const { return display_ != nullptr; }
    // Waits until count auto-repeated presses have reached the window.
    bool WaitForRepeats(int count, int timeoutMs = Unbounded, const Where& where = Where::current());

private:
    void* display_ = nullptr;
    int opcode_ = 0;
    int repeats_ = 0;
};

// A picture as the clipboard holds it: 0xRRGGBB a pixel, rows top first.
struct ClipboardPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The PNG image on the clipboard, decoded; false when there is none or it does not decode.
bool ReadClipboardPicture(ClipboardPicture& out);

// "press <code>" and "release <code>" for each code in turn.
std::vector<std::string> PressesAndReleases(const std::vector<int>& codes);
