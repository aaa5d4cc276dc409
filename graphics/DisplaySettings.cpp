// Records 1 and 2, the apply step and the backlight, over the resource server object.
//
// The sinks and the last applied brightness are guarded by the resource lock. The record stream
// of record 1 stores the contrast as the offset from 10 scaled to a float, which the read turns
// back with rounding half away from zero, so every whole contrast survives the round trip.
#include "graphics/DisplaySettings.h"

#include <algorithm>

#include "graphics/ColourScheme.h"
#include "graphics/GraphicsServer.h"
#include "runtime/RecordStream.h"
#include "runtime/Rounding.h"
#include "services/DataStorage.h"

namespace {

// The leading short of record 1; the read skips it.
constexpr int16_t DisplaySettingsTag = 5;

DisplaySinks sinks;
// No brightness applied yet: the first apply leaves the backlight switch alone.
int16_t lastAppliedBrightness = -1;

// Resource lock held.
void SwitchBacklight(uint8_t on)
{
    GraphicsResourceServer::Instance().SetBacklightOn(on);
    if (sinks.setBacklightOn != nullptr) sinks.setBacklightOn(on);
    if (sinks.backlightHook != nullptr) sinks.backlightHook();
}

// Resource lock held.
void ApplyDisplaySettings(const DisplaySettings& settings)
{
    GraphicsSelectScheme(settings.colourScheme);
    if (sinks.setContrast != nullptr) sinks.setContrast(settings.contrast);
    if (sinks.setBacklightLevel != nullptr) sinks.setBacklightLevel(settings.brightness);
    if (lastAppliedBrightness != -1 && settings.brightness != lastAppliedBrightness)
        SwitchBacklight(settings.brightness > 0 ? 1 : 0);
    lastAppliedBrightness = settings.brightness;
}

// The values held to what the display screen can set: contrast 0 to 20, brightness 0 to 10, a
// colour scheme of 0 to 3 (any other reads as the default); the last value as it is.
DisplaySettings SettableDisplaySettings(const DisplaySettings& settings)
{
    const DisplaySettings defaults;
    DisplaySettings settable = settings;
    settable.contrast = std::clamp<int16_t>(settings.contrast, 0, DisplayContrastLimit);
    settable.brightness = std::clamp<int16_t>(settings.brightness, 0, DisplayBrightnessLimit);
    if (settings.colourScheme < 0 || settings.colourScheme >= ColourSchemeCount)
        settable.colourScheme = defaults.colourScheme;
    return settable;
}

int WriteDisplaySettings(const DisplaySettings& settings)
{
    RecordStream stream;
    stream.WriteShort(DisplaySettingsTag);
    stream.WriteShort(settings.brightness);
    stream.WriteShort(settings.colourScheme);
    stream.WriteFloat(static_cast<float>(settings.contrast - 10) * 0.1f);
    stream.WriteShort(settings.lastValue);
    return DataStorageWriteRecord(DisplaySettingsKey, 0, stream);
}

// The number of codes of colours that are both counted and present.
int UsedCodes(const ColourCodeList& colours)
{
    return std::clamp(static_cast<int>(colours.count), 0, colours.codes.Length());
}

int WriteUserColours(const ColourCodeList& colours)
{
    const int used = UsedCodes(colours);
    RecordStream stream;
    stream.WriteShort(static_cast<int16_t>(used));
    for (int i = 0; i < used; ++i) stream.WriteByte(colours.codes[i]);
    return DataStorageWriteRecord(UserColoursKey, 0, stream);
}

}  // namespace

void SetDisplaySinks(const DisplaySinks& newSinks)
{
    MutexGuard guard(GraphicsResourceLock());
    sinks = newSinks;
}

bool GraphicsLoadDisplaySettings(DisplaySettings& out)
{
    MutexGuard guard(GraphicsResourceLock());
    DisplaySettings settings;
    RecordStream stream;
    bool read = DataStorageReadRecord(DisplaySettingsKey, 0, stream) == DataStorageDone;
    if (read) {
        int16_t tag = 0;
        float contrast = 0.0f;
        stream.ReadShort(tag);
        stream.ReadShort(settings.brightness);
        stream.ReadShort(settings.colourScheme);
        stream.ReadFloat(contrast);
        stream.ReadShort(settings.lastValue);
        read = !stream.EndOfData();
        settings.contrast = RoundFloatToShort((contrast + 1.0f) * 10.0f);
        settings = SettableDisplaySettings(settings);
    }
    if (!read) {
        settings = DisplaySettings();
        WriteDisplaySettings(settings);
    }
    out = settings;
    return read;
}

int GraphicsSaveDisplaySettings(const DisplaySettings& settings)
{
    MutexGuard guard(GraphicsResourceLock());
    const int status = WriteDisplaySettings(settings);
    ApplyDisplaySettings(settings);
    return status;
}

bool GraphicsLoadUserColours(ColourCodeList& out)
{
    MutexGuard guard(GraphicsResourceLock());
    ColourCodeList colours;
    RecordStream stream;
    int16_t count = 0;
    bool read = DataStorageReadRecord(UserColoursKey, 0, stream) == DataStorageDone;
    if (read) {
        stream.ReadShort(count);
        read = !stream.EndOfData();
    }
    if (read) {
        const int present = std::clamp(static_cast<int>(count), 0, stream.Available());
        colours.codes = ByteBlock(nullptr, present);
        stream.ReadBytes(colours.codes.Data(), colours.codes.Length());
        colours.count = static_cast<int16_t>(colours.codes.Length());
    } else {
        WriteUserColours(colours);
    }
    out = colours;
    return read;
}

int GraphicsSetUserColours(const ColourCodeList& colours)
{
    MutexGuard guard(GraphicsResourceLock());
    const int status = WriteUserColours(colours);
    const int copied = std::min(UsedCodes(colours), ColourNumberCount);
    for (int i = 0; i < copied; ++i) ColourSchemeTable[ColourSchemeUser][i] = colours.codes[i];
    // Images drawn in the user colours follow them at once.
    if (copied > 0 && SelectedColourScheme() == ColourSchemeUser) GraphicsRenderSourceImages();
    return status;
}

void GraphicsSetContrast(int16_t contrast)
{
    MutexGuard guard(GraphicsResourceLock());
    if (sinks.setContrast != nullptr) sinks.setContrast(contrast);
}

void GraphicsSetBacklight(uint8_t on)
{
    MutexGuard guard(GraphicsResourceLock());
    SwitchBacklight(on);
}

void GraphicsGetBacklight(uint8_t& out)
{
    MutexGuard guard(GraphicsResourceLock());
    out = GraphicsResourceServer::Instance().BacklightOn();
}

void GraphicsToggleBacklight()
{
    MutexGuard guard(GraphicsResourceLock());
    SwitchBacklight(GraphicsResourceServer::Instance().BacklightOn() != 0 ? 0 : 1);
}

void GraphicsDisplayHook()
{
    MutexGuard guard(GraphicsResourceLock());
    if (sinks.displayHook != nullptr) sinks.displayHook();
}

void GraphicsKeyHook()
{
    MutexGuard guard(GraphicsResourceLock());
    if (sinks.keyHook != nullptr) sinks.keyHook();
}
