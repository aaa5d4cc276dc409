// How the launcher and the window program it starts agree on where t7emu's files go.
//
// The launcher (host/t7emu) runs the window program at WindowProgramBesideLauncher beside its own
// real path, and names that real path to it in the first argument, LauncherArgumentPrefix followed
// by the path; the files are named after the launcher and kept beside it. Started directly, the
// window program has no such argument and takes the launcher's place beside its own folder: the
// folder above libexec/. The launcher is static and has no sanitizers, so it uses only the
// constants here, never the functions.
#pragma once

#include <string>
#include <string_view>

// The launcher's file name, and the window program's path relative to the launcher's folder: the
// whole layout of the two programs.
inline constexpr char LauncherName[] = "t7emu";
inline constexpr char WindowProgramBesideLauncher[] = "libexec/t7emu-window";

// The first argument the launcher gives the window program: this, then its own real path.
inline constexpr char LauncherArgumentPrefix[] = "--t7emu-launcher=";

// The launcher's path from argv[1] when it holds the launcher argument, else "".
std::string_view LauncherPathArgument(int argc, char** argv);

// Where the launcher of the window program at windowProgram sits: LauncherName as many folders up
// from the window program's own as WindowProgramBesideLauncher goes down.
std::string LauncherBesideWindowProgram(std::string_view windowProgram);

// What the window program was started with: the launcher's path, which the files are named after,
// and the arguments the user gave, separated by blanks (host/CommandLine.h).
struct WindowProgramStart {
    std::string launcher;
    std::string arguments;
};

// From the window program's argv: the launcher argument's path and the arguments after it, or,
// started directly, the launcher beside ownPath (this program's real path) and the arguments after
// argv[0].
WindowProgramStart ReadWindowProgramStart(int argc, char** argv, std::string_view ownPath);
