// The start of every fuzz target's run, called once by libFuzzer and by the ctest driver before
// the first input. The arena is reserved on the first allocation and goes back to the system
// whenever its last block is freed; one block held for the whole run spares every input that
// round trip, so that inputs run at the arena's own speed.
#include "runtime/ArenaHeap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    HeapNew(8);
    return 0;
}
