// The paint timing of the screen benchmarks: a view opened on the screen harness is painted a
// number of times, each paint timed by the steady clock.
//
// For programs run by hand only: the times depend on the machine and its load, so no test may
// compare them with anything.
#pragma once

#include <functional>
#include <vector>

#include "tests/ui/ScreenHarness.h"

// Runs a screen script in which open opens the view and returns the call that paints it once;
// the calls the opening made are dropped, then the paint runs paints times. The times of the
// paints in microseconds, fastest first; empty when the script did not end.
std::vector<double> TimePaints(int paints, const std::function<std::function<void()>(ScreenHarness&)>& open);
