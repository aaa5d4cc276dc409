/*
 * Fills three link tables with host and UI functions and installs them in the services: the
 * EventGenerator's, the serial services' and the sensor monitor's. Small wrappers adapt their
 * signatures: fixed arguments, a default client object, an atomic flag read once. The upload link
 * uses serial slot 1 at 115200 baud and hands received bytes to the EventGenerator's receiver.
 * LinkEventGenerator copies each table by value when it sets it.
 */
#include "host/EventGeneratorWiring.h"

#include "graphics/DisplaySettings.h"
#include "graphics/GraphicsServer.h"
#include "graphics/Surface.h"
#include "host/SerialPortManager.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitorLinks.h"
#include "services/SerialLinks.h"
#include "sonar/SensorMonitorSonarLink.h"
#include "ui/AlertQueue.h"
#include "ui/KeyServer.h"
#include "ui/MenuActions.h"
#include "windowing/GroupManagerClient.h"

namespace {

// Width and height of the square surface, in Point's int16_t coordinates.
constexpr int16_t SurfaceSide = 320;
constexpr int SurfaceMemoryKind = 4;

// The EventGenerator's surface: made once, kept for the program's life.
bool MakeSurface()
{
    // A function-local static, so later calls return true without making a second surface. A
    // failed create leaves it null, so the next call tries again.
    static Surface* surface = nullptr;
    if (surface != nullptr) return true;
    SharedHandle canvas;
    if (GraphicsCreateSurface(Point{SurfaceSide, SurfaceSide}, 1, SurfaceMemoryKind, canvas) != GraphicsDone)
        return false;
    surface = new Surface;
    if (surface == nullptr) return false;
    surface->Attach(canvas);
    return true;
}

void BacklightOn() { GraphicsSetBacklight(1); }

void LoadGroup(int32_t mode, int32_t group) { GroupManagerClient().LoadGroup(mode, group); }

void RequestRedraw(int32_t urgency) { GroupManagerClient().Redraw(urgency); }

void RaiseAlert(int32_t id) { RaiseAlertById(id, ""); }

int16_t DisplayWidth()
{
    // Only the width of the display info is used.
    DisplayInfo info;
    GraphicsGetDisplayInfo(info);
    return info.width;
}

// exchange reads and clears in one atomic step, so each activity is reported once, and activity
// that arrives after the read stays for the next call.
bool TakeKeyActivity() { return KeyActivity.exchange(0) != 0; }

constexpr int UploadSlot = 1;
constexpr int32_t UploadBaud = 115200;

// What arrives on the link goes to the EventGenerator's upload receiver, which takes over the
// buffer's reference. The port's interrupt section.
void ReceiveUpload(ByteArrayRef buffer, int count, void* context)
{
    // Detach hands the reference on, so this function keeps no reference to release.
    EventGeneratorServer::ReceiveSerial(buffer.Detach(), count, context);
}

// A baud frame's rate, applied to the link only when its port takes it.
bool SetUploadRate(int32_t baud) { return SerialSetRate(UploadSlot, baud); }

void ReopenSerial()
{
    // Closing first makes the port start again at UploadBaud with ReceiveUpload and a null
    // context, whatever rate earlier baud frames set.
    SerialPortManager::Close(UploadSlot);
    SerialPortManager::Open(UploadSlot, UploadBaud, ReceiveUpload, nullptr);
}

}  // namespace

void LinkEventGenerator()
{
    EventGeneratorLinks links;
    links.makeSurface = MakeSurface;
    links.backlightOn = BacklightOn;
    links.loadGroup = LoadGroup;
    links.requestRedraw = RequestRedraw;
    links.raiseAlert = RaiseAlert;
    links.takeKeyActivity = TakeKeyActivity;
    links.resetAllOptions = ResetAllOptions;
    links.reopenSerial = ReopenSerial;
    links.setSerialRate = SetUploadRate;
    SetEventGeneratorLinks(links);

    SerialLinks serial;
    // These go to the port manager directly rather than through the slot-1 wrappers above.
    serial.setRate = SerialPortManager::SetBaud;
    serial.send = SerialPortManager::Send;
    SetSerialLinks(serial);

    SensorMonitorLinks monitor;
    // The host's entries are set after the sonar fill, so these three hold the host's functions
    // whatever the fill put there.
    SonarFillSensorMonitorLinks(monitor);
    monitor.displayWidth = DisplayWidth;
    monitor.raiseAlert = RaiseAlert;
    monitor.removeAlert = RemoveAlert;
    SetSensorMonitorLinks(monitor);
}
