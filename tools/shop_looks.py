"""How the shop's items look when worn, shared by make_prefabs.py (the runner's outfit in the
player prefab) and make_ui_sprites.py (each item's picture), so a picture shows what the player
gets. Colours are linear 0..1 RGB; the item names are the shop items' object names in
assets/scenes/Main.json.
"""

# What a skin paints, in this order: the shirt (and sleeves), the trousers, and the trim (shoes,
# belt, pads, chest plate, headband: whatever the stage wears).
PAINT_SLOTS = ("Body", "Legs", "Trim")

# The scene's own colours of the first stage, for the default skin's picture.
DEFAULT_SKIN = {"Body": (0.2, 0.78, 0.36), "Legs": (0.2, 0.32, 0.7), "Trim": (0.15, 0.12, 0.12)}

SKINS = {
    "Skin_Default": None,  # the models keep the colours they are built with
    "Skin_Blue": {"Body": (0.12, 0.45, 1.0), "Legs": (0.93, 0.95, 1.0), "Trim": (0.08, 0.18, 0.55)},
    "Skin_Gold": {"Body": (1.0, 0.76, 0.12), "Legs": (0.8, 0.52, 0.06), "Trim": (1.0, 0.96, 0.75)},
    "Skin_Ninja": {"Body": (0.13, 0.13, 0.17), "Legs": (0.07, 0.07, 0.09), "Trim": (0.92, 0.1, 0.12)},
    "Costume_Wizard": {"Body": (0.45, 0.2, 0.88), "Legs": (0.32, 0.13, 0.66), "Trim": (1.0, 0.8, 0.2)},
}

# Hats, by the item that wears them: the object's name on each stage's head and its colours.
HATS = {
    "Hat_Cap": {"object": "Cap", "main": (0.92, 0.14, 0.16), "brim": (0.98, 0.98, 1.0)},
    "Hat_Crown": {"object": "Crown", "main": (1.0, 0.8, 0.16), "gem": (0.9, 0.08, 0.2)},
    "Costume_Wizard": {"object": "Wizard_Hat", "main": (0.45, 0.2, 0.88), "band": (1.0, 0.8, 0.2)},
}

# Trails, by item: one emitter per stripe, each (sideways offset, start RGBA, end RGBA, size).
TRAILS = {
    "Trail_Default": {"object": "Trail_Default", "rate": 40, "speed": 1.0, "spread": 20, "lifetime": 0.5,
                      "gravity": 0.0, "stripes": [(0.0, (1.0, 1.0, 1.0, 0.35), (1.0, 1.0, 1.0, 0.0), 0.3)]},
    "Trail_Fire": {"object": "Trail_Fire", "rate": 70, "speed": 1.5, "spread": 25, "lifetime": 0.6,
                   "gravity": -0.15, "stripes": [(-0.15, (1.0, 0.92, 0.3, 1.0), (1.0, 0.12, 0.0, 0.0), 0.5),
                                                 (0.15, (1.0, 0.55, 0.05, 1.0), (0.7, 0.05, 0.0, 0.0), 0.45)]},
    "Trail_Rainbow": {"object": "Trail_Rainbow", "rate": 60, "speed": 0.6, "spread": 2, "lifetime": 0.7,
                      "gravity": 0.0, "stripes": [
                          (-0.45, (0.95, 0.12, 0.12, 1.0), (0.95, 0.12, 0.12, 0.0), 0.22),
                          (-0.27, (1.0, 0.55, 0.05, 1.0), (1.0, 0.55, 0.05, 0.0), 0.22),
                          (-0.09, (1.0, 0.92, 0.1, 1.0), (1.0, 0.92, 0.1, 0.0), 0.22),
                          (0.09, (0.15, 0.85, 0.25, 1.0), (0.15, 0.85, 0.25, 0.0), 0.22),
                          (0.27, (0.15, 0.45, 1.0, 1.0), (0.15, 0.45, 1.0, 0.0), 0.22),
                          (0.45, (0.6, 0.2, 0.95, 1.0), (0.6, 0.2, 0.95, 0.0), 0.22)]},
    "Costume_Wizard": {"object": "Trail_Sparkle", "rate": 60, "speed": 1.6, "spread": 60, "lifetime": 0.8,
                       "gravity": -0.05, "stripes": [(0.0, (1.0, 1.0, 1.0, 1.0), (0.7, 0.4, 1.0, 0.0), 0.24),
                                                     (0.0, (0.85, 0.6, 1.0, 1.0), (1.0, 0.85, 0.3, 0.0), 0.3)]},
}

# Every item with a look, in the shop's order.
ITEMS = ("Skin_Default", "Skin_Blue", "Skin_Gold", "Skin_Ninja", "Trail_Default", "Trail_Fire", "Trail_Rainbow",
         "Costume_Wizard", "Hat_Cap", "Hat_Crown")
