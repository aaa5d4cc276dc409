// What a path names: the file at the end of its symbolic links, whether it still names a file
// held open, and the reason given for a node that is no regular file.
//
// Links are read one by one, as the system reads them in a lookup, so that a file yet to be made
// through a link gets the name the link leads to and a caller can make it with O_EXCL and know it
// made it. Only the last part of the path is followed; the folders on the way are left to the
// system. Known limit: what a path names can change at any moment after these calls answer, so a
// caller checks again once it holds the file (a lock taken, then PathNamesFile).
#pragma once

#include <cstddef>

// Replaces path, a text of at most size bytes with its terminating zero, with the path of the
// file it names once every symbolic link is followed, whether or not that file exists yet. False
// with error set when a link cannot be read, the links do not end (ELOOP) or the result does not
// fit (ENAMETOOLONG); path is then as far as it got. Any thread; takes no lock and uses no heap;
// not on an interrupt path.
bool FollowLinks(char* path, std::size_t size, int& error);

// True when path, itself not followed if it is a link, names the file open as fd, and that file
// has not been removed. Any thread; takes no lock and uses no heap; not on an interrupt path.
bool PathNamesFile(const char* path, int fd);

// The reason a node of the file type in mode refuses to be read or written as a file, where only
// a regular file is: EISDIR for a folder, ENOTSUP for anything else (a device, a named pipe, a
// socket, a link left unfollowed). Any thread, an interrupt path too.
int NoRegularFileError(unsigned mode);
