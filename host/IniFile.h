// The INI file's writer: a new text replaces the file's content whole or not at all.
//
// The text goes to a new file beside the one it replaces, is made durable and is renamed over it,
// so that a write that breaks off (a full disk, the process killed) leaves the old content. A
// symbolic link is followed to the file it names, which is the one replaced, so the link stays a
// link; a link to a file not yet there makes that file. A file or folder whose rights refuse
// writing refuses the write, and a file replaced keeps its rights. Known limits: the replacement
// breaks hard links to the file and keeps neither another user's ownership of it nor its
// extended attributes.
#pragma once

#include <string>

// Writes text as the content of the file that path names (through its links); false with the
// system's error number in error when it did not, the file then as it was. Any thread; opens
// and renames files, so not on an interrupt path or under the kernel lock.
bool WriteIniFile(const std::string& path, const std::string& text, int& error);
