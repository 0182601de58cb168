#!/usr/bin/env bash
# Builds the optimised tree with the benchmarks and writes docs/performance.md: every benchmark
# with its allocation counts, and the whole program's figures as ratios against a reference
# measured side by side with it in the same run:
#   - frames per second on each shipped level (headless, the QA bot steering) against the same
#     Bullet bodies stepped bare (bench_level --every_level, medians of PERF_REPETITIONS runs);
#   - start to the first drawn frame, the runner's window against bench/min_gles_frame (SDL2 and
#     GLES only, the same window): from exec to the first SDL_GL_SwapWindow finished (glFinish),
#     noted by bench/first_swap_probe.c preloaded into both, and from exec to exit; the two run
#     in turn, PERF_RUNS times each (default 7) after one run each that is not counted, medians;
#   - level load time per level (bench_level) and the frame in which the flow's load completes;
#   - peak memory (VmHWM, from /usr/bin/time -v) of those runs and of a headless five-level run.
#
#   scripts/perf-report.sh            build/ (RelWithDebInfo), then docs/performance.md
#   PERF_QUICK=1 PERF_OUT=FILE scripts/perf-report.sh
#                                     the short form (CI): every benchmark once, briefly, one
#                                     run of each whole-program figure, the report into FILE;
#                                     fails as the full run does when a benchmark reports an
#                                     error (a steady frame that allocates is one)
#
# BUILD_JOBS (default 4) limits the build. Exits 1 when a benchmark reports an error (the report
# still shows it); the raw JSON and logs stay in build/perf/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
work="$build/perf"
quick="${PERF_QUICK:-0}"
if [ "$quick" = 1 ]; then
  runs="${PERF_RUNS:-1}"
  repetitions="${PERF_REPETITIONS:-1}"
  bench_time=(--benchmark_min_time=0.01)
else
  runs="${PERF_RUNS:-7}"
  repetitions="${PERF_REPETITIONS:-5}"
  bench_time=()
fi
out="${PERF_OUT:-$root/docs/performance.md}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNNER_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"${BUILD_JOBS:-4}"
rm -rf "$work"
mkdir -p "$work/json" "$work/logs"
cc -O2 -shared -fPIC -o "$work/first_swap_probe.so" "$root/bench/first_swap_probe.c" -ldl

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

