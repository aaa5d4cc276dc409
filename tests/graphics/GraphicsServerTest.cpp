// The resource server's surfaces, its registration, the display description and the colour
// functions. The locking between tasks starts the kernel, which runs once in a process, so each
// of those tests is a program of its own (GraphicsServerRowLockingTest,
// GraphicsServerBudgetLockingTest).
#include "graphics/GraphicsServer.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/FrameBuffer.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/Initialization.h"
#include "kernel/Mailbox.h"
#include "services/SharedHandle.h"

namespace {

// Bytes that stand for canvases made elsewhere, given back when the test is done.
class OtherCanvasBytes {
public:
    explicit OtherCanvasBytes(int bytes) : bytes_(bytes) { AddPixelBytes(bytes); }
    ~OtherCanvasBytes() { AddPixelBytes(-bytes_); }
    OtherCanvasBytes(const OtherCanvasBytes&) = delete;
    OtherCanvasBytes& operator=(const OtherCanvasBytes&) = delete;

private:
    int bytes_;
};

}  // namespace

TEST(GraphicsServer, SurfaceBudget)
{
    struct Case {
        const char* name;
        Point size;
        uint8_t mask;
        int kind;
        // Bytes already held by other canvases.
        int others;
        int result;
        // What the new canvas adds to the total.
        int added;
    };
    constexpr int Limit = GraphicsPixelByteLimit;
    const Case cases[] = {
        {"no width", Point(0, 10), 0, CanvasMemoryHost, 0, GraphicsRefused, 0},
        {"no height", Point(10, 0), 0, CanvasMemoryHost, 0, GraphicsRefused, 0},
        {"a negative width", Point(-4, 10), 0, CanvasMemoryHost, 0, GraphicsRefused, 0},
        {"2,240,000 accounted bytes", Point(2000, 2240), 0, CanvasMemoryHost, 0, GraphicsRefused, 0},
        {"a host canvas that just fits", Point(100, 100), 0, CanvasMemoryHost, Limit - 5000, GraphicsDone, 5000},
        {"a host canvas one byte over", Point(100, 100), 0, CanvasMemoryHost, Limit - 4999, GraphicsRefused, 0},
        {"the mask plane counts", Point(64, 10), 1, CanvasMemoryHost, Limit - 349, GraphicsDone, 349},
        {"the mask plane counts, one over", Point(64, 10), 1, CanvasMemoryHost, Limit - 348, GraphicsRefused, 0},
        {"kind 3 counts the whole frame", Point(10, 10), 0, CanvasMemoryFrameBuffer, Limit - 51200, GraphicsDone,
         51200},
        {"kind 3 counts the whole frame, one over", Point(10, 10), 0, CanvasMemoryFrameBuffer, Limit - 51199,
         GraphicsRefused, 0},
        {"kind 3 too large for the frame is invalid", Point(400, 400), 0, CanvasMemoryFrameBuffer, 0, GraphicsRefused,
         0},
        {"kind 4 without display memory is invalid", Point(320, 320), 0, CanvasMemoryDisplay, 0, GraphicsRefused, 0},
    };
    for (const Case& c : cases) {
        OtherCanvasBytes others(c.others);
        const int before = PixelBytesInUse();
        // The handle comes in as the only holder of another canvas, which it must let go first,
        // whatever the result: that canvas's bytes are gone before the check.
        SharedHandle handle;
        HandleServerAcquire(MakeCanvas(4, 4).Get(), handle);

        EXPECT_EQ(GraphicsCreateSurface(c.size, c.mask, c.kind, handle), c.result) << c.name;
        EXPECT_EQ(PixelBytesInUse(), before + c.added) << c.name;
        if (c.result != GraphicsDone) {
            EXPECT_TRUE(handle.IsEmpty()) << c.name;
            continue;
        }
        ASSERT_FALSE(handle.IsEmpty()) << c.name;
        EXPECT_EQ(handle.UseCount(), 1) << c.name;
        Point size;
        EXPECT_EQ(GraphicsGetSurfaceSize(handle, size), GraphicsDone) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        handle.Release();
        EXPECT_EQ(PixelBytesInUse(), before) << c.name << ": the last handle gives the bytes back";
    }
    EXPECT_FALSE(FrameBufferInUse()) << "the kind-3 canvas was destroyed with its handle";
}

