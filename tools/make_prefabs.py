#!/usr/bin/env python3
"""Writes the level prefabs under assets/prefabs/: the player (three evolution models built of
primitive meshes, the carried ball, effects, the evolution pop-up, the camera anchor and the
outfit: every shop hat on each stage's head, the trails, and each item's look as data, from
tools/shop_looks.py), the
three collectables, the four traps, a roadside obstacle, two kinds of tree, a cloud, the final
enemy (a ragdoll of jointed bodies, posed by assets/animations/Enemy.json, also written here) and
its three bigger tiers, and the pair of duelling beams; the home stage (the runner in its shop items idling on a stretch of
road, for the home screen and the shop's preview); and the colour materials under assets/materials/.

Run from anywhere: python3 tools/make_prefabs.py. Deterministic: the same files on every run.
With --check it writes nothing and exits 1 if a committed prefab differs from what it would write.
The physics layers named here are declared in assets/scenes/Main.json (Physics_Settings).
"""
import math
import sys

from scene_json import comp, finish, instance, mesh, obj, write
from shop_looks import HATS, ITEMS, PAINT_SLOTS, SKINS, TRAILS

RUNNER_ANIMATIONS = "animations/Runner.json"
# Half the steering range at a width scale of 1: the traps are sized to the road it gives.
HALF_ROAD = 3.0


def piece(name, kind, color, position, size, rotation=None, emission=None):
    """A mesh on its own object, so a part's pivot can sit at its joint."""
    if position is not None and not any(position):
        position = None
    return obj(name, [mesh(kind, color, emission)], position=position, rotation=rotation, scale=size)


# --- the character ------------------------------------------------------------------------------

STAGES = [
    {  # a lean rookie in a green shirt
        "scale": 1.0,
        "skin": (1.0, 0.78, 0.6), "shirt": (0.2, 0.78, 0.36), "pants": (0.2, 0.32, 0.7),
        "shoes": (0.15, 0.12, 0.12), "hair": (0.45, 0.25, 0.1),
        "body": (0.7, 0.8, 0.42), "arm": (0.2, 0.7, 0.22), "leg": (0.26, 0.8, 0.28), "head": 0.62,
    },
    {  # a brawler: broader, orange, steel shoulder pads and a headband
        "scale": 1.22,
        "skin": (0.93, 0.66, 0.46), "shirt": (1.0, 0.48, 0.08), "pants": (0.22, 0.22, 0.3),
        "shoes": (0.1, 0.1, 0.12), "band": (0.9, 0.1, 0.12), "pads": (0.72, 0.75, 0.85),
        "body": (0.92, 0.86, 0.52), "arm": (0.3, 0.72, 0.32), "leg": (0.32, 0.8, 0.34), "head": 0.58,
    },
    {  # a horned titan: crimson armour, gold spikes, glowing eyes
        "scale": 1.45,
        "skin": (0.5, 0.28, 0.68), "shirt": (0.78, 0.08, 0.14), "pants": (0.16, 0.1, 0.22),
        "shoes": (0.08, 0.06, 0.1), "horns": (1.0, 0.94, 0.78), "pads": (0.12, 0.1, 0.14),
        "spikes": (1.0, 0.78, 0.12), "belt": (1.0, 0.78, 0.12),
        "body": (1.06, 0.92, 0.62), "arm": (0.36, 0.76, 0.38), "leg": (0.38, 0.8, 0.42), "head": 0.6,
    },
]


def character_model(index, stage, state="Run"):
    bw, bh, bd = stage["body"]
    aw, ah, ad = stage["arm"]
    lw, lh, ld = stage["leg"]
    hd = stage["head"]
    hip = lh
    body_y = hip + bh / 2
    shoulder_y = hip + bh - 0.08
    neck_y = hip + bh
    shoulder_x = bw / 2 + aw / 2 + 0.02
    p = f"M{index}_"

    body_parts = [piece(p + "Torso", "Box", stage["shirt"], (0, 0, 0), (bw, bh, bd))]
    if "belt" in stage:
        body_parts.append(piece(p + "Belt", "Box", stage["belt"], (0, -bh / 2 + 0.08, 0),
                                (bw + 0.04, 0.14, bd + 0.04), emission=(0.2, 0.14, 0.0)))
    if index >= 1:  # a chest plate
        body_parts.append(piece(p + "Plate", "Box", stage["pads"], (0, 0.12, bd / 2 + 0.01),
                                (bw * 0.6, bh * 0.4, 0.06)))

    head_parts = [piece(p + "Skull", "Sphere", stage["skin"], (0, hd / 2 + 0.04, 0), (hd, hd, hd))]
    eye_color = (1.0, 0.9, 0.2) if index == 2 else (0.08, 0.08, 0.1)
    eye_glow = (0.9, 0.7, 0.0) if index == 2 else None
    for side, x in (("L", -0.12), ("R", 0.12)):
        head_parts.append(piece(p + "Eye_" + side, "Sphere", eye_color, (x, hd / 2 + 0.1, hd * 0.44),
                                (0.11, 0.11, 0.06), emission=eye_glow))
    if "hair" in stage:
        head_parts.append(piece(p + "Hair", "Sphere", stage["hair"], (0, hd / 2 + 0.16, -0.04),
                                (hd * 1.04, hd * 0.62, hd * 1.04)))
    if "band" in stage:
        head_parts.append(piece(p + "Band", "Cylinder", stage["band"], (0, hd / 2 + 0.16, 0),
                                (hd * 1.04, 0.1, hd * 1.04)))
    if "horns" in stage:
        for side, s in (("L", -1), ("R", 1)):
            head_parts.append(piece(p + "Horn_" + side, "Cone", stage["horns"],
                                    (s * hd * 0.36, hd * 0.95, 0), (0.16, 0.44, 0.16), rotation=(0, 0, -s * 28)))
    head_parts += hats(p, hd)

    def arm(side, s):
        parts = [piece(f"{p}Arm_{side}_Mesh", "Box", stage["shirt"] if index else stage["skin"],
                       (0, -ah / 2 + 0.05, 0), (aw, ah, ad)),
                 piece(f"{p}Hand_{side}", "Sphere", stage["skin"], (0, -ah + 0.02, 0), (aw * 1.3,) * 3)]
        if "pads" in stage:
            parts.append(piece(f"{p}Pad_{side}", "Box", stage["pads"], (s * 0.04, 0.08, 0),
                               (aw + 0.2, 0.22, ad + 0.2)))
        if "spikes" in stage:
            for k, z in enumerate((-0.12, 0.12)):
                parts.append(piece(f"{p}Spike_{side}{k}", "Cone", stage["spikes"], (s * 0.1, 0.3, z),
                                   (0.1, 0.28, 0.1), rotation=(0, 0, -s * 20), emission=(0.25, 0.18, 0.0)))
        return obj("Arm_" + side, position=(s * shoulder_x, shoulder_y, 0), children=parts)

    def leg(side, s):
        parts = [piece(f"{p}Leg_{side}_Mesh", "Box", stage["pants"], (0, -lh / 2 + 0.06, 0), (lw, lh - 0.1, ld)),
                 piece(f"{p}Shoe_{side}", "Box", stage["shoes"], (0, -lh + 0.06, 0.05), (lw + 0.04, 0.12, ld + 0.14))]
        return obj("Leg_" + side, position=(s * (bw / 4), hip, 0), children=parts)

    children = [
        obj("Body", position=(0, body_y, 0), children=body_parts),
        obj("Head", position=(0, neck_y, 0), children=head_parts),
        arm("L", -1), arm("R", 1), leg("L", -1), leg("R", 1),
    ]
    k = stage["scale"]
    return obj(f"Model_{index}", [comp("Animator", Controller=RUNNER_ANIMATIONS, Default_State=state)],
               children=children, scale=(k, k, k), active=(index == 0))


