#include "host/IniFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The links a path may pass through, as the system allows in one lookup.
constexpr int LinkLimit = 40;

// The file that path names once every symbolic link is followed, whether or not it exists yet;
// false with error set when a link cannot be read or they do not end.
bool FollowLinks(std::string& path, int& error)
{
    for (int hops = 0; hops <= LinkLimit; ++hops) {
        struct stat info{};
        if (lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return true;
            error = errno;
            return false;
        }
        if (!S_ISLNK(info.st_mode)) return true;
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) {
            error = errno;
            return false;
        }
        // A relative link is read from the folder of the link.
        const std::string named(target, static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        const bool relative = !named.empty() && named.front() != '/' && slash != std::string::npos;
        path = relative ? path.substr(0, slash + 1) + named : named;
    }
    error = ELOOP;
    return false;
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

bool WriteIniFile(const std::string& path, const std::string& text, int& error)
{
    std::string file = path;
    if (!FollowLinks(file, error)) return false;
    struct stat info{};
    const bool exists = stat(file.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return false;
    }
    // The rename needs only the folder's rights; the file's own are the user's word on it.
    if (exists && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        return false;
    }
    // The mode of a file made anew is the one the process's umask gives.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = file + ".new" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) {
            error = errno;
            return false;
        }
    }
    bool ok = WriteAll(fd, text, error);
    if (ok && exists && fchmod(fd, info.st_mode & 07777) != 0) {
        error = errno;
        ok = false;
    }
    if (ok && fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && rename(temporary.c_str(), file.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) unlink(temporary.c_str());
    return ok;
}
