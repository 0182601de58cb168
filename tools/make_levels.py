#!/usr/bin/env python3
"""Writes the five level scenes assets/scenes/Level_1.json ... Level_5.json from the short
descriptions in LEVELS below: the track's control points, the walking speed and a list of
patterns that are laid one after another along the track.

Run from anywhere: python3 tools/make_levels.py. Deterministic: the same files on every run.
With --check it writes nothing and exits 1 if a committed level differs from what it would write.
Collectables and traps are placed on the same curve the engine builds from the control points
(centripetal Catmull-Rom through the points, measured by arc length), offset sideways within
the steering range, +-3 x the road's width scale around the centre line.

Patterns (each starts where the last one ended, after the level's gap):
  ("line", kind, count, lanes)         a straight line of `count` items on each lateral lane
  ("arc", kind, count, u_from, u_to)   a line that bends from one side to the other
  ("zigzag", kind, count, amplitude)   a line swinging from side to side
  ("row", kind, lanes)                 one item on each lane, side by side across the road
  ("trap", kind, u)                    "punch", "ball", "hammer_left" or "hammer_right" at lateral u
  ("gap", length)                      empty road
kind is "blue", "red" or "coin". A lane is a lateral offset in road units (width scale 1).
"""
import bisect
import math
import sys

from level_looks import PALETTES, scenery, sun
from make_prefabs import BEAM_START_DEPTH, MATERIALS
from scene_json import comp, finish, instance, obj, write

MOVEMENT_BOUNDARY = 3.0  # the runner's steering range in width scales, either side
ITEM_HEIGHT = 0.75
START_CLEAR = 22.0  # empty road at the start while the camera settles
RUN_UP = 30.0  # road drawn behind the start, under the camera: a whole number of dash periods
END_CLEAR = 12.0
MAX_HEADING = 11.0  # degrees off +Z: the follow camera keeps its rotation and looks along +Z
ARENA_LENGTH = 140.0
ARENA_WIDTH = 14.0