# ---------------------------------------------------------------- every benchmark
programs=()
for src in "$root"/bench/*.cpp; do
  grep -q '#include <benchmark/benchmark.h>' "$src" && programs+=("$(basename "$src" .cpp)")
done
for name in "${programs[@]}"; do
  args=()
  if [ "$name" = bench_level ]; then
    args=(--every_level --benchmark_repetitions="$repetitions")
  fi
  echo "== $name"
  if ! "$build/$name" "${args[@]}" "${bench_time[@]}" --benchmark_out="$work/json/$name.json" --benchmark_out_format=json \
    >"$work/logs/$name.log" 2>&1; then
    echo "perf-report: $name exited with an error (see $work/logs/$name.log)" >&2
  fi
done

# ---------------------------------------------------------------- whole program
# One timed run: "swap_seconds exit_seconds peak_kib" (swap "-" when the program never swapped).
timed() {
  local mark="$work/first_swap.txt" start end
  rm -f "$mark"
  start=$EPOCHREALTIME
  FIRST_SWAP_FILE="$mark" LD_PRELOAD="$work/first_swap_probe.so" /usr/bin/time -f '%M' -o "$work/time.txt" \
    "$@" >>"$work/logs/whole.log" 2>&1
  end=$EPOCHREALTIME
  local swap=-
  [ -s "$mark" ] && swap=$(awk -v a="$start" -v b="$(cat "$mark")" 'BEGIN { printf "%.4f", b - a }')
  awk -v a="$start" -v b="$end" -v s="$swap" -v m="$(tail -n 1 "$work/time.txt")" \
    'BEGIN { printf "%s %.4f %d\n", s, b - a, m }'
}
game_first_frame() {
  rm -rf "$work/data"
  timed "$build/runner" --frames 1 --size 540x960 --data-dir "$work/data"
}
bare_first_frame() {
  timed "$build/min_gles_frame" --size 540x960
}
echo "== first frame: runner against min_gles_frame, $runs runs each, alternately"
game_first_frame >/dev/null
bare_first_frame >/dev/null
: >"$work/first_frame.txt"
for ((i = 0; i < runs; i++)); do
  echo "game $(game_first_frame)" >>"$work/first_frame.txt"
  echo "bare $(bare_first_frame)" >>"$work/first_frame.txt"
done
renderer="$("$build/min_gles_frame" --size 540x960 | sed -n 's/^GL_RENDERER: //p')"

echo "== headless: five levels with the bot"
rm -rf "$work/data"
headless_start=$EPOCHREALTIME
/usr/bin/time -f '%M' -o "$work/time.txt" "$build/runner" --headless --bot --levels 5 --data-dir "$work/data" \
  --report "$work/headless_rows.jsonl" >"$work/logs/headless.log" 2>&1
headless_seconds=$(awk -v a="$headless_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
headless_peak=$(tail -n 1 "$work/time.txt")

# ---------------------------------------------------------------- the browser build beside the window
# Not in the short form (CI plays the page in its own step). PERF_WEB=0 leaves it out.
rm -f "$work/web_perf.txt"
if [ "$quick" != 1 ] && [ "${PERF_WEB:-1}" = 1 ] && command -v emcc >/dev/null && command -v chromium >/dev/null; then
  echo "== the window at the page's canvas size, then the browser build in headless chromium"
  cc -O2 -shared -fPIC -o "$work/swap_times_probe.so" "$root/bench/swap_times_probe.c" -ldl
  rm -rf "$work/data"
  echo "$EPOCHREALTIME" >"$work/window_start.txt"
  # The probe goes into the runner only: timeout's own exit would write its (empty) list last.
  timeout -s INT 12 env SWAP_TIMES_FILE="$work/window_swaps.txt" LD_PRELOAD="$work/swap_times_probe.so" \
    "$build/runner" --size 720x1280 --data-dir "$work/data" >>"$work/logs/whole.log" 2>&1 || true
  if ! "$root/scripts/web-perf.sh" >"$work/web_perf.txt" 2>"$work/logs/web_perf.log"; then
    echo "perf-report: web-perf.sh failed (see $work/logs/web_perf.log)" >&2
    rm -f "$work/web_perf.txt"
  fi
fi
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

# ---------------------------------------------------------------- the document
python3 - "$work" "$out" "$renderer" "$headless_seconds" "$headless_peak" "$load_before" "$load_after" \
  "$runs" "$repetitions" "$(nproc)" "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)" \
  "${programs[@]}" <<'PY'
import json, os, statistics, sys
from datetime import datetime, timezone

(work, out, renderer, headless_seconds, headless_peak, load_before, load_after, runs, repetitions, cores,
 cpu) = sys.argv[1:12]
programs = sys.argv[12:]

def number(v):
    if isinstance(v, float):
        if v != 0 and (abs(v) >= 1e6 or abs(v) < 1e-3):
            return f"{v:.3g}"
        return f"{v:.4g}" if abs(v) < 1000 else f"{v:.0f}"
    return str(v)

Scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

def duration(seconds):
    for unit, size in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if abs(seconds) >= size:
            return f"{seconds / size:.4g} {unit}"
    return f"{seconds / 1e-9:.4g} ns"

def counter(name, v):
    # Times per item (bench::Time_Per_Item) come out of Google Benchmark in seconds.
    if name.split("_")[0] in ("ns", "us", "ms", "time", "per") and "_per" in "_" + name and abs(v) < 1e-2:
        return duration(v)
    return number(v)

rows_of = {}

def results(name):
    path = os.path.join(work, "json", name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        rows = json.load(f)["benchmarks"]
    rows_of[name] = rows
    # With repetitions, the median stands for the runs.
    medians = [r for r in rows if r.get("aggregate_name") == "median"]
    if medians:
        return medians
    return [r for r in rows if r.get("run_type", "iteration") == "iteration"]

Standard = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
            "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "skipped", "label"}
failures = []
lines = []
add = lines.append
software = any(s in renderer.lower() for s in ("llvmpipe", "softpipe", "swiftshader", "swrast"))

add("# Performance")
add("")
add("Written by `scripts/perf-report.sh` (do not edit by hand: run it again). "
    f"{datetime.now(timezone.utc):%Y-%m-%d %H:%M} UTC, optimised build (RelWithDebInfo), "
    f"{cores} cores ({cpu}), load average {load_before} before and {load_after} after: "
    "the machine is shared, so read the ratios, which are measured side by side, rather than the "
    "absolute times.")
add("")
add(f"GL renderer: {renderer or 'unknown'}.")
if software:
    add("")
    add("**The window figures come from a software rasteriser (llvmpipe: the GPU is emulated on the "
        "CPU), not from a phone's GPU.** They compare the game with a minimal program on the same "
        "renderer; the absolute times are not a device's.")
add("")

# ------------------------------------------------ levels
level = {r["name"]: r for r in (results("bench_level") or [])}
frame_rows = sorted((r for n, r in level.items() if n.startswith("BM_Level_Frame/")),
                    key=lambda r: (r["name"].split("bot:")[1][:1] != "1", r["name"]))
load_rows = {n.split("/")[1].split("_")[0]: r for n, r in level.items() if n.startswith("BM_Level_Load/")}
add("## Headless frames on each level against bare Bullet")
add("")
add("`bench_level --every_level`: each shipped level played through the real flow with the QA bot, "
    "1200 frames at 1/60 s measured a second and a half into the run, then the same Bullet bodies "
    "(colliders, bodies, joints, the kinematic poses replayed, collected items taken out) stepped "
    "bare in a plain `btDiscreteDynamicsWorld`, the same steps, in the same process. "
    f"Medians of {repetitions} runs. A ratio above 1 means the game runs more frames per second "
    "than Bullet alone with its bodies.")
add("")
add("| Level | bot | game frame (µs) | game frames/s | bare Bullet (µs) | bare frames/s | frames/s ratio "
    "| allocations per frame | load (ms) | allocations per load | objects | load frame in the flow (ms) |")
add("|---|---|---|---|---|---|---|---|---|---|---|---|")
for r in frame_rows:
    parts = dict(p.split(":") for p in r["name"].split("/")[1:3])
    game, bare = r["frame_us"], r["bare_physics_us"]
    load = load_rows.get(parts["level"]) if parts["bot"] == "1" else None
    add(f"| Level_{parts['level']} | {'on' if parts['bot'] == '1' else 'off'} | {game:.1f} | {1e6 / game:,.0f} "
        f"| {bare:.1f} | {1e6 / bare:,.0f} | {bare / game:.2f} | {r['allocs_per_frame']:.3f} "
        + (f"| {load['real_time']:.1f} | {load['allocs_per_load']:,.0f} | {load['objects']:.0f} " if load else "| | | ")
        + f"| {r['load_frame_ms']:.1f} |")
if not frame_rows:
    add("| (bench_level gave no results) |")
add("")
add("Load: `BM_Level_Load`, the level loaded straight into a World holding the main scene (time and "
    "heap allocations per load); the load frame is the frame of the flow in which the level's "
    "additive load completed (one run).")
add("")

# ------------------------------------------------ first frame
add("## Start to the first drawn frame")
add("")
rows = {"game": [], "bare": []}
with open(os.path.join(work, "first_frame.txt")) as f:
    for line in f:
        who, swap, done, peak = line.split()
        rows[who].append((None if swap == "-" else float(swap), float(done), int(peak)))

def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None

summary = {}
for who in rows:
    summary[who] = (med([r[0] for r in rows[who]]), med([r[1] for r in rows[who]]), med([r[2] for r in rows[who]]))
add("`runner --frames 1 --size 540x960` (the game's window, a fresh data folder) against "
    "`min_gles_frame --size 540x960` (SDL2 opens the same window with the same attributes, one "
    "shader, one triangle, one swap), each started "
    f"{runs} times in turn after one run each that is not counted; medians. The first frame is "
    "timed from exec to the return of the first `SDL_GL_SwapWindow` with the frame finished "
    "(`glFinish`), by `bench/first_swap_probe.c` preloaded into both programs; exit is the whole "
    "run. Both use Mesa's shader cache as it stands on the machine (warm after the uncounted run).")
add("")
add("| Program | exec to first frame (ms) | exec to exit (ms) | peak memory (MiB) |")
add("|---|---|---|---|")
names = {"game": "runner (the game)", "bare": "min_gles_frame"}
for who in ("game", "bare"):
    swap, done, peak = summary[who]
    add(f"| {names[who]} | {'never swapped' if swap is None else f'{swap * 1000:.0f}'} | {done * 1000:.0f} "
        f"| {peak / 1024:.1f} |")
g, b = summary["game"], summary["bare"]
if g[0] and b[0]:
    add(f"| ratio | {g[0] / b[0]:.2f} | {g[1] / b[1]:.2f} | {g[2] / b[2]:.2f} |")
else:
    failures.append("a first-frame run never swapped")
add("")
add("Every run (seconds to the first frame, seconds to exit, peak KiB):")
add("")
for who in ("game", "bare"):
    add(f"- {names[who]}: " + ", ".join(
        f"{'-' if s is None else f'{s:.3f}'}/{d:.3f}/{p}" for s, d, p in rows[who]))
add("")

# ------------------------------------------------ headless run and memory
frames = 0
ended = 0
with open(os.path.join(work, "headless_rows.jsonl")) as f:
    for line in f:
        frames += json.loads(line)["frames"]
        ended += 1
seconds = float(headless_seconds)
add("## A headless run and peak memory")
add("")
add(f"`runner --headless --bot --levels 5` on a fresh data folder: {ended} levels ended in {seconds:.2f} s "
    f"from exec to exit (start-up, every load, the result screens and the reveals included), "
    f"{frames:,} frames played in the levels, {frames / seconds:,.0f} level frames per second of the "
    f"whole run; peak memory (VmHWM) {int(headless_peak) / 1024:.1f} MiB, "
    f"{int(headless_peak) / b[2]:.2f} times the minimal window program's "
    f"{b[2] / 1024:.1f} MiB (the game's windowed first frame above: {g[2] / 1024:.1f} MiB).")
add("")

# ------------------------------------------------ the browser build beside the window
web = os.path.join(work, "web_perf.txt")
if os.path.exists(web):
    with open(os.path.join(work, "window_start.txt")) as f:
        start = float(f.read())
    with open(os.path.join(work, "window_swaps.txt")) as f:
        swaps = [float(line) for line in f if line.strip()]
    def intervals(a, b):
        ts = [t for t in swaps if swaps[0] + a <= t <= swaps[0] + b]
        d = sorted(y - x for x, y in zip(ts, ts[1:]))
        if not d:
            return "-", "-", "-"
        return (f"{statistics.median(d) * 1000:.1f} ms", f"{d[min(len(d) - 1, int(0.95 * len(d)))] * 1000:.1f} ms",
                f"{len(d) / (b - a):.1f}")
    home, level = intervals(0.3, 1.0), intervals(4.0, 9.0)
    add("## The browser build beside the desktop window")
    add("")
    add("`scripts/web-perf.sh`: the page (`build-web/`, `scripts/web.sh`) in headless chromium, a "
        "360x640 phone viewport at pixel ratio 2 (a 720x1280 canvas), software WebGL (SwiftShader); "
        "the time from navigation to the game's first drawn frame and to the home screen, then the "
        "frame times (requestAnimationFrame) on the home screen and in level 1, once multisampled "
        "and once with `?antialias=off`, each in a fresh browser. Both are held to the frame-rate "
        "cap of 60, so a median of 16.7 ms means the frame's work fits.")
    add("")
    with open(web) as f:
        for line in f.read().splitlines():
            add(line if line.startswith("|") else line + "  ")
    add("")
    add("The desktop window beside it: `runner --size 720x1280` in SDL's offscreen window "
        f"(llvmpipe), a fresh data folder, 12 s with every `SDL_GL_SwapWindow` timed by "
        "`bench/swap_times_probe.c`: the home screen from 0.3 s to 1 s after the first frame, level 1 "
        "(started by the home screen's automatic Play) from 4 s to 9 s.")
    add("")
    add("| measure | desktop window (multisampled) |")
    add("|---|---|")
    add(f"| exec to the first drawn frame | {(swaps[0] - start) * 1000:.0f} ms |" if swaps else "| exec to the first drawn frame | never swapped |")
    for name, v in (("home screen", home), ("level 1", level)):
        add(f"| {name}: frame time, median | {v[0]} |")
        add(f"| {name}: frame time, 95th percentile | {v[1]} |")
        add(f"| {name}: frames a second | {v[2]} |")
    add("")

# ------------------------------------------------ every benchmark
add("## Every benchmark")
add("")
add("Each `bench/*.cpp` Google Benchmark program as it ran above; time is per iteration (the "
    "benchmark's own unit of work: a frame, a load, a step, a pass). Allocations are the heap "
    "allocations the benchmark counts (`bench/alloc_counter.h`: every `operator new`, Bullet's "
    "included); \"not counted\" where a benchmark counts none. Other counters as the benchmark "
    "names them (`bench/*.cpp` says what each means).")
add("")
add("| Program | Benchmark | Time | CPU | Iterations | Allocations | Other counters |")
add("|---|---|---|---|---|---|---|")
for program in programs:
    rs = results(program)
    if rs is None:
        add(f"| {program} | (no results: see build/perf/logs/{program}.log) | | | | | |")
        failures.append(f"{program} wrote no results")
        continue
    for r in rs:
        name = r.get("run_name", r["name"]).replace("|", "\\|")
        if r.get("error_occurred"):
            add(f"| {program} | {name} | error: {r.get('error_message', '')} | | | | |")
            failures.append(f"{program} {name}: {r.get('error_message', '')}")
            continue
        scale = Scale[r["time_unit"]]
        counters = {k: v for k, v in r.items() if k not in Standard}
        allocs = {k: v for k, v in counters.items() if "alloc" in k}
        other = {k: v for k, v in counters.items() if k not in allocs}
        iterations = str(r["iterations"])
        if r.get("aggregate_name") == "median":
            runs = [x for x in rows_of[program] if x.get("run_type") == "iteration" and x.get("run_name") == r.get("run_name")]
            iterations = f"{runs[0]['iterations'] if runs else '?'} (median of {r['iterations']} runs)"
        add(f"| {program} | {name} | {duration(r['real_time'] * scale)} | {duration(r['cpu_time'] * scale)} | {iterations} | "
            + (", ".join(f"{k} {number(v)}" for k, v in allocs.items()) or "not counted") + " | "
            + ", ".join(f"{k} {counter(k, v)}" for k, v in other.items()) + " |")
add("")

with open(out, "w") as f:
    f.write("\n".join(lines))
for failure in failures:
    print("perf-report: " + failure, file=sys.stderr)
print(f"perf-report: wrote {out}")
sys.exit(1 if failures else 0)
PY