def hats(p, hd):
    """Every hat of the shop on one stage's head, hidden until the outfit wears one. Each sits on
    the skull's centre and is sized by the head, so it fits every stage; drawn a little large so
    it reads from the follow camera."""
    cap, crown, wizard = HATS["Hat_Cap"], HATS["Hat_Crown"], HATS["Costume_Wizard"]
    centre = (0, hd / 2 + 0.04, 0)

    def at(name, colour, kind, y, size, z=0.0, rotation=None, emission=None):
        return piece(p + name, kind, colour, (0, y * hd, z * hd), tuple(v * hd for v in size), rotation, emission)

    cap_parts = [at("Cap_Dome", cap["main"], "Sphere", 0.32, (1.12, 0.62, 1.12)),
                 at("Cap_Brim", cap["main"], "Cylinder", 0.27, (0.74, 0.06, 0.66), z=0.5),
                 at("Cap_Button", cap["brim"], "Sphere", 0.63, (0.14, 0.1, 0.14)),
                 at("Cap_Stripe", cap["brim"], "Box", 0.42, (0.1, 0.42, 1.14))]
    gold_glow = (0.3, 0.2, 0.0)
    crown_parts = [at("Crown_Ring", crown["main"], "Cylinder", 0.56, (0.74, 0.2, 0.74), emission=gold_glow)]
    for k in range(5):
        a = 2 * math.pi * k / 5
        crown_parts.append(piece(f"{p}Crown_Point{k}", "Cone", crown["main"],
                                 (math.sin(a) * 0.3 * hd, 0.8 * hd, math.cos(a) * 0.3 * hd),
                                 (0.18 * hd, 0.32 * hd, 0.18 * hd), emission=gold_glow))
    crown_parts.append(at("Crown_Gem", crown["gem"], "Sphere", 0.56, (0.16, 0.16, 0.08), z=0.37,
                          emission=(0.25, 0.0, 0.05)))
    wizard_parts = [at("Wizard_Brim", wizard["main"], "Cylinder", 0.36, (1.4, 0.05, 1.4)),
                    at("Wizard_Cone", wizard["main"], "Cone", 1.0, (0.84, 1.3, 0.84), z=-0.06, rotation=(-10, 0, 0)),
                    at("Wizard_Band", wizard["band"], "Cylinder", 0.46, (0.8, 0.14, 0.8), emission=(0.2, 0.14, 0.0))]
    return [obj(cap["object"], position=centre, children=cap_parts, active=False),
            obj(crown["object"], position=centre, children=crown_parts, active=False),
            obj(wizard["object"], position=centre, children=wizard_parts, active=False)]


def paint_slot(mesh_name, index):
    """Which of the skin's paint slots a model's mesh takes, or None for one it leaves alone."""
    name = mesh_name.split("_", 1)[1]
    if name == "Torso" or (index >= 1 and name in ("Arm_L_Mesh", "Arm_R_Mesh")):
        return "Body"
    if name in ("Leg_L_Mesh", "Leg_R_Mesh"):
        return "Legs"
    if name.startswith(("Shoe_", "Belt", "Plate", "Pad_", "Band")):
        return "Trim"
    return None


def mesh_paths(node, path):
    """(path, name) of every object under node that has a mesh, depth first."""
    here = path + "/" + node["name"]
    if any(c["type"] == "Mesh_Renderer" for c in node.get("components", [])):
        yield here, node["name"]
    for child in node.get("children", []):
        yield from mesh_paths(child, here)


def trail(look, streak=None):
    """One world-space emitter per stripe, low behind the runner and blowing back, so the
    particles it leaves make a streak along the track. A runner standing still (the home
    stage's) blows them back faster, so they streak `streak` units behind it as if it ran."""
    speed = streak / look["lifetime"] if streak else look["speed"]
    stripes = []
    for k, (x, start, end, size) in enumerate(look["stripes"]):
        stripes.append(obj(f"Stripe_{k}", [
            comp("Particle_Effect", Play_On_Start=True, Rate=look["rate"], Duration=0, Lifetime=look["lifetime"],
                 Speed=speed, Spread=look["spread"], Size=size, Start_Color=list(start),
                 End_Color=list(end), Gravity=look["gravity"],
                 Max_Particles=int(math.ceil(look["rate"] * look["lifetime"] * 1.25)) + 4),
        ], position=(x, 0, 0)))
    return obj(look["object"], children=stripes, position=(0, 0.35, -0.45), rotation=(0, 180, 0), active=False)


def outfit(models, root="@Player/Character", streak=None):
    """What the runner wears from the shop: the paint slots over every stage's meshes, and per
    item its colours, its hat (one per stage) and its trail. root is the object that holds the
    models and the outfit."""
    slots = {name: [] for name in PAINT_SLOTS}
    for i, model in enumerate(models):
        for path, name in mesh_paths(model, root):
            slot = paint_slot(name, i)
            if slot:
                slots[slot].append(path)
    looks = []
    for item in ITEMS:
        look = {"Item_Name": item}
        if SKINS.get(item):
            look["Colors"] = [list(SKINS[item][slot]) + [1] for slot in PAINT_SLOTS]
        if item in HATS:
            look["Hat"] = [f"{root}/Model_{i}/Head/{HATS[item]['object']}" for i in range(len(models))]
        if item in TRAILS:
            look["Trail"] = [f"{root}/Outfit/{TRAILS[item]['object']}"]
        looks.append(look)
    return obj("Outfit", [
        comp("Character_Outfit", Paint_Slots=[{"Name": n, "Meshes": slots[n]} for n in PAINT_SLOTS], Looks=looks),
    ], children=[trail(TRAILS[item], streak) for item in ITEMS if item in TRAILS])


def burst(color_from, color_to, count, speed, spread, lifetime, size, gravity=0.0):
    """A one-shot effect, played by code."""
    return comp("Particle_Effect", Play_On_Start=False, Burst=count, Rate=0, Duration=0.05,
                Lifetime=lifetime, Speed=speed, Spread=spread, Size=size,
                Start_Color=list(color_from), End_Color=list(color_to), Gravity=gravity, Max_Particles=count)


def evolve_popup():
    root = "@Player/Character/Evolve_PopUp/Canvas"
    bar = root + "/Bar"
    canvas = obj("Canvas", [
        comp("UI_Canvas", Reference_Resolution=[260, 100], Render_Mode="World_Space", Sort_Order=5),
    ], children=[
        obj("Bar", [
            comp("Rect_Transform", Anchor_Min=[0, 0], Anchor_Max=[1, 1], Size_Delta=[0, 0]),
            comp("Evolve_Bar", Progress_Fill=bar + "/Back/Fill", Evolve_Name_Text=bar + "/Name"),
        ], children=[
            obj("Name", [
                comp("Rect_Transform", Anchor_Min=[0, 0.46], Anchor_Max=[1, 1], Size_Delta=[0, 0]),
                comp("UI_Text", Text="ROOKIE", Font_Size=44, Color=[1, 1, 1, 1], Alignment="Middle_Center",
                     Raycast_Target=False, Effect="Outline", Effect_Color=[0.15, 0.05, 0.3, 1],
                     Effect_Distance=[3, -3]),
            ]),
            obj("Back", [
                comp("Rect_Transform", Anchor_Min=[0, 0], Anchor_Max=[1, 0.42], Size_Delta=[0, 0]),
                comp("UI_Image", Color=[0.12, 0.08, 0.28, 0.9], Raycast_Target=False, Sprite="sprites/ui/wide.png"),
            ], children=[
                obj("Fill", [
                    comp("Rect_Transform", Anchor_Min=[0, 0], Anchor_Max=[1, 1], Size_Delta=[-12, -12]),
                    comp("UI_Image", Color=[1.0, 0.25, 0.3, 1], Raycast_Target=False, Sprite="sprites/ui/wide.png",
                         Image_Type="Filled", Fill_Method="Horizontal", Fill_Amount=0),
                ]),
            ]),
        ]),
    ], scale=(0.01, 0.01, 0.01))
    return obj("Evolve_PopUp", [
        comp("Evolve_Progress", PopUp_Canvas=root, Evolve_Properties=[
            {"evolve_name": "ROOKIE", "Total_RedBall_Count": 8},
            {"evolve_name": "BRAWLER", "Total_RedBall_Count": 12},
            {"evolve_name": "TITAN", "Total_RedBall_Count": 16},
        ]),
    ], children=[canvas], position=(0, 3.7, 0))


