// Stream forms of the kernel's small value types.
//
// A mailbox address is its signed short index and its generation as an unsigned short; a wait
// filter its two values as shorts (the 32-bit value keeps only its low half); a status message
// its code as a short; a kernel enumeration a short. Reading sign-extends the shorts and leaves
// whatever the stream runs out of unchanged.
#pragma once

#include "kernel/MailboxAddress.h"
#include "kernel/Message.h"
#include "runtime/Stream.h"

Stream& WriteMailboxAddress(Stream& stream, const MailboxAddress& address);
Stream& ReadMailboxAddress(Stream& stream, MailboxAddress& address);
Stream& WriteWaitFilter(Stream& stream, const WaitFilter& filter);
Stream& ReadWaitFilter(Stream& stream, WaitFilter& filter);
Stream& WriteStatusMessage(Stream& stream, const StatusMessage& message);
Stream& ReadStatusMessage(Stream& stream, StatusMessage& message);
Stream& WriteKernelEnum(Stream& stream, int value);
Stream& ReadKernelEnum(Stream& stream, int& value);
