#!/usr/bin/env python3
"""Writes the twenty level scenes assets/scenes/Level_1.json ... Level_20.json from the short
descriptions in LEVELS below: the track, the walking speed, the look (one of level_looks.py's
environments), the enemy and a list of patterns that are laid one after another along the track.

Run from anywhere: python3 tools/make_levels.py. Deterministic: the same files on every run.
With --check it writes nothing and exits 1 if a committed level differs from what it would write.
Collectables and traps are placed on the same curve the engine builds from the control points
(centripetal Catmull-Rom through the points, measured by arc length), offset sideways within
the steering range, +-3 x the road's width scale around the centre line.

A level's keys: "points" (its control points) or "sways" (sideways offsets spread evenly over a
track just as long as its patterns, shrunk until it turns at most MAX_HEADING); "reprise" (that
many of its patterns after the opening laid again, mirrored, then a run of coins home);
"trap_cost" (every trap's prefab cost times this); "trap_fields" (fields for every trap of a
kind, e.g. {"ball": {"Animate_Speed": 3}, "gate": {"Gap_Width": 2.2}}); "enemy" (its prefab).

Patterns (each starts where the last one ended, after the level's gap):
  ("line", kind, count, lanes)         a straight line of `count` items on each lateral lane
  ("arc", kind, count, u_from, u_to)   a line that bends from one side to the other
  ("zigzag", kind, count, amplitude)   a line swinging from side to side
  ("row", kind, lanes)                 one item on each lane, side by side across the road
  ("trap", trap, u[, fields])          one trap at lateral u, with fields of its own
  ("slalom", trap, count, u, kind, n)  `count` traps at u on alternate sides (a negative u starts on
                                       the right; "hammer" alternates left and right hammers), each
                                       with n items on the side it leaves open
  ("split", kind, count, side)         a split road: spinners down the middle, a full line on one
                                       side (1 right, -1 left) and a third as many on the other
  ("kerb", kind, count, side)          items along the kerb, where a spinner in the middle of the
                                       road cannot reach
  ("guarded", kind, count, trap, u)    a trap, and close behind it in its own lane a line of items:
                                       taking them means swinging round it and straight back in
  ("gap", length)                      empty road
kind is "blue", "red" or "coin"; trap is "punch", "ball", "hammer_left", "hammer_right" or "gate".
A lane is a lateral offset in road units (width scale 1).
"""
import bisect
import json
import math
import os
import sys

from level_looks import PALETTES, scenery, sun
from make_prefabs import BEAM_START_DEPTH, MATERIALS
from scene_json import ASSETS, comp, finish, instance, obj, write

MOVEMENT_BOUNDARY = 3.0  # the runner's steering range in width scales, either side
ITEM_HEIGHT = 0.75
START_CLEAR = 22.0  # empty road at the start while the camera settles
RUN_UP = 30.0  # road drawn behind the start, under the camera: a whole number of dash periods
END_CLEAR = 12.0
TRAP_FREE_END = 30.0  # no trap this close to the end of the track
TRACK_SLACK = 6.0  # a track made from sways ends this far past END_CLEAR
STRAIGHT_START, STRAIGHT_END = 40.0, 40.0  # straight road at either end of a track made from sways
MAX_HEADING = 11.0  # degrees off +Z: the follow camera keeps its rotation and looks along +Z
ARENA_LENGTH = 140.0
ARENA_WIDTH = 14.0

# Where each kind's prefab is and, for a trap, the object and component its overrides go to.
PREFABS = {
    "blue": ("prefabs/Blue_Ball.json", "Blue_Ball"),
    "red": ("prefabs/Red_Ball.json", "Red_Ball"),
    "coin": ("prefabs/Coin.json", "Coin"),
    "punch": ("prefabs/Punch_Trap.json", "Punch_Trap"),
    "ball": ("prefabs/Ball_Trap.json", "Ball_Trap"),
    "hammer_left": ("prefabs/Hammer_Trap.json", "Hammer_Trap"),
    "hammer_right": ("prefabs/Hammer_Trap.json", "Hammer_Trap"),
    "gate": ("prefabs/Gate_Trap.json", "Gate_Trap"),
}
TRAP_COMPONENTS = {
    "punch": ("Spinner", "PunchTrap"),
    "ball": ("Swing", "BallTrap"),
    "hammer_left": ("Pivot", "HammerTrap"),
    "hammer_right": ("Pivot", "HammerTrap"),
    "gate": ("Slider", "Gate_Trap"),
}
ENEMY_PREFAB = "prefabs/Enemy.json"  # a level's enemy unless it names another
CLOSING = ("arc", "coin", 14, -2.2, 2.2)  # after a reprise: no trap close to the duel
SLALOM_LANE = 2.4  # where a slalom's items sit, on the side its trap leaves open
SPLIT_LANE = 2.7  # a split's two sides, clear of the spinners down the middle
KERB_LANE = 2.75

