// The scheduler's lists of tasks (ready, waiting, delayed), in priority order.
#pragma once

#include <cstdint>

#include "kernel/PriorityList.h"

class Task;

uint8_t TaskPriorityOf(const Task* task);

using TaskList = PriorityList<Task, TaskPriorityOf>;
