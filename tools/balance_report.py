#!/usr/bin/env python3
"""Draws the balance page from the bot's rows that scripts/balance.sh collects: per level the win
rate, the duel's length, the zone reached, the coins paid, the traps hit and the run's length at
each bot skill and tap rate, and the coins a player earns over the levels against the shop's
prices. Standard library only; the charts are SVG drawn here, so the page needs no network.

  balance_report.py levels MAIN_JSON                   prints Game_Control.Levels, one a line
  balance_report.py page RUNS_TSV MAIN_JSON OUT_HTML   writes the page

RUNS_TSV has one line per run: level, skill, taps a second, seed, frame time and the run's
--report file (relative to RUNS_TSV's folder), separated by tabs. A run without its row (a
runner that failed) is listed as such on the page, not dropped.
"""
import html
import json
import math
import os
import sys

DEFAULT_TAPS = 3.0  # the tap rate the zone, the coins and the cumulative coins are read at
SKILL_COLOURS = ["#d64541", "#e8a33d", "#3a9d5d", "#6a5acd", "#888888"]
TAP_COLOURS = ["#9ecae1", "#4292c6", "#08519c", "#41ab5d", "#807dba"]


# --- reading


def walk_components(objects, path=""):
    """(object path, component) for every component in a scene's object tree."""
    for o in objects:
        here = (path + "/" if path else "") + o.get("name", "")
        for c in o.get("components", []):
            yield here, c
        yield from walk_components(o.get("children", []), here)


def read_main(main_json):
    """The level list and the items that cost coins: (levels, [(name, price, unlock level)])."""
    with open(main_json) as f:
        scene = json.load(f)
    levels, items, unlocks = [], [], {}
    for path, c in walk_components(scene.get("objects", [])):
        kind = c.get("type")
        if kind == "Game_Control":
            levels = list(c.get("Levels", []))
        elif kind == "Achievement_Control":
            for row in c.get("Achievements", []):
                ref = str(row.get("Shop_Item", ""))
                unlocks[ref.lstrip("@")] = int(row.get("Unlock_Level", 0))
        elif kind == "Shop_Item":
            price = int(c.get("Price", 0))
            if price > 0 and not c.get("Watch_Ads", False):
                locked = c.get("State") == "Level_Locked"
                items.append((path, price, int(c.get("Unlock_Level", 0)) if locked else None))
    priced = []
    for path, price, unlock in items:
        if path in unlocks:
            unlock = unlocks[path]
        priced.append((path.rsplit("/", 1)[-1], price, unlock))
    return levels, priced


def read_runs(runs_tsv):
    """One dict per run: its settings and its row (None when the run left none)."""
    base = os.path.dirname(os.path.abspath(runs_tsv))
    runs = []
    with open(runs_tsv) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            level, skill, taps, seed, dt, report = line.split("\t")
            run = {"level": level, "skill": float(skill), "taps": float(taps), "seed": int(seed),
                   "dt": float(dt), "row": None, "problem": ""}
            try:
                with open(os.path.join(base, report)) as r:
                    lines = [x for x in r.read().splitlines() if x.strip()]
                if lines:
                    run["row"] = json.loads(lines[-1])
                else:
                    run["problem"] = "no row"
            except (OSError, ValueError) as e:
                run["problem"] = "no row (%s)" % e.__class__.__name__
            runs.append(run)
    return runs


# --- figures


def mean(values):
    values = list(values)
    return sum(values) / len(values) if values else None


def won(run):
    return bool(run["row"]) and run["row"].get("result") == "completed"


def run_seconds(run):
    return run["row"]["frames"] * run["dt"]


def level_coins(row):
    """What a level pays into the wallet: the coins picked up and the multiplier's reward."""
    return row.get("coins", 0) + row.get("coins_paid", 0)


def nearest_taps(runs):
    rates = sorted({r["taps"] for r in runs})
    return min(rates, key=lambda t: abs(t - DEFAULT_TAPS)) if rates else DEFAULT_TAPS


def by_level(levels, runs, select, value):
    """Per level, the mean of value(run) over the runs select(run) keeps that have a row."""
    out = []
    for level in levels:
        picked = [r for r in runs if r["level"] == level and r["row"] and select(r)]
        out.append(mean(value(r) for r in picked))
    return out


