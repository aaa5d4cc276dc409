#include "tests/host/StartFrame.h"

#include <cstdlib>

#include "host/CommandLine.h"
#include "host/KernelStart.h"
#include "host/Lcd.h"
#include "host/TaskTable.h"
#include "tests/kernel/KernelHarness.h"
#include "windowing/GroupManager.h"

const StartFrameCase StartFrameCases[3] = {{"fresh", ""}, {"test", "TEST"}, {"lcdtest", "LCDTEST"}};

namespace {

// Inside an interrupt: started, nothing left to compose, and waiting on an empty mailbox.
bool Composed()
{
    const GroupManager& manager = GroupManager::Instance();
    if (manager.periodicRedraw == 0 || manager.redrawPending != 0) return false;
    return MailboxIdle(manager.ownAddress);
}

}  // namespace

bool RenderStartFrame(const std::string& argument, GreyImage& image)
{
    char directory[] = "/tmp/t7-frame-XXXXXX";
    if (mkdtemp(directory) == nullptr) return false;
    const std::string commandLine = BuildCommandLine(std::string(directory) + "/t7emu", argument);
    ApplyStartSwitches(argument);
    // No ticks: nothing pings or blinks, so the first composition is the frame, however long the
    // start takes on a loaded machine.
    StartKernel(commandLine, Initialization, TickSource::Caller);
    bool composed = false;
    WaitUntil([&] {
        AsInterrupt([&] { composed = Composed(); });
        return composed;
    });
    LcdPicture picture;
    if (!LcdCopyPicture(picture)) return false;
    image.width = LcdWidth;
    image.height = LcdHeight;
    image.levels.resize(LcdWidth * LcdHeight);
    for (int i = 0; i < LcdFrameBytes; ++i) {
        image.levels[2 * i] = picture.pixels[i] >> 4;
        image.levels[2 * i + 1] = picture.pixels[i] & 0x0F;
    }
    return true;
}
