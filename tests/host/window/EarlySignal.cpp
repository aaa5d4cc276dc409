// Preloaded into t7emu (LD_PRELOAD) by the window tests: its initialiser sends the process the
// signal whose number T7_EARLY_SIGNAL holds. The loader runs it after the program's
// pre-initialisation and before any static constructor of the program, which is the moment a
// signal sent just after the exec meets.
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

__attribute__((constructor)) void SendEarlySignal()
{
    const char* number = std::getenv("T7_EARLY_SIGNAL");
    if (number != nullptr) kill(getpid(), std::atoi(number));
}

}  // namespace
