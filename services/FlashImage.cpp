#include "services/FlashImage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/KernelLock.h"
#include "platform/FilePath.h"

namespace {

// How often the open starts again when the file it locked is no longer the one its path names.
constexpr int OpenAttempts = 100;

char path_[4096];
// The file that path_ names through its links, as the last open found it.
char file_[sizeof path_];
int descriptor = -1;
bool inUse = false;
bool readOnly = false;
int error = 0;
FlashImage::FaultSeam seam = nullptr;
int readFault = 0;

// The whole transfer, resumed after a partial one; the bytes done. failure is the system's error
// number when the transfer stopped on one, else 0.
template <class Transfer>
int TransferAll(Transfer transfer, int length, int& failure)
{
    int done = 0;
    failure = 0;
    while (done < length) {
        ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = errno;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

// A file just created, or one left empty, becomes the erased flash. False, with error set, when
// it cannot.
bool EraseWhenEmpty(int fd)
{
    struct stat info{};
    if (fstat(fd, &info) != 0) {
        error = errno;
        return false;
    }
    if (info.st_size != 0) return true;
    uint8_t erased[FlashSectorSize];
    std::memset(erased, 0xFF, sizeof erased);
    for (int offset = 0; offset < FlashSize; offset += FlashSectorSize) {
        int failure = 0;
        auto write = [&](int done) { return pwrite(fd, erased + done, FlashSectorSize - done, offset + done); };
        if (TransferAll(write, FlashSectorSize, failure) != FlashSectorSize) {
            error = failure != 0 ? failure : EIO;
            return false;
        }
    }
    return true;
}

// file_ opened as open(2) does, but only where it is a regular file: a device, a named pipe or a
// socket put there since it was looked at is closed again untouched (-1, errno set). Never waits:
// a named pipe opens at once.
int OpenRegular(int flags, mode_t mode = 0)
{
    int fd = open(file_, flags | O_NONBLOCK | O_CLOEXEC, mode);
    struct stat info{};
    if (fd < 0 || (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))) return fd;
    close(fd);
    errno = NoRegularFileError(info.st_mode);
    return -1;
}

// The settings file opened for reading and writing, created (mode 0600) when it does not exist;
// created tells which. Where writing is refused, an existing file is opened for reading only, and
// readOnly tells that. -1, with error set, when neither open succeeds, or when something that is
// no regular file is there, which is not opened at all.
int OpenSettingsFile(bool& created, bool& readOnly)
{
    created = false;
    readOnly = false;
    // The file at the end of the links is the one made, so that a link stays as it was.
    std::memcpy(file_, path_, sizeof file_);
    if (!FollowLinks(file_, sizeof file_, error)) return -1;
    // A device would take the erased flash and the saves (a disk its first 32 KB), and opening a
    // named pipe may wait for a writer.
    struct stat info{};
    if (lstat(file_, &info) == 0 && !S_ISREG(info.st_mode)) {
        error = NoRegularFileError(info.st_mode);
        return -1;
    }
    int fd = OpenRegular(O_RDWR);
    if (fd < 0 && errno == ENOENT) {
        // Made here, so that a file that cannot be filled is known to be this open's own.
        fd = OpenRegular(O_RDWR | O_CREAT | O_EXCL, 0600);
        created = fd >= 0;
        // Made by another program in between.
        if (fd < 0 && errno == EEXIST) fd = OpenRegular(O_RDWR | O_CREAT, 0600);
    }
    if (fd >= 0) return fd;
    error = errno;
    if (error != EACCES && error != EPERM && error != EROFS) return -1;
    fd = OpenRegular(O_RDONLY);
    readOnly = fd >= 0;
    return fd;
}

}  // namespace

void FlashImage::SetPath(const char* path)
{
    std::strncpy(path_, path, sizeof path_ - 1);
    path_[sizeof path_ - 1] = 0;
}

const char* FlashImage::Path() { return path_; }

bool FlashImage::Open()
{
    KernelLock();
    if (descriptor < 0) {
        inUse = false;
        bool created = false;
        bool reading = false;
        // Never truncated, and locked before it is filled: of two emulators started at once, the
        // one that finds the lock taken has written nothing.
        int fd = -1;
        for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
            fd = OpenSettingsFile(created, reading);
            if (fd < 0) break;
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                error = errno;
                inUse = errno == EWOULDBLOCK;
                close(fd);
                fd = -1;
                break;
            }
            // A start that cannot fill the file it made removes it, which may fall between this
            // open and this lock; the settings would then be saved where no path leads. So the
            // file locked must still be the one the path names, or the open starts again.
            if (PathNamesFile(file_, fd)) break;
            close(fd);
            fd = -1;
            error = EAGAIN;
        }
        if (fd >= 0 && !reading && !EraseWhenEmpty(fd)) {
            // Half an erased flash would pass for a settings file at the next open, which would
            // then go on without a word: the file this open made goes, one found empty is left
            // empty. Only while the path still names the file made is it removed: one another
            // program put in its place meanwhile is that program's. The reason kept is the fill's.
            static_cast<void>(created && PathNamesFile(file_, fd) ? unlink(file_) : ftruncate(fd, 0));
            close(fd);
            fd = -1;
        }
        if (fd >= 0) {
            descriptor = fd;
            readOnly = reading;
        }
    }
    bool open = descriptor >= 0;
    KernelUnlock();
    return open;
}

bool FlashImage::ReadOnly()
{
    KernelLock();
    bool reading = descriptor >= 0 && readOnly;
    KernelUnlock();
    return reading;
}

bool FlashImage::InUse()
{
    KernelLock();
    bool locked = inUse;
    KernelUnlock();
    return locked;
}

int FlashImage::Error()
{
    KernelLock();
    int last = error;
    KernelUnlock();
    return last;
}

int FlashImage::Read(int offset, void* buffer, int length)
{
    if (offset < 0 || length < 0) return -1;
    KernelLock();
    int done = -1;
    if (descriptor >= 0) {
        auto* bytes = static_cast<uint8_t*>(buffer);
        int failure = readFault;
        if (failure == 0)
            done = TransferAll([&](int d) { return pread(descriptor, bytes + d, length - d, offset + d); }, length,
                               failure);
        if (failure != 0) {
            error = failure;
            done = -1;
        }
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
        int failure = 0;
        int done = TransferAll([&](int d) { return pwrite(descriptor, bytes + d, passed - d, offset + d); }, passed,
                               failure);
        ok = done == length;
        if (!ok) error = failure != 0 ? failure : EIO;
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
    bool ok = descriptor >= 0 && (seam == nullptr || seam(-1, 0) >= 0);
    if (!ok) {
        error = EIO;
    } else if (fdatasync(descriptor) != 0) {
        error = errno;
        ok = false;
    }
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

void FlashImage::SetReadFault(int error)
{
    KernelLock();
    readFault = error;
    KernelUnlock();
}