def player():
    models = [character_model(i, s) for i, s in enumerate(STAGES)]
    collector = obj("Collector", [
        comp("Rigid_Body", Mass=1, Is_Kinematic=True, Use_Gravity=False, Interpolate=False),
        comp("Sphere_Collider", Is_Trigger=True, Radius=0.6, Layer="Player"),
        comp("Item_Collector", Item_Puller="@Player/Character/Collector/Magnet"),
    ], children=[
        # Its own body, so its wider volume is not part of the collector's shape.
        obj("Magnet", [
            comp("Rigid_Body", Mass=1, Is_Kinematic=True, Use_Gravity=False, Interpolate=False),
            comp("Sphere_Collider", Is_Trigger=True, Radius=1.4, Layer="Player"),
            comp("Item_Puller"),
        ]),
    ], position=(0, 0.9, 0.2))
    character = obj("Character", [
        comp("Character_Control",
             Character_Model=[f"@Player/Character/Model_{i}" for i in range(len(models))],
             CameraFollow_Control="@Player/Camera_Anchor",
             Holding_Ball="@Player/Character/Holding_Ball",
             Evolve_FX="@Player/Character/Evolve_FX",
             Blood_Particle="@Player/Character/Blood_Particle",
             HoldingBall_Scale_Coefficient=0.01),
    ], children=models + [
        obj("Holding_Ball", [mesh("Sphere", (0.2, 0.55, 1.0), emission=(0.04, 0.1, 0.3))],
            position=(0.75, 1.0, 1.0), scale=(0.7, 0.7, 0.7)),
        collector,
        obj("Evolve_FX", [comp("Particle_Effect", Play_On_Start=False, Burst=70, Rate=60, Duration=0.5,
                               Lifetime=1.0, Speed=6, Spread=70, Size=0.32, Start_Color=[1, 0.95, 0.4, 1],
                               End_Color=[1, 0.35, 0.9, 0], Gravity=0.25, Max_Particles=120)],
            position=(0, 1.0, 0), rotation=(-90, 0, 0)),
        obj("Blood_Particle", [burst((0.9, 0.05, 0.08, 1), (0.5, 0.0, 0.0, 0), 40, 5, 55, 0.7, 0.2, gravity=1.0)],
            position=(0, 1.3, 0.4), rotation=(-60, 0, 0)),
        evolve_popup(),
        outfit(models),
    ])
    anchor = obj("Camera_Anchor", [
        # Follows a share of the steering, and keeps the character and its label in the picture.
        comp("CameraFollow_Control", smoothTime=0.3, Follow_Camera="@Player/Camera_Anchor/Follow_Camera",
             Keep_In_View="@Player/Character", Follow_Share=0.3, Edge_Margin=0.08),
    ], children=[
        obj("Follow_Camera", [comp("Camera", Field_Of_View=60)], rotation=(30, 0, 0), active=False),
    ], position=(0, 8.5, -11.5))
    # A drag steers by its share of the screen's width: at 360 pixels wide (a phone's width in
    # CSS pixels) 0.03 units a pixel.
    return obj("Player", [comp("Player_Control", Walk_Speed=10, Player_Push_Coefficient=0.05,
                               Drag_Reference_Width=360)],
               children=[character, anchor])


# --- collectables --------------------------------------------------------------------------------

def collectable_body():
    # Dynamic so that the magnet's impulses move it; weightless until pulled.
    return comp("Rigid_Body", Mass=10, Use_Gravity=False, Drag=0.6, Angular_Drag=0.5, Interpolate=False)


def ball(name, kind, color, glow, fx_color):
    return obj(name, [
        mesh("Sphere", color, emission=glow),
        comp("Sphere_Collider", Is_Trigger=True, Radius=0.5, Layer="Collectable"),
        collectable_body(),
        comp(kind, CarryingBall_Amount=1, Collect_Particle=f"@{name}/Collect_FX"),
    ], children=[
        obj("Collect_FX", [burst(fx_color, (1, 1, 1, 0), 14, 3.5, 90, 0.45, 0.2)], rotation=(-90, 0, 0)),
    ], scale=(0.7, 0.7, 0.7))


def coin():
    # The spin lives on the mesh: the body owns the root's pose.
    return obj("Coin", [
        comp("Sphere_Collider", Is_Trigger=True, Radius=0.45, Layer="Collectable"),
        collectable_body(),
        comp("Coin", CarryingBall_Amount=1),
    ], children=[
        obj("Coin_Mesh", [mesh("Cylinder", (1.0, 0.78, 0.1), emission=(0.35, 0.22, 0.0)),
                          comp("Object_Rotator", Rotation=[0, 180, 0])],
            rotation=(0, 90, 90), scale=(0.75, 0.12, 0.75)),
    ])


# --- traps ---------------------------------------------------------------------------------------

STEEL = (0.55, 0.58, 0.68)
DARK = (0.2, 0.18, 0.26)
HAZARD = (1.0, 0.78, 0.05)
TRAP_RED = (0.95, 0.16, 0.2)


# The contact code looks for the trap on the object of the volume it meets, so each trap's one
# volume sits on the moving object that carries the trap, shifted to the part that hits.

def ball_trap():
    """A spiked ball swinging across the road under a gantry."""
    span = HALF_ROAD + 0.9
    swing_len = 3.4
    ball = [piece("Ball_Mesh", "Sphere", DARK, None, (1.7, 1.7, 1.7))]
    # A cone points along its +Y; these turn it to each side and below.
    spikes = (((1, 0, 0), (0, 0, -90)), ((-1, 0, 0), (0, 0, 90)), ((0, 0, 1), (90, 0, 0)),
              ((0, 0, -1), (-90, 0, 0)), ((0, -1, 0), (0, 0, 180)))
    for k, (direction, rotation) in enumerate(spikes):
        ball.append(piece(f"Spike_{k}", "Cone", TRAP_RED, tuple(0.95 * d for d in direction),
                          (0.3, 0.44, 0.3), rotation=rotation))
    return obj("Ball_Trap", children=[
        piece("Post_L", "Box", HAZARD, (-span, 2.75, 0), (0.45, 5.5, 0.45)),
        piece("Post_R", "Box", HAZARD, (span, 2.75, 0), (0.45, 5.5, 0.45)),
        piece("Beam", "Box", DARK, (0, 5.5, 0), (2 * span + 0.45, 0.45, 0.55)),
        obj("Swing", [
            comp("Sphere_Collider", Is_Trigger=True, Center=[0, -swing_len, 0], Radius=0.9, Layer="Trap"),
            comp("BallTrap", _colliders=["@Ball_Trap/Swing"], LosingBall_Amount=5,
                 Animate_Speed=2.2, Animate_Amount=[0, 0, 55]),
        ], children=[
            piece("Chain", "Cylinder", STEEL, (0, -swing_len / 2, 0), (0.12, swing_len, 0.12)),
            obj("Ball", children=ball, position=(0, -swing_len, 0)),
        ], position=(0, 5.3, 0)),
    ])


def hammer_trap():
    """A hammer on the left edge that slams down across most of the road and rises again."""
    pivot_x = -(HALF_ROAD + 0.8)
    arm = HALF_ROAD + 0.3  # the head lands just left of the centre line
    return obj("Hammer_Trap", children=[
        piece("Base", "Box", DARK, (pivot_x, 0.55, 0), (1.1, 1.1, 1.3)),
        obj("Pivot", [
            # Arm and head in one box: the head's width along the whole arm.
            comp("Box_Collider", Is_Trigger=True, Center=[0, (arm + 0.65) / 2, 0], Size=[1.3, arm + 0.65, 1.6],
                 Layer="Trap"),
            comp("HammerTrap", _colliders=["@Hammer_Trap/Pivot"], LosingBall_Amount=8),
        ], children=[
            piece("Arm", "Box", (0.6, 0.38, 0.2), (0, arm / 2, 0), (0.32, arm, 0.32)),
            obj("Head", children=[
                piece("Head_Mesh", "Cylinder", STEEL, None, (1.3, 1.7, 1.3), rotation=(90, 0, 0)),
                piece("Band_A", "Cylinder", TRAP_RED, (0, 0, 0.62), (1.36, 0.2, 1.36), rotation=(90, 0, 0)),
                piece("Band_B", "Cylinder", TRAP_RED, (0, 0, -0.62), (1.36, 0.2, 1.36), rotation=(90, 0, 0)),
            ], position=(0, arm, 0)),
        ], position=(pivot_x, 1.1, 0)),
    ])


