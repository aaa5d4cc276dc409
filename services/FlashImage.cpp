#include "services/FlashImage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "kernel/KernelLock.h"

namespace {

char path_[4096];
int descriptor = -1;
FlashImage::FaultSeam seam = nullptr;

// The whole transfer, resumed after a partial one; the bytes done.
template <class Transfer>
int TransferAll(Transfer transfer, int length)
{
    int done = 0;
    while (done < length) {
        ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

bool CreateErased()
{
    int fd = open(path_, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    uint8_t erased[FlashSectorSize];
    std::memset(erased, 0xFF, sizeof erased);
    bool ok = true;
    for (int offset = 0; offset < FlashSize && ok; offset += FlashSectorSize) {
        ok = TransferAll([&](int done) { return pwrite(fd, erased + done, FlashSectorSize - done, offset + done); },
                         FlashSectorSize) == FlashSectorSize;
    }
    ok = close(fd) == 0 && ok;
    return ok;
}

}  // namespace

void FlashImage::SetPath(const char* path)
{
    std::strncpy(path_, path, sizeof path_ - 1);
    path_[sizeof path_ - 1] = 0;
}

bool FlashImage::Open()
{
    KernelLock();
    if (descriptor < 0) {
        descriptor = open(path_, O_RDWR);
        if (descriptor < 0 && CreateErased()) descriptor = open(path_, O_RDWR);
    }
    bool open = descriptor >= 0;
    KernelUnlock();
    return open;
}

int FlashImage::Read(int offset, void* buffer, int length)
{
    if (offset < 0 || length < 0) return -1;
    KernelLock();
    int done = -1;
    if (descriptor >= 0) {
        auto* bytes = static_cast<uint8_t*>(buffer);
        done = TransferAll([&](int d) { return pread(descriptor, bytes + d, length - d, offset + d); }, length);
    }
    KernelUnlock();
    return done;
}

bool FlashImage::Write(int offset, const void* data, int length)
{
    if (offset < 0 || length < 0) return false;
    KernelLock();
    bool ok = false;
    if (descriptor >= 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        int passed = seam != nullptr ? std::clamp(seam(offset, length), 0, length) : length;
        int done = TransferAll([&](int d) { return pwrite(descriptor, bytes + d, passed - d, offset + d); }, passed);
        ok = done == length;
    }
    KernelUnlock();
    return ok;
}

bool FlashImage::EraseSector(int offset)
{
    uint8_t erased[FlashSectorSize];
    std::memset(erased, 0xFF, sizeof erased);
    return Write(offset, erased, FlashSectorSize);
}

bool FlashImage::Sync()
{
    KernelLock();
    bool ok = descriptor >= 0 && (seam == nullptr || seam(-1, 0) >= 0) && fdatasync(descriptor) == 0;
    KernelUnlock();
    return ok;
}

void FlashImage::Close()
{
    KernelLock();
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
    KernelUnlock();
}

bool FlashImage::IsOpen()
{
    KernelLock();
    bool open = descriptor >= 0;
    KernelUnlock();
    return open;
}

void FlashImage::SetFaultSeam(FaultSeam faultSeam)
{
    KernelLock();
    seam = faultSeam;
    KernelUnlock();
}
