// The frame the firmware composes at start, without a window: the real task table from a fresh
// settings file, with the command line's start mode, and no ticks (so no ping has drawn yet). The kernel boots once per process, so a
// process renders one frame.
#pragma once

#include <string>

#include "tests/graphics/Pgm.h"

// The start modes by the name of their pictures: "fresh" (no argument), "test" ("TEST", the key
// test over the factory test page) and "lcdtest" ("LCDTEST", the display test alone over the
// stored group).
struct StartFrameCase {
    const char* name;
    const char* argument;
};
extern const StartFrameCase StartFrameCases[3];

// Starts the firmware with argument and waits until the GroupManager has started, composed and
// waits on an empty mailbox, however long that takes; image = the display's picture, one level a
// pixel. False when the folder for its files cannot be made or the picture cannot be read.
bool RenderStartFrame(const std::string& argument, GreyImage& image);
