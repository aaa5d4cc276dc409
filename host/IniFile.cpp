#include "host/IniFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/FilePath.h"

namespace {

// How often a writer looks for the temporary file again when other writers take it in between.
constexpr int TemporaryAttempts = 100;
// Another writer holds the temporary file for the milliseconds its write takes; a write waits for
// others this many pauses at most in all (about two seconds), then gives up: what holds the file
// longer is no write at work.
constexpr int LockPauses = 100;
constexpr std::chrono::milliseconds LockPause{20};

// The path of the file that path names once its links are followed; false with error set.
bool FileNamed(const std::string& path, std::string& file, int& error)
{
    char followed[PATH_MAX];
    if (path.size() >= sizeof followed) {
        error = ENAMETOOLONG;
        return false;
    }
    std::memcpy(followed, path.c_str(), path.size() + 1);
    if (!FollowLinks(followed, sizeof followed, error)) return false;
    file = followed;
    return true;
}

// Locks fd, waiting while another holds it as long as pauses, the pauses left to this write, last;
// false with error set (EWOULDBLOCK once they are spent).
bool Lock(int fd, int& pauses, int& error)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || pauses == 0) {
            error = errno;
            return false;
        }
        --pauses;
        std::this_thread::sleep_for(LockPause);
    }
    return true;
}

// The temporary file, made anew by this call, open for writing and locked; -1 with error set when
// it cannot be, inTheWay set too when that is the temporary file's doing (one held by another
// longer than a write takes, or a leftover that is no regular file). One that another writer
// holds is waited for; one that a killed write left is removed first, under its lock, so that no
// writer still holding it loses it on the way.
int TakeTemporary(const std::string& temporary, int& error, std::string& inTheWay)
{
    int pauses = LockPauses;
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool made = fd >= 0;
        if (!made) {
            if (errno != EEXIST) {
                error = errno;
                return -1;
            }
            // Only a file such as a write leaves is removed; anything else there is not ours.
            struct stat info{};
            if (lstat(temporary.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
                error = NoRegularFileError(info.st_mode);
                inTheWay = temporary;
                return -1;
            }
            fd = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;
            if (fd < 0) {
                error = errno;
                inTheWay = temporary;
                return -1;
            }
        }
        if (!Lock(fd, pauses, error)) {
            inTheWay = temporary;
            close(fd);
            return -1;
        }
        // Renamed or removed while this call waited, or this call's own file taken for a leftover
        // by another writer before the lock: look again.
        if (!PathNamesFile(temporary.c_str(), fd)) {
            close(fd);
            continue;
        }
        if (made) return fd;
        unlink(temporary.c_str());
        close(fd);
    }
    error = EAGAIN;
    inTheWay = temporary;
    return -1;
}

bool WriteAll(int fd, const std::string& text, int& error)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool ReadIniFile(const std::string& path, std::string& text)
{
    text.clear();
    // Opening a named pipe waits for a writer, and a device's content may never end.
    struct stat info{};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char block[4096];
    while (ok) {
        ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(block, static_cast<std::size_t>(n));
    }
    close(fd);
    if (!ok) text.clear();
    return ok;
}

bool WriteIniFile(const std::string& path, const std::string& text, int& error, std::string& inTheWay)
{
    inTheWay.clear();
    std::string file;
    if (!FileNamed(path, file, error)) return false;
    struct stat info{};
    const bool exists = stat(file.c_str(), &info) == 0;
    // A device, a named pipe or a socket would become a plain file without a word.
    if (exists && !S_ISREG(info.st_mode)) {
        error = NoRegularFileError(info.st_mode);
        return false;
    }
    // The rename needs only the folder's rights; the file's own are the user's word on it.
    if (exists && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        return false;
    }
    // The mode of a file made anew is the one the process's umask gives.
    const std::string temporary = file + ".new";
    const int fd = TakeTemporary(temporary, error, inTheWay);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text, error);
    if (ok && exists && fchmod(fd, info.st_mode & 07777) != 0) {
        error = errno;
        ok = false;
    }
    if (ok && fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    // Renamed or removed while the lock is held, so that no other writer takes it meanwhile. The
    // sync has reported any error of the writes, so the close after the rename has none to add.
    if (ok && rename(temporary.c_str(), file.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) unlink(temporary.c_str());
    close(fd);
    return ok;
}
