// Nodes that are no regular file, made where a test wants one in a file's place: a named pipe and
// a socket, which any user can make, and a character device, which only a process allowed to make
// devices can (root, outside a container that forbids it).
#pragma once

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

inline bool MakeNamedPipe(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

// A socket bound to path; the node stays after the socket is closed.
inline bool MakeSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// The null device's numbers, so that a write that went through would do no harm; false where the
// process may not make devices.
inline bool MakeCharacterDevice(const std::string& path)
{
    return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// The type bits of what path itself is (a link not followed), 0 when there is nothing.
inline unsigned NodeType(const std::string& path)
{
    struct stat info{};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}
