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
# to set aside or recover prints one), and prefs.json must hold the index of the last
# "Game Data Saved!" (the index after the level of the bot row before it), never a smaller one;
# or, when the kill came after a level's write but before its message, that level's save.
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

expected=""     # the index last reported saved; none before the first save
pending=-
previous=""
levels_seen=0
unreported=0    # kills that came between a save's write and its message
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

  # "bot: level K | ..." ends level K; the save after a completed one stores K + 1. A kill between
  # the write and its message leaves a completed level whose save is on disk but not reported:
  # then the store may hold either index.
  read -r saved pending < <(awk '
    /^bot: level [0-9]+ / { level = $3; pending = ($0 ~ /\| completed \|/) ? level + 1 : "-" }
    /^Game Data Saved!$/ { saved = level + 1; pending = "-" }
    END { print (saved == "" ? "-" : saved), (pending == "" ? "-" : pending) }' "$work/run.log")
  levels_seen=$((levels_seen + $(grep -c '^bot: level ' "$work/run.log" || true)))
  if [ "$saved" != - ]; then expected="$saved"; fi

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
  if [ -z "$expected" ]; then
    continue  # nothing saved yet; the store may not exist
  fi
  if [ ! -f "$data/prefs.json" ]; then
    fail "$i" "prefs.json is missing after a save"
  fi
  if command -v jq >/dev/null && ! jq -e 'type == "object"' "$data/prefs.json" >/dev/null; then
    fail "$i" "prefs.json is not a JSON object"
  fi
  index="$(stored_index)"
  if [ -n "$previous" ] && [ "${index:-0}" -lt "$previous" ] 2>/dev/null; then
    fail "$i" "the level index went back from $previous to ${index:-none}"
  fi
  if [ "$index" = "$pending" ]; then
    expected="$pending"
    unreported=$((unreported + 1))
  elif [ "$index" != "$expected" ]; then
    fail "$i" "prefs.json holds level index ${index:-none}, the last save reported was $expected (kill at ${delay} s)"
  fi
  previous="$index"
done
seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN{printf "%.1f", b - a}')
echo "kill-test: $kills kills survived in $seconds s: $levels_seen levels ended, the store at level index" \
  "${expected:-0}; $unreported kill(s) came between a save's write and its message"
