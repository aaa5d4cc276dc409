// Nodes that are no regular file, made where a test wants one in a file's place: a named pipe and
// a socket, which any user can make, and a character device, which only a process allowed to make
// devices can (root, outside a container that forbids it). What a program did with such a node:
// NodeOpenWatch counts the opens of it by any process, NamedPipeReader the bytes written into a
// named pipe.
#pragma once

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/inotify.h>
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

// Counts the opens of the node at path, by this process or any other, from its making on
// (inotify; a link is followed to the node it names).
class NodeOpenWatch {
public:
    explicit NodeOpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        watching_ = fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN) >= 0;
    }
    ~NodeOpenWatch()
    {
        if (fd_ >= 0) close(fd_);
    }
    NodeOpenWatch(const NodeOpenWatch&) = delete;
    NodeOpenWatch& operator=(const NodeOpenWatch&) = delete;
    bool Watching() const { return watching_; }
    // The opens seen so far.
    int Opens()
    {
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = read(fd_, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(sizeof(inotify_event)) +
                                               reinterpret_cast<const inotify_event*>(events + at)->len)
                if (reinterpret_cast<const inotify_event*>(events + at)->mask & IN_OPEN) ++opens_;
        return opens_;
    }

private:
    int fd_;
    bool watching_ = false;
    int opens_ = 0;
};

// The reading end of the named pipe at path (through a link too), open from its making on, so that
// a writer is never kept waiting and every byte written into the pipe stays there to be counted.
// Anything else at path is left alone, and no bytes are counted.
class NamedPipeReader {
public:
    explicit NamedPipeReader(const std::string& path)
    {
        struct stat info{};
        if (stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
            fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~NamedPipeReader()
    {
        if (fd_ >= 0) close(fd_);
    }
    NamedPipeReader(const NamedPipeReader&) = delete;
    NamedPipeReader& operator=(const NamedPipeReader&) = delete;
    bool Reading() const { return fd_ >= 0; }
    // The bytes written into the pipe so far.
    long Bytes()
    {
        char block[4096];
        for (ssize_t n; fd_ >= 0 && (n = read(fd_, block, sizeof block)) > 0;) bytes_ += n;
        return bytes_;
    }

private:
    int fd_ = -1;
    long bytes_ = 0;
};
