// t7emu's own entry: a small static program that blocks SIGINT and SIGTERM and then becomes the
// window program. The window program is dynamic; its loader works through many libraries before
// any code of its own can block the signals, and the signal mask is what survives the exec. A
// static program has no loader, so its main runs a few microseconds after the exec.
//
// The window program gets this program's own path as argv[0] and LauncherMark in its
// environment, so its files go beside this program and `pidof t7emu` finds it. Known limit: a
// signal in the microseconds between the exec and main still ends the process by its default
// action, before anything has touched the settings file.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int, char** argv)
{
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGINT);
    sigaddset(&termination, SIGTERM);
    sigprocmask(SIG_BLOCK, &termination, nullptr);

    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "t7emu: cannot read its own path: %s\n", std::strerror(errno));
        return 1;
    }
    self[length] = '\0';
    argv[0] = self;
    setenv("T7EMU_LAUNCHED", "1", 1);
    execv(T7EMU_WINDOW_PROGRAM, argv);
    std::fprintf(stderr, "t7emu: cannot start %s: %s\n", T7EMU_WINDOW_PROGRAM, std::strerror(errno));
    return 1;
}
