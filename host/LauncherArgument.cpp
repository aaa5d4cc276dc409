/*
 * Reads the launcher argument from the window program's argv, derives the launcher's path when the
 * program was started directly, and builds the start record from whichever applies.
 */
#include "host/LauncherArgument.h"

#include <filesystem>

#include "host/CommandLine.h"

std::string_view LauncherPathArgument(int argc, char** argv)
{
    if (argc < 2) return {};
    const std::string_view argument = argv[1];
    if (!argument.starts_with(LauncherArgumentPrefix)) return {};
    // sizeof counts the prefix's terminating NUL, hence the minus one; the result views into
    // argv[1].
    return argument.substr(sizeof LauncherArgumentPrefix - 1);
}

std::string LauncherBesideWindowProgram(std::string_view windowProgram)
{
    std::filesystem::path folder = std::filesystem::path(windowProgram).parent_path();
    // One step up for each folder of WindowProgramBesideLauncher: /a/libexec/t7emu-window gives
    // /a/libexec, then /a, so /a/t7emu.
    for ([[maybe_unused]] const auto& down : std::filesystem::path(WindowProgramBesideLauncher).parent_path())
        folder = folder.parent_path();
    return (folder / LauncherName).string();
}

WindowProgramStart ReadWindowProgramStart(int argc, char** argv, std::string_view ownPath)
{
    const std::string_view launcher = LauncherPathArgument(argc, argv);
    if (launcher.empty()) return {LauncherBesideWindowProgram(ownPath), JoinArguments(argc, argv)};
    // The launcher argument stands in argv[0]'s place, which the arguments leave out.
    return {std::string(launcher), JoinArguments(argc - 1, argv + 1)};
}
