#include "host/CommandLine.h"

#include <cstdio>

#include "ui/AlertQueue.h"
#include "windowing/GroupManager.h"

HostFileNames FileNames{};

std::string BuildCommandLine(std::string_view programPath, int argc, char** argv)
{
    std::string line = "\"";
    line += programPath;
    line += '"';
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += argv[i];
    }
    return line;
}

int StartModeFromCommandLine(std::string_view commandLine)
{
    // "TEST" occurs inside the other two, so the last switch found decides.
    static constexpr std::string_view switches[] = {"TEST", "LCDTEST", "TUNINGTEST"};
    int mode = 0;
    for (int i = 0; i < 3; ++i)
        if (commandLine.find(switches[i]) != std::string_view::npos) mode = i + 1;
    return mode;
}

void ApplyCommandLineSwitches(std::string_view commandLine)
{
    int mode = StartModeFromCommandLine(commandLine);
    if (mode == 0) return;
    GroupManager::SetStartMode(mode);
    AlertQueue::SetEnabled(false);
}

HostFileNames DeriveFileNames(std::string_view commandLine)
{
    // From the second character: the first is the opening quote of the program path.
    std::string_view rest = commandLine.size() > 1 ? commandLine.substr(1) : std::string_view();
    std::size_t cut = rest.find('.');
    if (cut == std::string_view::npos) cut = rest.find('"');
    if (cut == std::string_view::npos) cut = rest.find(' ');
    std::string_view stem = rest.substr(0, cut);

    HostFileNames names{};
    int length = static_cast<int>(std::min<std::size_t>(stem.size(), HostFileNameSize - 5));
    std::snprintf(names.settings, sizeof names.settings, "%.*s.dat", length, stem.data());
    std::snprintf(names.ini, sizeof names.ini, "%.*s.ini", length, stem.data());
    std::snprintf(names.flash0, sizeof names.flash0, "%.*s.fl0", length, stem.data());
    return names;
}
