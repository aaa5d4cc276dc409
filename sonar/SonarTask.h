// The "Sonar" task (server id 20): the engine's message loop.
//
// It makes its mailbox, hands it to the engine, resets the engine, registers the server and then
// runs the engine's operation for each type-20 command: 4 the per-ping step, 22 the simulator's
// tick, 23 speed, 24 temperatures, 25 depth. Every other command and type, and a command whose
// message is not of its class, is released unread.
#pragma once

// Task entry; returns only when the heap has no room for its mailbox.
void Sonar();
