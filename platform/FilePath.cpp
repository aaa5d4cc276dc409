/*
 * Resolves the last part of a path through its symbolic links one hop at a time, compares a path
 * with an open descriptor by device and inode, and maps a file type to an error.
 */
#include "platform/FilePath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The links a path may pass through, as the system allows in one lookup.
constexpr int LinkLimit = 40;

}  // namespace

bool FollowLinks(char* path, std::size_t size, int& error)
{
    for (int hops = 0; hops <= LinkLimit; ++hops) {
        struct stat info{};
        if (lstat(path, &info) != 0) {
            // A path naming nothing yet is where the links end: the caller may make the file
            // there.
            if (errno == ENOENT) return true;
            error = errno;
            return false;
        }
        if (!S_ISLNK(info.st_mode)) return true;
        char target[PATH_MAX];
        ssize_t length = readlink(path, target, sizeof target - 1);
        if (length < 0) {
            error = errno;
            return false;
        }
        target[length] = 0;
        // A relative link is read from the folder of the link.
        const char* slash = std::strrchr(path, '/');
        // For example, path /a/b linking to c gives /a/c: the slash is at index 2, so kept is 3,
        // the length of /a/.
        const std::size_t kept = target[0] != '/' && slash != nullptr ? static_cast<std::size_t>(slash - path) + 1 : 0;
        if (kept + static_cast<std::size_t>(length) + 1 > size) {
            error = ENAMETOOLONG;
            return false;
        }
        std::memcpy(path + kept, target, static_cast<std::size_t>(length) + 1);
    }
    error = ELOOP;
    return false;
}

bool PathNamesFile(const char* path, int fd)
{
    struct stat held{};
    struct stat named{};
    // st_nlink above 0 tells that the held file has not been unlinked.
    return fstat(fd, &held) == 0 && held.st_nlink > 0 && lstat(path, &named) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

int NoRegularFileError(unsigned mode) { return S_ISDIR(mode) ? EISDIR : ENOTSUP; }
