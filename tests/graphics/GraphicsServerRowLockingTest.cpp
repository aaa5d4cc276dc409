// In virtual time, the resource server's rows between tasks: changing a row waits for the pixel
// mutex while holding the resource lock, and drawing an icon never takes the resource lock.
#include "graphics/GraphicsServer.h"

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/FrameBuffer.h"
#include "kernel/Mailbox.h"
#include "kernel/Mutex.h"
#include "kernel/Task.h"
#include "tests/kernel/KernelHarness.h"

namespace {

// The rows' locking between tasks: the first task holds the pixel mutex while a second task
// reserves images (it must wait, holding the resource lock); then it holds the resource lock
// while a third draws an icon (which must not wait: drawing never takes the resource lock).
constexpr int LockRow = 5;
Task* reserver = nullptr;
Task* drawer = nullptr;
Mailbox* firstInbox = nullptr;
std::atomic<int> reserveResult{-1};
std::atomic<bool> drawn{false};
// Made before the kernel starts and never destroyed: the destructor takes the pixel mutex, which
// the test thread may not once tasks run.
CanvasRef* drawCanvas = nullptr;

void ReserverBody()
{
    reserveResult = GraphicsReserveImages(LockRow, 3, 8);
    WaitForever();
}

void DrawerBody()
{
    (*drawCanvas)->DrawIcon(0, 0, 0, false, false);
    drawn = true;
    WaitForever();
}

void FirstBody()
{
    firstInbox = new Mailbox;
    GraphicsPixelMutex().Lock();
    reserver = StartTask(100, ReserverBody, "Reserver");
    WaitForMessage(firstInbox);
    GraphicsPixelMutex().Unlock();
    WaitForMessage(firstInbox);

    GraphicsResourceLock().Lock();
    drawer = StartTask(100, DrawerBody, "Drawer");
    WaitForMessage(firstInbox);
    GraphicsResourceLock().Unlock();
    WaitForever();
}

}  // namespace

TEST(GraphicsServerLocking, RowChangesWaitForThePixelMutexAndIconDrawingNeverTakesTheResourceLock)
{
    ASSERT_EQ(GraphicsReserveImages(0, 1, 0), GraphicsDone);
    Bitmap icon(Point(2, 1));
    icon.Bytes()[0] = 0;
    icon.Bytes()[1] = 15;
    ASSERT_EQ(GraphicsStoreImage(0, 0, icon, Point(0, 0)), GraphicsDone);
    drawCanvas = new CanvasRef(MakeCanvas(2, 1, 7));
    (*drawCanvas)->SetIconSet(GraphicsResourceServer::Instance().ImageRowAt(0));
    const ImageRow& row = *GraphicsResourceServer::Instance().ImageRowAt(LockRow);

    BootKernel(FirstBody);
    ASSERT_TRUE(WaitUntil([] { return reserver != nullptr && reserver->state == TaskWaiting; }));
    AsInterrupt([&] {
        EXPECT_EQ(reserver->waitReason, WaitMutex);
        EXPECT_EQ(GraphicsResourceLock().Owner(), reserver) << "the resource lock is taken first";
        EXPECT_EQ(GraphicsPixelMutex().Lockers(), 2) << "then the pixel mutex, for which it waits";
        EXPECT_EQ(row.entryCount, 0);
        EXPECT_EQ(row.aliasCount, 0);
        Poke(firstInbox);
    });
    ASSERT_TRUE(WaitUntil([] { return reserveResult.load() != -1; }));
    AsInterrupt([&] {
        EXPECT_EQ(reserveResult.load(), GraphicsDone);
        EXPECT_EQ(row.entryCount, 3);
        EXPECT_EQ(row.aliasCount, 8);
        EXPECT_EQ(GraphicsResourceLock().Lockers(), 0);
        EXPECT_EQ(GraphicsPixelMutex().Lockers(), 0);
        Poke(firstInbox);
    });
    ASSERT_TRUE(WaitUntil([] { return drawn.load() || (drawer != nullptr && drawer->state == TaskWaiting); }));
    AsInterrupt([&] {
        EXPECT_TRUE(drawn.load()) << "the icon was drawn while another task held the resource lock";
        EXPECT_EQ(GraphicsResourceLock().Lockers(), 1);
        EXPECT_EQ(PixelMap(**drawCanvas), std::vector<std::string>{"0F"});
        Poke(firstInbox);
    });
}
