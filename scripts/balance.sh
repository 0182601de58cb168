#!/usr/bin/env bash
# Plays every level of Game_Control.Levels (read from the main scene) headless with the QA bot at
# three skills and several tap rates, side by side, and draws build/balance/index.html from the
# rows (tools/balance_report.py): per level the win rate, the duel's length, the zone reached,
# the coins paid, the traps hit and the run's length, and the coins earned over the levels
# against the shop's prices.
#
#   scripts/balance.sh
#
# The runner is $RUNNER, else build/runner (built, with its tree configured, when missing).
# BALANCE_SKILLS (default "0 0.5 1"), BALANCE_TAPS ("1.5 3 6"), BALANCE_SEEDS ("1 2 3"),
# BALANCE_JOBS (runners at once, default 5: more than about ten at once ran out of memory here),
# BALANCE_ASSETS (the assets folder, default assets/) and BALANCE_OUT (build/balance) change what
# is played and where it goes. Each run's rows and log are kept under BALANCE_OUT/runs/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dt=0.016666668

# One run, as xargs calls it: LEVEL SKILL TAPS SEED FILE_STEM.
if [ "${1:-}" = "--one" ]; then
  shift
  level="$1" skill="$2" taps="$3" seed="$4" stem="$5"
  # A stalled duel exits 1 with its row written; the page shows what each run left.
  "$RUNNER" --headless --assets "$BALANCE_ASSETS" --level "$level" --bot --bot-skill "$skill" \
    --bot-taps-per-second "$taps" --seed "$seed" --dt "$dt" --report "$stem.ndjson" >"$stem.log" 2>&1 ||
    echo "$level skill $skill taps $taps seed $seed: exit $?" >>"$BALANCE_OUT/failures.txt"
  exit 0
fi

export BALANCE_ASSETS="${BALANCE_ASSETS:-$root/assets}"
export BALANCE_OUT="${BALANCE_OUT:-$root/build/balance}"
skills="${BALANCE_SKILLS:-0 0.5 1}"
taps="${BALANCE_TAPS:-1.5 3 6}"
seeds="${BALANCE_SEEDS:-1 2 3}"
jobs="${BALANCE_JOBS:-5}"
export RUNNER="${RUNNER:-$root/build/runner}"
if [ ! -x "$RUNNER" ]; then
  [ -f "$root/build/build.ninja" ] || cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$root/build" --target runner -j "$jobs"
fi

main="$BALANCE_ASSETS/scenes/Main.json"
mapfile -t levels < <(python3 "$root/tools/balance_report.py" levels "$main")
if [ "${#levels[@]}" -eq 0 ]; then
  echo "balance: no levels in $main" >&2
  exit 1
fi

rm -rf "$BALANCE_OUT/runs"
mkdir -p "$BALANCE_OUT/runs"
: >"$BALANCE_OUT/failures.txt"
runs="$BALANCE_OUT/runs.tsv"
: >"$runs"
list="$BALANCE_OUT/jobs"
: >"$list"
n=0
for level in "${levels[@]}"; do
  for skill in $skills; do
    for rate in $taps; do
      for seed in $seeds; do
        n=$((n + 1))
        stem="runs/$n"
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$level" "$skill" "$rate" "$seed" "$dt" "$stem.ndjson" >>"$runs"
        printf '%s\0%s\0%s\0%s\0%s\0' "$level" "$skill" "$rate" "$seed" "$BALANCE_OUT/$stem" >>"$list"
      done
    done
  done
done

start=$SECONDS
echo "balance: $n runs (${#levels[@]} levels; skills $skills; taps $taps; seeds $seeds), $jobs at once"
xargs -0 -n 5 -P "$jobs" "$0" --one <"$list"
rm -f "$list"
echo "balance: played in $((SECONDS - start)) s"
if [ -s "$BALANCE_OUT/failures.txt" ]; then
  echo "balance: runs that did not end cleanly (logs in $BALANCE_OUT/runs/):" >&2
  cat "$BALANCE_OUT/failures.txt" >&2
fi
python3 "$root/tools/balance_report.py" page "$runs" "$main" "$BALANCE_OUT/index.html"
