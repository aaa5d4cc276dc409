// The firmware's task table and the body of the Initialization task that walks it.
#pragma once

#include "kernel/Initialization.h"

constexpr int TaskTableSize = 13;
extern const TaskTableRecord TaskTable[TaskTableSize];

// The body of the "Initialization" task.
void Initialization();
