// The program's command line as the firmware reads it: the start-mode switches and the names of
// the files beside the program.
//
// The command line has the form of the host it was first written for: the program path in double
// quotes, then the arguments separated by blanks. On Linux the path is the launcher's real path
// (host/LauncherArgument.h) and has no extension, so the file names are the program path up to the first
// full stop of its last component (a leading one, as in a hidden name, does not count), or the
// whole path when the name has none: a full stop in a directory name or in an argument never cuts
// them. Known limits: a program path holding a double quote ends at it, and a path too long for
// the names is cut.
#pragma once

#include <string>
#include <string_view>

constexpr int HostFileNameSize = 256;

struct HostFileNames {
    char settings[HostFileNameSize];  // the ".dat" flash image
    char ini[HostFileNameSize];       // the window position
    char flash0[HostFileNameSize];    // derived, never opened
};

// '"' program path '"' followed by " argument" for each argument.
std::string BuildCommandLine(std::string_view programPath, int argc, char** argv);

// The start mode the switches select: "TEST" 1, "LCDTEST" 2, "TUNINGTEST" 3 anywhere on the line,
// the last one found deciding; 0 when none occurs.
int StartModeFromCommandLine(std::string_view commandLine);

// Sets the GroupManager's start mode and switches the alert queue off when a switch occurs.
void ApplyCommandLineSwitches(std::string_view commandLine);

// The names beside the program whose path the command line opens with (quoted; an unquoted line's
// path runs to its first blank).
HostFileNames DeriveFileNames(std::string_view commandLine);

// The names derived at start; written once before any task runs.
extern HostFileNames FileNames;
