// The emulator's entry. The window does not exist yet: the kernel runs headless until the
// process is told to stop.
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "host/KernelStart.h"
#include "host/TaskTable.h"

int main()
{
    // Every thread inherits the mask, so only the wait below takes the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    StartKernel(Initialization);
    std::printf("t7emu: the window is not built yet; the kernel runs headless (pid %d). Ctrl+C stops it.\n",
                static_cast<int>(getpid()));
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    _exit(0);
}
