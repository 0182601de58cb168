#!/usr/bin/env python3
"""tools/balance_report.py on a small fixture of rows: what it reads from the main scene and the
rows, the figures it draws from them, and a page whose charts parse and show each run."""
import json
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import balance_report  # noqa: E402

MAIN = {"objects": [
    {"name": "Game_Control", "components": [{"type": "Game_Control", "Levels": ["L_a", "L_b"]}]},
    {"name": "Shop_Control", "components": [{"type": "Shop_Control"}], "children": [
        {"name": "Skin_Blue", "components": [{"type": "Shop_Item", "State": "Buyable", "Price": 100}]},
        # Unlocked by the achievements' row (level index 1), whatever the item says.
        {"name": "Hat_&_Crown", "components": [
            {"type": "Shop_Item", "State": "Level_Locked", "Price": 200, "Unlock_Level": 5}]},
        {"name": "Skin_Gold", "components": [{"type": "Shop_Item", "State": "RV_Locked", "Price": 900,
                                              "Watch_Ads": True}]},
        {"name": "Skin_Default", "components": [{"type": "Shop_Item", "State": "In_Use", "Price": 0}]},
    ]},
    {"name": "Achievement_Control", "components": [{"type": "Achievement_Control", "Achievements": [
        {"Shop_Item": "@Shop_Control/Hat_&_Crown", "Unlock_Level": 1}]}]},
]}


def row(scene, result, multiplier, coins, frames=1800, traps=1, duel=5.0):
    won = result == "completed"
    return {"level": 0, "scene": scene, "frames": frames, "blue_balls": 10, "blue_balls_gained": 12,
            "red_balls": 3, "evolution_stage": 1, "coins": coins, "traps_hit": traps, "result": result,
            "duel": "won" if won else "lost", "multiplier": multiplier if won else 0,
            "coins_paid": multiplier * coins if won else 0, "unlocked_item": "", "duel_seconds": duel}


class Balance_Report(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        self.main = os.path.join(d, "Main.json")
        with open(self.main, "w") as f:
            json.dump(MAIN, f)
        os.mkdir(os.path.join(d, "runs"))
        runs = [  # level, skill, taps, row (None: no file; "bad": a broken line)
            ("L_a", 0, 3, row("L_a", "completed", 2, 10, traps=3)),
            ("L_a", 1, 3, row("L_a", "completed", 6, 20, traps=1)),
            ("L_a", 1, 1.5, row("L_a", "failed", 0, 20, duel=30.0)),
            ("L_b", 0, 3, row("L_b", "failed", 0, 5, frames=3600)),
            ("L_b", 1, 3, row("L_b", "completed", 10, 10)),
            ("L_b", 1, 1.5, None),
            ("L_b", 0, 1.5, "bad"),
        ]
        self.runs = os.path.join(d, "runs.tsv")
        with open(self.runs, "w") as tsv:
            for n, (level, skill, taps, r) in enumerate(runs):
                tsv.write("%s\t%s\t%s\t1\t0.016666668\truns/%d.ndjson\n" % (level, skill, taps, n))
                if r is None:
                    continue
                with open(os.path.join(d, "runs", "%d.ndjson" % n), "w") as f:
                    f.write("{\"level\": 0, \"scen\n" if r == "bad" else json.dumps(r) + "\n")

    def tearDown(self):
        self.dir.cleanup()

    def test_reads_the_levels_the_priced_items_and_each_runs_row(self):
        levels, items = balance_report.read_main(self.main)
        self.assertEqual(levels, ["L_a", "L_b"])
        self.assertEqual(items, [("Skin_Blue", 100, None), ("Hat_&_Crown", 200, 1)])
        runs = balance_report.read_runs(self.runs)
        self.assertEqual(len(runs), 7)
        self.assertEqual([r["problem"].split(" ")[:2] for r in runs if not r["row"]], [["no", "row"]] * 2)

    def test_figures_per_level_and_the_level_the_last_item_is_affordable(self):
        levels, items = balance_report.read_main(self.main)
        f = balance_report.figures(levels, items, balance_report.read_runs(self.runs))
        self.assertEqual(f["default_taps"], 3.0)
        self.assertEqual(f["win_rate"][3.0], [1.0, 0.5])
        self.assertEqual(f["win_rate"][1.5], [0.0, 0.0], "a run without a row is not a win")
        self.assertEqual(f["zone"][0.0], [2, 0])
        self.assertEqual(f["zone"][1.0], [6, 10])
        self.assertEqual(f["zone_spread"], [4, 10])
        self.assertEqual(f["duel_seconds"][1.5], [30.0, None])
        self.assertAlmostEqual(f["run_seconds"][0.0][1], 60.0, places=3)
        self.assertEqual(f["traps_hit"][0.0], [3, 1])
        # Coins picked up and paid, summed over the levels in turn.
        self.assertEqual(f["cumulative"][1.0], [140, 250])
        self.assertEqual(f["cumulative"][0.0], [30, 35])
        # 300 coins for both, the locked one only after level 2: the coins alone would do at 1.
        self.assertEqual(f["last_item_level"], {0.0: None, 1.0: None})
        self.assertEqual(balance_report.last_item_level([300, 300], items), 2)
        self.assertEqual(balance_report.last_item_level([299, 400], items), 2)
        self.assertEqual(balance_report.last_item_level([300, 400], [("Skin_Blue", 100, None)]), 1)

    def test_the_page_charts_every_figure_and_lists_every_run(self):
        out = os.path.join(self.dir.name, "index.html")
        balance_report.write_page(self.runs, self.main, out)
        with open(out) as f:
            text = f.read()
        svgs = [text[a:text.index("</svg>", a) + 6] for a in range(len(text)) if text.startswith("<svg", a)]
        self.assertEqual(len(svgs), 7)
        ns = "{http://www.w3.org/2000/svg}"
        for svg in svgs:
            ET.fromstring(svg)  # well formed, names escaped
        zone = ET.fromstring(svgs[1])
        lines = zone.findall(ns + "polyline")
        self.assertEqual(len(lines), 2, "one line per skill")
        self.assertEqual([len(p.get("points").split()) for p in lines], [2, 2])
        self.assertIn("Hat_&amp;_Crown", text)
        self.assertNotIn("http", text.replace("http://www.w3.org/2000/svg", ""), "nothing from the network")
        self.assertEqual(text.count("<tr class="), 7)
        self.assertEqual(text.count("no row"), 3, "the two runs without a row, and the summary")


if __name__ == "__main__":
    unittest.main()