def figures(levels, items, runs):
    skills = sorted({r["skill"] for r in runs})
    taps = sorted({r["taps"] for r in runs})
    default = nearest_taps(runs)
    f = {"levels": levels, "skills": skills, "taps": taps, "default_taps": default}
    f["win_rate"] = {t: [mean(1.0 if won(r) else 0.0 for r in runs if r["level"] == lv and r["taps"] == t)
                         for lv in levels] for t in taps}
    f["zone"] = {s: by_level(levels, runs, lambda r, s=s: r["skill"] == s and r["taps"] == default,
                             lambda r: r["row"].get("multiplier", 0)) for s in skills}
    f["coins_paid"] = {s: by_level(levels, runs, lambda r, s=s: r["skill"] == s and r["taps"] == default,
                                   lambda r: r["row"].get("coins_paid", 0)) for s in skills}
    f["traps_hit"] = {s: by_level(levels, runs, lambda r, s=s: r["skill"] == s,
                                  lambda r: r["row"].get("traps_hit", 0)) for s in skills}
    f["run_seconds"] = {s: by_level(levels, runs, lambda r, s=s: r["skill"] == s, run_seconds)
                        for s in skills}
    f["duel_seconds"] = {t: by_level(levels, runs, lambda r, t=t: r["taps"] == t,
                                     lambda r: r["row"].get("duel_seconds", 0.0)) for t in taps}
    # The wallet over the levels in turn, a level's pay read at the default tap rate.
    f["cumulative"] = {}
    for s in skills:
        total, line = 0.0, []
        for pay in by_level(levels, runs, lambda r, s=s: r["skill"] == s and r["taps"] == default,
                            lambda r: level_coins(r["row"])):
            total += pay or 0.0
            line.append(total)
        f["cumulative"][s] = line
    f["items"] = items
    f["last_item_level"] = {s: last_item_level(f["cumulative"][s], items) for s in skills}
    lo, hi = (skills[0], skills[-1]) if skills else (None, None)
    f["zone_spread"] = [None if a is None or b is None else b - a
                        for a, b in zip(f["zone"].get(lo, []), f["zone"].get(hi, []))]
    f["missing"] = [r for r in runs if not r["row"]]
    return f


def last_item_level(cumulative, items):
    """The first level number after which every priced item can have been bought: the coins so far
    cover all the prices, and the last locked one has been revealed (an item unlocked at level
    index u comes with beating level u + 1). None when the levels never get there."""
    if not items:
        return None
    need = sum(price for _, price, _ in items)
    revealed = max((u + 1 for _, _, u in items if u is not None), default=1)
    for number, coins in enumerate(cumulative, start=1):
        if coins >= need and number >= revealed:
            return number
    return None


# --- drawing

W, H = 540, 250
LEFT, RIGHT, TOP, BOTTOM = 52, 16, 18, 40


def nice_top(value):
    if not value or value <= 0:
        return 1.0
    step = 10 ** math.floor(math.log10(value))
    for m in (1, 2, 2.5, 5, 10):
        if value <= m * step:
            return m * step
    return 10 * step


def fmt(v):
    return ("%d" % v) if float(v).is_integer() else ("%.1f" % v)


def svg_chart(title, levels, series, y_label, bars=False, y_max=None, guides=()):
    """A chart over the levels: series is [(name, colour, values)] with None for no value; bars
    draws grouped bars, else lines with dots. guides are (value, label) horizontal lines."""
    n = max(len(levels), 1)
    values = [v for _, _, vs in series for v in vs if v is not None] + [g for g, _ in guides]
    top = y_max if y_max is not None else nice_top(max(values) if values else 1.0)
    plot_w, plot_h = W - LEFT - RIGHT, H - TOP - BOTTOM
    slot = plot_w / n

    def x(i):
        return LEFT + slot * (i + 0.5)

    def y(v):
        return TOP + plot_h * (1.0 - min(v, top) / top)

    e = html.escape
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'role="img" aria-label="%s">' % (W, H, W, H, e(title, quote=True))]
    out.append('<rect x="0" y="0" width="%d" height="%d" fill="#ffffff"/>' % (W, H))
    for k in range(5):
        v = top * k / 4
        out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#e6e6e6"/>' % (LEFT, y(v), W - RIGHT, y(v)))
        out.append('<text x="%d" y="%.1f" font-size="11" text-anchor="end" fill="#555">%s</text>'
                   % (LEFT - 6, y(v) + 4, fmt(v)))
    # Labels that would overlap go to the other side, else are left out (the line stays).
    last_label = {"end": None, "start": None}
    for value, label in sorted(guides, key=lambda g: -g[0]):
        out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#999" stroke-dasharray="5 4"/>'
                   % (LEFT, y(value), W - RIGHT, y(value)))
        for side, lx in (("end", W - RIGHT - 2), ("start", LEFT + 4)):
            if last_label[side] is None or y(value) - last_label[side] >= 11:
                last_label[side] = y(value)
                out.append('<text x="%d" y="%.1f" font-size="10" text-anchor="%s" fill="#666">%s</text>'
                           % (lx, y(value) - 3, side, e(label)))
                break
    every = max(1, math.ceil(n / 20))
    # The level's number in the list, as a player counts them; the table names the scenes.
    for i in range(0, len(levels), every):
        out.append('<text x="%.1f" y="%d" font-size="10" text-anchor="middle" fill="#555">%d</text>'
                   % (x(i), H - BOTTOM + 14, i + 1))
    out.append('<text x="%d" y="%d" font-size="11" fill="#555">%s</text>' % (LEFT, H - 8, e("level  ·  " + y_label)))
    if bars:
        group = slot * 0.8
        width = group / max(len(series), 1)
        for k, (_, colour, vs) in enumerate(series):
            for i, v in enumerate(vs):
                if v is None:
                    continue
                bx = LEFT + slot * i + slot * 0.1 + width * k
                # A stub for 0, so that nothing measured is told from a zero.
                height = max(y(0) - y(v), 2.0)
                out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
                           % (bx, y(0) - height, max(width - 1, 1), height, colour))
    else:
        for _, colour, vs in series:
            points = [(x(i), y(v)) for i, v in enumerate(vs) if v is not None]
            if len(points) > 1:
                out.append('<polyline fill="none" stroke="%s" stroke-width="2" points="%s"/>'
                           % (colour, " ".join("%.1f,%.1f" % p for p in points)))
            for px, py in points:
                out.append('<circle cx="%.1f" cy="%.1f" r="3" fill="%s"/>' % (px, py, colour))
    out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#333"/>' % (LEFT, y(0), W - RIGHT, y(0)))
    out.append("</svg>")
    return "\n".join(out)


