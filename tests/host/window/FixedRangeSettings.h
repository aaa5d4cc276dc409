// A settings file for t7emu with the automatic depth range off and the range fixed at 0 to 100 ft
// (deeper than the whole simulated course), so that the depth scale and the zoomed window stay
// where they are whatever the course's depth. A headless run of the firmware makes it in a child
// process, as the kernel boots once a process: a fresh start, the range record set, POWER held
// until the device is off and has saved its settings. Kept apart from the X benchmarks because
// the firmware's KeyCode and Xlib's cannot meet in one source file.
#pragma once

#include <string>

// Writes the file to path; false, with the reason on standard error, when it could not be made.
// Call before starting threads of your own: the child is forked from the caller.
bool WriteFixedRangeSettings(const std::string& path);