def punch_trap():
    """A turnstile with boxing gloves spinning about a post on the road."""
    reach = 1.3
    parts = [piece("Bar", "Box", STEEL, None, (2 * reach, 0.22, 0.22))]
    for side, s in (("A", 1), ("B", -1)):
        parts.append(piece(f"Glove_{side}", "Sphere", TRAP_RED, (s * reach, 0, 0), (0.95, 0.85, 1.0)))
        parts.append(piece(f"Cuff_{side}", "Cylinder", (1, 1, 1), (s * (reach - 0.5), 0, 0),
                           (0.7, 0.24, 0.7), rotation=(0, 0, 90)))
    return obj("Punch_Trap", children=[
        piece("Post", "Cylinder", HAZARD, (0, 0.6, 0), (0.55, 1.2, 0.55)),
        piece("Post_Band", "Cylinder", DARK, (0, 0.8, 0), (0.58, 0.24, 0.58)),
        piece("Foot", "Cylinder", DARK, (0, 0.05, 0), (1.3, 0.1, 1.3)),
        obj("Spinner", [
            # The bar and its gloves, and the post it turns on.
            comp("Box_Collider", Is_Trigger=True, Size=[2 * reach + 1.0, 0.9, 0.9], Layer="Trap"),
            comp("PunchTrap", _colliders=["@Punch_Trap/Spinner"], LosingBall_Amount=6),
        ], children=parts, position=(0, 1.15, 0)),
    ])


# The gate's halves are this long from the opening's edge: with the narrowest opening (2) at its
# farthest, each still reaches the road's edge (Gate_Trap checks it).
GATE_PANEL = 2 * HALF_ROAD - 2.0
GATE_GAP = 2.6
GATE_HEIGHT = 1.6


def gate_panel(side, s):
    """One half of the gate: a striped board reaching away from the opening, its inner end a
    glowing post so the opening reads from afar. Its origin is the opening's edge."""
    name = f"Panel_{side}"
    stripes = 6
    width = GATE_PANEL / stripes
    parts = [piece(f"{name}_Board", "Box", DARK, (s * GATE_PANEL / 2, 0.85, 0), (GATE_PANEL, 1.15, 0.26))]
    for k in range(stripes):
        parts.append(piece(f"{name}_Stripe_{k}", "Box", TRAP_RED if k % 2 == 0 else (1, 1, 1),
                           (s * (k + 0.5) * width, 0.85, 0), (width, 0.8, 0.3)))
    parts.append(piece(f"{name}_Edge", "Cylinder", HAZARD, (s * 0.14, GATE_HEIGHT / 2 + 0.05, 0),
                       (0.3, GATE_HEIGHT + 0.1, 0.3), emission=(0.45, 0.32, 0.0)))
    parts.append(piece(f"{name}_Foot", "Box", STEEL, (s * GATE_PANEL / 2, 0.12, 0), (GATE_PANEL, 0.24, 0.4)))
    return obj(name, [
        comp("Box_Collider", Is_Trigger=True, Center=[s * GATE_PANEL / 2, GATE_HEIGHT / 2, 0],
             Size=[GATE_PANEL, GATE_HEIGHT, 0.5], Layer="Trap"),
        comp("Gate_Panel", Gate="@Gate_Trap/Slider"),
    ], children=parts, position=(s * GATE_GAP / 2, 0, 0))


def gate_trap():
    """A barrier across the road with an opening that slides from side to side. The halves slide
    into a housing beyond each post, so their ends never show on the verge."""
    post_x = HALF_ROAD + 0.3
    housing = GATE_PANEL + 0.3
    frame = []
    for side, s in (("L", -1), ("R", 1)):
        frame.append(piece(f"Post_{side}", "Box", HAZARD, (s * post_x, 1.3, 0), (0.4, 2.6, 0.5)))
        frame.append(piece(f"Housing_{side}", "Box", STEEL, (s * (post_x + housing / 2), 0.95, 0),
                           (housing, 1.9, 0.6)))
        frame.append(piece(f"Housing_{side}_Band", "Box", TRAP_RED, (s * (post_x + housing / 2), 1.75, 0),
                           (housing + 0.04, 0.18, 0.64)))
    frame.append(piece("Top_Beam", "Box", DARK, (0, 2.6, 0), (2 * post_x + 0.4, 0.3, 0.5)))
    frame.append(piece("Rail", "Box", DARK, (0, 0.03, 0), (2 * (post_x + housing), 0.06, 0.5)))
    return obj("Gate_Trap", children=frame + [
        obj("Slider", [
            comp("Gate_Trap", _colliders=["@Gate_Trap/Slider/Panel_L", "@Gate_Trap/Slider/Panel_R"],
                 LosingBall_Amount=7, Gap_Width=GATE_GAP, Travel=1.5, Slide_Speed=2.0, Phase=0.0,
                 Half_Road=HALF_ROAD, Left_Panel="@Gate_Trap/Slider/Panel_L",
                 Right_Panel="@Gate_Trap/Slider/Panel_R"),
        ], children=[gate_panel("L", -1), gate_panel("R", 1)]),
    ])


def obstacle():
    """A striped roadside barrier: scenery that costs nothing to touch."""
    stripes = [piece(f"Stripe_{k}", "Box", TRAP_RED if k % 2 == 0 else (1, 1, 1), (-1.05 + 0.42 * k, 0.95, 0),
                     (0.42, 0.5, 0.16)) for k in range(6)]
    return obj("Obstacle", [comp("Obstacle", LosingBall_Amount=0)], children=[
        piece("Leg_L", "Box", DARK, (-1.0, 0.45, 0), (0.16, 0.9, 0.3)),
        piece("Leg_R", "Box", DARK, (1.0, 0.45, 0), (0.16, 0.9, 0.3)),
        piece("Cone_L", "Cone", (1.0, 0.45, 0.05), (-1.6, 0.4, 0), (0.45, 0.8, 0.45)),
        piece("Cone_R", "Cone", (1.0, 0.45, 0.05), (1.6, 0.4, 0), (0.45, 0.8, 0.45)),
    ] + stripes)


def tree_round():
    """Roadside scenery: a round tree."""
    return obj("Tree_Round", children=[
        piece("Trunk", "Cylinder", (0.55, 0.36, 0.22), (0, 0.9, 0), (0.45, 1.8, 0.45)),
        piece("Crown", "Sphere", (0.25, 0.68, 0.3), (0, 2.6, 0), (2.2, 2.0, 2.2)),
        piece("Crown_Top", "Sphere", (0.35, 0.78, 0.35), (0.25, 3.35, 0.1), (1.3, 1.2, 1.3)),
    ])


def tree_pine():
    """Roadside scenery: a pine of two cones."""
    return obj("Tree_Pine", children=[
        piece("Trunk", "Cylinder", (0.5, 0.32, 0.2), (0, 0.6, 0), (0.4, 1.2, 0.4)),
        piece("Crown", "Cone", (0.12, 0.5, 0.3), (0, 2.0, 0), (2.0, 2.2, 2.0)),
        piece("Crown_Top", "Cone", (0.16, 0.6, 0.34), (0, 3.2, 0), (1.4, 1.8, 1.4)),
    ])


def cloud():
    """A puffy cloud of three flattened spheres, unlit so it stays white."""
    white = comp("Mesh_Renderer", Mesh="Sphere", Base_Color=[1, 1, 1, 1], Unlit=True)
    shade = comp("Mesh_Renderer", Mesh="Sphere", Base_Color=[0.9, 0.94, 1, 1], Unlit=True)
    return obj("Cloud", children=[
        obj("Puff_A", [white], scale=(9, 4, 6)),
        obj("Puff_B", [white], position=(5, 1, 0.5), scale=(7, 4.5, 5)),
        obj("Puff_C", [shade], position=(-5, -0.6, -0.5), scale=(7, 3, 5)),
    ])


# --- scenery of the desert, snow and lava --------------------------------------------------------
# Low and few parts each: a level stands a hundred or two of them along its road.