def legend(series):
    return " ".join('<span class="key"><i style="background:%s"></i>%s</span>' % (c, html.escape(name))
                    for name, c, _ in series)


def skill_name(s):
    return {0.0: "weak (0)", 0.5: "average (0.5)", 1.0: "strong (1)"}.get(s, "skill %s" % fmt(s))


def page(f):
    e = html.escape
    levels, skills, taps = f["levels"], f["skills"], f["taps"]
    skill_series = lambda key: [(skill_name(s), SKILL_COLOURS[i % len(SKILL_COLOURS)], f[key][s])
                                for i, s in enumerate(skills)]
    tap_series = lambda key: [("%s taps/s" % fmt(t), TAP_COLOURS[i % len(TAP_COLOURS)], f[key][t])
                              for i, t in enumerate(taps)]
    default = fmt(f["default_taps"])
    # The headline figures.
    spread = [d for d in f["zone_spread"] if d is not None]
    wide = sum(1 for d in spread if d >= 3)
    x10 = [lv for i, lv in enumerate(levels) if any((f["zone"][s][i] or 0) >= 10 for s in skills)]
    need = sum(p for _, p, _ in f["items"])
    lines = []
    if spread:
        lines.append("Zones between the weakest and the strongest skill at %s taps/s: %s to %s, "
                     "mean %.1f; at least three zones apart on %d of %d levels."
                     % (default, fmt(min(spread)), fmt(max(spread)), sum(spread) / len(spread), wide, len(spread)))
    lines.append("x10 reached on: %s." % (", ".join(x10) if x10 else "no level"))
    locked = [(u + 1, name) for name, _, u in f["items"] if u is not None]
    last_locked = max(locked) if locked else None
    for s in skills:
        at = f["last_item_level"][s]
        if at:
            lines.append("%s: can buy the last item (all %d priced items, %d coins) after level %d."
                         % (skill_name(s), len(f["items"]), need, at))
            continue
        rich = next((i + 1 for i, c in enumerate(f["cumulative"][s]) if c >= need), None)
        why = "the coins (%d for all %d priced items) are not there" % (need, len(f["items"]))
        if rich and last_locked:
            why = "the coins (%d for all %d priced items) are there after level %d, but %s comes only with " \
                  "level %d" % (need, len(f["items"]), rich, last_locked[1], last_locked[0])
        lines.append("%s: cannot buy the last item within these levels: %s." % (skill_name(s), why))
    if f["missing"]:
        lines.append("%d run(s) left no row: see the table." % len(f["missing"]))

    prices = ", ".join("%s %d%s" % (name, price, "" if unlock is None else " after level %d" % (unlock + 1))
                       for name, price, unlock in sorted(f["items"], key=lambda it: it[1]))
    price_guides, running = [], 0
    for name, price, unlock in sorted(f["items"], key=lambda it: it[1]):
        running += price
        price_guides.append((running, "%s (%d)" % (name, running)))
    charts = [
        ("Win rate", "share of the runs won, over the skills and seeds", tap_series("win_rate"),
         dict(bars=True, y_max=1.0)),
        ("Zone reached at %s taps/s" % default, "multiplier (0 when lost)", skill_series("zone"),
         dict(y_max=10.0)),
        ("Duel length", "seconds of game time, mean over the skills", tap_series("duel_seconds"), {}),
        ("Coins paid at %s taps/s" % default, "multiplier × the level's coins", skill_series("coins_paid"), {}),
        ("Traps hit", "mean over the tap rates", skill_series("traps_hit"), dict(bars=True)),
        ("Run length", "seconds of game time, start to the duel's end", skill_series("run_seconds"),
         dict(guides=((30, "30 s"), (60, "60 s")))),
        ("Coins earned against the shop", "coins picked up + paid, summed over the levels at %s taps/s; "
         "dashed: the prices, cheapest first, summed (%s)" % (default, prices), skill_series("cumulative"),
         dict(guides=price_guides)),
    ]
    out = ["<!doctype html>", '<html lang="en"><head><meta charset="utf-8">',
           "<title>Quorv Runner: balance</title>",
           "<style>body{font-family:sans-serif;margin:24px;color:#222;max-width:1180px}"
           "section{display:inline-block;vertical-align:top;width:540px;margin:0 14px 22px 0}"
           "h2{font-size:16px;margin:0 0 2px}p.sub{font-size:12px;color:#666;margin:0 0 4px}"
           ".key{font-size:12px;margin-right:12px}.key i{display:inline-block;width:10px;height:10px;"
           "margin-right:4px}table{border-collapse:collapse;font-size:12px}td,th{border:1px solid #ddd;"
           "padding:2px 6px;text-align:right}tr.lost td{background:#fbeaea}tr.none td{background:#eee}"
           "ul.head{font-size:14px}</style></head><body>",
           "<h1>Balance: %d levels at bot skills %s and %s taps a second</h1>"
           % (len(levels), ", ".join(fmt(s) for s in skills), ", ".join(fmt(t) for t in taps)),
           '<ul class="head">' + "".join("<li>%s</li>" % e(line) for line in lines) + "</ul>"]
    for title, sub, series, options in charts:
        out.append("<section><h2>%s</h2><p class=\"sub\">%s</p>%s<div>%s</div></section>"
                   % (e(title), e(sub), svg_chart(title, levels, series, sub.split(";")[0], **options),
                      legend(series)))
    out.append("<h2>Every run</h2><table><tr><th>level</th><th>skill</th><th>taps/s</th><th>seed</th>"
               "<th>result</th><th>duel</th><th>zone</th><th>duel s</th><th>coins</th><th>paid</th>"
               "<th>traps</th><th>blue</th><th>red</th><th>run s</th></tr>")
    order = {lv: i for i, lv in enumerate(levels)}
    for r in sorted(f["runs"], key=lambda r: (order.get(r["level"], 1 << 30), r["skill"], r["taps"], r["seed"])):
        head = "<td>%s</td><td>%s</td><td>%s</td><td>%d</td>" % (e(r["level"]), fmt(r["skill"]), fmt(r["taps"]),
                                                                   r["seed"])
        row = r["row"]
        if not row:
            out.append('<tr class="none">%s<td colspan="10">%s</td></tr>' % (head, e(r["problem"])))
            continue
        cells = [row.get("result", ""), row.get("duel", ""), row.get("multiplier", 0),
                 "%.1f" % row.get("duel_seconds", 0.0), row.get("coins", 0), row.get("coins_paid", 0),
                 row.get("traps_hit", 0), row.get("blue_balls_gained", 0), row.get("red_balls", 0),
                 "%.1f" % run_seconds(r)]
        out.append('<tr class="%s">%s%s</tr>' % ("won" if won(r) else "lost", head,
                                                 "".join("<td>%s</td>" % e(str(c)) for c in cells)))
    out.append("</table></body></html>")
    return "\n".join(out) + "\n"


def write_page(runs_tsv, main_json, out_html):
    levels, items = read_main(main_json)
    runs = read_runs(runs_tsv)
    f = figures(levels, items, runs)
    f["runs"] = runs
    with open(out_html, "w") as out:
        out.write(page(f))
    return f


def main(argv):
    if len(argv) == 3 and argv[1] == "levels":
        for level in read_main(argv[2])[0]:
            print(level)
        return 0
    if len(argv) == 5 and argv[1] == "page":
        f = write_page(argv[2], argv[3], argv[4])
        print("balance: %d runs over %d levels (%d without a row) -> %s"
              % (len(f["runs"]), len(f["levels"]), len(f["missing"]), argv[4]))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
