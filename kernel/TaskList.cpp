/*
 * Supplies the priority key by which TaskList orders its tasks.
 */
#include "kernel/TaskList.h"

#include "kernel/Task.h"

uint8_t TaskPriorityOf(const Task* task) { return task->priority; }
