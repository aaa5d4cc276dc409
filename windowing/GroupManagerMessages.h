// The GroupManager's command messages (type 11, the GroupManager's server id), as far as they
// exist so far: the shutdown command that the emulator window sends on close and on File > Exit.
#pragma once

#include <cstdint>

#include "kernel/Message.h"
#include "kernel/ServerId.h"

enum GroupManagerCommand : int16_t {
    GroupManagerShutdownCommand = 18,
};

// Runs the shutdown sequence; no payload.
class GroupManagerShutdownMessage : public Message {
public:
    GroupManagerShutdownMessage() : Message(ServerGroupManager, GroupManagerShutdownCommand) {}
};