def cactus():
    """Desert scenery: a saguaro with two raised arms."""
    green, light = (0.3, 0.62, 0.3), (0.42, 0.72, 0.36)
    return obj("Cactus", children=[
        piece("Trunk", "Capsule", green, (0, 1.6, 0), (0.7, 0.8, 0.7)),
        piece("Arm_L", "Capsule", light, (-0.62, 1.7, 0), (0.42, 0.38, 0.42)),
        piece("Elbow_L", "Box", light, (-0.38, 1.35, 0), (0.5, 0.32, 0.32)),
        piece("Arm_R", "Capsule", light, (0.6, 2.2, 0), (0.38, 0.34, 0.38)),
        piece("Elbow_R", "Box", light, (0.38, 1.9, 0), (0.46, 0.3, 0.3)),
    ])


def rock_sand():
    """Desert scenery: a sandstone boulder with a smaller one leaning on it."""
    return obj("Rock_Sand", children=[
        piece("Boulder", "Sphere", (0.78, 0.5, 0.34), (0, 0.55, 0), (2.4, 1.5, 1.9)),
        piece("Pebble", "Sphere", (0.86, 0.6, 0.4), (1.1, 0.35, 0.5), (1.1, 0.8, 1.0)),
        piece("Band", "Cylinder", (0.7, 0.42, 0.3), (0, 0.45, 0), (2.3, 0.18, 1.85)),
    ])


def pine_snowy():
    """Snow scenery: a dark pine with snow on its shoulders and its tip."""
    snow = (0.95, 0.97, 1.0)
    return obj("Pine_Snowy", children=[
        piece("Trunk", "Cylinder", (0.42, 0.28, 0.2), (0, 0.6, 0), (0.4, 1.2, 0.4)),
        piece("Crown", "Cone", (0.1, 0.36, 0.3), (0, 2.0, 0), (2.1, 2.2, 2.1)),
        piece("Crown_Snow", "Cone", snow, (0, 2.7, 0), (1.3, 1.1, 1.3)),
        piece("Top_Snow", "Cone", snow, (0, 3.55, 0), (0.9, 1.1, 0.9)),
    ])


def snowman():
    """Snow scenery: three snowballs, a carrot nose and a top hat, facing the road's +Z."""
    snow = (0.96, 0.97, 1.0)
    return obj("Snowman", children=[
        piece("Base", "Sphere", snow, (0, 0.6, 0), (1.4, 1.3, 1.4)),
        piece("Body", "Sphere", snow, (0, 1.5, 0), (1.0, 0.95, 1.0)),
        piece("Head", "Sphere", snow, (0, 2.2, 0), (0.68, 0.66, 0.68)),
        piece("Nose", "Cone", (1.0, 0.5, 0.1), (0, 2.2, -0.45), (0.14, 0.4, 0.14), rotation=(-90, 0, 0)),
        piece("Hat", "Cylinder", (0.12, 0.12, 0.16), (0, 2.65, 0), (0.5, 0.45, 0.5)),
    ])


def puffs(name, top, shade):
    """A cloud's shape in other colours, unlit so it keeps them in any light."""
    white = comp("Mesh_Renderer", Mesh="Sphere", Base_Color=list(top) + [1], Unlit=True)
    dark = comp("Mesh_Renderer", Mesh="Sphere", Base_Color=list(shade) + [1], Unlit=True)
    return obj(name, children=[
        obj("Puff_A", [white], scale=(9, 4, 6)),
        obj("Puff_B", [white], position=(5, 1, 0.5), scale=(7, 4.5, 5)),
        obj("Puff_C", [dark], position=(-5, -0.6, -0.5), scale=(7, 3, 5)),
    ])


def rock_dark():
    """Lava scenery: a basalt crag of leaning blocks, glowing in its cracks."""
    basalt, edge = (0.2, 0.17, 0.2), (0.28, 0.23, 0.26)
    return obj("Rock_Dark", children=[
        piece("Block_A", "Box", basalt, (0, 0.9, 0), (1.6, 1.8, 1.4), rotation=(0, 20, 6)),
        piece("Block_B", "Box", edge, (1.0, 0.55, 0.4), (1.0, 1.1, 1.0), rotation=(8, -15, -10)),
        piece("Spire", "Cone", basalt, (-0.3, 2.3, -0.1), (0.9, 1.6, 0.9)),
        piece("Crack", "Box", (1.0, 0.45, 0.1), (0.3, 0.3, -0.05), (1.9, 0.12, 1.5), emission=(1.0, 0.35, 0.05)),
    ])


def ember():
    """Lava scenery: a pool of glowing lava with a burning ember above it; lit by nothing but
    itself, so it glows in the dim red light."""
    return obj("Ember", children=[
        obj("Pool", [mesh("Cylinder", (1.0, 0.4, 0.08), unlit=True)], position=(0, 0.02, 0), scale=(3.2, 0.05, 2.6)),
        obj("Crust", [mesh("Cylinder", (0.25, 0.16, 0.16))], position=(0, 0.01, 0), scale=(3.8, 0.03, 3.2)),
        obj("Glow", [mesh("Sphere", (1.0, 0.7, 0.2), unlit=True)], position=(0.4, 0.5, 0.2), scale=(0.5, 0.7, 0.5)),
        obj("Spark", [mesh("Sphere", (1.0, 0.85, 0.4), unlit=True)], position=(-0.5, 0.9, -0.3),
            scale=(0.25, 0.3, 0.25)),
    ])


# --- the home stage ------------------------------------------------------------------------------

# The first level's meadow, so the home screen looks like the game it opens.
MEADOW = {"ground": (0.45, 0.8, 0.42), "road": (0.28, 0.3, 0.38), "edge": (1.0, 0.42, 0.18)}
HOME_RUNNER = "@Home_Stage/Stage/Runner"


def home_stage():
    """What the home screen and the shop show behind their panels: the first stage's runner idling
    on a stretch of road, wearing the shop's items (its own outfit, the same looks as the player's),
    under the levels' sun. The main scene puts it far from where any level lies; the home screen
    and the shop frame the runner in a place of their own with a pose camera each."""
    model = character_model(0, STAGES[0], state="Idle")
    # Facing the views, which look along +Z like a level's, turned so that a trail streams out
    # beside it.
    runner = obj("Runner", children=[model, outfit([model], HOME_RUNNER, streak=3.0)], rotation=(0, 140, 0))
    rng_trees = [(-9.0, 6.0, "Round"), (10.5, 12.0, "Pine"), (-12.5, 20.0, "Pine"), (8.5, 27.0, "Round"),
                 (-8.5, 36.0, "Round"), (13.0, 42.0, "Pine"), (-14.0, 52.0, "Round"), (9.5, 60.0, "Pine"),
                 (-10.0, 70.0, "Pine"), (12.0, 82.0, "Round"), (-9.0, -8.0, "Pine"), (9.0, -14.0, "Round")]
    trees = [instance(f"prefabs/Tree_{kind}.json", "Tree", position=(x, 0, z), rotation=(0, (37 * k) % 360, 0))
             for k, (x, z, kind) in enumerate(rng_trees)]
    clouds = [instance("prefabs/Cloud.json", "Cloud", position=(x, y, z), scale=(k, k, k))
              for x, y, z, k in ((-45, 20, 110, 1.3), (50, 16, 150, 1.1), (-70, 24, 190, 1.5), (80, 22, 230, 1.2))]
    # The road ahead of the runner holds what a run collects: a row of blue balls, a red one, coins.
    ball = (0.15, 0.5, 1.0)
    props = [piece(f"Blue_{k}", "Sphere", ball, (-1.7, 0.75, 4.0 + 2.2 * k), (0.6, 0.6, 0.6),
                   emission=(0.03, 0.12, 0.35)) for k in range(5)]
    props.append(piece("Red", "Sphere", (1.0, 0.18, 0.22), (1.7, 0.75, 12.0), (0.6, 0.6, 0.6),
                       emission=(0.35, 0.03, 0.05)))
    # The coins spin as a level's do.
    props += [obj(f"Coin_{k}", [mesh("Cylinder", (1.0, 0.78, 0.1), emission=(0.35, 0.22, 0.0)),
                                comp("Object_Rotator", Rotation=[0, 180, 0])],
                  position=(1.7, 0.75, 4.0 + 2.5 * k), rotation=(0, 90 + 40 * k, 90), scale=(0.75, 0.12, 0.75))
              for k in range(3)]
    stage = obj("Stage", children=[
        obj("Sun", [comp("Directional_Light", Color=[1, 0.96, 0.88], Intensity=1.05,
                         Ambient_Color=[0.42, 0.45, 0.55])], rotation=(52, -35, 0)),
        obj("Ground", [mesh("Box", MEADOW["ground"])], position=(0, -0.55, 120), scale=(240, 1, 400)),
        obj("Track", [
            comp("Spline_Path", Points=[[0, 0, -40], [0, 0, 0], [0, 0, 80], [0, 0, 260]]),
            comp("Spline_Mesh_Tiling", Road_Color=list(MEADOW["road"]) + [1], Edge_Color=list(MEADOW["edge"]) + [1]),
        ]),
        obj("Props", children=props),
        obj("Scenery", children=trees + clouds),
        runner,
        # The shop's view: a little lower and nearer than the home's, for the preview window.
        obj("Preview_Camera", [comp("Camera", Field_Of_View=40)], rotation=(8, 0, 0), active=False),
    ], active=False)
    return obj("Home_Stage", [
        comp("Home_Stage", Stage="@Home_Stage/Stage", Outfit=HOME_RUNNER + "/Outfit", Subject=HOME_RUNNER,
             Subject_Height=2.3, Subject_Width=1.4, Fill=0.8),
    ], children=[stage])


