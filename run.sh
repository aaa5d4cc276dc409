#!/usr/bin/env bash
# Builds the emulator (release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)" --target t7emu
exec build/release/host/t7emu "$@"
