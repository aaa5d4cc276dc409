// The device's key codes and the key event message that carries one from the KeyServer to its
// subscribers. They live below the KeyServer because the GroupManager, its subscriber, maps them
// to screen events.
#pragma once

#include <cstdint>

#include "kernel/Message.h"
#include "kernel/ServerId.h"

enum KeyCode : int32_t {
    KeyUpArrow = 0,
    KeyDownArrow = 1,
    KeyLeftArrow = 2,
    KeyRightArrow = 3,
    KeyMenu = 4,
    KeyExit = 5,
    KeyEnter = 6,
    KeyPages = 8,
    KeyZoomOut = 9,
    KeyZoomIn = 10,
    KeyPower = 11,
    KeyWaypoint = 12,
};

enum KeyEventCommand : int16_t {
    KeyPressMessage = 0,
    KeyReleaseMessage = 1,
};

// Type 12, command 0 (press) or 1 (release).
class KeyEventMessage : public Message {
public:
    KeyEventMessage(int16_t command, int16_t tag, int32_t keyCode)
        : Message(ServerKeyServer, command), tag(tag), keyCode(keyCode)
    {
    }
    int16_t tag;
    int32_t keyCode;
};
