// The emulator's entry. The window does not exist yet: the kernel runs headless until the
// process is told to stop.
#include <climits>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "host/CommandLine.h"
#include "host/KernelStart.h"
#include "host/TaskTable.h"

namespace {

std::string ProgramPath(const char* fallback)
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return fallback;
    return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace

int main(int argc, char** argv)
{
    // Every thread inherits the mask, so only the wait below takes the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string commandLine = BuildCommandLine(ProgramPath(argv[0]), argc, argv);
    ApplyCommandLineSwitches(commandLine);
    StartKernel(commandLine, Initialization);
    std::printf("t7emu: the window is not built yet; the kernel runs headless (pid %d). Ctrl+C stops it.\n",
                static_cast<int>(getpid()));
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    _exit(0);
}
