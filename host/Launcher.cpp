// t7emu's own entry: a small static program that blocks SIGINT and SIGTERM and then becomes the
// window program. The window program is dynamic; its loader works through many libraries before
// any code of its own can block the signals, and the signal mask is what survives the exec. A
// static program has no loader, so its main runs a few microseconds after the exec.
//
// The window program is the one in libexec/ beside this program's real path, so a build folder
// that is moved or copied runs its own. Where there is none, this program was copied alone, and
// it runs the one of the build it came from (T7EMU_WINDOW_PROGRAM); where that is gone too, it
// says so and ends with code 1. The window program gets this program's real path in its first
// argument (host/LauncherArgument.h), so the files go beside this program, and as argv[0], so
// `pidof t7emu` finds it. Known limit: a signal in the microseconds between the exec and main
// still ends the process by its default action, before anything has touched the settings file.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "host/LauncherArgument.h"

namespace {

bool Missing(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

int main(int argc, char** argv)
{
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGINT);
    sigaddset(&termination, SIGTERM);
    sigprocmask(SIG_BLOCK, &termination, nullptr);

    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof self)) {
        const int reason = length <= 0 ? errno : ENAMETOOLONG;
        std::fprintf(stderr, "t7emu: cannot read its own path: %s\n", std::strerror(reason));
        return 1;
    }
    self[length] = '\0';

    const int folderLength = static_cast<int>(std::strrchr(self, '/') - self);
    char beside[PATH_MAX];
    char argument[sizeof LauncherArgumentPrefix + PATH_MAX];
    const int besideLength =
        std::snprintf(beside, sizeof beside, "%.*s/%s", folderLength, self, WindowProgramBesideLauncher);
    if (besideLength >= static_cast<int>(sizeof beside)) {
        std::fprintf(stderr, "t7emu: cannot start its window program: %s\n", std::strerror(ENAMETOOLONG));
        return 1;
    }
    std::snprintf(argument, sizeof argument, "%s%s", LauncherArgumentPrefix, self);

    // argv[0] and the launcher argument in place of the caller's argv[0], then the caller's arguments.
    std::vector<char*> arguments(static_cast<std::size_t>(argc) + 2);
    arguments[0] = self;
    arguments[1] = argument;
    for (int i = 1; i <= argc; ++i) arguments[static_cast<std::size_t>(i) + 1] = argv[i];

    execv(beside, arguments.data());
    const char* tried = beside;
    int reason = errno;
    if (Missing(reason) && std::strcmp(beside, T7EMU_WINDOW_PROGRAM) != 0) {
        execv(T7EMU_WINDOW_PROGRAM, arguments.data());
        // Both missing: the one beside is where it belongs.
        if (!Missing(errno)) {
            tried = T7EMU_WINDOW_PROGRAM;
            reason = errno;
        }
    }
    std::fprintf(stderr, "t7emu: cannot start %s: %s\n", tried, std::strerror(reason));
    return 1;
}
