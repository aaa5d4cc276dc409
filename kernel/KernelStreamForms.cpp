/*
 * Each form chains Stream calls and returns the stream, so forms compose with other writes and
 * reads.
 */
#include "kernel/KernelStreamForms.h"

Stream& WriteMailboxAddress(Stream& stream, const MailboxAddress& address)
{
    return stream.WriteShort(address.index).WriteUShort(static_cast<uint16_t>(address.generation));
}

Stream& ReadMailboxAddress(Stream& stream, MailboxAddress& address)
{
    // Seeded from the current generation, so a read that runs short leaves it unchanged. A stored
    // generation of -2 is written as 65534 and read back as -2.
    uint16_t generation = static_cast<uint16_t>(address.generation);
    stream.ReadShort(address.index).ReadUShort(generation);
    address.generation = static_cast<int16_t>(generation);
    return stream;
}

Stream& WriteWaitFilter(Stream& stream, const WaitFilter& filter)
{
    // Only the low half of longValue is written, so 70000 reads back as 4464.
    return stream.WriteShort(filter.shortValue).WriteIntAsShort(filter.longValue);
}

Stream& ReadWaitFilter(Stream& stream, WaitFilter& filter)
{
    return stream.ReadShort(filter.shortValue).ReadShortAsInt(filter.longValue);
}

Stream& WriteStatusMessage(Stream& stream, const StatusMessage& message)
{
    // The kernel's result codes, up to 10300, fit in a short and survive the round trip.
    return stream.WriteIntAsShort(message.code);
}

Stream& ReadStatusMessage(Stream& stream, StatusMessage& message)
{
    return stream.ReadShortAsInt(message.code);
}

Stream& WriteKernelEnum(Stream& stream, int value) { return stream.WriteEnum(value); }

Stream& ReadKernelEnum(Stream& stream, int& value) { return stream.ReadEnum(value); }
