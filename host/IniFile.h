// The INI file's reader and writer: only a regular file is read or replaced, and a new text
// replaces the file's content whole or not at all.
//
// A symbolic link is followed to the file it names, which is the one read or replaced, so the link
// stays a link; a link to a file not yet there makes that file. Anything else in the file's place
// (a folder, a device, a named pipe, a socket) is neither read, which could wait for ever or never
// end, nor written over. The text goes to a temporary file of one fixed name beside the file, is
// made durable and is renamed over it, so that a write that breaks off (a full disk, the process
// killed) leaves the old content; a failed write removes its temporary file, and one left by a
// write that was killed is removed by the next. Writers hold a lock on the temporary file from
// making it to renaming it, so two programs writing through links to one file at once take turns;
// a write takes milliseconds, so a writer waits for others about two seconds at most and then
// gives up, the file as it was: whatever holds the lock longer is no write at work.
// A file or folder whose rights refuse writing refuses the write, and a file replaced keeps its
// rights. Known limits: the replacement breaks hard links to the file and keeps neither another
// user's ownership of it nor its extended attributes; a temporary file that a killed write left
// stays while every later write is refused before it comes to making its own.
#pragma once

#include <string>

// The content of the file that path names (through its links) into text; false, text empty, when
// there is no such file, it cannot be read or it is no regular file. Never waits for a writer.
// Any thread; opens files, so not on an interrupt path or under the kernel lock.
bool ReadIniFile(const std::string& path, std::string& text);

// Writes text as the content of the file that path names (through its links); false with the
// system's error number in error when it did not (ENOTSUP for a node that is no regular file nor
// folder), the file then as it was and no temporary file of this write left. When the temporary
// file is what refused the write, inTheWay is its path, else empty: EWOULDBLOCK while another
// still holds it after the wait, ENOTSUP or EISDIR for a node that is no regular file left in its
// place. Any thread; opens and renames files and may wait about two seconds while another program
// writes the same file, so not on an interrupt path or under the kernel lock.
bool WriteIniFile(const std::string& path, const std::string& text, int& error, std::string& inTheWay);
