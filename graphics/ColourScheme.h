// The colour model: colour schemes turn a colour number into a colour code, the level map turns a
// code into a 4-bit level, and a canvas colour role holds the level.
//
// Four schemes of 99 colour numbers: 0 "Normal", 1 "High Contrast", 2 "Night Viewing", 3 "User"
// (row 3 is overwritten from the stored user colours). The selected scheme and the scheme table
// belong to the graphics resource server and are read and changed under its lock, which lives
// here so that canvases can take it before the server exists. The level map is changed one entry
// at a time (the chart palette sets codes 188 to 252) and read by drawing without a lock: one
// task draws at a time and a byte is read whole. Levels 1, 2 and 3 are the special values of
// packed images: 1 transparent, 2 and 3 drawn in a caller-chosen role.
#pragma once

#include <cstdint>

#include "kernel/Mutex.h"

constexpr int ColourSchemeCount = 4;
constexpr int ColourNumberCount = 99;
constexpr int ColourCodeCount = 256;

constexpr int ColourSchemeNormal = 0;
constexpr int ColourSchemeHighContrast = 1;
constexpr int ColourSchemeNightViewing = 2;
constexpr int ColourSchemeUser = 3;

// The level that marks a transparent pixel of a packed image.
constexpr uint8_t LevelTransparent = 1;

extern uint8_t ColourSchemeTable[ColourSchemeCount][ColourNumberCount];
extern uint8_t LevelMap[ColourCodeCount];

// The graphics resource server's lock; every flat function of the server takes it.
Mutex& GraphicsResourceLock();

// The selected scheme, 0..3. Both need the resource lock held (the kernel mutex is recursive).
int SelectedColourScheme();
// A scheme outside 0..3 is ignored.
void SelectColourScheme(int scheme);

// The code of colour (0..98) in the selected scheme, 0 for any other colour; takes the resource
// lock itself, so it may switch tasks; not on an interrupt path.
uint8_t SchemeColourCode(int colour);
// LevelMap[code & 0xFF].
inline uint8_t LevelOfCode(int code) { return LevelMap[code & 0xFF]; }
