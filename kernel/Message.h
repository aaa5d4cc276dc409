// Messages: reference-counted heap objects that tasks and interrupt paths put into mailboxes.
//
// The type is the id of the server whose interface defines the message and the command selects
// the operation; the payload is the derived class's fields. A queued message is linked through
// its own counted links, so queuing allocates nothing. Commands from 10000 up mark synchronous
// requests, which carry their reply address first. A StatusMessage is known by a mark that only
// its own constructor sets, not by its type and command: a default-made message is type 0,
// command 0 as well, and reading it as a status would read past its end.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/CountedBlock.h"

class Message;

// Destroys a message (or a counted array of them) through its virtual destructor.
void DestroyMessage(void* p);

using MessageRef = CountedRef<Message, DestroyMessage>;

constexpr int16_t MessageFirstRequestCommand = 10000;

class Message : public ArenaObject {
public:
    Message() = default;
    Message(int32_t type, int16_t command) : type(type), command(command) {}
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    // Releases the previous link, then the next link.
    virtual ~Message();

    bool IsRequest() const { return command >= MessageFirstRequestCommand; }
    bool IsStatus() const { return isStatus_; }

    int32_t type = 0;
    int16_t command = 0;
    // Written by MailboxRegistry::Send: the index of the address the sender gave, also when that
    // mailbox was redirected.
    int16_t destinationIndex = 0;
    MessageRef next;
    MessageRef previous;

private:
    friend class StatusMessage;
    struct StatusMark {};
    explicit Message(StatusMark) : isStatus_(true) {}

    bool isStatus_ = false;
};

// A synchronous request: the sender waits on replyAddress for the answer.
class RequestMessage : public Message {
public:
    RequestMessage(int32_t type, int16_t command, MailboxAddress replyAddress)
        : Message(type, command), replyAddress(replyAddress)
    {
    }
    MailboxAddress replyAddress;
};

// Type 0, command 0: what a mailbox wait consumes and returns as its result.
class StatusMessage : public Message {
public:
    explicit StatusMessage(int code) : Message(StatusMark()), code(code) {}
    static bool Is(const Message* m) { return m->IsStatus(); }
    int code;
};

using StatusMessageRef = CountedRef<StatusMessage, DestroyMessage>;
using MessageArgumentRef = CountedRef<Message, DestroyMessage>;
inline void DestroyStatusMessage(void* p) { DestroyMessage(p); }
inline void DestroyMessageArgument(void* p) { DestroyMessage(p); }
