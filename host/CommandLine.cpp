/*
 * Turns the program's arguments and path into the start settings and the names of the files kept
 * beside it. JoinArguments and BuildCommandLine put together the quoted command line.
 * ApplyStartSwitches scans only the arguments, sets the group manager's start mode and turns
 * alerts off. DeriveFileNames takes the path back out of the command line and gives the settings,
 * ini and flash names.
 */
#include "host/CommandLine.h"

#include <algorithm>
#include <cstdio>

#include "ui/AlertQueue.h"
#include "windowing/GroupManager.h"

// Zero-filled at static initialisation, so each name reads as empty until it is assigned.
HostFileNames FileNames{};

std::string JoinArguments(int argc, char** argv)
{
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        // A blank goes between arguments but not before the first; with argc 1 the result is
        // empty.
        if (i > 1) arguments += ' ';
        arguments += argv[i];
    }
    return arguments;
}

std::string BuildCommandLine(std::string_view programPath, std::string_view arguments)
{
    std::string line = "\"";
    line += programPath;
    line += '"';
    // With no arguments, no blank follows the closing quote.
    if (!arguments.empty()) {
        line += ' ';
        line += arguments;
    }
    return line;
}

int StartModeFromArguments(std::string_view arguments)
{
    // "TEST" occurs inside the other two, so the last switch found decides.
    static constexpr std::string_view switches[] = {"TEST", "LCDTEST", "TUNINGTEST"};
    int mode = 0;
    // Example: "LCDTEST" matches "TEST" at i 0 (mode 1), then itself at i 1 (mode 2), so the order
    // of the table decides, not the order in the arguments.
    for (int i = 0; i < 3; ++i)
        if (arguments.find(switches[i]) != std::string_view::npos) mode = i + 1;
    return mode;
}

void ApplyStartSwitches(std::string_view arguments)
{
    int mode = StartModeFromArguments(arguments);
    if (mode == 0) return;
    GroupManager::SetStartMode(mode);
    AlertQueue::SetEnabled(false);
}

namespace {

std::string_view ProgramPath(std::string_view commandLine)
{
    if (commandLine.empty()) return {};
    // When there is no blank, find gives npos and substr keeps the whole line.
    if (commandLine.front() != '"') return commandLine.substr(0, commandLine.find(' '));
    std::string_view quoted = commandLine.substr(1);
    // Without a closing quote the path runs to the end of the line.
    return quoted.substr(0, quoted.find('"'));
}

// The path without the extension of its last component.
std::string_view Stem(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    // Leading dots are skipped: "/a/.b.c" gives "/a/.b", and a name made only of dots keeps the
    // whole path.
    std::size_t nameEnd = path.find_first_not_of('.', nameStart);
    if (nameEnd != std::string_view::npos) nameEnd = path.find('.', nameEnd);
    return path.substr(0, nameEnd);
}

}  // namespace

HostFileNames DeriveFileNames(std::string_view commandLine)
{
    std::string stem(Stem(ProgramPath(commandLine)));
    HostFileNames names{};
    // 256 - 5 = 251 characters leave room for the four-character suffix and the terminator.
    int length = static_cast<int>(std::min<std::size_t>(stem.size(), HostFileNameSize - 5));
    std::snprintf(names.settings, sizeof names.settings, "%.*s.dat", length, stem.c_str());
    std::snprintf(names.ini, sizeof names.ini, "%.*s.ini", length, stem.c_str());
    std::snprintf(names.flash0, sizeof names.flash0, "%.*s.fl0", length, stem.c_str());
    return names;
}
