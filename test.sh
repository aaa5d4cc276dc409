#!/usr/bin/env bash
# Builds every test under AddressSanitizer and UndefinedBehaviorSanitizer and runs it, repeats
# the kernel and platform suites, then builds those two suites again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs=$(nproc)

# The window tests need an X server: a private Xvfb on the first free display number. It must not
# reset when its last client leaves: a connection made during the reset is refused.
display=90
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done
Xvfb ":${display}" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display}" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X${display}" ] || { echo "Xvfb did not start on :${display}"; exit 1; }
export DISPLAY=":${display}"

cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DT7_SANITIZE=address,undefined
cmake --build build/debug -j"$jobs"
ctest --test-dir build/debug --output-on-failure -j"$jobs" --timeout 120
ctest --test-dir build/debug --output-on-failure -j"$jobs" --timeout 120 -L "kernel|platform" --repeat until-fail:20

cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DT7_SANITIZE=thread -DT7_KERNEL_ONLY=ON
cmake --build build/tsan -j"$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build/tsan --output-on-failure -j"$jobs" --timeout 300 -L 'kernel|platform'

echo "All tests passed."