LEVELS = [
    {   # teaches: one thing at a time, wide gaps, three traps; the centre line evolves once
        "name": "Level_1", "palette": "meadow", "walk_speed": 9.0, "spacing": 1.9, "gap": 6.0,
        "points": [(0, 0, 0), (0, 0, 40), (5, 0, 115), (-4, 0, 195), (3, 0, 280), (0, 0, 345), (0, 0, 392)],
        "patterns": [
            ("line", "blue", 12, [-1.2, 0, 1.2]),
            ("line", "coin", 10, [-2.4, 2.4]),
            ("line", "red", 6, [0]),
            ("arc", "blue", 12, -2, 2),
            ("line", "red", 5, [0]),
            ("row", "coin", [-2.7, 2.7]),
            ("trap", "punch", 0),
            ("line", "coin", 8, [-2.7, 2.7]),
            ("line", "red", 5, [0]),
            ("zigzag", "blue", 16, 2.0),
            ("line", "coin", 10, [1.8, 2.7]),
            ("trap", "hammer_left", 0),
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("arc", "red", 10, 2, -2),
            ("row", "coin", [-2.4, -1.2, 0, 1.2, 2.4]),
            ("trap", "ball", 0),
            ("line", "blue", 14, [-0.9, 0.9]),
            ("line", "coin", 12, [-2.4, 0, 2.4]),
        ],
    },
    {   # two lanes at once and a trap in every stretch
        "name": "Level_2", "palette": "meadow", "walk_speed": 10.0, "spacing": 1.9, "gap": 5.5,
        "points": [(0, 0, 0), (0, 0, 40), (-5, 0, 115), (5, 0, 200), (-4, 0, 285), (0, 0, 350), (0, 0, 392)],
        "patterns": [
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("line", "red", 6, [0]),
            ("trap", "punch", -1.5),
            ("line", "coin", 10, [1.8, 2.6]),
            ("zigzag", "blue", 18, 2.2),
            ("line", "red", 8, [-2, 2]),
            ("trap", "hammer_right", 0),
            ("line", "blue", 12, [-2.6, -1.6]),
            ("row", "coin", [-2.4, -0.8, 0.8, 2.4]),
            ("arc", "red", 12, -2.4, 2.4),
            ("trap", "ball", 0),
            ("line", "blue", 12, [0, 1.2, 2.4]),
            ("line", "coin", 10, [-2.4]),
            ("trap", "punch", 1.5),
            ("arc", "blue", 14, 2.4, -2.4),
            ("line", "red", 8, [-1.2, 1.2]),
            ("trap", "hammer_left", 0),
            ("line", "coin", 10, [-2, 0, 2]),
        ],
    },
    {   # traps in pairs; the rewards sit in the lane that is safe
        "name": "Level_3", "palette": "meadow", "walk_speed": 10.5, "spacing": 1.9, "gap": 5.0,
        "points": [(0, 0, 0), (0, 0, 40), (6, 0, 120), (-5, 0, 210), (5, 0, 300), (-2, 0, 380), (0, 0, 415),
                   (0, 0, 450)],
        "patterns": [
            ("line", "blue", 12, [-1.5, 1.5]),
            ("line", "red", 8, [0]),
            ("trap", "hammer_left", 0),
            ("line", "blue", 10, [1.8, 2.7]),
            ("trap", "hammer_right", 0),
            ("line", "coin", 10, [-2.7, -1.8]),
            ("zigzag", "red", 16, 2.4),
            ("trap", "punch", 0),
            ("row", "coin", [-2.7, 2.7]),
            ("arc", "blue", 16, -2.5, 2.5),
            ("trap", "ball", 0),
            ("line", "red", 8, [-2, 2]),
            ("trap", "punch", -1.5),
            ("line", "blue", 10, [1.8, 2.7]),
            ("trap", "punch", 1.5),
            ("line", "blue", 10, [-2.7, -1.8]),
            ("zigzag", "coin", 18, 2.5),
            ("trap", "ball", 0),
            ("line", "blue", 12, [-1.2, 1.2]),
            ("trap", "hammer_left", 0),
            ("line", "coin", 10, [1.8, 2.7]),
        ],
    },
    {   # faster, denser: three lanes and traps close together
        "name": "Level_4", "palette": "meadow", "walk_speed": 11.0, "spacing": 1.8, "gap": 5.0,
        "points": [(0, 0, 0), (0, 0, 40), (-5, 0, 125), (6, 0, 215), (-5, 0, 305), (3, 0, 385), (0, 0, 425),
                   (0, 0, 460)],
        "patterns": [
            ("line", "blue", 12, [-2, 0, 2]),
            ("trap", "punch", 0),
            ("line", "red", 8, [-2.7, 2.7]),
            ("zigzag", "blue", 18, 2.5),
            ("trap", "hammer_right", 0),
            ("line", "red", 8, [-2.6, -1.6]),
            ("trap", "ball", 0),
            ("row", "coin", [-2.4, -1.2, 0, 1.2, 2.4]),
            ("arc", "blue", 16, 2.5, -2.5),
            ("trap", "hammer_left", 0),
            ("line", "coin", 10, [1.8, 2.7]),
            ("trap", "punch", -1.5),
            ("line", "red", 8, [2.4]),
            ("trap", "punch", 1.5),
            ("line", "blue", 12, [-2.6, -1.4, 0]),
            ("trap", "ball", 0),
            ("zigzag", "red", 16, 2.5),
            ("trap", "hammer_right", 0),
            ("line", "coin", 12, [-2.6, -1.6]),
            ("trap", "punch", 0),
            ("line", "blue", 14, [-2.7, 2.7]),
        ],
    },
    {   # the first red balls behind a trap: evolving now means steering round it and back
        "name": "Level_5", "palette": "meadow", "walk_speed": 11.5, "spacing": 1.8, "gap": 4.5,
        "sways": [5, -5, 4],
        "patterns": [
            ("line", "blue", 14, [0]),
            ("trap", "hammer_left", 0),
            ("line", "red", 8, [1.8, 2.7]),
            ("trap", "punch", 0),
            ("zigzag", "blue", 20, 2.6),
            ("trap", "ball", 0),
            ("guarded", "red", 6, "punch", -1.5),
            ("row", "coin", [-2.4, -1.2, 0, 1.2, 2.4]),
            ("trap", "punch", 1.5),
            ("line", "blue", 12, [-2.7, -1.8]),
            ("arc", "red", 16, -2.6, 2.6),
            ("trap", "ball", 0),
            ("line", "coin", 12, [-2.2, 2.2]),
            ("trap", "hammer_right", 0),
            ("line", "blue", 14, [-2.6, -1.4]),
            ("guarded", "red", 6, "punch", 1.5),
            ("arc", "coin", 16, 2.6, -2.6),
            ("trap", "ball", 0),
            ("line", "blue", 14, [-1.3, 1.3]),
        ],
    },
    {   # the desert: a slalom of spinners, each leaving one side open with balls in it
        "name": "Level_6", "palette": "desert", "walk_speed": 11.5, "spacing": 1.8, "gap": 4.5,
        "enemy": "prefabs/Enemy_2.json", "sways": [-5, 5, -4], "trap_cost": 1.1, "reprise": 6,
        "patterns": [
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("zigzag", "red", 16, 2.2),
            ("trap", "hammer_left", 0),
            ("slalom", "punch", 4, 1.0, "blue", 3),
            ("line", "coin", 10, [-2.4, 2.4]),
            ("line", "red", 6, [0]),
            ("zigzag", "blue", 16, 2.4),
            ("trap", "ball", 0),
            ("arc", "blue", 14, -2.5, 2.5),
            ("trap", "hammer_right", 0),
            ("line", "blue", 12, [-2.6, -1.4]),
            ("row", "coin", [-2.4, -1.2, 0, 1.2, 2.4]),
        ],
    },
    {   # the first moving gate, and a split road: one side three times as rich as the other
        "name": "Level_7", "palette": "desert", "walk_speed": 11.5, "spacing": 1.8, "gap": 4.5,
        "enemy": "prefabs/Enemy_2.json", "sways": [5, -5, 4], "trap_cost": 1.1, "reprise": 6,
        "patterns": [
            ("line", "blue", 12, [-2, 0, 2]),
            ("zigzag", "red", 16, 2.4),
            ("trap", "gate", 0),
            ("line", "blue", 8, [0]),
            ("split", "blue", 16, 1),
            ("line", "red", 6, [0]),
            ("trap", "hammer_right", 0),
            ("zigzag", "coin", 16, 2.5),
            ("slalom", "punch", 4, 1.0, "blue", 3),
            ("trap", "ball", 0),
            ("arc", "blue", 16, 2.5, -2.5),
            ("row", "coin", [-2.4, -1.2, 0, 1.2, 2.4]),
        ],
    },
    {   # coins along the kerb, where the spinner cannot reach
        "name": "Level_8", "palette": "desert", "walk_speed": 12.0, "spacing": 1.8, "gap": 4.2,
        "enemy": "prefabs/Enemy_2.json", "sways": [-5, 4, -5], "trap_cost": 1.15, "reprise": 7,
        "trap_fields": {"ball": {"Animate_Speed": 2.5}},
        "patterns": [
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("zigzag", "red", 16, 2.5),
            ("kerb", "coin", 14, 1),
            ("trap", "ball", 0),
            ("slalom", "punch", 4, 1.0, "blue", 3),
            ("guarded", "red", 6, "gate", 0),
            ("zigzag", "blue", 18, 2.6),
            ("trap", "hammer_left", 0),
            ("split", "blue", 14, -1),
            ("trap", "ball", 0),
            ("line", "blue", 12, [-2.6, -1.4]),
            ("line", "coin", 8, [0]),
        ],
    },
    {   # red balls behind the gates: evolving means going through the opening
        "name": "Level_9", "palette": "desert", "walk_speed": 12.0, "spacing": 1.8, "gap": 4.2,
        "enemy": "prefabs/Enemy_2.json", "sways": [5, -5, 5], "trap_cost": 1.15, "reprise": 7,
        "trap_fields": {"ball": {"Animate_Speed": 2.8}},
        "patterns": [
            ("line", "blue", 12, [-2, 0, 2]),
            ("guarded", "red", 6, "gate", 0),
            ("zigzag", "red", 14, 2.6),
            ("trap", "ball", 0),
            ("slalom", "punch", 4, 1.0, "blue", 3),
            ("kerb", "coin", 12, -1),
            ("guarded", "red", 6, "gate", 0),
            ("split", "blue", 16, 1),
            ("trap", "hammer_right", 0),
            ("zigzag", "blue", 16, 2.6),
            ("trap", "ball", 0),
            ("arc", "coin", 14, -2.5, 2.5),
        ],
    },
    {   # the desert's last: every pattern so far, closer together
        "name": "Level_10", "palette": "desert", "walk_speed": 12.5, "spacing": 1.8, "gap": 4.0,
        "enemy": "prefabs/Enemy_2.json", "sways": [-5, 5, -5], "trap_cost": 1.2, "reprise": 8,
        "trap_fields": {"ball": {"Animate_Speed": 2.8}, "gate": {"Slide_Speed": 2.4}},
        "patterns": [
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("zigzag", "red", 16, 2.6),
            ("slalom", "punch", 4, 1.0, "blue", 3),
            ("guarded", "red", 6, "gate", 0),
            ("split", "blue", 14, 1),
            ("trap", "ball", 0),
            ("kerb", "coin", 12, 1),
            ("trap", "gate", 0, {"Phase": 0.5}),
            ("zigzag", "blue", 16, 2.6),
            ("trap", "hammer_right", 0),
            ("arc", "blue", 16, 2.6, -2.6),
            ("trap", "ball", 0),
            ("line", "coin", 10, [-2.4, 2.4]),
        ],
    },
    {   # the snow: gates one after another, their openings out of step
        "name": "Level_11", "palette": "snow", "walk_speed": 12.5, "spacing": 1.8, "gap": 4.0,
        "enemy": "prefabs/Enemy_3.json", "sways": [5, -5, 5], "trap_cost": 1.2, "reprise": 8,
        "trap_fields": {"ball": {"Animate_Speed": 2.9}, "gate": {"Slide_Speed": 2.4, "Gap_Width": 2.4}},
        "patterns": [
            ("line", "blue", 12, [-2, 0, 2]),
            ("zigzag", "red", 16, 2.6),
            ("trap", "gate", 0),
            ("line", "blue", 6, [0]),
            ("trap", "gate", 0, {"Phase": 0.5}),
            ("slalom", "punch", 4, 1.0, "blue", 3),
            ("guarded", "red", 6, "gate", 0),
            ("trap", "ball", 0),
            ("kerb", "coin", 12, -1),
            ("split", "blue", 16, 1),
            ("trap", "hammer_left", 0),
            ("zigzag", "blue", 14, 2.6),
            ("arc", "coin", 14, 2.5, -2.5),
        ],
    },
    {   # hammers both ways in a slalom: the way through comes and goes
        "name": "Level_12", "palette": "snow", "walk_speed": 12.5, "spacing": 1.8, "gap": 4.0,
        "enemy": "prefabs/Enemy_3.json", "sways": [-5, 5, -4], "trap_cost": 1.25, "reprise": 8,
        "trap_fields": {"ball": {"Animate_Speed": 3.0}, "gate": {"Slide_Speed": 2.6, "Gap_Width": 2.4}},
        "patterns": [
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("zigzag", "red", 16, 2.6),
            ("slalom", "hammer", 4, 1, "blue", 3),
            ("guarded", "red", 6, "gate", 0),
            ("split", "blue", 16, -1),
            ("trap", "ball", 0),
            ("slalom", "punch", 4, 1.0, "blue", 3),
            ("kerb", "coin", 12, 1),
            ("trap", "gate", 0, {"Phase": 0.25}),
            ("zigzag", "blue", 16, 2.6),
            ("trap", "ball", 0),
            ("arc", "coin", 14, -2.5, 2.5),
        ],
    },
    {   # long slaloms, the balls on the open side only
        "name": "Level_13", "palette": "snow", "walk_speed": 13.0, "spacing": 1.8, "gap": 3.8,
        "enemy": "prefabs/Enemy_3.json", "sways": [5, -5, 5], "trap_cost": 1.25, "reprise": 8,
        "trap_fields": {"ball": {"Animate_Speed": 3.0}, "gate": {"Slide_Speed": 2.6, "Gap_Width": 2.4}},
        "patterns": [
            ("line", "blue", 12, [-2, 0, 2]),
            ("zigzag", "red", 16, 2.6),
            ("slalom", "punch", 6, 1.0, "blue", 3),
            ("guarded", "red", 6, "gate", 0),
            ("trap", "ball", 0),
            ("kerb", "coin", 12, -1),
            ("split", "blue", 16, 1),
            ("trap", "ball", 0),
            ("slalom", "hammer", 4, 1, "blue", 3),
            ("zigzag", "blue", 14, 2.6),
            ("trap", "gate", 0, {"Phase": 0.5}),
            ("line", "coin", 10, [0]),
        ],
    },
    {   # the balls swing fast and the gates open narrower
        "name": "Level_14", "palette": "snow", "walk_speed": 13.0, "spacing": 1.8, "gap": 3.8,
        "enemy": "prefabs/Enemy_3.json", "sways": [-5, 5, -5], "trap_cost": 1.3, "reprise": 9,
        "trap_fields": {"ball": {"Animate_Speed": 3.2}, "gate": {"Slide_Speed": 2.8, "Gap_Width": 2.2}},
        "patterns": [
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("zigzag", "red", 16, 2.6),
            ("trap", "ball", 0),
            ("trap", "gate", 0),
            ("line", "blue", 8, [0]),
            ("guarded", "red", 6, "gate", 0),
            ("trap", "ball", 0),
            ("split", "blue", 16, -1),
            ("slalom", "punch", 5, 1.0, "blue", 3),
            ("trap", "ball", 0),
            ("kerb", "coin", 12, 1),
            ("zigzag", "blue", 14, 2.6),
            ("line", "coin", 10, [0]),
        ],
    },
    {   # the snow's last: a trap in every stretch, the richest side always guarded
        "name": "Level_15", "palette": "snow", "walk_speed": 13.0, "spacing": 1.8, "gap": 3.6,
        "enemy": "prefabs/Enemy_3.json", "sways": [5, -5, 5], "trap_cost": 1.3, "reprise": 9,
        "trap_fields": {"ball": {"Animate_Speed": 3.2}, "gate": {"Slide_Speed": 2.8, "Gap_Width": 2.2}},
        "patterns": [
            ("line", "blue", 12, [-2, 0, 2]),
            ("zigzag", "red", 16, 2.6),
            ("slalom", "punch", 5, 1.0, "blue", 3),
            ("trap", "ball", 0),
            ("split", "blue", 16, 1),
            ("guarded", "red", 6, "gate", 0),
            ("slalom", "hammer", 4, 1, "blue", 3),
            ("trap", "ball", 0),
            ("kerb", "coin", 12, -1),
            ("trap", "gate", 0, {"Phase": 0.5}),
            ("zigzag", "blue", 14, 2.6),
            ("trap", "ball", 0),
            ("arc", "coin", 12, 2.5, -2.5),
        ],
    },
    {   # the lava: faster still, and the traps cost nearly twice what they did in the meadow
        "name": "Level_16", "palette": "lava", "walk_speed": 14.0, "spacing": 1.8, "gap": 3.6,
        "enemy": "prefabs/Enemy_4.json", "sways": [-5, 5, -5], "trap_cost": 1.35, "reprise": 9,
        "trap_fields": {"ball": {"Animate_Speed": 3.3}, "gate": {"Slide_Speed": 3.0, "Gap_Width": 2.2}},
        "patterns": [
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("zigzag", "red", 16, 2.6),
            ("trap", "gate", 0),
            ("trap", "gate", 0, {"Phase": 0.5}),
            ("slalom", "punch", 5, 1.0, "blue", 3),
            ("trap", "ball", 0),
            ("guarded", "red", 6, "gate", 0),
            ("split", "blue", 16, -1),
            ("trap", "ball", 0),
            ("kerb", "coin", 12, 1),
            ("slalom", "hammer", 4, 1, "red", 3),
            ("trap", "ball", 0),
            ("zigzag", "blue", 14, 2.6),
            ("arc", "coin", 12, -2.5, 2.5),
        ],
    },
    {   # a gate in front of every red run
        "name": "Level_17", "palette": "lava", "walk_speed": 13.5, "spacing": 1.8, "gap": 3.5,
        "enemy": "prefabs/Enemy_4.json", "sways": [5, -5, 5], "trap_cost": 1.4, "reprise": 10,
        "trap_fields": {"ball": {"Animate_Speed": 3.4}, "gate": {"Slide_Speed": 3.0, "Gap_Width": 2.2}},
        "patterns": [
            ("line", "blue", 12, [-2, 0, 2]),
            ("guarded", "red", 6, "gate", 0),
            ("zigzag", "red", 14, 2.6),
            ("slalom", "punch", 5, 1.0, "blue", 3),
            ("trap", "ball", 0),
            ("guarded", "red", 6, "gate", 0),
            ("split", "blue", 16, 1),
            ("trap", "gate", 0, {"Phase": 0.5}),
            ("line", "blue", 8, [0]),
            ("trap", "ball", 0),
            ("kerb", "coin", 12, -1),
            ("zigzag", "blue", 14, 2.6),
            ("arc", "coin", 12, 2.5, -2.5),
        ],
    },
    {   # hammers both ways and swinging balls between them
        "name": "Level_18", "palette": "lava", "walk_speed": 14.0, "spacing": 1.8, "gap": 3.5,
        "enemy": "prefabs/Enemy_4.json", "sways": [-5, 5, -5], "trap_cost": 1.4, "reprise": 10,
        "trap_fields": {"ball": {"Animate_Speed": 3.4}, "gate": {"Slide_Speed": 3.2, "Gap_Width": 2.2}},
        "patterns": [
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("zigzag", "red", 16, 2.6),
            ("slalom", "hammer", 4, 1, "blue", 3),
            ("trap", "ball", 0),
            ("split", "blue", 16, -1),
            ("guarded", "red", 6, "gate", 0),
            ("trap", "ball", 0),
            ("slalom", "punch", 5, 1.0, "blue", 3),
            ("kerb", "coin", 12, 1),
            ("trap", "gate", 0, {"Phase": 0.5}),
            ("line", "blue", 8, [0]),
            ("trap", "ball", 0),
            ("zigzag", "blue", 14, 2.6),
            ("arc", "coin", 12, -2.5, 2.5),
        ],
    },
    {   # the narrowest openings and the costliest traps
        "name": "Level_19", "palette": "lava", "walk_speed": 13.5, "spacing": 1.8, "gap": 3.4,
        "enemy": "prefabs/Enemy_4.json", "sways": [5, -5, 5], "trap_cost": 1.45, "reprise": 10,
        "trap_fields": {"ball": {"Animate_Speed": 3.5}, "gate": {"Slide_Speed": 3.2, "Gap_Width": 2.2}},
        "patterns": [
            ("line", "blue", 12, [-2, 0, 2]),
            ("zigzag", "red", 16, 2.6),
            ("trap", "gate", 0),
            ("line", "blue", 8, [0]),
            ("slalom", "punch", 5, 1.0, "blue", 3),
            ("trap", "ball", 0),
            ("guarded", "red", 6, "gate", 0),
            ("split", "blue", 16, 1),
            ("trap", "ball", 0),
            ("slalom", "hammer", 4, 1, "blue", 3),
            ("kerb", "coin", 12, -1),
            ("zigzag", "blue", 14, 2.6),
            ("line", "coin", 8, [0]),
        ],
    },
    {   # the last: everything at once, at the fastest pace
        "name": "Level_20", "palette": "lava", "walk_speed": 14.0, "spacing": 1.8, "gap": 3.4,
        "enemy": "prefabs/Enemy_4.json", "sways": [-5, 5, -5], "trap_cost": 1.5, "reprise": 11,
        "trap_fields": {"ball": {"Animate_Speed": 3.6}, "gate": {"Slide_Speed": 3.4, "Gap_Width": 2.0}},
        "patterns": [
            ("line", "blue", 12, [-1.5, 0, 1.5]),
            ("zigzag", "red", 16, 2.6),
            ("slalom", "punch", 5, 1.0, "blue", 3),
            ("trap", "ball", 0),
            ("split", "blue", 16, -1),
            ("guarded", "red", 6, "gate", 0),
            ("slalom", "hammer", 4, 1, "blue", 3),
            ("trap", "ball", 0),
            ("trap", "gate", 0, {"Phase": 0.5}),
            ("line", "blue", 8, [0]),
            ("kerb", "coin", 12, 1),
            ("guarded", "red", 6, "gate", 0),
            ("trap", "ball", 0),
            ("zigzag", "blue", 14, 2.6),
            ("arc", "coin", 12, 2.5, -2.5),
        ],
    },
]


