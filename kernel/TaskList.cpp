#include "kernel/TaskList.h"

#include "kernel/Task.h"

void TaskList::Insert(Task* task)
{
    Task* after = last_;
    while (after != nullptr && after->priority < task->priority) after = after->previous;
    task->previous = after;
    task->next = after != nullptr ? after->next : first_;
    if (task->next != nullptr)
        task->next->previous = task;
    else
        last_ = task;
    if (after != nullptr)
        after->next = task;
    else
        first_ = task;
    ++count_;
}

void TaskList::Unlink(Task* task)
{
    if (task->previous != nullptr)
        task->previous->next = task->next;
    else
        first_ = task->next;
    if (task->next != nullptr)
        task->next->previous = task->previous;
    else
        last_ = task->previous;
    task->next = nullptr;
    task->previous = nullptr;
    --count_;
}

Task* TaskList::PopFirst()
{
    Task* task = first_;
    if (task != nullptr) Unlink(task);
    return task;
}

bool TaskList::Contains(const Task* task) const
{
    for (const Task* t = first_; t != nullptr; t = t->next)
        if (t == task) return true;
    return false;
}