TEST(GraphicsServer, DisplayInfoGivesTheDisplaySize)
{
    DisplayInfo info;
    info.width = info.height = 0;
    EXPECT_EQ(GraphicsGetDisplayInfo(info), GraphicsDone);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 320);
    EXPECT_EQ(info.value1, 16);
    EXPECT_EQ(info.value4, 20);
    EXPECT_EQ(info.value5, 10);
    EXPECT_EQ(info.factor, 1.0);
}

TEST(GraphicsServer, RegistersId10AtPriority128WithoutAMailbox)
{
    Mailbox* shared = new Mailbox;
    StacklessServerStart start{shared, -1, nullptr};
    // One registration of equal priority on either side: the newest of equals is the primary,
    // so the server's is primary over the earlier one only, which pins its priority to 128.
    const MailboxAddress earlier(41, 1), later(42, 1);
    ComponentRegistry::Register(ServerGraphics, RegistrationPriority, earlier, {7, 0});
    GraphicsServerStart(start);
    EXPECT_EQ(start.mailboxIndex, -1) << "the server takes no messages";
    EXPECT_EQ(start.handler, nullptr);

    MailboxAddress address(5, 5);
    RegistrationInfo info;
    ASSERT_EQ(ComponentRegistry::Lookup(ServerGraphics, address, info), 0);
    EXPECT_EQ(address.index, -1);
    EXPECT_EQ(address.generation, 0);
    EXPECT_EQ(info.value, 2);
    EXPECT_EQ(info.extra, 0);

    ComponentRegistry::Register(ServerGraphics, RegistrationPriority, later, {8, 0});
    ASSERT_EQ(ComponentRegistry::Lookup(ServerGraphics, address, info), 0);
    EXPECT_EQ(info.value, 8);
    ASSERT_EQ(ComponentRegistry::GetNth(ServerGraphics, 1, address, info), 0);
    EXPECT_EQ(info.value, 2);
}

TEST(GraphicsServer, ColourFunctions)
{
    const uint8_t saved = LevelMap[200];
    struct Level {
        int code;
        int grey;
        int level;
    };
    for (const Level& c : {Level{200, 0xA7, 0xA}, Level{200, 0x0F, 0}, Level{200, 0x1F0, 0xF}}) {
        GraphicsSetLevel(c.code, c.grey);
        EXPECT_EQ(LevelMap[200], c.level) << c.grey;
        int r = -1, g = -1, b = -1;
        GraphicsGetLevel(c.code, r, g, b);
        EXPECT_EQ(r, c.level << 4) << c.grey;
        EXPECT_EQ(g, c.level << 4) << c.grey;
        EXPECT_EQ(b, c.level << 4) << c.grey;
    }
    LevelMap[200] = saved;

    uint8_t before[ColourCodeCount];
    std::copy(std::begin(LevelMap), std::end(LevelMap), before);
    for (int code : {-1, 256}) {
        GraphicsSetLevel(code, 0xFF);
        int r = -1, g = -1, b = -1;
        GraphicsGetLevel(code, r, g, b);
        EXPECT_EQ(r + g + b, 0) << code;
    }
    EXPECT_TRUE(std::equal(std::begin(LevelMap), std::end(LevelMap), before)) << "a bad code changes no level";

    struct Colour {
        int colour;
        int code;
    };
    for (const Colour& c : {Colour{0, 255}, Colour{5, 15}, Colour{7, 0}, Colour{98, 0}, Colour{99, 0}, Colour{-1, 0}}) {
        int code = -1;
        GraphicsGetSchemeColour(c.colour, code);
        EXPECT_EQ(code, c.code) << c.colour;
    }
    GraphicsSelectScheme(ColourSchemeNightViewing);
    int code = -1;
    GraphicsGetSchemeColour(7, code);
    EXPECT_EQ(code, 15) << "the selected scheme answers";
    GraphicsSelectScheme(ColourSchemeNormal);
}
