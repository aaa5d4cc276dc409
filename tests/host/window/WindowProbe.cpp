// The emulator as the window tests drive it: the real kernel, task table and window, with a
// recording task in the GroupManager's place, so that the display shows only what the tests draw.
//
// Usage: WindowProbe <program path>. The file names are derived from the given path instead of
// the probe's own, so every test has an INI file of its own. The recorder subscribes to the keys,
// registers as the GroupManager and takes its mailbox address, and writes one line to stdout for
// each message: "press <code>", "release <code>", or "message <type> <command>"; "ready" once it
// listens. A redraw command (the window's Screen Copy) shows the display's picture as it stands.
// Lines read from stdin: "poweroff" powers off as the GroupManager's shutdown does, through
// SystemMonitorPowerOff; "pattern" draws a test picture into the display (top half: even pixels
// 15, odd pixels 8; bottom half: 14) and shows it; "burst" shows 64 frames of plain greys as fast
// as it can, then the test picture.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

#include "host/CommandLine.h"
#include "host/KernelStart.h"
#include "host/Lcd.h"
#include "host/MainWindow.h"
#include "host/TaskTable.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "services/SystemMonitor.h"
#include "ui/KeyServer.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerMessages.h"

namespace {

void WriteLine(const char* text)
{
    std::string line = std::string(text) + "\n";
    (void)!write(STDOUT_FILENO, line.data(), line.size());
}

// A redraw shows the picture as it stands, as the GroupManager's flush would.
void ShowPicture()
{
    uint8_t* bits = nullptr;
    LcdGetFrameBits(bits);
    if (bits != nullptr) LcdUpdate(bits);
}

void Recorder()
{
    Mailbox* mailbox = new Mailbox;
    KernelLock();
    GroupManager::Instance().ownAddress = mailbox->Address();
    KernelUnlock();
    KeySubscriberRegistry::Subscribe(7, mailbox->Address());
    ComponentRegistry::Register(ServerGroupManager, 200, mailbox->Address(), {0, 0});
    WriteLine("ready");
    for (;;) {
        if (mailbox->Wait(-1) != KernelSuccess) continue;
        MessageRef message;
        if (mailbox->Get(message) != KernelSuccess) continue;
        char text[64];
        if (message->type == ServerKeyServer)
            std::snprintf(text, sizeof text, "%s %d", message->command == KeyPressMessage ? "press" : "release",
                          static_cast<int>(static_cast<KeyEventMessage*>(message.Get())->keyCode));
        else
            std::snprintf(text, sizeof text, "message %d %d", static_cast<int>(message->type),
                          static_cast<int>(message->command));
        if (message->type == ServerGroupManager && message->command == GroupManagerRedrawCommand) ShowPicture();
        WriteLine(text);
    }
}

// The firmware's task table with the recorder in the GroupManager's row.
void ProbeInitialization()
{
    TaskTableRecord table[TaskTableSize];
    for (int i = 0; i < TaskTableSize; ++i) {
        table[i] = TaskTable[i];
        if (std::strcmp(table[i].name, "GroupManager") == 0) table[i].taskEntry = Recorder;
    }
    RunTaskTable(table, TaskTableSize);
}

// Drawn into a frame of its own, which LcdUpdate copies under the display lock: this thread is
// no task, and the window thread may be copying the picture at the same time.
void DrawPattern()
{
    static uint8_t pattern[LcdFrameBytes];
    std::memset(pattern, 0xF8, LcdFrameBytes / 2);
    std::memset(pattern + LcdFrameBytes / 2, 0xEE, LcdFrameBytes / 2);
    uint8_t* bits = pattern;
    if (LcdUpdate(bits) == 0) return;
    WriteLine("pattern");
}

// Frames that come faster than the window can put them on the screen.
void DrawBurst()
{
    static uint8_t grey[LcdFrameBytes];
    for (int i = 0; i < 64; ++i) {
        std::memset(grey, (i % 16) * 0x11, LcdFrameBytes);
        uint8_t* bits = grey;
        if (LcdUpdate(bits) == 0) return;
    }
    DrawPattern();
}

void ReadCommands()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "poweroff") SystemMonitorPowerOff();
        if (line == "pattern") DrawPattern();
        if (line == "burst") DrawBurst();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program path>\n", argv[0]);
        return 2;
    }
    std::string commandLine = BuildCommandLine(argv[1], "");
    StartKernel(commandLine, ProbeInitialization);
    std::thread(ReadCommands).detach();
    int result = RunMainWindow();
    std::fflush(stdout);
    _exit(result);
}
