// The checks of the fuzz targets: a failed one prints its reason and aborts, which libFuzzer and
// the ctest driver both report as a failed input.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
