#include "host/LauncherArgument.h"

#include <filesystem>

std::string_view LauncherPathArgument(int argc, char** argv)
{
    if (argc < 2) return {};
    const std::string_view argument = argv[1];
    if (!argument.starts_with(LauncherArgumentPrefix)) return {};
    return argument.substr(sizeof LauncherArgumentPrefix - 1);
}

std::string LauncherBesideWindowProgram(std::string_view windowProgram)
{
    return (std::filesystem::path(windowProgram).parent_path().parent_path() / "t7emu").string();
}
