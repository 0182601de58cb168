"""The environments of the levels, so a player sees where they are in the game: per environment
the ground, road, kerb (edge) and arena colours, the sky (top and horizon, which is also the
fog's colour) and the fog's distances, the sun (colour, intensity, ambient) and the scenery
(which prefabs stand beside the road and how densely, and what floats in the sky).
A level names its environment with "palette". make_levels.py builds every level's look from
here: the Sun object (light and Level_Environment) and the Scenery scatter.
"""
import random

from scene_json import comp, instance, obj

# The finish view sees the last multiplier zone about 60 units away: fog starts past it, so the
# row reads in every environment. The main camera's far clip is 500.
FINISH_VIEW_REACH = 60.0
FAR_CLIP = 500.0

MEADOW_SCENERY = {
    "props": [("prefabs/Tree_Pine.json", "Tree", 0.45), ("prefabs/Tree_Round.json", "Tree", 0.55)],
    "spacing": (9.0, 14.0), "sky_prop": "prefabs/Cloud.json", "sky_spacing": (35.0, 60.0),
}

PALETTES = {
    "meadow": {"ground": (0.45, 0.8, 0.42), "road": (0.28, 0.3, 0.38), "edge": (1.0, 0.42, 0.18),
               "arena": (0.62, 0.5, 0.95),
               "sky_top": (0.22, 0.52, 0.95), "sky_horizon": (0.78, 0.9, 1.0), "fog": (90.0, 260.0),
               "sun": (1.0, 0.96, 0.88), "sun_intensity": 1.05, "ambient": (0.42, 0.45, 0.55),
               "scenery": MEADOW_SCENERY},
    "spring": {"ground": (0.55, 0.85, 0.45), "road": (0.3, 0.32, 0.48), "edge": (1.0, 0.35, 0.6),
               "arena": (0.4, 0.75, 1.0),
               "sky_top": (0.3, 0.58, 0.95), "sky_horizon": (0.85, 0.92, 1.0), "fog": (90.0, 260.0),
               "sun": (1.0, 0.97, 0.9), "sun_intensity": 1.05, "ambient": (0.44, 0.47, 0.56),
               "scenery": MEADOW_SCENERY},
    # Hot and hazy: a pale warm horizon, a strong yellow sun, cacti and sandstone spread thin.
    "desert": {"ground": (0.93, 0.78, 0.48), "road": (0.36, 0.3, 0.3), "edge": (0.1, 0.7, 0.75),
               "arena": (1.0, 0.55, 0.35),
               "sky_top": (0.28, 0.56, 0.9), "sky_horizon": (1.0, 0.88, 0.68), "fog": (100.0, 300.0),
               "sun": (1.0, 0.9, 0.72), "sun_intensity": 1.12, "ambient": (0.5, 0.44, 0.4),
               "scenery": {"props": [("prefabs/Cactus.json", "Cactus", 0.55), ("prefabs/Rock_Sand.json", "Rock", 0.45)],
                           "spacing": (11.0, 17.0), "sky_prop": "prefabs/Cloud.json",
                           "sky_spacing": (70.0, 110.0)}},
    # Cold and close: a white-blue haze that swallows the distance sooner, a cool low sun.
    "snow": {"ground": (0.88, 0.93, 1.0), "road": (0.3, 0.28, 0.45), "edge": (0.2, 0.55, 1.0),
             "arena": (0.55, 0.9, 0.75),
             "sky_top": (0.45, 0.6, 0.85), "sky_horizon": (0.9, 0.93, 0.98), "fog": (75.0, 220.0),
             "sun": (0.92, 0.96, 1.0), "sun_intensity": 0.95, "ambient": (0.5, 0.55, 0.68),
             "scenery": {"props": [("prefabs/Pine_Snowy.json", "Pine", 0.75), ("prefabs/Snowman.json", "Snowman", 0.25)],
                         "spacing": (10.0, 15.0), "sky_prop": "prefabs/Cloud_Grey.json",
                         "sky_spacing": (35.0, 60.0)}},
    # Dark ground under a smouldering sky: the horizon and the fog glow red, embers light themselves.
    "lava": {"ground": (0.36, 0.25, 0.3), "road": (0.2, 0.18, 0.24), "edge": (1.0, 0.3, 0.1),
             "arena": (1.0, 0.75, 0.2),
             "sky_top": (0.16, 0.06, 0.12), "sky_horizon": (0.86, 0.34, 0.16), "fog": (80.0, 240.0),
             "sun": (1.0, 0.74, 0.56), "sun_intensity": 1.0, "ambient": (0.5, 0.36, 0.38),
             "scenery": {"props": [("prefabs/Rock_Dark.json", "Rock", 0.6), ("prefabs/Ember.json", "Ember", 0.4)],
                         "spacing": (10.0, 15.0), "sky_prop": "prefabs/Smoke.json",
                         "sky_spacing": (35.0, 60.0)}},
}


def check_palettes():
    for name, p in PALETTES.items():
        start, end = p["fog"]
        if not (FINISH_VIEW_REACH < start < end <= FAR_CLIP):
            raise SystemExit(f"palette {name}: fog {start}..{end} must start past the finish view's "
                             f"{FINISH_VIEW_REACH:.0f} and end within the far clip {FAR_CLIP:.0f}")


def sun(palette):
    """The level's light and the sky and fog it gives the main camera while the camera is there."""
    start, end = palette["fog"]
    return obj("Sun", [
        comp("Directional_Light", Color=list(palette["sun"]), Intensity=palette["sun_intensity"],
             Ambient_Color=list(palette["ambient"])),
        comp("Level_Environment", Sky_Top=list(palette["sky_top"]), Sky_Horizon=list(palette["sky_horizon"]),
             Fog_Start=start, Fog_End=end),
    ], rotation=(52, -35, 0))


def scenery(level_index, curve, palette, arena_length, arena_width):
    """The environment's props beside the road and above it, and barriers, scattered the same
    way on every run."""
    look = palette["scenery"]
    rng = random.Random(1000 + level_index)
    props = []
    s = 4.0
    while s < curve.length + arena_length:
        for side in (-1, 1):
            # Beside the arena they stand clear of its floor.
            near = 7.5 if s < curve.length else arena_width / 2 + 2.0
            u = side * rng.uniform(near, near + 8.5)
            pick, total = rng.random(), 0.0
            for prefab, name, weight in look["props"]:
                total += weight
                if pick < total:
                    break
            k = rng.uniform(0.8, 1.35)
            props.append(instance(prefab, name, position=curve.place(s + rng.uniform(-3, 3), u),
                                  rotation=(0, rng.uniform(0, 360), 0), scale=(k, k, k)))
        s += rng.uniform(*look["spacing"])
    # High up and well to the sides, where the finale's views see them; named "Cloud" whatever
    # they are, so the level overview leaves them out as it does clouds.
    z = -20.0
    while z < curve.length + arena_length + 60:
        x = rng.choice((-1, 1)) * rng.uniform(35, 90)
        k = rng.uniform(0.8, 1.6)
        props.append(instance(look["sky_prop"], "Cloud", position=(x, rng.uniform(12, 22), z),
                              rotation=(0, rng.uniform(-20, 20), 0), scale=(k, k, k)))
        z += rng.uniform(*look["sky_spacing"])
    for k, s in enumerate(range(30, int(curve.length) - 10, 55)):
        side = 1 if k % 2 else -1
        props.append(instance("prefabs/Obstacle.json", "Barrier", position=curve.place(s, side * 5.2),
                              rotation=(0, curve.heading(s) + 90, 0)))
    return props


check_palettes()
