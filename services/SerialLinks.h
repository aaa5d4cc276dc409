// The device's serial ports as the services see them: the host installs the calls that reach its
// port threads once at start, as it does the power-off hook; a test installs recorders. Unset, a
// call is refused (false) and does nothing.
//
// Slot 1 (COM2) is the link to a host computer: the upload receiver changes its rate when a baud
// frame asks for one, the serial test sends its loop-back frame on it.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"

// A port's receive callback: called with a counted buffer of count bytes (count above 0) that it
// owns, and the context given at open. Runs on the port's host thread inside an interrupt
// (between InterruptEnter and InterruptLeave): it may take the kernel lock and send messages, but
// never takes a kernel mutex or waits.
using SerialReceiveCallback = void (*)(ByteArrayRef buffer, int count, void* context);

struct SerialLinks {
    // Sets slot's rate for what is queued from now on; false when the slot is not open or the
    // port takes no such rate (nothing is queued then).
    bool (*setRate)(int slot, int32_t baud) = nullptr;
    // Queues length bytes on slot; false when the slot is not open or its queue is full.
    bool (*send)(int slot, const uint8_t* data, int length) = nullptr;
};

// Not locked: before the tasks start (or, in a test, while none runs).
void SetSerialLinks(const SerialLinks& links);

// The installed calls. Any task or interrupt path; they take the kernel lock themselves and
// never wait.
bool SerialSetRate(int slot, int32_t baud);
bool SerialSend(int slot, const uint8_t* data, int length);
