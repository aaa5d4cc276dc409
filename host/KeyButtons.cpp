/*
 * Holds the faceplate's button table, maps GDK key values to virtual keys, finds the button under
 * a window point, and turns mouse and keyboard input into each button's pressed state, published
 * key codes and a repaint. Both input paths end in Publish, which wraps the KeyServer calls in an
 * interrupt, and then in the repaint callback. The table's pressed and keyboardHeld fields, the
 * held mouse button and the per-key held codes are the state the calls share.
 */
#include "host/KeyButtons.h"

#include <gdk/gdkkeysyms.h>

#include "kernel/Scheduler.h"
#include "ui/KeyServer.h"

// The logo row has a control id and a virtual key, yet the keyboard never reaches it because
// FollowKey stops before LogoButtonIndex; its keyCode of -1 makes Publish send nothing.
KeyButton KeyButtonTable[KeyButtonCount + 1] = {
    {"ZOUT", 1032, 247, 185, {VirtualKeyNumpadMinus, VirtualKeyA}, KeyZoomOut, -1, 490, 184, 60, 45, 0, 0},
    {"ZIN", 1031, 245, 246, {VirtualKeyNumpadPlus, VirtualKeyZ}, KeyZoomIn, -1, 561, 184, 60, 45, 0, 0},
    {"PAGES", 1033, 334, 333, {VirtualKeyF1, VirtualKeyF1}, KeyPages, -1, 490, 242, 60, 45, 0, 0},
    {"WAYPOINT", 1038, 330, 329, {VirtualKeyF3, VirtualKeyF3}, KeyWaypoint, -1, 561, 242, 60, 45, 0, 0},
    {"MENU", 1034, 196, 197, {VirtualKeyF2, VirtualKeyF2}, KeyMenu, -1, 490, 300, 60, 45, 0, 0},
    {"EXIT", 1036, 189, 190, {VirtualKeyEscape, VirtualKeyEscape}, KeyExit, -1, 561, 300, 60, 45, 0, 0},
    {"ENTER", 1035, 187, 188, {VirtualKeyReturn, VirtualKeyReturn}, KeyEnter, -1, 490, 359, 60, 45, 0, 0},
    {"POWER", 1037, 233, 234, {VirtualKeyEnd, VirtualKeyEnd}, KeyPower, -1, 561, 359, 60, 45, 0, 0},
    {"UPARROW", 1029, 241, 242, {VirtualKeyUp, VirtualKeyUp}, KeyUpArrow, -1, 533, 35, 49, 35, 0, 0},
    {"DOWNARROW", 1030, 248, 186, {VirtualKeyDown, VirtualKeyDown}, KeyDownArrow, -1, 533, 101, 49, 32, 0, 0},
    {"LEFTARROW", 1027, 194, 195, {VirtualKeyLeft, VirtualKeyLeft}, KeyLeftArrow, -1, 490, 35, 43, 98, 0, 0},
    {"RIGHTARROW", 1028, 239, 240, {VirtualKeyRight, VirtualKeyRight}, KeyRightArrow, -1, 583, 35, 37, 98, 0, 0},
    {"PRODUCT", 1047, 192, 192, {VirtualKeySpace, VirtualKeySpace}, -1, -1, 487, 136, 140, 43, 0, 0},
};

namespace {

struct GdkKeyMapping {
    unsigned keyval;
    int32_t virtualKey;
};

// Several key values may map to one virtual key: both letter cases, so Shift or Caps Lock still
// match, and the keypad forms of the arrows, End and Enter.
constexpr GdkKeyMapping GdkKeyTable[] = {
    {GDK_KEY_KP_Subtract, VirtualKeyNumpadMinus},
    {GDK_KEY_a, VirtualKeyA},
    {GDK_KEY_A, VirtualKeyA},
    {GDK_KEY_KP_Add, VirtualKeyNumpadPlus},
    {GDK_KEY_z, VirtualKeyZ},
    {GDK_KEY_Z, VirtualKeyZ},
    {GDK_KEY_F1, VirtualKeyF1},
    {GDK_KEY_F2, VirtualKeyF2},
    {GDK_KEY_F3, VirtualKeyF3},
    {GDK_KEY_Escape, VirtualKeyEscape},
    {GDK_KEY_Return, VirtualKeyReturn},
    {GDK_KEY_KP_Enter, VirtualKeyReturn},
    {GDK_KEY_End, VirtualKeyEnd},
    {GDK_KEY_KP_End, VirtualKeyEnd},
    {GDK_KEY_Up, VirtualKeyUp},
    {GDK_KEY_KP_Up, VirtualKeyUp},
    {GDK_KEY_Down, VirtualKeyDown},
    {GDK_KEY_KP_Down, VirtualKeyDown},
    {GDK_KEY_Left, VirtualKeyLeft},
    {GDK_KEY_KP_Left, VirtualKeyLeft},
    {GDK_KEY_Right, VirtualKeyRight},
    {GDK_KEY_KP_Right, VirtualKeyRight},
};

void Publish(const KeyButton& button, bool press)
{
    // Press and release take the same path and differ only in which registry call receives the
    // codes.
    void (*publish)(int32_t) = press ? KeySubscriberRegistry::PublishPress : KeySubscriberRegistry::PublishRelease;
    // Entered even when nothing is published (the logo): a button press always reaches the
    // kernel as an interrupt.
    InterruptEnter();
    // A button sends up to two codes, each skipped when -1.
    if (button.keyCode != -1) publish(button.keyCode);
    if (button.secondKeyCode != -1) publish(button.secondKeyCode);
    InterruptLeave();
}

bool AnswersTo(const KeyButton& button, int32_t virtualKey)
{
    // A control id of 0 keeps a button out of keyboard matching whatever its virtual keys are.
    return button.controlId != 0 && (button.virtualKeys[0] == virtualKey || button.virtualKeys[1] == virtualKey);
}

}  // namespace

