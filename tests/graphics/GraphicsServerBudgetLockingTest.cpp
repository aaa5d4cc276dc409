// In virtual time, the surface budget between tasks: the check of a new canvas's bytes and their
// addition to the total are one step, so a canvas made meanwhile elsewhere is counted first.
#include "graphics/GraphicsServer.h"

#include <atomic>

#include <gtest/gtest.h>

#include "graphics/FrameBuffer.h"
#include "kernel/Mailbox.h"
#include "kernel/Mutex.h"
#include "kernel/Task.h"
#include "services/SharedHandle.h"
#include "tests/kernel/KernelHarness.h"

namespace {

Mailbox* firstInbox = nullptr;

// While the creator waits, a canvas made elsewhere (here: its bytes) takes the room it would
// have had.
Task* creator = nullptr;
std::atomic<int> createResult{-1};
SharedHandle* createdHandle = nullptr;
constexpr int CreatorBytes = 5000;

void CreatorBody()
{
    createResult = GraphicsCreateSurface(Point(100, 100), 0, CanvasMemoryHost, *createdHandle);
    WaitForever();
}

void HolderBody()
{
    firstInbox = new Mailbox;
    GraphicsPixelMutex().Lock();
    creator = StartTask(100, CreatorBody, "Creator");
    WaitForMessage(firstInbox);
    AddPixelBytes(1);
    GraphicsPixelMutex().Unlock();
    WaitForever();
}

}  // namespace

TEST(GraphicsServerLocking, TheBudgetCheckAndTheAdditionAreOneStep)
{
    createdHandle = new SharedHandle;
    AddPixelBytes(GraphicsPixelByteLimit - CreatorBytes);

    BootKernel(HolderBody);
    ASSERT_TRUE(WaitUntil([] { return creator != nullptr && creator->state == TaskWaiting; }));
    AsInterrupt([] {
        EXPECT_EQ(creator->waitReason, WaitMutex);
        Poke(firstInbox);
    });
    ASSERT_TRUE(WaitUntil([] { return createResult.load() != -1; }));
    AsInterrupt([] {
        EXPECT_EQ(createResult.load(), GraphicsRefused);
        EXPECT_TRUE(createdHandle->IsEmpty());
        EXPECT_EQ(PixelBytesInUse(), GraphicsPixelByteLimit - CreatorBytes + 1);
    });
}
