// The key buttons without a window: the GDK key table, hit testing, and what the keyboard and
// the mouse publish through the KeyServer, recorded by a subscriber of the booted kernel. The
// test thread plays the window thread.
#include <X11/keysym.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/KeyButtons.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "tests/kernel/KernelHarness.h"
#include "ui/KeyServer.h"

namespace {

// GDK key values are the X key symbols; the table is written with GDK's names.
TEST(KeyButtons, GdkKeysMapToTheVirtualKeysOfTheButtons)
{
    struct Case {
        unsigned keyval;
        int32_t virtualKey;
    };
    const Case cases[] = {
        {XK_KP_Subtract, 109}, {XK_a, 65},       {XK_A, 65},       {XK_KP_Add, 107},  {XK_z, 90},
        {XK_Z, 90},            {XK_F1, 112},     {XK_F2, 113},     {XK_F3, 114},      {XK_Escape, 27},
        {XK_Return, 13},       {XK_KP_Enter, 13}, {XK_End, 35},    {XK_KP_End, 35},   {XK_Up, 38},
        {XK_KP_Up, 38},        {XK_Down, 40},    {XK_KP_Down, 40}, {XK_Left, 37},     {XK_KP_Left, 37},
        {XK_Right, 39},        {XK_KP_Right, 39},
        // Keys no button uses.
        {XK_minus, 0},         {XK_plus, 0},     {XK_space, 0},    {XK_Delete, 0},    {XK_F5, 0},
        {XK_c, 0},             {XK_KP_8, 0},     {XK_Home, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromGdkKey(c.keyval), c.virtualKey) << std::hex << c.keyval;
}

TEST(KeyButtons, HitTestingFindsEachButtonAndTheLogoByItsRectangle)
{
    struct Case {
        int x, y, index;
    };
    const Case cases[] = {
        {490, 184, 0}, {549, 228, 0}, {550, 184, -1}, {561, 184, 1},  {533, 35, 8},   {532, 35, 10},
        {582, 70, -1}, {583, 132, 11}, {487, 136, LogoButtonIndex}, {626, 178, LogoButtonIndex},
        {627, 178, -1}, {0, 0, -1},   {300, 250, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyButtonAt(c.x, c.y), c.index) << c.x << "," << c.y;
}

Mailbox* recorder = nullptr;
std::vector<std::string> repaints;

void Subscriber()
{
    recorder = new Mailbox;
    KeySubscriberRegistry::Subscribe(3, recorder->Address());
    WaitForever();
}

void Boot()
{
    BootKernel(Subscriber);
    ASSERT_TRUE(WaitUntil([] { return KeySubscriberRegistry::Count() == 1; }));
}

std::vector<std::string> TakeEvents()
{
    std::vector<std::string> events;
    AsInterrupt([&] {
        MessageRef message;
        while (recorder->Get(message) == KernelSuccess) {
            auto* key = static_cast<KeyEventMessage*>(message.Get());
            events.push_back((key->command == KeyPressMessage ? "press " : "release ") + std::to_string(key->keyCode));
        }
    });
    return events;
}

void Repaint(const KeyButton& button) { repaints.push_back(button.name); }

using Events = std::vector<std::string>;

TEST(KeyButtons, KeyboardPressesOncePerPhysicalKeyAndReleasesOnlyWhatItPressed)
{
    Boot();
    KeyButtonInput input(Repaint);
    const KeyButton& zout = KeyButtonTable[0];

    EXPECT_TRUE(input.KeyDown(XK_a, 38));
    EXPECT_EQ(zout.pressed, 1);
    EXPECT_EQ(zout.keyboardHeld, 1);
    EXPECT_TRUE(input.KeyDown(XK_a, 38)) << "an auto-repeat is used, and publishes nothing";
    EXPECT_TRUE(input.KeyDown(XK_KP_Subtract, 82)) << "another key for the same button";
    // Shift went down meanwhile: the release comes as 'A' and is still the key that went down.
    EXPECT_TRUE(input.KeyUp(XK_A, 38));
    EXPECT_TRUE(input.KeyUp(XK_KP_Subtract, 82));
    EXPECT_EQ(zout.pressed, 0);
    EXPECT_EQ(TakeEvents(), (Events{"press 9", "press 9", "release 9", "release 9"}));
    EXPECT_EQ(repaints, (std::vector<std::string>{"ZOUT", "ZOUT", "ZOUT", "ZOUT"}));

    EXPECT_TRUE(input.KeyUp(XK_Return, 36)) << "a release whose press went elsewhere";
    EXPECT_FALSE(input.KeyDown(XK_Delete, 119)) << "left to the accelerators";
    EXPECT_FALSE(input.KeyUp(XK_Delete, 119));
    EXPECT_FALSE(input.KeyDown(XK_space, 65)) << "the logo answers to no key";
    EXPECT_EQ(TakeEvents(), Events{});

    // Focus lost while keys are down: their releases would go elsewhere.
    input.KeyDown(XK_End, 115);
    input.KeyDown(XK_Up, 111);
    input.ReleaseHeldKeys();
    input.KeyUp(XK_End, 115);
    EXPECT_EQ(TakeEvents(), (Events{"press 11", "press 0", "release 0", "release 11"})) << "by physical key";
    EXPECT_EQ(KeyButtonTable[7].pressed, 0);
}

TEST(KeyButtons, MouseReleasesOnceWhenUpOrOffTheButtonAndTheLogoPublishesNothing)
{
    Boot();
    KeyButtonInput input(Repaint);
    const KeyButton& left = KeyButtonTable[10];

    input.MouseDown(10);
    EXPECT_EQ(left.pressed, 1);
    input.MouseMove(left.x + left.width, left.y + left.height);
    input.MouseMove(left.x, left.y);
    EXPECT_EQ(TakeEvents(), (Events{"press 2"})) << "the edges still count as the button";
    input.MouseMove(left.x - 1, left.y);
    EXPECT_EQ(left.pressed, 0);
    input.MouseMove(left.x - 50, left.y);
    input.MouseMove(left.x, left.y);
    input.MouseUp();
    EXPECT_EQ(TakeEvents(), (Events{"release 2"}));

    input.MouseDown(5);
    input.MouseUp();
    input.MouseUp();
    EXPECT_EQ(TakeEvents(), (Events{"press 5", "release 5"}));

    input.MouseDown(LogoButtonIndex);
    input.MouseUp();
    EXPECT_EQ(TakeEvents(), Events{});
    EXPECT_EQ(repaints, (std::vector<std::string>{"LEFTARROW", "LEFTARROW", "EXIT", "EXIT", "PRODUCT", "PRODUCT"}));
}

TEST(KeyButtons, AHeldButtonWhoseReleaseCannotComeIsReleasedOnce)
{
    Boot();
    KeyButtonInput input(Repaint);
    const KeyButton& power = KeyButtonTable[7];

    // The pointer taken away (a grab, another mouse button): the left release goes elsewhere.
    input.MouseDown(7);
    input.PointerLost();
    EXPECT_EQ(power.pressed, 0);
    input.PointerLost();
    input.MouseMove(0, 0);
    input.MouseUp();
    EXPECT_EQ(TakeEvents(), (Events{"press 11", "release 11"}));
    input.PointerLost();

    // The next click is a click of its own.
    input.MouseDown(1);
    input.MouseUp();
    // A press while a button is still held: that one lost its release in some other way.
    input.MouseDown(0);
    input.MouseDown(8);
    EXPECT_EQ(KeyButtonTable[0].pressed, 0);
    EXPECT_EQ(KeyButtonTable[8].pressed, 1);
    input.MouseUp();
    EXPECT_EQ(TakeEvents(), (Events{"press 10", "release 10", "press 9", "release 9", "press 0", "release 0"}));
    EXPECT_EQ(repaints, (std::vector<std::string>{"POWER", "POWER", "ZIN", "ZIN", "ZOUT", "ZOUT", "UPARROW", "UPARROW"}));
}

}  // namespace