# --- the curve, as engine/track builds it --------------------------------------------------------

def _sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def _add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def _mul(a, k):
    return tuple(x * k for x in a)


def _dist(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


def _knot(t, a, b):
    return t + max(_dist(a, b), 1e-6) ** 0.5


def _segment_point(p0, p1, p2, p3, u):
    """Centripetal Catmull-Rom (Barry-Goldman) between p1 and p2, u in [0, 1]."""
    t0 = 0.0
    t1 = _knot(t0, p0, p1)
    t2 = _knot(t1, p1, p2)
    t3 = _knot(t2, p2, p3)
    t = t1 + (t2 - t1) * u

    def lerp(a, b, ta, tb):
        return _add(_mul(a, (tb - t) / (tb - ta)), _mul(b, (t - ta) / (tb - ta)))

    a1 = lerp(p0, p1, t0, t1)
    a2 = lerp(p1, p2, t1, t2)
    a3 = lerp(p2, p3, t2, t3)
    b1 = lerp(a1, a2, t0, t2)
    b2 = lerp(a2, a3, t1, t3)
    return lerp(b1, b2, t1, t2)


class Curve:
    """The track's centre line, sampled densely and looked up by distance."""

    def __init__(self, points, samples_per_segment=400):
        pts = [tuple(float(c) for c in p) for p in points]
        # End points continue straight on, as if mirrored about the first and last point.
        ext = [_sub(_mul(pts[0], 2), pts[1])] + pts + [_sub(_mul(pts[-1], 2), pts[-2])]
        self.samples = [pts[0]]
        for i in range(len(pts) - 1):
            for k in range(1, samples_per_segment + 1):
                self.samples.append(_segment_point(ext[i], ext[i + 1], ext[i + 2], ext[i + 3],
                                                   k / samples_per_segment))
        self.lengths = [0.0]
        for a, b in zip(self.samples, self.samples[1:]):
            self.lengths.append(self.lengths[-1] + _dist(a, b))
        self.length = self.lengths[-1]

    def at(self, s):
        """Location and unit forward at distance s."""
        s = min(max(s, 0.0), self.length)
        i = min(max(bisect.bisect_right(self.lengths, s) - 1, 0), len(self.samples) - 2)
        span = self.lengths[i + 1] - self.lengths[i]
        f = (s - self.lengths[i]) / span if span > 0 else 0.0
        a, b = self.samples[i], self.samples[i + 1]
        location = _add(a, _mul(_sub(b, a), f))
        d = _sub(b, a)
        n = math.sqrt(d[0] ** 2 + d[2] ** 2) or 1.0
        return location, (d[0] / n, 0.0, d[2] / n)

    def place(self, s, u, height=0.0):
        """World position at distance s, u road units to the right of the centre line; past
        either end the line goes on straight."""
        (x, y, z), (fx, _, fz) = self.at(s)
        beyond = s - self.length if s > self.length else min(s, 0.0)
        x, z = x + fx * beyond, z + fz * beyond
        right = (fz, 0.0, -fx)
        return (x + right[0] * u, y + height, z + right[2] * u)

    def heading(self, s):
        _, (fx, _, fz) = self.at(s)
        return math.degrees(math.atan2(fx, fz))


# --- laying out a level --------------------------------------------------------------------------

def lateral_offsets(pattern, count):
    kind = pattern[0]
    if kind == "arc":
        u0, u1 = pattern[3], pattern[4]
        return [u0 + (u1 - u0) * (0.5 - 0.5 * math.cos(math.pi * i / max(count - 1, 1))) for i in range(count)]
    if kind == "zigzag":
        amplitude = pattern[3]
        return [amplitude * math.sin(2 * math.pi * i / 8.0) for i in range(count)]
    raise ValueError(kind)


def lay_out(level, curve, width_scale):
    """(kind, s, u) for every item and trap, in track order."""
    placed, end = lay_out_along(level)
    if end > curve.length - END_CLEAR:
        raise SystemExit(f"{level['name']}: patterns end at {end:.0f}, past the track's "
                         f"{curve.length:.0f} less {END_CLEAR:.0f}; lengthen the track")
    last_trap = max((s for kind, s, *_ in placed if kind in TRAP_COMPONENTS), default=0.0)
    if last_trap > curve.length - TRAP_FREE_END:
        raise SystemExit(f"{level['name']}: a trap at {last_trap:.0f}, within {TRAP_FREE_END:.0f} of the track's "
                         f"end: a hit there shakes the view as the duel's camera takes over")
    bound = MOVEMENT_BOUNDARY * width_scale
    for item, _, u, *_ in placed:
        if abs(u) > bound:
            raise SystemExit(f"{level['name']}: a {item} at {u} is outside the steering range +-{bound}")
    return placed


def track_points(level):
    """The level's control points: its own, or straight ends around its sways spread evenly over
    a track just long enough for its patterns."""
    if "points" in level:
        return level["points"]
    _, end = lay_out_along(level)
    length = math.ceil(end + END_CLEAR + TRACK_SLACK)
    first, last = STRAIGHT_START, length - STRAIGHT_END
    sways = level["sways"]
    # A short track bends its sways in less room: they shrink until the turns stay gentle.
    for k in range(20):
        points = [(0, 0, 0), (0, 0, first)]
        points += [(round(x * 0.9 ** k, 2), 0, round(first + (last - first) * (i + 1) / (len(sways) + 1), 1))
                   for i, x in enumerate(sways)]
        points += [(0, 0, last), (0, 0, length)]
        curve = Curve(points, samples_per_segment=50)
        if max(abs(curve.heading(s)) for s in range(0, int(curve.length))) < MAX_HEADING - 0.5:
            return points
    raise SystemExit(f"{level['name']}: no sway of the track keeps its turns within {MAX_HEADING} degrees")


def mirrored(pattern):
    """The pattern with left and right swapped."""
    kind = pattern[0]
    if kind == "line":
        return pattern[:-1] + ([-u for u in pattern[-1]],)
    if kind == "row":
        return (kind, pattern[1], [-u for u in pattern[2]])
    if kind == "arc":
        return pattern[:3] + (-pattern[3], -pattern[4])
    if kind == "zigzag":
        return pattern[:3] + (-pattern[3],)
    if kind == "trap":
        flip = {"hammer_left": "hammer_right", "hammer_right": "hammer_left"}
        return (kind, flip.get(pattern[1], pattern[1]), -pattern[2]) + pattern[3:]
    if kind in ("split", "kerb"):
        return pattern[:3] + (-pattern[3],)
    if kind == "slalom":
        return pattern[:3] + (-pattern[3],) + pattern[4:]
    if kind == "guarded":
        return pattern[:4] + (-pattern[4],)
    return pattern


def patterns_of(level):
    """The level's patterns, then its reprise: the first ones again after the opening, mirrored,
    and a run of coins home."""
    patterns = list(level["patterns"])
    reprise = level.get("reprise", 0)
    return patterns + ([mirrored(p) for p in patterns[1:1 + reprise]] + [CLOSING] if reprise else [])


def lay_out_along(level):
    """(kind, s, u) for every item and trap, and where the last pattern ends."""
    spacing, gap = level["spacing"], level["gap"]
    s = START_CLEAR
    placed = []
    for pattern in patterns_of(level):
        kind = pattern[0]
        if kind == "gap":
            s += pattern[1]
            continue
        if kind == "line":
            _, item, count, lanes = pattern
            for i in range(count):
                placed += [(item, s + i * spacing, u) for u in lanes]
            s += (count - 1) * spacing
        elif kind in ("arc", "zigzag"):
            item, count = pattern[1], pattern[2]
            for i, u in enumerate(lateral_offsets(pattern, count)):
                placed.append((item, s + i * spacing, u))
            s += (count - 1) * spacing
        elif kind == "row":
            placed += [(pattern[1], s, u) for u in pattern[2]]
        elif kind == "trap":
            # Traps get room before and after them to read and steer.
            s += gap * 0.5
            placed.append((pattern[1], s, pattern[2], pattern[3] if len(pattern) > 3 else {}))
            s += gap * 0.5
        elif kind == "slalom":
            _, trap, count, u, item, per = pattern
            for i in range(count):
                # A negative u starts on the right.
                side = (-1 if i % 2 == 0 else 1) * (-1 if u < 0 else 1)
                s += gap * 0.5
                if trap == "hammer":
                    placed.append(("hammer_left" if side < 0 else "hammer_right", s, 0))
                else:
                    placed.append((trap, s, side * abs(u)))
                placed += [(item, s + (k - (per - 1) / 2) * spacing, -side * SLALOM_LANE) for k in range(per)]
                s += gap * 0.5 + (per - 1) / 2 * spacing
        elif kind == "split":
            _, item, count, rich = pattern
            length = (count - 1) * spacing
            # The first comes once the runner has had time to pick a side.
            for k in (1, 3, 5):
                placed.append(("punch", s + length * k / 6, 0))
            for i in range(count):
                placed.append((item, s + i * spacing, rich * SPLIT_LANE))
                if i % 3 == 1:
                    placed.append((item, s + i * spacing, -rich * SPLIT_LANE))
            s += length
        elif kind == "kerb":
            _, item, count, side = pattern
            placed += [(item, s + i * spacing, side * KERB_LANE) for i in range(count)]
            # A spinner on the far side of the centre crowds the inner lanes.
            placed.append(("punch", s + (count - 1) * spacing / 2, -side * 1.0))
            s += (count - 1) * spacing
        elif kind == "guarded":
            _, item, count, trap, u = pattern
            s += gap * 0.5
            placed.append((trap, s, u))
            # Close behind it, in its own lane: the runner has to swing out and straight back in.
            first = s + 3.5
            placed += [(item, first + i * spacing, u) for i in range(count)]
            s = first + (count - 1) * spacing
        else:
            raise ValueError(f"{level['name']}: unknown pattern {kind!r}")
        s += gap
    placed.sort(key=lambda p: p[1])
    return placed, s - gap


# --- the finale beyond the end of the track ------------------------------------------------------

ENEMY_GAP = 10.0  # from the end of the track to the enemy
# The player's beam starts this far past the end, clear of the biggest runner seen from behind;
# the enemy's starts 2 x BEAM_UNIT further, just before the enemy.
BEAM_START = 2.2
ZONE_COUNT = 10
ZONE_LEAD = 1.0  # from the enemy's feet to the first zone
ZONE_DEPTH = 4.2
ZONE_WIDTH = 13.0
ZONE_HEIGHT = 6.0  # the trigger's reach above the floor: the flying body passes inside it
RUN_OUT = 30.0  # floor between the last zone and the end wall, where the fastest flights slow down
PAD_TOP = 0.02  # just above the arena floor
WALL_THICKNESS = 1.5
LABEL_LIFT = 0.04  # above the pad's top
LABEL_SIZE = (6.0, 3.0)
# Zones flash to any of these but the last, their own resting colour.
ZONE_FLASH = ["Zone_Red", "Zone_Orange", "Zone_Green", "Zone_Cyan", "Zone_Violet"]
ZONE_REST = ["Zone_Base", "Zone_Base_Alt"]


# The duel. Each tap lengthens the player's beam by the player's push, each enemy push (one every
# ENEMY_PERIOD s) the enemy's by the enemy's; the two depths add up to DUEL_TOTAL, and the player's
# starts at BEAM_START_DEPTH plus DUEL_DEPTH_PER_BALL a carried ball. Per level: the balls a good
# run carries there (about the QA bot's), and the taps a second that the enemy's pushes balance
# (slower loses, and the balance rises with the levels). The player's push is what wins that run's
# duel in DUEL_SECONDS at DUEL_TAPS taps a second.
DUEL_TOTAL = 2.0
DUEL_DEPTH_PER_BALL = 0.005
DUEL_TAPS = 4.0
DUEL_SECONDS = 6.5
ENEMY_PERIOD = 1.0
# The balls the QA bot at full skill carries on each level (`runner --level NAME --bot`, its row's
# blue balls): measure them again after changing a level's items or traps.
DUEL_BALLS = [228, 270, 304, 251, 294, 303, 192, 288, 208, 286, 185, 268, 278, 272, 254, 202, 259, 307, 282, 301]
# The balance climbs quickly over the first levels, then flattens: a slow tapper loses early on,
# and three taps a second still win the last level in under twenty seconds.
DUELS = {f"Level_{i + 1}": {"balls": balls, "balance": round(1.8 + 0.6 * (1 - math.exp(-i / 4)), 2)}
         for i, balls in enumerate(DUEL_BALLS)}

# The knock-away: 60 x the carried balls, on the enemy's pelvis. The enemy flies about
# FLIGHT_PER_BALL metres a ball at its prefab's masses (slow motion, drag 2: the distance grows
# about linearly with the impulse). Scaling every body's mass alike flies it as the prefab flies
# under the push scaled the other way, so each level's enemy is made as heavy as lands a run
# carrying its duel's balls in the middle of KNOCK_ZONES' zone: a run with fewer balls lands
# lower in proportion, so the zone follows how well the run went.
FLIGHT_PER_BALL = 0.0825
KNOCK_ZONES = [5, 6, 7, 8, 10, 10, 9, 9, 9, 10, 8, 9, 9, 10, 9, 9, 9, 9, 9, 9]
# Past about this, a knock can tear the ragdoll apart in its first step (700 and 870 have).
HARDEST_KNOCK = 650
LAST_STAGE = 3  # a blue ball counts this many at the last evolution stage


def enemy_masses(prefab):
    """The mass of each of the prefab's bodies, by bone."""
    with open(os.path.join(ASSETS, prefab)) as f:
        root = json.load(f)["objects"][0]
    return {node["name"]: c["Mass"] for node in root.get("children", []) for c in node.get("components", [])
            if c["type"] == "Rigid_Body"}


def enemy_weights(index, name, prefab, blue_balls):
    """Every body of the level's enemy scaled alike, as heavy as lands its duel's balls in the
    middle of its knock zone: the same flight as the prefab's under a scaled push, joints and all.
    Never so light that the level's every blue ball at the last stage knocks harder than
    HARDEST_KNOCK balls knock the prefab's."""
    target = ZONE_LEAD + ZONE_DEPTH * (KNOCK_ZONES[index] - 0.5)
    share = max(FLIGHT_PER_BALL * DUELS[name]["balls"] / target, LAST_STAGE * blue_balls / HARDEST_KNOCK)
    return {bone: {"Rigid_Body": {"Mass": round(mass * share, 2)}} for bone, mass in enemy_masses(prefab).items()}


def duel_pushes(name):
    """The player's push and the enemy's push of the level's duel."""
    d = DUELS[name]
    gap = DUEL_TOTAL - (BEAM_START_DEPTH + DUEL_DEPTH_PER_BALL * d["balls"])
    player = gap / (DUEL_SECONDS * (DUEL_TAPS - d["balance"]))
    return round(player, 4), round(d["balance"] * player * ENEMY_PERIOD, 4)


def material_path(name):
    return f"materials/{name}.json"




def zone(k, ex, z_front):
    rest = ZONE_REST[k % 2]
    centre = (ex, PAD_TOP - 0.5, z_front + ZONE_DEPTH / 2)
    # Painted on the pad just above its top, the number's top away from the runner: the finish
    # view looks down on it from behind, and a label never stands in front of the next zone.
    # White strokes tinted from blue to red up the row, so they stand out on the pale pads.
    f = k / max(ZONE_COUNT - 1, 1)
    tint = [0.25 + 0.75 * f, 0.4 - 0.25 * f, 1.0 - 0.7 * f, 1]
    label = obj("Label", [comp("Sprite_Renderer", Sprite=f"sprites/Brandvex_Multiplier/x{k + 1}.png",
                               Color=tint, Size=list(LABEL_SIZE))],
                position=(0, 0.5 + LABEL_LIFT, 0), rotation=(-90, 180, 0))
    return obj(f"Zone_{k + 1}", [
        comp("Mesh_Renderer", Mesh="Box", Base_Color=MATERIALS[rest]["Base_Color"], Material=material_path(rest)),
        comp("Box_Collider", Is_Trigger=True, Center=[0, ZONE_HEIGHT / 2, 0], Size=[1, ZONE_HEIGHT, 1], Layer="Zone"),
        comp("Final_Multipler", Materials=[material_path(m) for m in ZONE_FLASH + [rest]]),
    ], children=[
        # Undoes the pad's own scale, so the label keeps its shape and can turn freely.
        obj("Label_Anchor", children=[label], scale=(1 / ZONE_WIDTH, 1, 1 / ZONE_DEPTH)),
    ], position=centre, scale=(ZONE_WIDTH, 1, ZONE_DEPTH))


def finale(ex, ez, palette, enemy_push, enemy, weights):
    """The enemy, the beams between it and the runner, the row of zones and the walls that
    keep the knocked-away enemy on the arena."""
    enemy_z = ez + ENEMY_GAP
    first = enemy_z + ZONE_LEAD
    last = first + ZONE_COUNT * ZONE_DEPTH
    zones = [zone(k, ex, first + k * ZONE_DEPTH) for k in range(ZONE_COUNT)]
    posts = []
    for k in range(ZONE_COUNT + 1):
        for side in (-1, 1):
            posts.append(obj("Post", [mesh_of("Cylinder", palette["edge"])],
                             position=(ex + side * (ZONE_WIDTH / 2 + 0.2), 1.0, first + k * ZONE_DEPTH),
                             scale=(0.3, 2.0, 0.3)))
    wall_from = enemy_z - 6.0
    side_length = last + RUN_OUT - wall_from
    half = ARENA_WIDTH / 2 + WALL_THICKNESS / 2

    def wall(name, position, scale):
        return obj(name, [comp("Mesh_Renderer", Mesh="Box", Base_Color=MATERIALS["Wall"]["Base_Color"],
                               Material=material_path("Wall")),
                          comp("Box_Collider", Size=[1, 1, 1], Layer="Ground")], position=position, scale=scale)

    walls = [
        wall("Wall_L", (ex - half, 1.0, wall_from + side_length / 2), (WALL_THICKNESS, 2.0, side_length)),
        wall("Wall_R", (ex + half, 1.0, wall_from + side_length / 2), (WALL_THICKNESS, 2.0, side_length)),
        wall("Wall_End", (ex, 2.0, last + RUN_OUT + WALL_THICKNESS / 2), (ARENA_WIDTH + 2 * WALL_THICKNESS, 4.0,
                                                                       WALL_THICKNESS)),
    ]
    beams_at = ez + BEAM_START
    return [
        instance(enemy, "Enemy", position=(ex, 0, enemy_z), rotation=(0, 180, 0),
                 overrides={"": {"Enemy": {"Enemy_Push_Coefficient": enemy_push,
                                           "Enemy_Attack_Frequency": ENEMY_PERIOD}},
                            **weights}),
        instance("prefabs/Projectiles.json", "Projectiles", position=(ex, 0, beams_at)),
        obj("Finish_Line", [comp("FinishLine_Controller")], children=zones),
        obj("Finish_Posts", children=posts),
        obj("Walls", children=walls),
    ]


def mesh_of(kind, color):
    return comp("Mesh_Renderer", Mesh=kind, Base_Color=list(color) + [1])


def look_rotation(eye, target):
    """Euler angles (degrees) of a camera at eye looking at target: pitch down is positive x."""
    d = _sub(target, eye)
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.sqrt(d[0] ** 2 + d[2] ** 2)))
    return (pitch, yaw, 0.0)