# --- the final enemy -----------------------------------------------------------------------------

ENEMY_ANIMATIONS = "animations/Enemy.json"
# A warlock in violet armour with bone horns and burning eyes, a head taller than the rookie.
VILLAIN = {
    "skin": (0.42, 0.52, 0.4), "armour": (0.3, 0.1, 0.42), "trim": (0.1, 0.06, 0.14),
    "crimson": (0.85, 0.08, 0.16), "horn": (0.92, 0.88, 0.74), "eye": (1.0, 0.2, 0.1),
    "eye_glow": (1.0, 0.15, 0.05), "emblem_glow": (0.5, 0.02, 0.05),
}
# Joint heights and lengths of the standing pose, its feet at y = 0, facing +z.
HIP = (0.19, 1.25)
KNEE_Y = 0.66
SHOULDER = (0.55, 2.16)
UPPER_ARM = 0.58
PELVIS_Y = 1.36
CHEST_Y = 1.92
HEAD_Y = 2.62
# Mass of each bone relative to the rest: a heavy core keeps the limbs from whipping the
# pelvis about when the push lands on it alone.
BONE_MASS = {"Pelvis": 100, "Chest": 8, "Head": 3, "Upper_Arm": 1.5, "Forearm": 1, "Thigh": 8, "Shin": 1.5}
ENEMY_MASS_SCALE = 2.5
ENEMY_DRAG = 2.0
ENEMY_ANGULAR_DRAG = 6.0


def enemy_bone(name, position, collider, meshes, mass_key, joint=None, mass_scale=ENEMY_MASS_SCALE):
    body = comp("Rigid_Body", Mass=BONE_MASS[mass_key] * mass_scale, Is_Kinematic=True,
                Drag=ENEMY_DRAG, Angular_Drag=ENEMY_ANGULAR_DRAG, Interpolate=True)
    components = [body, collider] + ([joint] if joint else [])
    return obj(name, components, children=meshes, position=position)


def capsule(radius, height, centre):
    return comp("Capsule_Collider", Center=list(centre), Radius=radius, Height=height, Layer="Enemy")


def enemy(tier=None):
    """Today's enemy, or with `tier` (an ENEMY_TIERS entry) the same ragdoll grown, recoloured and
    adorned: the root's scale grows every bone, volume, joint and pose alike."""
    tier = tier or {"name": "Enemy", "look": VILLAIN, "scale": 1.0, "mass_scale": ENEMY_MASS_SCALE}
    v = tier["look"]
    r = "@" + tier["name"]
    mass = tier["mass_scale"]

    def bone(*args, **kwargs):
        return enemy_bone(*args, mass_scale=mass, **kwargs)

    parts = []
    pelvis = bone("Pelvis", (0, PELVIS_Y, 0),
                  comp("Box_Collider", Size=[0.64, 0.36, 0.38], Layer="Enemy"), [
                      piece("Hips", "Box", v["trim"], None, (0.66, 0.38, 0.4)),
                      piece("Belt", "Box", v["crimson"], (0, 0.12, 0), (0.7, 0.1, 0.44)),
                      piece("Buckle", "Sphere", v["horn"], (0, 0.12, 0.22), (0.14, 0.14, 0.06)),
                      piece("Loincloth", "Box", v["crimson"], (0, -0.3, 0.17), (0.3, 0.36, 0.04)),
                  ], "Pelvis")
    # Records the zones the body passes; trigger contacts reach only the volume's own object.
    pelvis["components"].append(comp("OnTrigger_Overlap"))
    parts.append(pelvis)
    spine = CHEST_Y - (PELVIS_Y + 0.19)
    parts.append(bone("Chest", (0, CHEST_Y, 0), comp("Box_Collider", Size=[0.86, 0.72, 0.46], Layer="Enemy"), [
        piece("Torso", "Box", v["armour"], None, (0.86, 0.72, 0.46)),
        piece("Emblem", "Sphere", v["crimson"], (0, 0.06, 0.23), (0.26, 0.26, 0.06), emission=v["emblem_glow"]),
        piece("Collar", "Box", v["trim"], (0, 0.34, 0), (0.5, 0.12, 0.4)),
        piece("Pauldron_L", "Sphere", v["trim"], (-0.5, 0.28, 0), (0.4, 0.3, 0.44)),
        piece("Pauldron_R", "Sphere", v["trim"], (0.5, 0.28, 0), (0.4, 0.3, 0.44)),
        piece("Spike_L", "Cone", v["horn"], (-0.56, 0.5, 0), (0.12, 0.3, 0.12), rotation=(0, 0, 25)),
        piece("Spike_R", "Cone", v["horn"], (0.56, 0.5, 0), (0.12, 0.3, 0.12), rotation=(0, 0, -25)),
        piece("Cape", "Box", v["crimson"], (0, -0.1, -0.26), (0.8, 0.9, 0.05)),
    ] + tier.get("chest", []), "Chest", comp("Character_Joint", Connected_Body=r + "/Pelvis", Anchor=[0, -spine, 0], Axis=[0, 1, 0],
                     Swing_Limit=25, Twist_Limit=20)))
    neck = HEAD_Y - (CHEST_Y + 0.36)
    parts.append(bone("Head", (0, HEAD_Y, 0), comp("Sphere_Collider", Radius=0.3, Layer="Enemy"), [
        piece("Skull", "Sphere", v["skin"], None, (0.58, 0.6, 0.58)),
        piece("Helm", "Sphere", v["trim"], (0, 0.1, -0.03), (0.64, 0.46, 0.64)),
        piece("Jaw", "Box", v["skin"], (0, -0.2, 0.1), (0.36, 0.14, 0.3)),
        piece("Eye_L", "Sphere", v["eye"], (-0.12, 0.02, 0.26), (0.13, 0.07, 0.06), emission=v["eye_glow"]),
        piece("Eye_R", "Sphere", v["eye"], (0.12, 0.02, 0.26), (0.13, 0.07, 0.06), emission=v["eye_glow"]),
        piece("Horn_L", "Cone", v["horn"], (-0.24, 0.36, 0), (0.16, 0.5, 0.16), rotation=(0, 0, 30)),
        piece("Horn_R", "Cone", v["horn"], (0.24, 0.36, 0), (0.16, 0.5, 0.16), rotation=(0, 0, -30)),
    ] + tier.get("head", []), "Head", comp("Character_Joint", Connected_Body=r + "/Chest", Anchor=[0, -neck, 0], Axis=[0, 1, 0],
                    Swing_Limit=35, Twist_Limit=30)))
    for side, s in (("L", -1), ("R", 1)):
        sx, sy = s * SHOULDER[0], SHOULDER[1]
        parts.append(bone(f"Upper_Arm_{side}", (sx, sy, 0), capsule(0.12, 0.62, (0, -0.28, 0)), [
            piece(f"Upper_Arm_{side}_Mesh", "Capsule", v["armour"], (0, -0.28, 0), (0.24, 0.31, 0.24)),
        ], "Upper_Arm", comp("Character_Joint", Connected_Body=r + "/Chest", Axis=[0, -1, 0],
                              Swing_Limit=75, Twist_Limit=30)))
        parts.append(bone(f"Forearm_{side}", (sx, sy - UPPER_ARM, 0), capsule(0.11, 0.56, (0, -0.26, 0)), [
            piece(f"Forearm_{side}_Mesh", "Capsule", v["skin"], (0, -0.22, 0), (0.2, 0.24, 0.2)),
            piece(f"Gauntlet_{side}", "Cylinder", v["trim"], (0, -0.14, 0), (0.25, 0.2, 0.25)),
            piece(f"Fist_{side}", "Sphere", v["skin"], (0, -0.48, 0), (0.22, 0.22, 0.22)),
        ], "Forearm", comp("Hinge_Joint", Connected_Body=f"{r}/Upper_Arm_{side}", Axis=[1, 0, 0],
                            Low_Limit=-5, High_Limit=130)))
        hx, hy = s * HIP[0], HIP[1]
        parts.append(bone(f"Thigh_{side}", (hx, hy, 0), capsule(0.14, 0.62, (0, -0.29, 0)), [
            piece(f"Thigh_{side}_Mesh", "Capsule", v["trim"], (0, -0.29, 0), (0.28, 0.31, 0.28)),
        ], "Thigh", comp("Character_Joint", Connected_Body=r + "/Pelvis", Axis=[0, -1, 0],
                          Swing_Limit=50, Twist_Limit=15)))
        parts.append(bone(f"Shin_{side}", (hx, KNEE_Y, 0), capsule(0.12, 0.56, (0, -0.26, 0)), [
            piece(f"Shin_{side}_Mesh", "Capsule", v["armour"], (0, -0.24, 0), (0.24, 0.26, 0.24)),
            piece(f"Boot_{side}", "Box", v["trim"], (0, -0.5, 0.06), (0.26, 0.16, 0.4)),
        ], "Shin", comp("Hinge_Joint", Connected_Body=f"{r}/Thigh_{side}", Axis=[1, 0, 0],
                         Low_Limit=-130, High_Limit=5)))
    k = tier["scale"]
    return obj(tier["name"], [
        comp("Enemy", Main_Rigidbody=r + "/Pelvis", Main_Collider=r + "/Pelvis",
             Enemy_Push_Coefficient=0.05, Enemy_Attack_Frequency=1),
        comp("Animator", Controller=ENEMY_ANIMATIONS, Default_State="Idle"),
    ], children=parts, scale=None if k == 1.0 else (k, k, k))


