#include "host/KernelStart.h"

#include <cstdio>

#include "graphics/DisplaySettings.h"
#include "graphics/FrameBuffer.h"
#include "host/CommandLine.h"
#include "host/EventGeneratorWiring.h"
#include "host/Lcd.h"
#include "host/TickThread.h"
#include "host/WindowWake.h"
#include "kernel/ContextSwitch.h"
#include "kernel/KernelLock.h"
#include "kernel/Scheduler.h"
#include "services/FlashImage.h"
#include "screens/ScreenFactoryRows.h"
#include "services/SystemMonitor.h"
#include "sonar/EventGeneratorSonarLink.h"
#include "sonar/MenuActionSonarLink.h"
#include "sonar/SonarApplication.h"
#include "ui/MenuActions.h"

bool StartKernel(std::string_view commandLine, TaskEntry initialization, TickSource ticks)
{
    KernelRunning = 1;
    FileNames = DeriveFileNames(commandLine);
    FlashImage::SetPath(FileNames.settings);
    // Whichever of two emulators in one folder ended last would save over the other's settings.
    // Any other failure to open is DataStorage's to tell as it loads: its open meets the same,
    // since a failed open leaves no file behind that would pass for settings.
    if (!FlashImage::Open() && FlashImage::InUse()) {
        std::fprintf(stderr, "t7emu: another t7emu is running with the settings file %s; this one ends\n",
                     FileNames.settings);
        return false;
    }
    // The display needs no window, and a canvas that draws straight into it takes its address
    // when it is made, which may be long before the window shows.
    LcdBitmap();
    // Frames the canvases flush go to the emulated display.
    SetFrameSink(LcdUpdate);
    SetDisplayBitsSource(LcdGetFrameBits);
    // Applied display settings and the backlight switch go to the emulated panel.
    DisplaySinks display;
    display.setContrast = LcdSetContrast;
    display.setBacklightLevel = LcdSetBacklightLevel;
    display.setBacklightOn = LcdSetBacklightOn;
    display.backlightHook = LcdBacklightHook;
    display.displayHook = LcdDisplayHook;
    display.keyHook = LcdKeyHook;
    SetDisplaySinks(display);
    // The EventGenerator's alarm limits and demo switch-off reach the sonar engine.
    SonarLinkEventGenerator();
    // Its surface, the GroupManager, the alert queue and the key activity.
    LinkEventGenerator();
    // The menu rows' settings actions reach the sonar records.
    MenuActionLinks menuLinks;
    SonarFillMenuActionLinks(menuLinks);
    SetMenuActionLinks(menuLinks);
    // The pane factory builds the setup screens, which sit above the sonar library.
    SonarApplicationInstallFactoryRows(ScreenFactoryRows());
    // The system monitor's power-off ends the emulator.
    SystemMonitor::SetPowerOffHook(HostPowerOff);
    Task* first = new Task(250, initialization, nullptr, 10240, "Initialization");
    StartFirstTask(first);
    if (ticks == TickSource::HostThread) StartTickThread();
    return true;
}