def pose_camera(name, eye, target, fov):
    # A pose only: inactive, so it never draws; the main camera glides to it.
    return obj(name, [comp("Camera", Field_Of_View=fov)], position=eye, rotation=look_rotation(eye, target),
               active=False)


def prefab_field(prefab, path, component, field):
    """A component's field as the prefab file holds it (path: object names below the root)."""
    with open(os.path.join(ASSETS, prefab)) as f:
        node = json.load(f)["objects"][0]
    for name in path.split("/") if path else []:
        node = next(c for c in node.get("children", []) if c["name"] == name)
    return next(c for c in node["components"] if c["type"] == component)[field]


def trap_overrides(level, kind, own=None):
    """A trap's cost scaled by the level's trap_cost, the level's fields for its kind and the
    trap's own."""
    path, component = TRAP_COMPONENTS[kind]
    fields = dict(level.get("trap_fields", {}).get(kind.split("_")[0], {}))
    fields.update(own or {})
    if "trap_cost" in level:
        base = prefab_field(PREFABS[kind][0], path, component, "LosingBall_Amount")
        fields["LosingBall_Amount"] = round(base * level["trap_cost"])
    return {path: {component: fields}} if fields else None


def build(index, level, quiet=False):
    width_scale = level.get("width_scale", 1.0)
    palette = PALETTES[level["palette"]]
    points = track_points(level)
    curve = Curve(points)
    end, forward = curve.at(curve.length)
    if abs(forward[0]) > 1e-3:
        raise SystemExit(f"{level['name']}: the track must end facing +Z, ends facing {forward}")
    worst = max(abs(curve.heading(s)) for s in range(0, int(curve.length)))
    if worst > MAX_HEADING:
        raise SystemExit(f"{level['name']}: the track turns {worst:.1f} degrees off +Z, more than {MAX_HEADING}")

    items, traps = [], []
    counts = {"blue": 0, "red": 0, "coin": 0}
    for kind, s, u, *fields in lay_out(level, curve, width_scale):
        prefab, name = PREFABS[kind]
        if kind in counts:
            counts[kind] += 1
            items.append(instance(prefab, name, position=curve.place(s, u * width_scale, ITEM_HEIGHT)))
        else:
            yaw = curve.heading(s) + (180.0 if kind == "hammer_right" else 0.0)
            traps.append(instance(prefab, name, position=curve.place(s, u * width_scale), rotation=(0, yaw, 0),
                                  overrides=trap_overrides(level, kind, *fields)))

    ex, _, ez = end
    player_push, enemy_push = duel_pushes(level["name"])
    enemy = level.get("enemy", ENEMY_PREFAB)
    xs = [p[0] for p in curve.samples]
    ground_x = (min(xs) + max(xs)) / 2
    ground_len = curve.length + 260
    objects = [
        obj("Level_Control", [
            comp("Level_Control", Player_Control="@Player", Level_Elements="@Level_Control",
                 Time_Manager="@Level_Control"),
            comp("Level_Elements", Level_Spline="@Track", Final_Enemy="@Enemy", Final_Camera="@Final_Camera",
                 Level_Finish_Camera="@Level_Finish_Camera", Projectile_Control="@Projectiles",
                 FinishLine_Controller="@Finish_Line"),
            comp("Time_Manager", waitTime=1, slowdownLength=2, slowdownFactor=0.05),
        ]),
        sun(palette),
        obj("Ground", [
            comp("Mesh_Renderer", Mesh="Box", Base_Color=list(palette["ground"]) + [1]),
            comp("Box_Collider", Size=[1, 1, 1], Layer="Ground"),
        ], position=(ground_x, -0.55, ground_len / 2 - 60), scale=(240, 1, ground_len)),
        # Beyond the end of the track: the floor of the duel and of the enemy's flight.
        obj("Arena", [comp("Mesh_Renderer", Mesh="Box", Base_Color=list(palette["arena"]) + [1]),
                      comp("Box_Collider", Size=[1, 1, 1], Layer="Ground")],
            position=(ex, -0.26, ez + ARENA_LENGTH / 2), scale=(ARENA_WIDTH, 0.5, ARENA_LENGTH)),
        obj("Track", [
            comp("Spline_Path", Points=[list(p) for p in points]),
            comp("Spline_Mesh_Tiling", Scale=[1, 1, width_scale], Road_Color=list(palette["road"]) + [1],
                 Edge_Color=list(palette["edge"]) + [1], Run_Up=RUN_UP),
        ]),
        instance("prefabs/Player.json", "Player", position=(0, 0, 0),
                 overrides={"": {"Player_Control": {"Walk_Speed": level["walk_speed"],
                                                    "Player_Push_Coefficient": player_push}}}),
        obj("Collectables", children=items),
        obj("Traps", children=traps),
        obj("Scenery", children=scenery(index, curve, palette, ARENA_LENGTH, ARENA_WIDTH)),
    ] + finale(ex, ez, palette, enemy_push, enemy,
               enemy_weights(index, level["name"], enemy, counts["blue"])) + [
        # The duel is seen from behind and to the right, far back enough and turned left enough that
        # the last stage, fallen with its arms spread after a lost duel, stays in a 9:16 picture.
        # The finish view looks down the row of multiplier zones from behind the enemy, where its
        # trail of the flight begins.
        pose_camera("Final_Camera", (ex + 4.0, 7.5, ez - 11.5), (ex - 1.2, 1.0, ez + 5.0), 60),
        pose_camera("Level_Finish_Camera", (ex, 8.0, ez + ENEMY_GAP - 15.0), (ex, 0.5, ez + ENEMY_GAP + 4.0), 60),
    ]
    seconds = curve.length / level["walk_speed"]
    if not quiet:
        print(f"{level['name']}: {curve.length:.0f} units, {seconds:.1f} s, worst heading {worst:.1f} deg, "
              f"{counts['blue']} blue, {counts['red']} red, {counts['coin']} coins, {len(traps)} traps")
    return {"objects": objects}


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for index, level in enumerate(LEVELS):
        written = write(f"scenes/{level['name']}.json", build(index, level, quiet=check), check)
        stale += [written] if check and written else []
    return finish(stale, check)


if __name__ == "__main__":
    sys.exit(main())
