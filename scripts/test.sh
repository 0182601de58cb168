#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds the game twice (optimised, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DRUNNER_SANITIZE=ON -DRUNNER_BENCHMARKS=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== tests (optimised build)"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"
echo "== tests (sanitizer build)"
# Drawn tests render on their own thread here: LeakSanitizer's exit scan crashed (a SIGSEGV in its
# tracer) on llvmpipe's render threads, coming and going with the binary's layout.
LP_NUM_THREADS=0 ctest --test-dir "$root/build-asan" --output-on-failure -j"$(nproc)"
