# What scripts/start-stress.sh asks gdb about a start that hangs: every thread's backtrace, each
# thread's platform record (suspend count, stopped, parked), then the kernel's state.
set pagination off
set print pretty on
thread apply all bt
thread apply all -s print *'(anonymous namespace)::currentThread'
print KernelRunning
print InterruptNesting
print TimeSliceFlag
print *CurrentTask
print CurrentTask->name
print ReadyList
print WaitingList
print DelayedList
print SwitchDoneEvent
print '(anonymous namespace)::kernelSection'
print '(anonymous namespace)::ownerThreadId'
print '(anonymous namespace)::nesting'
set $task = ReadyList.first_
while $task
  printf "ready: %s priority %d state %d\n", $task->name, $task->priority, $task->state
  set $task = $task->next
end
set $task = WaitingList.first_
while $task
  printf "waiting: %s priority %d reason %d\n", $task->name, $task->priority, $task->waitReason
  set $task = $task->next
end
set $task = DelayedList.first_
while $task
  printf "delayed: %s priority %d ticks %d\n", $task->name, $task->priority, $task->delayTicks
  set $task = $task->next
end
