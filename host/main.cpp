// The emulator's entry: the start-mode switches, the kernel, then the window on this thread.
//
// The window loop ends the process itself when the quit flag is set, so RunMainWindow returns
// only when there is no X display; the emulator then ends at once with a message.
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "host/CommandLine.h"
#include "host/KernelStart.h"
#include "host/MainWindow.h"
#include "host/SerialPortManager.h"
#include "host/TaskTable.h"
#include "host/WindowWake.h"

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
    BlockTerminationSignals();
    std::string commandLine = BuildCommandLine(ProgramPath(argv[0]), argc, argv);
    ApplyCommandLineSwitches(commandLine);
    SerialPortManager::UseHostDevices();
    StartKernel(commandLine, Initialization);
    int result = RunMainWindow();
    HostPowerOff();
    SerialPortManager::CloseAll();
    std::fflush(stdout);
    std::fflush(stderr);
    // Task threads are parked: no static destructor may run under them.
    _exit(result);
}
