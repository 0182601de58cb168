#!/usr/bin/env bash
# Plays LEVELS bot levels in one headless run of the sanitizer build on a fresh data folder,
# samples the process's memory while it plays, and fails on anything a long session would show.
#
#   scripts/soak.sh LEVELS        e.g. 20 (CI, 20 to 30 s), 2000 (by hand: about 40 minutes)
#
# The runner is $RUNNER, else build-asan/runner (AddressSanitizer + UndefinedBehaviorSanitizer);
# when that is missing, only its runner target is built (the tree is configured first if needed).
# Samples go to $SOAK_CSV (default build-asan/soak/memory.csv), one row every SOAK_INTERVAL seconds
# (default 0.1): seconds since the start, levels ended so far, VmRSS and VmHWM in KiB. The run's
# output and the bot's rows are kept next to it (run.log, errors.log, rows.jsonl).
#
# Fails (exit 1) on any sanitizer report or any other line on stderr (the game writes its errors
# and warnings there; a clean run writes none), a non-zero exit, fewer levels ended than asked,
# or memory that keeps growing:
#   warm-up   the first W = min(20, LEVELS / 4) levels (at least 1) fill the caches, the asset
#             store and the sanitizer's quarantine of freed blocks (bounded below);
#   baseline  the median RSS of the samples taken while levels W .. W + LEVELS / 10 were played;
#   end       the median RSS of the samples of the last quarter of the levels;
#   growth    end - baseline must stay within SOAK_TOLERANCE_PCT percent of the baseline
#             (default 5) plus SOAK_TOLERANCE_MIB (default 4).
# Medians over many samples make the rule blind to a level's own load peak and to the allocator's
# swings; a leak of a block per level still shows, since the last quarter is far from the baseline.
# About 11 MiB on the sanitizer build: 2,000 levels catch a leak of some 7 KiB a level, 20 levels
# one of about 1 MiB. Legitimately, a run grows by under 1 KiB a level: the analytics record in
# memory (three events a level, bounded at 10,000 events) and the QA bot's rows (one a level).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
levels="${1:-}"
if ! [[ "$levels" =~ ^[0-9]+$ ]] || [ "$levels" -lt 1 ]; then
  echo "usage: scripts/soak.sh LEVELS" >&2
  exit 2
fi
interval="${SOAK_INTERVAL:-0.1}"
tolerance_pct="${SOAK_TOLERANCE_PCT:-5}"
tolerance_mib="${SOAK_TOLERANCE_MIB:-4}"

runner="${RUNNER:-$root/build-asan/runner}"
if [ ! -x "$runner" ]; then
  if [ -n "${RUNNER:-}" ]; then
    echo "soak: no runner at $runner" >&2
    exit 2
  fi
  echo "soak: no sanitizer runner yet: building build-asan's runner target only"
  if [ ! -f "$root/build-asan/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUNNER_SANITIZE=ON \
      -DRUNNER_BENCHMARKS=OFF >/dev/null
  fi
  cmake --build "$root/build-asan" --target runner -j"${BUILD_JOBS:-4}"
fi

out="${SOAK_CSV:-$root/build-asan/soak/memory.csv}"
dir="$(dirname "$out")"
mkdir -p "$dir"
log="$dir/run.log"
errors="$dir/errors.log"
rows="$dir/rows.jsonl"
data="$(mktemp -d "${TMPDIR:-/tmp}/soak-data.XXXXXX")"
trap 'rm -rf "$data"' EXIT

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
# ASan keeps freed blocks aside (256 MiB by default) to catch late uses; a level frees about
# 10 MiB, so RSS would climb for some 25 levels before it shows the game's own memory. A
# 16 MiB quarantine still holds the last level's frees.
case "$ASAN_OPTIONS" in *quarantine_size_mb=*) ;; *) ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=16" ;; esac
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

: >"$rows"
start=$EPOCHREALTIME
"$runner" --headless --bot --levels "$levels" --data-dir "$data" --report "$rows" >"$log" 2>"$errors" &
pid=$!

