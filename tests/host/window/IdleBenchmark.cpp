// What the idle emulator costs on this host. Starts t7emu under the X server of DISPLAY (a copy in
// a temporary folder, so that its settings file goes there), waits until its window shows and
// start-up has settled, then measures over some seconds the CPU time of each thread (the
// scheduler's run time from /proc, in nanoseconds) and its wakes a second (voluntary context
// switches), and counts the frames that reach the window: each damage report of the window whose
// display area, read back, differs from the one before. Prints the tick thread, Idle, the window
// thread and the total, then every other thread, and the frames a second, with the goals and the
// machine's load (the figures mean little on a busy machine). The project's goals for a quiet
// machine, with the sonar chart running: at least 15 frames a second, at most 1 % of a core and
// at most 200 wakes a second in total. With --digital-data the keys PAGES, DOWN, DOWN, ENTER put
// "Digital Data" (readouts beside the chart, some of them blinking) on the display first. With
// --program it runs that emulator (another build, say) in place of its own, so that two builds can
// be measured side by side: two runs at once under the same load. A benchmark, not a test: run it
// from a release build.
//
// Usage: IdleBenchmark [seconds, default 20] [--digital-data] [--program PATH]
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/host/window/DisplayWatch.h"
#include "tests/host/window/WindowDriver.h"

namespace {

struct ThreadSample {
    std::string name;
    unsigned long long runNanoseconds = 0;
    long long voluntarySwitches = 0;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every thread of the process by its id.
std::map<int, ThreadSample> Sample(pid_t pid)
{
    std::map<int, ThreadSample> threads;
    std::error_code error;
    std::string taskFolder = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(taskFolder, error)) {
        int tid = std::atoi(entry.path().filename().c_str());
        std::string folder = entry.path().string();
        ThreadSample sample;
        sample.name = ReadFile(folder + "/comm");
        if (!sample.name.empty() && sample.name.back() == '\n') sample.name.pop_back();
        sample.runNanoseconds = std::strtoull(ReadFile(folder + "/schedstat").c_str(), nullptr, 10);
        std::istringstream status(ReadFile(folder + "/status"));
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) sample.voluntarySwitches = std::atoll(line.c_str() + 24);
        threads[tid] = sample;
    }
    return threads;
}

// The load averages of /proc/loadavg over 1, 5 and 15 minutes, as written there.
std::string MachineLoad()
{
    std::istringstream text(ReadFile("/proc/loadavg"));
    std::string one, five, fifteen;
    text >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The frames that reach window within ms: damage reports whose display area differs from the last
// one read. The display is read only when it reports damage, so an unchanged display costs the
// X server nothing.
int CountFrames(Display* display, int damageEvent, Window window, int ms)
{
    DisplayWatch watch(display, window, damageEvent);
    Picture last, now;
    watch.Read(last);
    watch.Forget();
    int frames = 0;
    const DisplayWatch::Clock::time_point end = DisplayWatch::Clock::now() + std::chrono::milliseconds(ms);
    DisplayWatch::Clock::time_point when;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - DisplayWatch::Clock::now()).count();
        if (left <= 0) break;
        if (!watch.WaitForDamage(static_cast<int>(left), when) || !watch.Read(now)) continue;
        if (now != last) ++frames;
        last.swap(now);
    }
    return frames;
}

