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
    std::filesystem::path folder = std::filesystem::path(windowProgram).parent_path();
    for ([[maybe_unused]] const auto& down : std::filesystem::path(WindowProgramBesideLauncher).parent_path())
        folder = folder.parent_path();
    return (folder / LauncherName).string();
}
