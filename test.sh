#!/usr/bin/env bash
# Builds every test under AddressSanitizer and UndefinedBehaviorSanitizer and runs it, repeats
# the kernel and platform suites, then builds the kernel, platform, headless whole-firmware
# (tests/host) and window (tests/host/window) suites under ThreadSanitizer and runs them. Ends
# with the time of each stage.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs=$(nproc)

# stage <name> <command...>: runs the command and notes how long it took for the summary.
stage_times=()
stage_name=""
stage_start=0
stage() {
  stage_name=$1
  stage_start=$SECONDS
  shift
  "$@"
  stage_times+=("$(printf '%-22s %6d s' "$stage_name" $((SECONDS - stage_start)))")
  stage_name=""
}
summary() {
  [ -n "$stage_name" ] && stage_times+=("$(printf '%-22s %6d s  (failed)' "$stage_name" $((SECONDS - stage_start)))")
  echo "Stage times (${jobs} jobs):"
  printf '  %s\n' "${stage_times[@]}" "$(printf '%-22s %6d s' total "$SECONDS")"
}

# The window tests need an X server: a private Xvfb on the first free display number. It must not
# reset when its last client leaves: a connection made during the reset is refused.
display=90
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done
Xvfb ":${display}" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; summary' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display}" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X${display}" ] || { echo "Xvfb did not start on :${display}"; exit 1; }
export DISPLAY=":${display}"

# configure <build folder> <cmake options...>: Ninja for a new build folder; one that exists keeps
# the generator it was made with.
configure() {
  local folder=$1
  shift
  if [ -f "$folder/CMakeCache.txt" ]; then
    cmake -S . -B "$folder" "$@"
  else
    cmake -G Ninja -S . -B "$folder" "$@"
  fi
}

stage "configure (ASan)" configure build/debug -DCMAKE_BUILD_TYPE=Debug -DT7_SANITIZE=address,undefined
stage "build (ASan)" cmake --build build/debug -j"$jobs"
stage "tests (ASan)" ctest --test-dir build/debug --output-on-failure -j"$jobs" --timeout 120
stage "kernel+platform x20" \
  ctest --test-dir build/debug --output-on-failure -j"$jobs" --timeout 120 -L '^(kernel|platform)$' --repeat until-fail:20

# Under ThreadSanitizer: the kernel and platform suites, the whole firmware headless, where the
# task hand-off, the tick, audio and serial port threads meet, and the window tests, where the
# emulator's window thread meets them too (its wake-up, the display's conversion and paint).
# Only those programs are built.
stage "configure (TSan)" configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DT7_SANITIZE=thread \
  -DT7_TESTS='kernel;platform;host;window'
stage "build (TSan)" cmake --build build/tsan -j"$jobs"
stage "tests (TSan)" env TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build/tsan --output-on-failure -j"$jobs" --timeout 300 -L '^(kernel|platform|host|window)$'

echo "All tests passed."
