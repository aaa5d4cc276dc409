// The faceplate's twelve key buttons and the logo, the keyboard shortcuts that press them, and
// what pressing them tells the firmware.
//
// Each press and release enters the kernel as an interrupt and publishes the button's KeyCode
// through the KeyServer. A mouse press holds its button until the left button comes up, the
// pointer leaves the button, or the pointer is taken away (a pop-up menu or another grab takes
// it, another mouse button goes down), whichever is first; the key is released once. The keyboard
// works through virtual-key codes: GDK key values (keypad and letter variants included) map to
// them, and every button with a matching virtual key follows the key. A physical key that is
// already down is not pressed again, so the host's auto-repeat publishes nothing, and a release
// is published only for a key whose press was. The logo is a button that publishes nothing and
// never answers to the keyboard. Window thread only.
#pragma once

#include <array>
#include <cstdint>

struct KeyButton {
    const char* name;
    int32_t controlId;  // 0 takes no part in keyboard matching
    int32_t upFace;     // artwork ids
    int32_t downFace;
    int32_t virtualKeys[2];
    int32_t keyCode;        // -1 publishes nothing
    int32_t secondKeyCode;  // -1 for none
    int32_t x;              // window coordinates
    int32_t y;
    int32_t width;
    int32_t height;
    uint8_t keyboardHeld;
    uint8_t pressed;  // drawn with its down face
};

constexpr int KeyButtonCount = 12;
constexpr int LogoButtonIndex = KeyButtonCount;

// The twelve buttons, then the logo (outside the count).
extern KeyButton KeyButtonTable[KeyButtonCount + 1];

enum VirtualKey : int32_t {
    VirtualKeyReturn = 13,
    VirtualKeyEscape = 27,
    VirtualKeySpace = 32,
    VirtualKeyEnd = 35,
    VirtualKeyLeft = 37,
    VirtualKeyUp = 38,
    VirtualKeyRight = 39,
    VirtualKeyDown = 40,
    VirtualKeyA = 65,
    VirtualKeyZ = 90,
    VirtualKeyNumpadPlus = 107,
    VirtualKeyNumpadMinus = 109,
    VirtualKeyF1 = 112,
    VirtualKeyF2 = 113,
    VirtualKeyF3 = 114,
};

// The virtual key a GDK key value stands for; 0 for a key no button uses.
int32_t VirtualKeyFromGdkKey(unsigned keyval);

// The button (the logo included) whose rectangle holds the window point, or -1.
int KeyButtonAt(int x, int y);

class KeyButtonInput {
public:
    // repaint is called with every button whose look changed.
    explicit KeyButtonInput(void (*repaint)(const KeyButton& button));

    // A left press on the button of that index. A button still held then lost its release: it is
    // released first.
    void MouseDown(int index);
    // The pointer moved to a window point while the left button is down.
    void MouseMove(int x, int y);
    void MouseUp();
    // The pointer was taken away while the left button may hold a button: its release will not
    // come here, so the held button is released now. Nothing when none is held.
    void PointerLost();

    // hardwareKey names the physical key. Each returns false when no button answers to the key,
    // so that the window's accelerators may have it.
    bool KeyDown(unsigned keyval, unsigned hardwareKey);
    bool KeyUp(unsigned keyval, unsigned hardwareKey);
    // The window lost the keyboard: no release will come for the keys that are down.
    void ReleaseHeldKeys();

private:
    void ReleaseMouseButton();
    void FollowKey(int32_t virtualKey, bool down);

    void (*repaint_)(const KeyButton& button);
    int mouseButton_ = -1;
    // The virtual key each physical key went down as; 0 while it is up.
    std::array<int32_t, 256> heldKeys_{};
};