echo "seconds,levels,rss_kib,hwm_kib" >"$out"
hwm=0
while kill -0 "$pid" 2>/dev/null; do
  rss=""
  # A sample the process leaves mid-read is dropped.
  while read -r key value _; do
    case "$key" in
      VmRSS:) rss=$value ;;
      VmHWM:) hwm=$value ;;
    esac
  done <"/proc/$pid/status" 2>/dev/null || true
  if [ -n "$rss" ]; then
    ended=$(wc -l <"$rows")
    now=$EPOCHREALTIME
    awk -v a="$start" -v b="$now" -v l="$ended" -v r="$rss" -v h="$hwm" \
      'BEGIN { printf "%.2f,%d,%d,%d\n", b - a, l, r, h }' >>"$out"
  fi
  sleep "$interval"
done
wait "$pid" && rc=0 || rc=$?
seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
ended=$(grep -c '^bot: level ' "$log" || true)

problems=()
fail() { problems+=("$1"); }
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer' "$errors"; then
  fail "a sanitizer report (in $errors):
$(grep -m 20 -E 'ERROR: |runtime error:|SUMMARY: |^    #[0-9]' "$errors" | sed 's/^/    /')"
elif [ -s "$errors" ]; then
  fail "the run wrote to stderr (in $errors):
$(head -n 20 "$errors" | sed 's/^/    /')"
fi
[ "$rc" -eq 0 ] || fail "the runner exited with $rc"
[ "$ended" -eq "$levels" ] || fail "$ended of $levels levels ended"

# Memory: the rule above, over the samples taken after the warm-up.
warm=$((levels / 4)); [ "$warm" -le 20 ] || warm=20; [ "$warm" -ge 1 ] || warm=1
span=$((levels / 10)); [ "$span" -ge 1 ] || span=1
last=$((levels - levels / 4)); [ "$last" -gt $((warm + span)) ] || last=$((warm + span))
median() {  # of the RSS samples with levels ended in [$1, $2]: "KiB count"
  awk -F, -v lo="$1" -v hi="$2" 'NR > 1 && $2 >= lo && $2 <= hi { print $3 }' "$out" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "%d %d\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, NR; else print "0 0" }'
}
read -r base base_n < <(median "$warm" $((warm + span)))
read -r tail tail_n < <(median "$last" "$levels")
peak=$(awk -F, 'NR > 1 && $4 > p { p = $4 } END { print p + 0 }' "$out")
verdict=unknown
summary="too few samples after the warm-up to judge"
if [ "$base_n" -gt 0 ] && [ "$tail_n" -gt 0 ]; then
  read -r verdict summary < <(awk -v b="$base" -v e="$tail" -v pct="$tolerance_pct" -v mib="$tolerance_mib" \
    -v w="$warm" -v s="$span" -v l="$last" -v n="$levels" -v nb="$base_n" -v nt="$tail_n" -v p="$peak" 'BEGIN {
      limit = b * pct / 100 + mib * 1024
      printf "%s baseline %.1f MiB (levels %d-%d, %d samples), last quarter %.1f MiB (levels %d-%d, %d samples), growth %+.1f MiB (limit %.1f), peak %.1f MiB\n",
        (e - b > limit ? "grew" : "flat"), b / 1024, w, w + s, nb, e / 1024, l, n, nt, (e - b) / 1024, limit / 1024, p / 1024 }')
fi
echo "soak: $ended levels in $seconds s (exit $rc); memory $summary"
echo "soak: samples in $out"
case "$verdict" in
  grew) fail "memory grew after the warm-up beyond the tolerance" ;;
  unknown) [ "$ended" -lt "$levels" ] || fail "memory not judged: $summary" ;;
esac
# Level ends against RSS, a handful of points for the eye.
awk -F, -v n="$levels" 'NR > 1 && $2 > seen { seen = $2; if ($2 == 1 || $2 % (n >= 10 ? int(n / 10) : 1) == 0)
  printf "  after level %5d: %7.1f MiB RSS\n", $2, $3 / 1024 }' "$out"
for problem in "${problems[@]}"; do echo "soak: FAILED: $problem" >&2; done
[ ${#problems[@]} -eq 0 ]
