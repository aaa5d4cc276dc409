/*
 * Implements the test driver for the window probe and the emulator under the X server of DISPLAY.
 * Child programs are forked and exec'd with pipes on their standard streams, their windows are
 * found and worked through xdotool run by RunCommand, and every wait goes through PollUntil under
 * a HangWatch that names the waiting line. Child output is read without blocking: ReadOutput and
 * Errors drain what is there and keep all of it in the object, so later waits also see what came
 * earlier. The X helpers open their own display connection and close it before returning, except
 * KeyRepeatWatch, which keeps one open for its life so that the events it selected keep reaching
 * it.
 */
#include "tests/host/window/WindowDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/shape.h>
#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/FileRefusals.h"
#include "tests/HangWatch.h"

CommandResult RunCommand(const std::string& command)
{
    // Status stays -1 when popen fails or the shell did not exit normally; output holds all of
    // standard output, read until end of stream.
    CommandResult result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool PollUntil(const std::function<bool()>& condition, int timeoutMs, const Where& where)
{
    const HangWatch watch("a condition polled by the window driver", where);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The condition is tried before the deadline test, so one that already holds returns true
        // even with timeoutMs 0.
        if (condition()) return true;
        // Unbounded (-1) skips the deadline, so only the condition ends the loop; with 50 ms the
        // condition gets about five or six tries.
        if (timeoutMs != Unbounded && std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp replaces the six X's in place, which is why the pattern is a writable array.
    char pattern[] = "/tmp/t7windowXXXXXX";
    const char* made = mkdtemp(pattern);
    // When no folder could be made, path_ is /tmp itself, which the destructor leaves in place.
    path_ = made != nullptr ? made : "/tmp";
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
}

Started::~Started()
{
    // pid_ is -1 after a failed fork or once WaitForEnd has reaped the child, so no unrelated
    // process is killed.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

WindowProbe::~WindowProbe()
{
    // Running reaps a probe that has already ended, and then it is not killed.
    if (pid_ > 0 && Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
}

bool WindowProbe::Start(const std::string& stem)
{
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    // In the child the pipe ends become stdin and stdout; _exit(127) runs only if execl fails, and
    // skips the test process's exit handlers in the forked copy.
    if (pid_ == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[1]);
        close(fromChild[0]);
        execl(WINDOW_PROBE, WINDOW_PROBE, stem.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    // Closing the parent's copy of the write end lets read return 0 once the probe has ended,
    // which sets outputEnded_.
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    // Nonblocking, so ReadOutput drains what is there inside a poll instead of stalling on an
    // empty pipe.
    fcntl(output_, F_SETFL, O_NONBLOCK);

    std::string search = "xdotool search --onlyvisible --pid " + std::to_string(pid_) + " --name 'Tarnwell T7' 2>/dev/null";
    PollUntil([&] {
        CommandResult result = RunCommand(search);
        // strtoul reads the first decimal window id and stops at the newline that ends it.
        if (result.status == 0 && !result.output.empty()) window_ = std::strtoul(result.output.c_str(), nullptr, 10);
        ReadOutput();
        // The poll also ends when the probe's output has ended, so a probe that dies before
        // showing a window does not hold the wait.
        return window_ != 0 || outputEnded_;
    });
    // A window alone is not enough: the recorder's "ready" line must also arrive.
    return window_ != 0 && WaitForLine("ready");
}

void WindowProbe::Send(const std::string& line)
{
    std::string text = line + "\n";
    (void)!write(input_, text.data(), text.size());
}

void WindowProbe::ReadOutput()
{
    char buffer[1024];
    ssize_t n;
    while ((n = read(output_, buffer, sizeof buffer)) > 0) pending_.append(buffer, static_cast<std::size_t>(n));
    if (n == 0) outputEnded_ = true;
    std::size_t end;
    // Only complete lines move into lines_; a partial line waits in pending_, so "pre" then "ss
    // 38\nre" gives "press 38" with "re" left over.
    while ((end = pending_.find('\n')) != std::string::npos) {
        lines_.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
    }
}

std::vector<std::string> WindowProbe::Events()
{
    ReadOutput();
    std::vector<std::string> events;
    // lines_ is never cleared, so every call returns all events since the start, not only new
    // ones.
    for (const std::string& line : lines_)
        if (line != "ready" && line != "pattern") events.push_back(line);
    return events;
}

bool WindowProbe::WaitForEvents(std::size_t count, int timeoutMs, const Where& where)
{
    PollUntil([&] { return Events().size() >= count || outputEnded_; }, timeoutMs, where);
    // Looked at again after the poll, so a probe that ended with too few events gives false.
    return Events().size() >= count;
}

bool WindowProbe::WaitForLine(const std::string& line, int timeoutMs, const Where& where)
{
    // Searches every line ever read, so a line that arrived before the call counts at once.
    auto seen = [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); };
    PollUntil([&] {
        ReadOutput();
        return seen() || outputEnded_;
    }, timeoutMs, where);
    return seen();
}

// The command's status and output are ignored.
void WindowProbe::Xdotool(const std::string& arguments) { RunCommand("xdotool " + arguments); }

// --sync makes xdotool wait until the window has the focus.
void WindowProbe::Focus() { Xdotool("windowfocus --sync " + std::to_string(window_)); }

void WindowProbe::Keys(const std::string& keys) { Xdotool("key --delay 20 " + keys); }

void WindowProbe::Click(int x, int y, int button)
{
    // The pointer moves relative to the window, and --sync waits until it is there before the
    // click.
    Xdotool("mousemove --sync --window " + std::to_string(window_) + " " + std::to_string(x) + " " + std::to_string(y) +
            " click " + std::to_string(button));
}

bool WindowProbe::Position(int& x, int& y)
{
    CommandResult result = RunCommand("xdotool getwindowgeometry --shell " + std::to_string(window_));
    if (result.status != 0) return false;
    std::istringstream lines(result.output);
    std::string line;
    bool haveX = false;
    bool haveY = false;
    while (std::getline(lines, line)) {
        // rfind with position 0 is a starts-with test; from "X=120\nY=80" x becomes 120 and y 80,
        // and each is written as soon as it is found.
        if (line.rfind("X=", 0) == 0) haveX = (x = std::atoi(line.c_str() + 2), true);
        if (line.rfind("Y=", 0) == 0) haveY = (y = std::atoi(line.c_str() + 2), true);
    }
    return haveX && haveY;
}

int WindowProbe::VisibleWindowCount()
{
    CommandResult result = RunCommand("xdotool search --onlyvisible --pid " + std::to_string(pid_) + " 2>/dev/null");
    int count = 0;
    // One window id per output line; a search that finds nothing prints nothing and gives 0.
    for (char c : result.output) count += c == '\n';
    return count;
}

// waitpid with WNOHANG returns 0 while the child runs; once it has ended this call reaps it.
bool WindowProbe::Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

namespace {

// Reaps pid once it ends; pid becomes -1 then.
bool WaitForChild(pid_t& pid, int& status, int timeoutMs, const Where& where)
{
    if (pid <= 0) return false;
    // waitpid returns pid only when that child has ended, and fills status then.
    bool ended = PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs, where);
    // Marking the pid as -1 keeps destructors from killing a number that may belong to another
    // process.
    if (ended) pid = -1;
    return ended;
}

void KillChild(pid_t pid)
{
    // A nonzero result means the child ended (and is now reaped) or is not ours; only a running
    // child is killed and waited for.
    if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) != 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

bool Started::WaitForEnd(int& status, int timeoutMs, const Where& where)
{
    return WaitForChild(pid_, status, timeoutMs, where);
}

int WindowProbe::WaitForExit(int timeoutMs, const Where& where)
{
    int status = 0;
    if (!WaitForEnd(status, timeoutMs, where)) return -1;
    // -1 also when the probe ended through a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WindowProbe::WaitForEnd(int& status, int timeoutMs, const Where& where)
{
    return WaitForChild(pid_, status, timeoutMs, where);
}

Emulator::~Emulator()
{
    KillChild(pid_);
    if (errors_ >= 0) close(errors_);
}

bool Emulator::Start(const std::string& argument, int timeoutMs, const Where& where)
{
    if (!Launch(argument)) return false;
    const std::string search =
        "xdotool search --onlyvisible --pid " + std::to_string(pid_) + " --name 'Tarnwell T7' 2>/dev/null";
    // window_ is reset to 0 on every search that fails; only a found window ends the poll, or the
    // deadline when one is given.
    return PollUntil([&] {
        CommandResult result = RunCommand(search);
        window_ = result.status == 0 ? std::strtoul(result.output.c_str(), nullptr, 10) : 0;
        return window_ != 0;
    }, timeoutMs, where);
}

bool Emulator::Launch(const std::string& argument) { return Run(argument, 0, 0); }

bool Emulator::StartWithPendingSignal(int signal) { return Run("", signal, 0); }

bool Emulator::StartWithEarlySignal(int signal) { return Run("", 0, signal); }

bool Emulator::Run(const std::string& argument, int pendingSignal, int earlySignal)
{
    const std::string program = File("t7emu");
    std::error_code error;
    // skip_existing lets an emulator that shares another's folder use the copy already there,
    // without an error.
    std::filesystem::copy_file(T7EMU, program, std::filesystem::copy_options::skip_existing, error);
    if (error) return false;
    int errorPipe[2] = {-1, -1};
    if (captureErrors_ && pipe(errorPipe) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // Run from its folder, so the files it opens by relative path land there.
        if (chdir(folderPath_.c_str()) != 0) _exit(127);
        if (captureErrors_) {
            dup2(errorPipe[1], STDERR_FILENO);
            close(errorPipe[0]);
            close(errorPipe[1]);
        }
        // Done in the child before exec, so it acts on t7emu only and not on the test.
        if (withoutRightsOverride_) DropRightsOverrideAtExec();
        if (fileSizeLimit_ >= 0) {
            // Ignored, SIGXFSZ leaves the write to fail; the disposition survives the exec.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            // Read first so the hard limit stays as it was; setrlimit fails when bytes exceeds it,
            // and the child then exits with 127.
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(fileSizeLimit_);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        if (pendingSignal != 0) {
            // Blocked and raised here, the signal is pending when t7emu's first instruction runs.
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, pendingSignal);
            if (sigprocmask(SIG_BLOCK, &blocked, nullptr) != 0 || raise(pendingSignal) != 0) _exit(127);
        }
        if (earlySignal != 0) {
            // Set in the child only, so the test's own environment is untouched.
            setenv("LD_PRELOAD", EARLY_SIGNAL_LIBRARY, 1);
            setenv("T7_EARLY_SIGNAL", std::to_string(earlySignal).c_str(), 1);
            // A sanitizer build wants its runtime first among the libraries; the preloaded one
            // comes before it.
            const char* asan = std::getenv("ASAN_OPTIONS");
            // Options already given are kept and the new one is appended after a colon, e.g.
            // ":verify_asan_link_order=0" when none were set.
            const std::string options = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
        }
        // An empty argument gives an argument list of the program name alone, not an empty-string
        // argument.
        if (argument.empty()) {
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    // The parent drops the write end so the read end sees end of stream when t7emu exits, and
    // reads it without blocking.
    if (captureErrors_) {
        close(errorPipe[1]);
        errors_ = errorPipe[0];
        fcntl(errors_, F_SETFL, O_NONBLOCK);
    }
    // True once the fork succeeds; a failed exec shows only as exit status 127.
    return true;
}

std::string Emulator::Errors()
{
    char buffer[1024];
    ssize_t n;
    while (errors_ >= 0 && (n = read(errors_, buffer, sizeof buffer)) > 0) errorText_.append(buffer, static_cast<std::size_t>(n));
    return errorText_;
}

bool Emulator::WaitForErrors(const std::string& text, int timeoutMs, const Where& where)
{
    // The whole text is searched, so text split across two reads is still found.
    return PollUntil([&] { return Errors().find(text) != std::string::npos; }, timeoutMs, where);
}

bool Emulator::WaitForEnd(int& status, int timeoutMs, const Where& where)
{
    return WaitForChild(pid_, status, timeoutMs, where);
}

bool Emulator::Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

namespace {

unsigned long long SignalMask(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtoull(line.c_str() + field.size(), nullptr, 16);
    // 0 also when the process is gone and its status file cannot be opened.
    return 0;
}

}  // namespace

unsigned long long CaughtSignals(pid_t pid) { return SignalMask(pid, "SigCgt:"); }

unsigned long long BlockedSignals(pid_t pid) { return SignalMask(pid, "SigBlk:"); }

std::vector<std::string> PressesAndReleases(const std::vector<int>& codes)
{
    std::vector<std::string> events;
    for (int code : codes) {
        // {38, 39} gives press 38, release 38, press 39, release 39.
        events.push_back("press " + std::to_string(code));
        events.push_back("release " + std::to_string(code));
    }
    return events;
}

bool ScreenSize(int& width, int& height)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    return true;
}

bool WindowShape(unsigned long window, std::vector<ShapeRectangle>& out)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    // out is appended to, not cleared, and the result is true whenever the display opened, even
    // with no rectangles.
    for (int i = 0; i < count; ++i) out.push_back({rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height});
    if (rectangles != nullptr) XFree(rectangles);
    XCloseDisplay(display);
    return true;
}

bool WindowPixels(unsigned long window, int x, int y, int width, int height, std::vector<unsigned long>& out)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    out.clear();
    if (image != nullptr) {
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) out.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return image != nullptr;
}

bool SendCloseRequest(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Nonzero means the event was sent to the server, not that the window's client acted on it.
    Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}

KeyRepeatWatch::KeyRepeatWatch(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    // The XI2 version query must succeed before XI2 events can be selected; opcode_ is kept to
    // recognise the extension's events later.
    if (!XQueryExtension(display, "XInputExtension", &opcode_, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_KeyPress);
    // XIAllMasterDevices takes key presses from every master keyboard.
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, window, &mask, 1);
    // XSync makes the selection take effect before the constructor returns, so keys sent
    // afterwards are seen.
    XSync(display, False);
    // Set last, so Ready is true only once the selection is in place.
    display_ = display;
}

KeyRepeatWatch::~KeyRepeatWatch()
{
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

bool KeyRepeatWatch::WaitForRepeats(int count, int timeoutMs, const Where& where)
{
    auto* display = static_cast<Display*>(display_);
    if (display == nullptr) return false;
    return PollUntil([&] {
        // Each poll drains every queued event, not just one.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != opcode_ || !XGetEventData(display, cookie))
                continue;
            // Only presses flagged as server auto-repeats count; repeats_ accumulates across
            // calls, so count is a total since construction.
            if (cookie->evtype == XI_KeyPress && (static_cast<XIDeviceEvent*>(cookie->data)->flags & XIKeyRepeat) != 0)
                ++repeats_;
            XFreeEventData(display, cookie);
        }
        return repeats_ >= count;
    }, timeoutMs, where);
}

bool ReadClipboardPicture(ClipboardPicture& out)
{
    const CommandResult result = RunCommand("xclip -selection clipboard -t image/png -o 2>/dev/null");
    const std::string& png = result.output;
    // A PNG signature is 8 bytes with "PNG" at bytes 1 to 3; anything that short or without it is
    // refused before decoding.
    if (result.status != 0 || png.size() <= 8 || png.compare(1, 3, "PNG") != 0) return false;
    struct Reader {
        const std::string* bytes;
        std::size_t at;
    } reader{&png, 0};
    // Having no captures, the lambda converts to the plain function pointer cairo wants; Reader
    // travels as the closure.
    auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // A request past the end fails the read, and the surface then reports an error.
        if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(read, &reader);
    // On failure cairo returns a surface in an error state rather than null, and it is destroyed
    // the same way.
    const bool decoded = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    if (decoded) {
        out.width = cairo_image_surface_get_width(image);
        out.height = cairo_image_surface_get_height(image);
        out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                uint32_t pixel;
                // Cairo stores each pixel as a native 32-bit word, so copying it into a uint32_t
                // and masking gives 0xRRGGBB whatever the byte order; colours of partly
                // transparent pixels are premultiplied by alpha.
                std::memcpy(&pixel, data + y * stride + 4 * x, 4);
                out.pixels[static_cast<std::size_t>(y * out.width + x)] = pixel & 0xFFFFFF;
            }
        }
    }
    cairo_surface_destroy(image);
    return decoded;
}
