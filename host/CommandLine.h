// The program's command line as the firmware reads it: the start-mode switches and the names of
// the files beside the program.
//
// The switches are looked for in the arguments the user gave, anywhere in them, and never in the
// program path: a build kept in a folder such as ~/LATEST or build-TEST starts as any other.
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

// argv[1] to argv[argc - 1] separated by blanks: the arguments without the program.
std::string JoinArguments(int argc, char** argv);

// '"' program path '"', then a blank and the arguments when there are any.
std::string BuildCommandLine(std::string_view programPath, std::string_view arguments);

// The start mode the switches select: "TEST" 1, "LCDTEST" 2, "TUNINGTEST" 3 anywhere in the
// arguments, the last one found deciding; 0 when none occurs.
int StartModeFromArguments(std::string_view arguments);

// Sets the GroupManager's start mode and switches the alert queue off when a switch occurs in the
// arguments.
void ApplyStartSwitches(std::string_view arguments);

// The names beside the program whose path the command line opens with (quoted; an unquoted line's
// path runs to its first blank).
HostFileNames DeriveFileNames(std::string_view commandLine);

// The names derived at start; written once before any task runs.
extern HostFileNames FileNames;