PREFABS = {
    "blue": ("prefabs/Blue_Ball.json", "Blue_Ball"),
    "red": ("prefabs/Red_Ball.json", "Red_Ball"),
    "coin": ("prefabs/Coin.json", "Coin"),
    "punch": ("prefabs/Punch_Trap.json", "Punch_Trap"),
    "ball": ("prefabs/Ball_Trap.json", "Ball_Trap"),
    "hammer_left": ("prefabs/Hammer_Trap.json", "Hammer_Trap"),
    "hammer_right": ("prefabs/Hammer_Trap.json", "Hammer_Trap"),
}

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
        "name": "Level_2", "palette": "spring", "walk_speed": 10.0, "spacing": 1.9, "gap": 5.5,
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
        "name": "Level_3", "palette": "desert", "walk_speed": 10.5, "spacing": 1.9, "gap": 5.0,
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
        "name": "Level_4", "palette": "snow", "walk_speed": 11.0, "spacing": 1.8, "gap": 5.0,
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
    {   # the hardest: the longest and fastest run, a trap at every turn
        "name": "Level_5", "palette": "lava", "walk_speed": 12.0, "spacing": 1.8, "gap": 4.5,
        "points": [(0, 0, 0), (0, 0, 40), (5, 0, 125), (-5, 0, 215), (5, 0, 305), (-5, 0, 395), (2, 0, 470),
                   (0, 0, 510), (0, 0, 545)],
        "patterns": [
            ("line", "blue", 14, [-2, 2]),
            ("trap", "hammer_left", 0),
            ("line", "red", 8, [1.8, 2.7]),
            ("trap", "punch", 0),
            ("zigzag", "blue", 20, 2.6),
            ("trap", "ball", 0),
            ("trap", "hammer_right", 0),
            ("line", "red", 8, [-2.7, -1.8]),
            ("row", "coin", [-2.4, -1.2, 0, 1.2, 2.4]),
            ("trap", "punch", -1.5),
            ("line", "blue", 12, [1.8, 2.7]),
            ("trap", "punch", 1.5),
            ("line", "blue", 12, [-2.7, -1.8]),
            ("arc", "red", 16, -2.6, 2.6),
            ("trap", "ball", 0),
            ("line", "coin", 12, [-2.2, 2.2]),
            ("trap", "hammer_left", 0),
            ("zigzag", "red", 16, 2.6),
            ("trap", "hammer_right", 0),
            ("line", "blue", 14, [-2.6, 2.6]),
            ("trap", "punch", 0),
            ("arc", "coin", 16, 2.6, -2.6),
            ("trap", "ball", 0),
            ("line", "blue", 14, [-1.3, 0, 1.3]),
            ("trap", "punch", 0),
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
    spacing, gap = level["spacing"], level["gap"]
    s = START_CLEAR
    placed = []
    bound = MOVEMENT_BOUNDARY * width_scale
    for pattern in level["patterns"]:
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
            placed.append((pattern[1], s, pattern[2]))
            s += gap * 0.5
        else:
            raise ValueError(f"{level['name']}: unknown pattern {kind!r}")
        s += gap
    end = s - gap
    if end > curve.length - END_CLEAR:
        raise SystemExit(f"{level['name']}: patterns end at {end:.0f}, past the track's "
                         f"{curve.length:.0f} less {END_CLEAR:.0f}; lengthen the track")
    for item, _, u in placed:
        if abs(u) > bound:
            raise SystemExit(f"{level['name']}: a {item} at {u} is outside the steering range +-{bound}")
    return placed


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
RUN_OUT = 6.0  # floor between the last zone and the end wall, where the fastest flights slow down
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
DUELS = {
    "Level_1": {"balls": 230, "balance": 1.8},
    "Level_2": {"balls": 270, "balance": 2.0},
    "Level_3": {"balls": 300, "balance": 2.2},
    "Level_4": {"balls": 240, "balance": 2.3},
    "Level_5": {"balls": 350, "balance": 2.4},
}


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


def finale(ex, ez, palette, enemy_push):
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
        instance("prefabs/Enemy.json", "Enemy", position=(ex, 0, enemy_z), rotation=(0, 180, 0),
                 overrides={"": {"Enemy": {"Enemy_Push_Coefficient": enemy_push,
                                           "Enemy_Attack_Frequency": ENEMY_PERIOD}}}),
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


def build(index, level, quiet=False):
    width_scale = level.get("width_scale", 1.0)
    palette = PALETTES[level["palette"]]
    curve = Curve(level["points"])
    end, forward = curve.at(curve.length)
    if abs(forward[0]) > 1e-3:
        raise SystemExit(f"{level['name']}: the track must end facing +Z, ends facing {forward}")
    worst = max(abs(curve.heading(s)) for s in range(0, int(curve.length)))
    if worst > MAX_HEADING:
        raise SystemExit(f"{level['name']}: the track turns {worst:.1f} degrees off +Z, more than {MAX_HEADING}")

    items, traps = [], []
    counts = {"blue": 0, "red": 0, "coin": 0}
    for kind, s, u in lay_out(level, curve, width_scale):
        prefab, name = PREFABS[kind]
        if kind in counts:
            counts[kind] += 1
            items.append(instance(prefab, name, position=curve.place(s, u * width_scale, ITEM_HEIGHT)))
        else:
            yaw = curve.heading(s) + (180.0 if kind == "hammer_right" else 0.0)
            traps.append(instance(prefab, name, position=curve.place(s, u * width_scale), rotation=(0, yaw, 0)))

    ex, _, ez = end
    player_push, enemy_push = duel_pushes(level["name"])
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
            comp("Spline_Path", Points=[list(p) for p in level["points"]]),
            comp("Spline_Mesh_Tiling", Scale=[1, 1, width_scale], Road_Color=list(palette["road"]) + [1],
                 Edge_Color=list(palette["edge"]) + [1], Run_Up=RUN_UP),
        ]),
        instance("prefabs/Player.json", "Player", position=(0, 0, 0),
                 overrides={"": {"Player_Control": {"Walk_Speed": level["walk_speed"],
                                                    "Player_Push_Coefficient": player_push}}}),
        obj("Collectables", children=items),
        obj("Traps", children=traps),
        obj("Scenery", children=scenery(index, curve, palette, ARENA_LENGTH, ARENA_WIDTH)),
    ] + finale(ex, ez, palette, enemy_push) + [
        # The duel is seen from behind and to the right; the finish view looks down the row
        # of multiplier zones from behind the enemy, where its trail of the flight begins.
        pose_camera("Final_Camera", (ex + 4.0, 7.5, ez - 10.0), (ex - 0.6, 1.0, ez + 5.0), 60),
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
