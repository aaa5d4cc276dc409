// What the serial port and card test programs and pictures share: a test page on the harness
// whose children register with a recording factory, the two screens opened over it, a send hook
// that keeps every frame, and the backlight flag.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/DisplaySettings.h"
#include "kernel/KernelLock.h"
#include "screens/frmCardTest.h"
#include "screens/frmSerialPortTest.h"
#include "services/EventGeneratorServer.h"
#include "services/SerialLinks.h"
#include "tests/screens/SonarRangeWorld.h"
#include "tests/ui/ScreenHarness.h"

struct SentFrame {
    int slot;
    std::vector<uint8_t> bytes;
};

inline std::vector<SentFrame> sentFrames;

inline bool RecordSend(int slot, const uint8_t* data, int length)
{
    sentFrames.push_back({slot, std::vector<uint8_t>(data, data + length)});
    return true;
}

// The loop-back flag set as the receiver sets it when the frame comes back.
inline void EchoLoopBack()
{
    KernelLock();
    EventGeneratorServer::Instance().upload.loopBackSeen = 1;
    KernelUnlock();
}

inline uint8_t Backlight()
{
    uint8_t on = 0;
    GraphicsGetBacklight(on);
    return on;
}

struct TestPageWorld {
    explicit TestPageWorld(ScreenHarness& harness)
    {
        ScreenCreateParams params = harness.Params(ViewKey{ViewTypeView, ViewKeyMiddle, 1});
        params.factory = &factory;
        page = new FormScreen(params, nullptr, 0);
        page->HandleEvent(ScreenEventOpen);
        sentFrames.clear();
        SetSerialLinks(SerialLinks{nullptr, RecordSend});
    }
    ~TestPageWorld() { SetSerialLinks(SerialLinks{}); }

    // The screen over the page, opened as the GroupManager opens what it is asked to push.
    template <class Test>
    CountedRef<Test, DestroyScreen> Open(TestScreenExit exitStep = nullptr)
    {
        CountedRef<Test, DestroyScreen> screen = Screen::OpenChild<Test>(*page, exitStep);
        if (screen) screen->HandleEvent(ScreenEventOpen);
        return screen;
    }

    RecordingViewFactory factory;
    FormScreenRef page;
};
