// The display settings (DataStorage record 1), the user colour scheme (record 2) and the
// backlight switch, with the sinks through which they reach the display.
//
// Graphics code does not know the host: the start-up hands over one set of display sinks (the
// display's contrast, backlight level and backlight switch, and its three hooks), as it hands over
// the frame sink. While a sink is unset its call is skipped; the backlight flag is still kept in
// the resource server object, so GraphicsGetBacklight answers what was last set.
//
// Applying display settings selects the colour scheme (a scheme outside 0..3 is ignored, and a
// new one renders every source image again), hands the contrast and the brightness to the display
// and, from the second apply on, switches the backlight when the brightness changed: on above 0,
// off at 0. So the first apply after the start leaves the switch as the start-up set it.
//
// Records 1 and 2 come from the settings file and are outside input. A record 1 too short for its
// five values reads as the defaults, which are then stored; a whole one has its contrast and
// brightness held to what the display screen can set, and a colour scheme outside 0..3 reads as
// the default, so that the screen shows what is in force. Record 2 is a short count and the
// codes; a negative count, or one beyond the codes the record holds, loads only the codes that
// are there, and a record without its count reads as the empty list, which is then stored. Only
// whole records are written. Changing the user colours while the User scheme is selected renders
// the source images again.
//
// Every flat function takes the resource lock (GraphicsResourceLock) for its whole run, and the
// record functions take DataStorage's mutex inside it; so each is task only, may switch tasks and
// is never called on an interrupt path. Before the kernel runs both locks let the caller through.
#pragma once

#include <cstdint>

#include "runtime/ByteBlock.h"

constexpr int DisplaySettingsKey = 1;
constexpr int UserColoursKey = 2;

// The largest contrast and brightness the display screen sets; both start at 0.
constexpr int16_t DisplayContrastLimit = 20;
constexpr int16_t DisplayBrightnessLimit = 10;

struct DisplaySettings {
    int16_t contrast = 10;
    int16_t brightness = 10;
    int16_t colourScheme = 0;
    int16_t lastValue = 30;
};

// The user colour scheme: a colour code for each of the first colour numbers.
struct ColourCodeList {
    // How many codes the list holds; a load sets it to the number of codes it found.
    int16_t count = 0;
    // One code a byte. Only the first min(count, codes.Length()) codes are used or stored.
    ByteBlock codes;
};

// The display's setters and hooks; null members are skipped.
struct DisplaySinks {
    void (*setContrast)(int16_t contrast) = nullptr;
    void (*setBacklightLevel)(int16_t level) = nullptr;
    void (*setBacklightOn)(uint8_t on) = nullptr;
    void (*backlightHook)() = nullptr;
    void (*displayHook)() = nullptr;
    void (*keyHook)() = nullptr;
};

// Replaces the sinks (the start-up calls it once, before any task runs). Takes the resource lock;
// may switch tasks; not on an interrupt path.
void SetDisplaySinks(const DisplaySinks& sinks);

// out = the defaults, then record 1 over them; when the record is missing or too short, out is
// the defaults and they are stored as record 1. True when the record was read. Resource lock,
// then DataStorage's mutex; may switch tasks; task only.
bool GraphicsLoadDisplaySettings(DisplaySettings& out);
// Stores record 1 and applies the settings (also when the store refused the record); returns the
// DataStorage status. Resource lock, then DataStorage's mutex; may switch tasks; task only.
int GraphicsSaveDisplaySettings(const DisplaySettings& settings);

// out = the empty list, then record 2 over it; when the record is missing or has no count, the
// empty list is stored as record 2. True when the record was read. Resource lock, then
// DataStorage's mutex; may switch tasks; task only.
bool GraphicsLoadUserColours(ColourCodeList& out);
// Stores record 2, then copies the first min(count, 99) codes into the User row of the colour
// scheme table; the row's other colours keep their codes. Returns the DataStorage status.
// Resource lock, then DataStorage's mutex; may switch tasks; task only.
int GraphicsSetUserColours(const ColourCodeList& colours);

// Passes contrast to the display's contrast sink and nothing more: record 1 and the settings in
// force stay as they are, so the next apply puts the stored contrast back. Resource lock; may
// switch tasks; task only.
void GraphicsSetContrast(int16_t contrast);

// Keeps the backlight flag and passes it to the display's switch, then calls the backlight hook.
// Resource lock; may switch tasks; task only.
void GraphicsSetBacklight(uint8_t on);
// out = the flag as last set (0 at the start). Resource lock; may switch tasks; task only.
void GraphicsGetBacklight(uint8_t& out);
// Sets the backlight to the opposite of the flag. Resource lock; may switch tasks; task only.
void GraphicsToggleBacklight();

// Call the display's hook (the compositor before repainting with overlays open) and its key
// hook (a key other than POWER was pressed). Resource lock; may switch tasks; task only.
void GraphicsDisplayHook();
void GraphicsKeyHook();
