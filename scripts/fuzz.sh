#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for SECONDS (default 60) on a working copy of its seed corpus.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      targets: the names of fuzz/*.cpp (default: all)
#
# Inputs that crash, leak, time out or run out of memory are kept in build-fuzz/findings/<target>/,
# each target's output in build-fuzz/logs/<target>.log. Prints per target the executions and the
# findings; exits 1 when any target found something.
#
# Targets run side by side, FUZZ_JOBS at a time (default: the number of cores, at most the number
# of targets), so the fuzzing takes SECONDS x ceil(targets / FUZZ_JOBS) plus a few seconds:
# seven targets for 20 s take about 20 s on 8 cores and about 80 s on 2. The first build takes a
# few minutes more. Each target stops at its first finding, unless FUZZ_KEEP_GOING=1: then it runs
# in libFuzzer's fork mode, goes on after crashes and keeps every one it finds. FUZZ_SEED=N fixes
# libFuzzer's random seed (CI uses one, so a short run is the same on every machine).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

"$root/scripts/install-deps.sh"

build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRUNNER_FUZZ=ON -DRUNNER_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz -j"${BUILD_JOBS:-$(nproc)}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
jobs="${FUZZ_JOBS:-$(nproc)}"
if [ "$jobs" -gt ${#targets[@]} ]; then jobs=${#targets[@]}; fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$build/logs"

run_target() {
  local name="$1"
  local exe="$build/fuzz_$name"
  local corpus="$build/corpus/$name"
  local findings="$build/findings/$name"
  if [ ! -x "$exe" ]; then
    echo "no fuzz target \"$name\" (fuzz/$name.cpp)" >"$build/logs/$name.log"
    return
  fi
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  # The repo's seeds join the working corpus; what the fuzzer adds stays in build-fuzz.
  cp -n "$root/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
  # The system font is too big to keep in the repo; it is a seed when it is installed.
  if [ "$name" = font ] && [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ]; then
    cp -n /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$corpus/"
  fi
  local args=(-max_total_time="$seconds" -rss_limit_mb="${FUZZ_RSS_MB:-1536}" -timeout=10
    -print_final_stats=1 -artifact_prefix="$findings/")
  # A fixed FUZZ_SEED makes a short run try the same inputs in the same order on every machine.
  if [ -n "${FUZZ_SEED:-}" ]; then args+=(-seed="$FUZZ_SEED"); fi
  if [ -f "$root/fuzz/dict/$name.dict" ]; then args+=(-dict="$root/fuzz/dict/$name.dict"); fi
  # JSON documents may grow past the seeds, far enough to nest thousands deep.
  case "$name" in prefs | shop | scene | animation) args+=(-max_len=65536) ;; esac
  if [ "${FUZZ_KEEP_GOING:-0}" = 1 ]; then
    args+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  # A finding kills the target by a signal; the shell's note of that would only repeat the log.
  (cd "$findings" && "$exe" "${args[@]}" "$corpus" >"$build/logs/$name.log" 2>&1) 2>/dev/null || true
}

running=0
for name in "${targets[@]}"; do
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-14s %12s %9s\n' target executions findings
for name in "${targets[@]}"; do
  log="$build/logs/$name.log"
  # Plain runs end with libFuzzer's final stats; fork mode reports its total in each status line.
  execs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" 2>/dev/null | awk '{s += $2} END {print s + 0}' || true)"
  if [ "$execs" = 0 ]; then
    execs="$(grep -oE '^#[0-9]+' "$log" 2>/dev/null | tail -1 | tr -d '#' || true)"
  fi
  found=0
  if [ -d "$build/findings/$name" ]; then
    found="$(find "$build/findings/$name" -maxdepth 1 -type f \
      \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
  fi
  printf '%-14s %12s %9s\n' "$name" "${execs:-0}" "$found"
  if ! grep -q 'Done [0-9]* runs\|stat::number_of_executed_units\|INFO: exiting' "$log" 2>/dev/null; then
    echo "  did not run to the end: see $log" >&2
    status=1
  fi
  if [ "$found" -gt 0 ]; then
    status=1
    grep -a -m3 -E '^(SUMMARY|==[0-9]+== ?ERROR)|what\(\):|fuzz check failed' "$log" | cut -c1-200 | sed 's/^/  /' >&2 || true
    echo "  inputs in build-fuzz/findings/$name/, output in build-fuzz/logs/$name.log" >&2
  fi
done
exit "$status"
