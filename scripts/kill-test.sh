#!/usr/bin/env bash
# Kills the bot's run with SIGKILL at random moments, N times on one data folder, and checks after
# each kill that the store still loads and holds the level index the run last reported as saved.
#
#   scripts/kill-test.sh [N]        N kills (default 20)
#
# Builds nothing: the runner is $RUNNER, else build/runner. KILL_SEED=n fixes the kill times (CI
# uses one); KILL_KEEP=1 keeps the data folder and the logs of the last run for a look.
#
# A headless bot plays a level in about a tenth of a second, so kills between 0.05 and 1.5 s land
# in every state of the game: loading, playing, the result screens, and the save itself. After each
# kill a one-frame run on the same folder must exit 0 with no line from the store (a store it had
# to set aside or recover prints one), and prefs.json must be whole and hold at least the level
# index of the last "Game Data Saved!". A level's save is written and reported before its bot row,
# so that index is read from the row after the message: the level after a completed one, the same
# level after a loss; with no row after it (or no message in the run), the level being played.
# The store may be one level ahead of that: a kill after a completed level's write and before its
# row. Never more, and never behind the store the run started from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-20}"
if ! [[ "$kills" =~ ^[0-9]+$ ]] || [ "$kills" -lt 1 ]; then
  echo "usage: scripts/kill-test.sh [N]" >&2
  exit 2
fi
runner="${RUNNER:-$root/build/runner}"
if [ ! -x "$runner" ]; then
  echo "kill-test: no runner at $runner (build first, or set RUNNER)" >&2
  exit 2
fi
if [ -n "${KILL_SEED:-}" ]; then RANDOM="$KILL_SEED"; fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

work="$(mktemp -d "${TMPDIR:-/tmp}/kill-test.XXXXXX")"
data="$work/data"
if [ "${KILL_KEEP:-0}" = 1 ]; then
  echo "kill-test: keeping $work"
else
  trap 'rm -rf "$work"' EXIT
fi

fail() {
  echo "kill-test: kill $1 of $kills: $2" >&2
  echo "  the killed run's last lines:" >&2
  tail -n 8 "$work/run.log" | sed 's/^/    /' >&2
  if [ -f "$work/check.log" ]; then
    echo "  the check run:" >&2
    sed 's/^/    /' "$work/check.log" >&2
  fi
  exit 1
}

stored_index() {
  # The store writes one key a line ("  \"Current_Level_Index\": 12,"); the check run has
  # already parsed the whole file with the game's own reader.
  sed -n 's/^ *"Current_Level_Index": *\(-\{0,1\}[0-9]\{1,\}\),\{0,1\}$/\1/p' "$data/prefs.json"
}

before=""       # the stored index the next run starts from; none before the first save
levels_seen=0
ahead=0         # kills that found a level's save on disk before its bot row
start=$(date +%s.%N)
for ((i = 1; i <= kills; i++)); do
  ms=$((50 + RANDOM % 1451))
  delay="$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
  "$runner" --headless --bot --levels 1000 --data-dir "$data" >"$work/run.log" 2>&1 &
  pid=$!
  sleep "$delay"
  if ! kill -KILL "$pid" 2>/dev/null; then
    wait "$pid" && rc=0 || rc=$?
    fail "$i" "the run ended by itself (exit $rc) before the kill at ${delay} s"
  fi
  wait "$pid" 2>/dev/null || true

  # "bot: level K | ... | completed |" ends level K and the next level is K + 1; a lost level is
  # played again. least: what the last reported save holds; playing: the level at the kill.
  read -r least playing < <(awk -v start="${before:-0}" -v stored="${before:+1}" '
    BEGIN { playing = start; least = stored ? start : "-"; reported = 0 }
    /^bot: level [0-9]+ / {
      playing = ($0 ~ /\| completed \|/) ? $3 + 1 : $3 + 0
      if (reported) least = playing
      reported = 0
    }
    /^Game Data Saved!$/ { least = playing; reported = 1 }
    END { print least, playing }' "$work/run.log")
  levels_seen=$((levels_seen + $(grep -c '^bot: level ' "$work/run.log" || true)))

  rm -f "$work/check.log"
  if ! "$runner" --headless --frames 1 --data-dir "$data" >"$work/check.log" 2>&1; then
    fail "$i" "the store's folder no longer starts a run"
  fi
  if grep -q '^Preferences:' "$work/check.log"; then
    fail "$i" "the store did not load cleanly"
  fi
  if compgen -G "$data/prefs.json*.corrupt-*" >/dev/null; then
    fail "$i" "a store file was set aside as unreadable"
  fi
  if [ ! -e "$data/prefs.json" ]; then
    if [ "$least" = - ]; then continue; fi  # nothing saved yet
    fail "$i" "prefs.json is missing after a save"
  fi
  if [ ! -f "$data/prefs.json" ]; then
    fail "$i" "prefs.json is not a plain file"
  fi
  if command -v jq >/dev/null && ! jq -e 'type == "object"' "$data/prefs.json" >/dev/null; then
    fail "$i" "prefs.json is not a JSON object"
  fi
  index="$(stored_index)"
  if ! [[ "$index" =~ ^[0-9]+$ ]]; then
    fail "$i" "prefs.json holds no level index (kill at ${delay} s)"
  fi
  before="$index"
  if [ "$least" = - ]; then
    # Written before any message: the level being played, or the one after it.
    if [ "$index" -gt $((playing + 1)) ]; then
      fail "$i" "prefs.json holds level index $index, past the level $playing being played"
    fi
    if [ "$index" -gt "$playing" ]; then ahead=$((ahead + 1)); fi
    continue
  fi
  if [ "$index" -lt "$least" ]; then
    fail "$i" "prefs.json holds level index $index, the last save reported holds $least (kill at ${delay} s)"
  fi
  if [ "$index" -gt $((playing + 1)) ]; then
    fail "$i" "prefs.json holds level index $index, past the level $playing being played (kill at ${delay} s)"
  fi
  if [ "$index" -gt "$least" ]; then ahead=$((ahead + 1)); fi
done
seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN{printf "%.1f", b - a}')
echo "kill-test: $kills kills survived in $seconds s: $levels_seen levels ended, the store at level index" \
  "${before:-0}; $ahead kill(s) found a level's save on disk before its bot row"
