/*
 * Destroys messages through their counted blocks and drops a message's queue links.
 */
#include "kernel/Message.h"

void DestroyMessage(void* p) { DestroyCounted<Message>(p); }

Message::~Message()
{
    previous.Release();
    next.Release();
}
