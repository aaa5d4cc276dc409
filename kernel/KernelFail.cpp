/*
 * Prints the message with a fixed prefix, flushes stderr, then aborts.
 */
#include "kernel/KernelFail.h"

#include <cstdio>
#include <cstdlib>

void KernelFail(const char* message)
{
    std::fprintf(stderr, "t7 kernel: %s\n", message);
    std::fflush(stderr);
    std::abort();
}