def crown(colour, glow):
    ring = [piece("Crown_Ring", "Cylinder", colour, (0, 0.36, 0), (0.5, 0.12, 0.5), emission=glow)]
    for k in range(5):
        a = 2 * math.pi * k / 5
        ring.append(piece(f"Crown_Point_{k}", "Cone", colour, (math.sin(a) * 0.2, 0.5, math.cos(a) * 0.2),
                          (0.1, 0.2, 0.1), emission=glow))
    return ring


# The enemies that grow with the levels: the same ragdoll, its root scaled, so bones, volumes,
# joints and the animation's offsets all grow alike. Masses stay today's (pelvis 250, chest 20,
# head 7.5, upper arm 3.75, forearm 2.5, thigh 20, shin 3.75: 337.5 in all) rather than growing
# with the volume: the push lands on the pelvis alone, so the flight per ball stays today's.
# Measured in the first level's arena at the 1/60 s step, main body along z, today's enemy then
# tiers 2, 3, 4: 150 balls 11.3, 11.3, 11.4, 11.5 m (all x3); 300 balls 23.9, 24.0, 24.0, 24.1 m
# (all x6); 500 balls 41.1, 41.0, 41.1, 41.2 m (all x10). tests/assets/enemy_tiers_test.cpp
# holds each tier to within a zone of today's.
ENEMY_TIERS = [
    {   # a brute in blood-red plate with a bronze crest
        "name": "Enemy_2", "scale": 1.15, "mass_scale": ENEMY_MASS_SCALE,
        "look": {"skin": (0.48, 0.55, 0.42), "armour": (0.62, 0.1, 0.08), "trim": (0.25, 0.14, 0.06),
                 "crimson": (1.0, 0.5, 0.1), "horn": (0.95, 0.9, 0.8), "eye": (1.0, 0.55, 0.1),
                 "eye_glow": (1.0, 0.4, 0.0), "emblem_glow": (0.5, 0.22, 0.0)},
        "head": [piece(f"Crest_{k}", "Cone", (1.0, 0.5, 0.1), (0, 0.38 - 0.02 * k, 0.12 - 0.14 * k),
                       (0.08, 0.28, 0.16), emission=(0.3, 0.12, 0.0)) for k in range(3)],
    },
    {   # a frost knight: steel-blue plate, ice shards on the shoulders, cold eyes
        "name": "Enemy_3", "scale": 1.3, "mass_scale": ENEMY_MASS_SCALE,
        "look": {"skin": (0.62, 0.72, 0.85), "armour": (0.2, 0.35, 0.68), "trim": (0.06, 0.08, 0.2),
                 "crimson": (0.2, 0.85, 1.0), "horn": (0.85, 0.95, 1.0), "eye": (0.4, 0.95, 1.0),
                 "eye_glow": (0.2, 0.8, 1.0), "emblem_glow": (0.05, 0.4, 0.5)},
        "chest": [piece(f"Shard_{side}", "Cone", (0.6, 0.9, 1.0), (s * 0.5, 0.62, 0), (0.18, 0.5, 0.18),
                        rotation=(0, 0, -s * 15), emission=(0.1, 0.35, 0.5)) for side, s in (("L", -1), ("R", 1))],
    },
    {   # the overlord: obsidian plate trimmed with gold, a crown, molten eyes
        "name": "Enemy_4", "scale": 1.5, "mass_scale": ENEMY_MASS_SCALE,
        "look": {"skin": (0.5, 0.15, 0.15), "armour": (0.1, 0.08, 0.12), "trim": (0.95, 0.72, 0.18),
                 "crimson": (1.0, 0.35, 0.05), "horn": (1.0, 0.85, 0.4), "eye": (1.0, 0.95, 0.6),
                 "eye_glow": (1.0, 0.8, 0.2), "emblem_glow": (0.7, 0.25, 0.0)},
        "head": crown((1.0, 0.8, 0.25), (0.35, 0.25, 0.0)),
    },
]


def arm_pose(side, raise_deg, bend_deg, lift=(0, 0, 0)):
    """Keys of one arm: the bones are siblings, so the forearm is carried to where the turned
    upper arm puts the elbow. raise_deg turns the arm forward, bend_deg the forearm further."""
    a = math.radians(raise_deg)
    # The elbow hangs UPPER_ARM below the shoulder; turning about x by -a swings it forward.
    elbow = (0.0, -UPPER_ARM * math.cos(a), UPPER_ARM * math.sin(a))
    offset = tuple(l + e - r for l, e, r in zip(lift, elbow, (0.0, -UPPER_ARM, 0.0)))
    return {f"Upper_Arm_{side}": (lift, (-raise_deg, 0, 0)),
            f"Forearm_{side}": (offset, (-(raise_deg + bend_deg), 0, 0))}


def enemy_animations():
    upper = ("Pelvis", "Chest", "Head")

    def pose(raise_deg, bend_deg, lift):
        p = {name: (lift, (0, 0, 0)) for name in upper}
        for side in ("L", "R"):
            p.update(arm_pose(side, raise_deg, bend_deg, lift))
        return p

    def tracks(keys):
        names = list(keys[0][1].keys())
        out = []
        for name in names:
            out.append({"path": name,
                        "position": [[t, list(p[name][0])] for t, p in keys],
                        "rotation": [[t, list(p[name][1])] for t, p in keys]})
        return out

    # Breathing with claws half raised; the lunge throws both hands at the runner.
    idle = [(0, pose(10, 30, (0, 0, 0))), (1, pose(14, 38, (0, 0.03, 0))), (2, pose(10, 30, (0, 0, 0)))]
    push = [(0, pose(10, 30, (0, 0, 0))), (0.12, pose(84, 0, (0, 0, 0.12))), (0.32, pose(84, 0, (0, 0, 0.12))),
            (0.6, pose(10, 30, (0, 0, 0)))]
    return {"states": {
        "Idle": {"loop": True, "duration": 2.0, "tracks": tracks(idle)},
        "Push": {"duration": 0.6, "next": "Idle", "tracks": tracks(push)},
    }}