void PrintRow(const std::string& label, double cpuShare, double wakesPerSecond)
{
    std::printf("  %-26s %7.3f %%   %8.1f wakes/s\n", label.c_str(), 100.0 * cpuShare, wakesPerSecond);
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = 20;
    bool digitalData = false;
    std::string emulator = T7EMU;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--digital-data")
            digitalData = true;
        else if (std::string(argv[i]) == "--program" && i + 1 < argc)
            emulator = argv[++i];
        else
            seconds = std::atoi(argv[i]);
    }
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds] [--digital-data] [--program PATH]\n", argv[0]);
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "IdleBenchmark: needs an X server in DISPLAY, e.g. Xvfb :71 & DISPLAY=:71 %s\n", argv[0]);
        return 1;
    }
    TemporaryFolder folder;
    std::string program = folder.Path() + "/t7emu";
    std::error_code error;
    if (!std::filesystem::copy_file(emulator, program, error)) {
        std::fprintf(stderr, "IdleBenchmark: cannot copy %s: %s\n", emulator.c_str(), error.message().c_str());
        return 1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.Path().c_str()) != 0) _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return 1;

    std::string search = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name 'Tarnwell T7' 2>/dev/null";
    Window window = 0;
    bool shown = PollUntil([&] {
        const CommandResult found = RunCommand(search);
        window = found.status == 0 ? std::strtoul(found.output.c_str(), nullptr, 10) : 0;
        return window != 0;
    }, 20000);
    Display* display = shown ? XOpenDisplay(nullptr) : nullptr;
    int damageEvent = 0;
    int damageError = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "IdleBenchmark: %s\n", shown ? "the X server has no damage extension" : "the window did not show");
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    // Start-up ends with GTK's one-shot timers and the servers' first rounds.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    if (digitalData) {
        const std::string id = std::to_string(window);
        RunCommand("xdotool windowfocus --sync " + id + " key --delay 400 F1 Down Down Return");
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }

    const std::string loadBefore = MachineLoad();
    std::map<int, ThreadSample> before = Sample(pid);
    const int frames = CountFrames(display, damageEvent, window, seconds * 1000);
    std::map<int, ThreadSample> after = Sample(pid);
    XCloseDisplay(display);
    const std::string loadAfter = MachineLoad();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    // The tick thread has no name of its own: it keeps the program's, as the window thread does.
    std::string programName = before.count(pid) != 0 ? before[pid].name : "t7emu";
    double interval = seconds;
    double totalShare = 0;
    double totalWakes = 0;
    struct Row {
        std::string label;
        double share;
        double wakes;
    };
    std::vector<Row> named, others;
    for (const auto& [tid, last] : after) {
        auto first = before.find(tid);
        if (first == before.end()) continue;
        double share = static_cast<double>(last.runNanoseconds - first->second.runNanoseconds) / 1e9 / interval;
        double wakes = static_cast<double>(last.voluntarySwitches - first->second.voluntarySwitches) / interval;
        totalShare += share;
        totalWakes += wakes;
        if (tid == pid)
            named.push_back({"window (main thread)", share, wakes});
        else if (last.name == programName)
            named.push_back({"tick", share, wakes});
        else if (last.name == "Idle")
            named.push_back({"Idle", share, wakes});
        else
            others.push_back({last.name + " (" + std::to_string(tid) + ")", share, wakes});
    }
    std::printf("%s idle for %d s under DISPLAY=%s, %s shown: CPU in %% of one core, wakes a second\n",
                emulator.c_str(), seconds, std::getenv("DISPLAY"), digitalData ? "Digital Data" : "the sonar chart");
    for (const char* label : {"tick", "Idle", "window (main thread)"})
        for (const Row& row : named)
            if (row.label == label) PrintRow(row.label, row.share, row.wakes);
    PrintRow("total", totalShare, totalWakes);
    std::printf("  of which the other threads:\n");
    for (const Row& row : others) PrintRow(row.label, row.share, row.wakes);
    const double framesPerSecond = frames / interval;
    std::printf("  display frames reaching the window: %.1f a second\n", framesPerSecond);
    std::printf("goal: at least 15 frames/s, a total of at most 1 %% of a core and at most 200 wakes/s on a quiet "
                "machine: %s, %s, %s\n",
                framesPerSecond >= 15 ? "met" : "missed", totalShare <= 0.01 ? "met" : "missed",
                totalWakes <= 200 ? "met" : "missed");
    std::printf("machine load (1, 5, 15 min): %s before, %s after\n", loadBefore.c_str(), loadAfter.c_str());
    return 0;
}
