#include "host/WindowWake.h"

#include <atomic>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::atomic<uint32_t> pendingWork{0};
std::atomic<bool> quitRequested{false};

}  // namespace

int WindowWake::Fd()
{
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

void WindowWake::Post(uint32_t work)
{
    // A write is already on its way while earlier bits are pending; Take clears the eventfd
    // before it takes the bits, so no bit is ever left without a wake.
    if (pendingWork.fetch_or(work) != 0) return;
    uint64_t one = 1;
    if (Fd() >= 0) (void)!write(Fd(), &one, sizeof one);
}

uint32_t WindowWake::Take()
{
    uint64_t count = 0;
    if (Fd() >= 0) (void)!read(Fd(), &count, sizeof count);
    return pendingWork.exchange(0);
}

void HostPowerOff()
{
    quitRequested = true;
    WindowWake::Post(WindowWorkQuit);
}

bool HostQuitRequested() { return quitRequested; }