# --- the duel's beams ----------------------------------------------------------------------------

# Each beam runs along its object's +z; its depth (the z scale) times BEAM_UNIT is its length,
# so two depths summing to 2 span the 2 x BEAM_UNIT between the runner's hands and the enemy's.
BEAM_UNIT = 3.4
BEAM_WIDTH = 0.4
# The duel adds 0.01 to the y scale per carried ball: 300 balls make the beam four times as tall.
BEAM_HEIGHT = 0.18
# Both beams are stubs at the hands until the fight sizes them. The player's beam then grows by
# 0.005 a carried ball on top of this, so the balls alone decide the start of the tug of war: a
# long start depth would let a run with many balls win at the first tap, however slowly one taps.
BEAM_START_DEPTH = 0.05
# High enough that the biggest runner's head and shoulders, seen from the fight's camera behind
# it, do not cover the start of its own beam.
BEAM_LIFT = 1.9


def beam(name, core, glow, spark_from, spark_to, position, rotation=None):
    """A beam with its sparks along it, a glow where it leaves the hands and a clash of sparks at
    its tip, where it meets the other. The glow and the clash live in the world: they keep their
    size whatever the beam's depth, and sit at its start and its tip."""
    glow_fx = obj("Source_FX", [
        comp("Particle_Effect", Play_On_Start=False, Rate=70, Lifetime=0.22, Speed=0.8, Spread=180, Size=0.75,
             Start_Color=[1, 1, 1, 0.9], End_Color=list(spark_from[:3]) + [0], Max_Particles=30),
    ])
    clash_fx = obj("Tip_FX", [
        comp("Particle_Effect", Play_On_Start=False, Rate=80, Lifetime=0.3, Speed=3.5, Spread=75, Size=0.3,
             Start_Color=[1, 1, 1, 1], End_Color=list(spark_to), Max_Particles=40),
    ], position=(0, 0, 1))
    fx = obj("Beam_FX", [
        # Particles live in the beam's space: Speed x Lifetime = 1 unit there, so they reach its tip.
        comp("Particle_Effect", Play_On_Start=False, Rate=90, Lifetime=0.5, Speed=2, Spread=4, Size=0.5,
             Start_Color=list(spark_from), End_Color=list(spark_to), Max_Particles=80, Space="Local"),
    ], children=[glow_fx, clash_fx], scale=(1, 1, BEAM_UNIT))
    core_mesh = obj("Core", [mesh("Cylinder", core, emission=glow)], position=(0, 0, BEAM_UNIT / 2),
                    rotation=(90, 0, 0), scale=(BEAM_WIDTH, BEAM_UNIT, BEAM_HEIGHT))
    return obj(name, [comp("Projectile", Magic_Projectile=f"@Projectiles/{name}/Beam_FX")],
               children=[core_mesh, fx], position=position, rotation=rotation, scale=(1, 1, BEAM_START_DEPTH))


def projectiles(gap=2 * BEAM_UNIT, height=BEAM_LIFT):
    """The player's beam at the origin, the enemy's `gap` ahead along +z, turned to face it."""
    return obj("Projectiles", [
        comp("Projectile_Control", Player_Project="@Projectiles/Player_Beam", Enemy_Project="@Projectiles/Enemy_Beam"),
    ], children=[
        beam("Player_Beam", (0.35, 0.8, 1.0), (0.2, 0.55, 1.0), (0.6, 0.9, 1.0, 1), (0.1, 0.4, 1.0, 0), (0, height, 0)),
        beam("Enemy_Beam", (0.85, 0.15, 0.6), (0.7, 0.05, 0.45), (1.0, 0.4, 0.8, 1), (0.6, 0.0, 0.3, 0),
             (0, height, gap), rotation=(0, 180, 0)),
    ])


# --- materials -----------------------------------------------------------------------------------

# The multiplier zones' flash and resting colours, and the arena's walls.
MATERIALS = {
    "Zone_Red": {"Base_Color": [1.0, 0.24, 0.3, 1], "Emission": [0.35, 0.03, 0.05], "Unlit": False},
    "Zone_Orange": {"Base_Color": [1.0, 0.55, 0.12, 1], "Emission": [0.32, 0.12, 0.0], "Unlit": False},
    "Zone_Green": {"Base_Color": [0.25, 0.9, 0.4, 1], "Emission": [0.05, 0.28, 0.08], "Unlit": False},
    "Zone_Cyan": {"Base_Color": [0.2, 0.85, 1.0, 1], "Emission": [0.03, 0.25, 0.35], "Unlit": False},
    "Zone_Violet": {"Base_Color": [0.7, 0.35, 1.0, 1], "Emission": [0.2, 0.06, 0.35], "Unlit": False},
    "Zone_Gold": {"Base_Color": [1.0, 0.82, 0.2, 1], "Emission": [0.3, 0.22, 0.0], "Unlit": False},
    "Zone_Base": {"Base_Color": [0.92, 0.92, 0.98, 1], "Emission": [0, 0, 0], "Unlit": False},
    "Zone_Base_Alt": {"Base_Color": [0.78, 0.74, 0.95, 1], "Emission": [0, 0, 0], "Unlit": False},
    "Wall": {"Base_Color": [0.3, 0.26, 0.42, 1], "Emission": [0, 0, 0], "Unlit": False},
}


def prefab(root):
    return {"objects": [root]}


def main():
    outputs = {
        "prefabs/Player.json": player(),
        "prefabs/Blue_Ball.json": ball("Blue_Ball", "BlueBall", (0.15, 0.5, 1.0), (0.03, 0.12, 0.35),
                                       (0.4, 0.75, 1.0, 1)),
        "prefabs/Red_Ball.json": ball("Red_Ball", "RedBall", (1.0, 0.18, 0.22), (0.35, 0.03, 0.05),
                                      (1.0, 0.45, 0.4, 1)),
        "prefabs/Coin.json": coin(),
        "prefabs/Ball_Trap.json": ball_trap(),
        "prefabs/Hammer_Trap.json": hammer_trap(),
        "prefabs/Punch_Trap.json": punch_trap(),
        "prefabs/Gate_Trap.json": gate_trap(),
        "prefabs/Obstacle.json": obstacle(),
        "prefabs/Tree_Round.json": tree_round(),
        "prefabs/Tree_Pine.json": tree_pine(),
        "prefabs/Cloud.json": cloud(),
        "prefabs/Cactus.json": cactus(),
        "prefabs/Rock_Sand.json": rock_sand(),
        "prefabs/Pine_Snowy.json": pine_snowy(),
        "prefabs/Snowman.json": snowman(),
        "prefabs/Cloud_Grey.json": puffs("Cloud_Grey", (0.86, 0.88, 0.93), (0.74, 0.77, 0.84)),
        "prefabs/Rock_Dark.json": rock_dark(),
        "prefabs/Ember.json": ember(),
        "prefabs/Smoke.json": puffs("Smoke", (0.3, 0.22, 0.24), (0.2, 0.14, 0.16)),
        "prefabs/Enemy.json": enemy(),
        **{f"prefabs/{tier['name']}.json": enemy(tier) for tier in ENEMY_TIERS},
        "prefabs/Projectiles.json": projectiles(),
        "prefabs/Home_Stage.json": home_stage(),
    }
    documents = {path: prefab(root) for path, root in outputs.items()}
    documents[ENEMY_ANIMATIONS] = enemy_animations()
    documents.update({f"materials/{name}.json": m for name, m in MATERIALS.items()})
    check = "--check" in sys.argv[1:]
    stale = []
    for path, document in documents.items():
        written = write(path, document, check)
        if check:
            stale += [written] if written else []
        else:
            print("wrote", written)
    return finish(stale, check)


if __name__ == "__main__":
    sys.exit(main())
