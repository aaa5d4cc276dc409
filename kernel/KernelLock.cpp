#include "kernel/KernelLock.h"

#include <atomic>

#include "platform/PlatformCriticalSection.h"
#include "platform/PlatformThread.h"

uint8_t KernelRunning = 0;

namespace {

// Made with parkGuard: a thread stopped while it owns the kernel lock would stop the whole
// system, so the platform refuses to let that happen silently.
PlatformCriticalSection kernelSection(true);
// Written only by the owner; the owner test below reads it racily only to compare with itself,
// which is why it is atomic.
std::atomic<uint32_t> ownerThreadId{0};
int nesting = 0;

}  // namespace

void KernelLock()
{
    if (KernelRunning == 0) return;
    uint32_t self = PlatformThreadId(PlatformCurrentThread());
    if (ownerThreadId.load(std::memory_order_relaxed) != self) {
        kernelSection.Enter();
        ownerThreadId.store(self, std::memory_order_relaxed);
    }
    ++nesting;
}

void KernelUnlock()
{
    if (KernelRunning == 0) return;
    if (--nesting == 0) {
        ownerThreadId.store(0, std::memory_order_relaxed);
        kernelSection.Leave();
    }
}

int KernelLockDepth()
{
    if (KernelRunning == 0) return 0;
    uint32_t self = PlatformThreadId(PlatformCurrentThread());
    return ownerThreadId.load(std::memory_order_relaxed) == self ? nesting : 0;
}
