// An intrusive list of tasks in priority order, linked through the tasks themselves.
//
// A task is inserted before the first task of lower priority, so after every task of its own
// priority: first in, first out among equals. A task is in at most one list at a time. The
// lists are kernel state: every operation needs the kernel lock held, never switches tasks and
// is safe on an interrupt path.
#pragma once

#include <cstdint>

class Task;

class TaskList {
public:
    void Insert(Task* task);
    void Unlink(Task* task);
    // Unlinks and returns the first task, or null when the list is empty.
    Task* PopFirst();
    Task* First() const { return first_; }
    int Count() const { return count_; }
    bool Contains(const Task* task) const;

private:
    int16_t count_ = 0;
    Task* first_ = nullptr;
    Task* last_ = nullptr;
};