int32_t VirtualKeyFromGdkKey(unsigned keyval)
{
    // Linear search in which the first match wins; an unlisted key value falls through to 0, which
    // no VirtualKey uses.
    for (const GdkKeyMapping& mapping : GdkKeyTable)
        if (mapping.keyval == keyval) return mapping.virtualKey;
    return 0;
}

int KeyButtonAt(int x, int y)
{
    // Goes up to and including the logo. Rectangles are half-open: ZOUT at x 490 with width 60
    // covers 490 to 549, so 550 misses it.
    for (int i = 0; i <= LogoButtonIndex; ++i) {
        const KeyButton& b = KeyButtonTable[i];
        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) return i;
    }
    return -1;
}

KeyButtonInput::KeyButtonInput(void (*repaint)(const KeyButton& button)) : repaint_(repaint) {}

void KeyButtonInput::MouseDown(int index)
{
    // -1 from KeyButtonAt and any index past the logo are ignored.
    if (index < 0 || index > LogoButtonIndex) return;
    if (mouseButton_ >= 0) ReleaseMouseButton();
    mouseButton_ = index;
    KeyButton& button = KeyButtonTable[index];
    button.pressed = 1;
    Publish(button, true);
    repaint_(button);
}

void KeyButtonInput::MouseMove(int x, int y)
{
    if (mouseButton_ < 0) return;
    const KeyButton& button = KeyButtonTable[mouseButton_];
    int bx = x - button.x;
    int by = y - button.y;
    // Here the far edges count as inside, unlike in KeyButtonAt. For ZOUT, x 550 keeps the button
    // held and x 551 releases it.
    if (bx >= 0 && bx <= button.width && by >= 0 && by <= button.height) return;
    ReleaseMouseButton();
}

void KeyButtonInput::MouseUp()
{
    if (mouseButton_ >= 0) ReleaseMouseButton();
}

void KeyButtonInput::PointerLost() { MouseUp(); }

void KeyButtonInput::ReleaseMouseButton()
{
    KeyButton& button = KeyButtonTable[mouseButton_];
    // Cleared before Publish and repaint, so one press gives one release.
    mouseButton_ = -1;
    button.pressed = 0;
    Publish(button, false);
    repaint_(button);
}

bool KeyButtonInput::KeyDown(unsigned keyval, unsigned hardwareKey)
{
    int32_t virtualKey = VirtualKeyFromGdkKey(keyval);
    // An unmapped key is not recorded and is returned unhandled, so accelerators see it.
    if (virtualKey == 0) return false;
    // Hardware codes of 256 and above are not tracked, so their repeats publish again and their
    // release uses the key value at release time.
    if (hardwareKey < heldKeys_.size()) {
        // Auto-repeat of a key already down: claimed, but nothing is published.
        if (heldKeys_[hardwareKey] != 0) return true;
        heldKeys_[hardwareKey] = virtualKey;
    }
    FollowKey(virtualKey, true);
    return true;
}

bool KeyButtonInput::KeyUp(unsigned keyval, unsigned hardwareKey)
{
    int32_t virtualKey = VirtualKeyFromGdkKey(keyval);
    if (hardwareKey < heldKeys_.size()) {
        // The key it went down as: a modifier changed since may give it another key value.
        int32_t held = heldKeys_[hardwareKey];
        // Nothing is published for a key not recorded as down, but a mapped key is still claimed
        // so that accelerators do not see a lone release.
        if (held == 0) return virtualKey != 0;
        heldKeys_[hardwareKey] = 0;
        virtualKey = held;
    }
    if (virtualKey == 0) return false;
    FollowKey(virtualKey, false);
    return true;
}

void KeyButtonInput::ReleaseHeldKeys()
{
    // Each slot is cleared before FollowKey runs for it.
    for (int32_t& held : heldKeys_) {
        if (held == 0) continue;
        int32_t virtualKey = held;
        held = 0;
        FollowKey(virtualKey, false);
    }
}

void KeyButtonInput::FollowKey(int32_t virtualKey, bool down)
{
    for (int i = 0; i < KeyButtonCount; ++i) {
        KeyButton& button = KeyButtonTable[i];
        if (!AnswersTo(button, virtualKey)) continue;
        button.pressed = down ? 1 : 0;
        button.keyboardHeld = down ? 1 : 0;
        Publish(button, down);
        repaint_(button);
    }
}
