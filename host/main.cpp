// The emulator's entry: the start-mode switches, the kernel, then the window on this thread.
//
// The window loop ends the process itself when the quit flag is set, so RunMainWindow returns
// only when there is no X display; the emulator then ends at once with a message. A second
// emulator in the folder of a running one ends with code 1 before it starts anything.
//
// Started as t7emu, this program runs under the static launcher, which blocked SIGINT and SIGTERM
// before its exec and names its own real path in the first argument: the files go beside the
// launcher, named after it. Started directly, the files go where the launcher of its build keeps
// them, t7emu's in the folder above libexec/, and it blocks the signals itself before the dynamic
// loader runs any library's initialiser or any static constructor of ours, through its
// pre-initialisation array; one that comes while the loader is still mapping the libraries ends
// it by its default action, which leaves the settings file as it was. Either way a signal from
// then on waits for the window loop and ends the emulator through its shutdown.
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "host/CommandLine.h"
#include "host/KernelStart.h"
#include "host/LauncherArgument.h"
#include "host/MainWindow.h"
#include "host/SerialPortManager.h"
#include "host/TaskTable.h"
#include "host/WindowWake.h"

namespace {

void BlockTerminationSignalsAtExec(int, char**, char**) { BlockTerminationSignals(); }

__attribute__((section(".preinit_array"), used)) void (*const blockAtExec)(int, char**, char**) =
    BlockTerminationSignalsAtExec;

// This program's real path, or argument where /proc cannot tell it.
std::string OwnPath(const char* argument)
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path)) return argument;
    return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace

int main(int argc, char** argv)
{
    const WindowProgramStart start = ReadWindowProgramStart(argc, argv, OwnPath(argv[0]));
    ApplyStartSwitches(start.arguments);
    const std::string commandLine = BuildCommandLine(start.launcher, start.arguments);
    SerialPortManager::UseHostDevices();
    if (!StartKernel(commandLine, Initialization)) {
        std::fflush(stderr);
        _exit(1);
    }
    int result = RunMainWindow();
    HostPowerOff();
    SerialPortManager::CloseAll();
    std::fflush(stdout);
    std::fflush(stderr);
    // Task threads are parked: no static destructor may run under them.
    _exit(result);
}
