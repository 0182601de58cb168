#!/usr/bin/env python3
"""Writes the plain white UI shapes under assets/sprites/ui/ (tinted by each image's colour):
a disc for the counter icons, a rounded square for panels, a wide one for bars and buttons, a tall
panel in the settings popup's proportions (so its corners stay round when stretched) and a gear for
the settings button;
the multiplier zones' labels under assets/sprites/Brandvex_Multiplier/ (x1.png ... x10.png:
"x1" ... "x10" in the game's bold font, DejaVu Sans Bold, white in a dark outline on transparent,
drawn with Debian's python3-pil: run this with the interpreter that imports it); and one
picture per shop item under assets/sprites/items/<Item_Name>.png (256 x 256 on transparent, bold
shapes with a dark outline so they read small on a phone), in the colours the runner wears them
in (tools/shop_looks.py); and the HUD's pause button and the resume button's play icon
(assets/sprites/ui/pause.png, play.png); and the coin every coin counter and price shows
(assets/sprites/ui/coin.png, in its own colours: drawn with a white tint).

Run from anywhere: python3 tools/make_ui_sprites.py. Deterministic: the same pixels on every run.
With --check it writes nothing and exits 1 if a committed image's pixels differ from what it
would write (compared decoded, so another zlib's compression does not count; the labels' edges
within a quarter of a pixel, as another FreeType antialiases an edge a little differently).
"""
import math
import os
import struct
import sys
import zlib

from shop_looks import DEFAULT_SKIN, HATS, SKINS, TRAILS

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
UI = os.path.join(ASSETS, "sprites", "ui")
LABELS = os.path.join(ASSETS, "sprites", "Brandvex_Multiplier")
LABEL_COUNT = 10
ITEMS = os.path.join(ASSETS, "sprites", "items")


def white(coverage):
    def pixel(x, y):
        a = max(0.0, min(1.0, coverage(x, y)))
        return 255, 255, 255, int(round(a * 255))

    return pixel


def png_bytes(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) at the pixel's centre; returns the header and the raw rows."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows += bytes(pixel(x + 0.5, y + 0.5))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return header, bytes(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def read_png(path):
    """The header and the decompressed rows of a PNG this script wrote, or None."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    at, header, idat = 8, None, b""
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    try:
        return header, zlib.decompress(idat)
    except zlib.error:
        return None


def pixels(rows, width):
    """The (r, g, b, a) of each pixel of filterless RGBA rows, row by row."""
    stride = 1 + 4 * width
    return [tuple(rows[at + 1 + i:at + 5 + i]) for at in range(0, len(rows), stride) for i in range(0, 4 * width, 4)]


def premultiplied(p):
    r, g, b, a = p
    return r * a // 255, g * a // 255, b * a // 255, a


def close(committed, header, rows, tolerance):
    """Whether a committed image is the one written: exactly, or with a tolerance, every value
    within it at an edge and exactly where the picture is flat (a pixel like its eight neighbours),
    so that a stale colour or shape still shows."""
    if committed is None or committed[0] != header or len(committed[1]) != len(rows):
        return False
    if tolerance == 0 or committed[1] == rows:
        return committed[1] == rows
    width, height = struct.unpack(">II", header[:8])
    old, new = pixels(committed[1], width), pixels(rows, width)
    for i, (p, q) in enumerate(zip(old, new)):
        if p == q:
            continue
        # Colours weighed by their alpha: a nearly clear pixel's colour hardly shows.
        if any(abs(a - b) > tolerance for a, b in zip(premultiplied(p), premultiplied(q))):
            return False
        y, x = divmod(i, width)
        if all(new[j * width + k] == q for j in range(max(0, y - 1), min(height, y + 2))
               for k in range(max(0, x - 1), min(width, x + 2))):
            return False
    return True


def emit(path, width, height, pixel, check, tolerance=0):
    """Writes the image, or with check returns the path when the committed pixels differ."""
    header, rows = png_bytes(width, height, pixel)
    if check:
        return None if close(read_png(path), header, rows, tolerance) else path
    os.makedirs(os.path.dirname(path), exist_ok=True)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
    print("wrote", path)
    return None


def disc(size):
    r = size / 2 - 1
    return lambda x, y: r - math.hypot(x - size / 2, y - size / 2) + 0.5


def rounded(width, radius, height=None):
    height = height or width

    def cov(x, y):
        cx = min(max(x, radius), width - radius)
        cy = min(max(y, radius), height - radius)
        return radius - math.hypot(x - cx, y - cy) + 0.5

    return cov


def gear(size, teeth=8):
    """A cog with a hole: a disc, square-ended teeth around it, every edge a distance."""
    c = size / 2
    body, tip, half_width, hole = size * 0.33, size * 0.45, size * 0.075, size * 0.14

    def cov(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        inside = body - d
        for k in range(teeth):
            a = 2 * math.pi * k / teeth
            along = dx * math.cos(a) + dy * math.sin(a)  # along the tooth's axis
            across = abs(-dx * math.sin(a) + dy * math.cos(a))
            inside = max(inside, min(tip - along, half_width - across, along))
        return min(inside, d - hole) + 0.5

    return cov


# --- the multiplier labels -----------------------------------------------------------------------

# The game's own bold font, looked for where the engine looks (fonts-dejavu-core's file on Debian).
LABEL_FONTS = [os.path.join(ASSETS, "fonts", "DejaVuSans-Bold.ttf"),
               "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
               "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
               "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
               "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
               "/usr/local/share/fonts/DejaVuSans-Bold.ttf"]
LABEL_WIDTH, LABEL_HEIGHT = 256, 128
LABEL_MARGIN = 5  # clear pixels around the outline, so the sampler never smears into the edge
LABEL_OUTLINE = 7  # the dark ring round the white glyphs, pixels: it keeps them apart from any pad colour
LABEL_DARK = (40, 16, 72)
# Extra room between the letters, in ems: the font's own spacing would run the rings together.
LABEL_TRACKING = 0.08
# Drawn this many times larger and averaged down: the glyphs' edges then hardly depend on
# FreeType's hinting and antialiasing, which change with its and Pillow's versions.
LABEL_SUPERSAMPLE = 4
# What those versions may still change a value at an edge by (of 255: the edge moved by up to a
# quarter of a pixel); a stale label (another text, size, place or outline) differs by far more.
LABEL_TOLERANCE = 64


def label_font_file():
    for path in LABEL_FONTS:
        if os.path.isfile(path):
            return path
    sys.exit("no DejaVuSans-Bold.ttf for the multiplier labels (install fonts-dejavu-core); tried: "
             + ", ".join(LABEL_FONTS))


def pillow():
    try:
        from PIL import Image, ImageDraw, ImageFont
    except ImportError:
        sys.exit(f"the multiplier labels are drawn with Pillow, which {sys.executable} cannot import:"
                 " install Debian's python3-pil (scripts/install-deps.sh) and run this with /usr/bin/python3")
    return Image, ImageDraw, ImageFont


def label_images(texts):
    """One (alpha, fill) pair of coverage images per text: the outlined ink and the white glyphs
    inside it, all at one font size (the largest at which every text fits), centred across, on a
    common baseline centred on the digits' height."""
    Image, ImageDraw, ImageFont = pillow()
    ss = LABEL_SUPERSAMPLE
    width, height = LABEL_WIDTH * ss, LABEL_HEIGHT * ss
    stroke = LABEL_OUTLINE * ss
    room_w, room_h = width - 2 * LABEL_MARGIN * ss, height - 2 * LABEL_MARGIN * ss
    font_file = label_font_file()

    def ink(font, text, origin, canvas=(2 * width, 2 * height), stroked=True):
        image = Image.new("L", canvas, 0)
        draw = ImageDraw.Draw(image)
        x, y = origin
        for ch in text:
            draw.text((round(x), y), ch, font=font, fill=255, anchor="ls",
                      stroke_width=stroke if stroked else 0, stroke_fill=255)
            x += font.getlength(ch) + LABEL_TRACKING * font.size
        return image

    def fits(size):
        font = ImageFont.truetype(font_file, size, layout_engine=ImageFont.Layout.BASIC)
        boxes = [ink(font, text, (stroke, height)).getbbox() for text in texts]
        return font, boxes

    size = room_h
    while True:
        font, boxes = fits(size)
        if all(r - l <= room_w and b - t <= room_h for l, t, r, b in boxes):
            break
        size -= ss
    # Every digit's top to its lowest overshoot, so a row of labels shares one baseline.
    _, top, _, bottom = ink(font, "x0123456789", (stroke, height), canvas=(12 * width, 2 * height)).getbbox()
    baseline = (height - (bottom - top)) // 2 + (height - top)
    pairs = []
    for text, (l, _, r, _) in zip(texts, boxes):
        origin = ((width - (r - l)) // 2 + (stroke - l), baseline)
        alpha = ink(font, text, origin, canvas=(width, height)).reduce(ss)
        fill = ink(font, text, origin, canvas=(width, height), stroked=False).reduce(ss)
        pairs.append((alpha, fill))
    return pairs


def label(alpha, fill):
    """White glyphs in a dark violet ring on transparent (the zone tints them)."""
    a_px, f_px = alpha.load(), fill.load()
    dark = LABEL_DARK

    def pixel(x, y):
        a = a_px[int(x), int(y)]
        if a == 0:
            return 0, 0, 0, 0
        k = min(1.0, f_px[int(x), int(y)] / a)  # the white's share of what covers the pixel
        return tuple(int(round(c0 + (255 - c0) * k)) for c0 in dark) + (a,)

    return pixel


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


# --- the shop items' pictures -------------------------------------------------------------------

class Canvas:
    """Premultiplied RGBA floats; shapes are signed distances (negative inside) drawn over a box."""

    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill(self, sdf, box, colour, alpha=1.0, grow=0.0):
        x0, y0, x1, y1 = box
        pad = grow + 1.5
        r, g, b = colour
        for y in range(max(0, int(y0 - pad)), min(self.size, int(math.ceil(y1 + pad)))):
            row = y * self.size
            for x in range(max(0, int(x0 - pad)), min(self.size, int(math.ceil(x1 + pad)))):
                a = 0.5 - (sdf(x + 0.5, y + 0.5) - grow)
                if a <= 0.0:
                    continue
                a = min(1.0, a) * alpha
                p = self.px[row + x]
                k = 1.0 - a
                p[0] = r * a + p[0] * k
                p[1] = g * a + p[1] * k
                p[2] = b * a + p[2] * k
                p[3] = a + p[3] * k

    def pixel(self, x, y):
        p = self.px[int(y) * self.size + int(x)]
        if p[3] <= 0.0:
            return 0, 0, 0, 0
        return tuple(int(round(255 * min(1.0, c / p[3]))) for c in p[:3]) + (int(round(255 * min(1.0, p[3]))),)


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)
    return (lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * m), (cx - rx, cy - ry, cx + rx, cy + ry)


def rbox(cx, cy, hw, hh, r):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d, (cx - hw, cy - hh, cx + hw, cy + hh)


def limb(points, r):
    """A thick stroke through points (a bent arm or leg)."""
    segments = list(zip(points, points[1:]))
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return ((lambda x, y: min(segment_distance(x, y, a, b) for a, b in segments) - r),
            (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r))


def polygon(points):
    """A convex or concave polygon by the even-odd rule."""
    edges = list(zip(points, points[1:] + points[:1]))
    xs, ys = [p[0] for p in points], [p[1] for p in points]

    def d(x, y):
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        dist = min(segment_distance(x, y, a, b) for a, b in edges)
        return -dist if inside else dist
    return d, (min(xs), min(ys), max(xs), max(ys))


def clipped(shape, keep):
    """shape where keep(x, y) <= 0 (a half plane as a signed distance)."""
    sdf, box = shape
    return (lambda x, y: max(sdf(x, y), keep(x, y))), box


def star(cx, cy, r):
    """A four-pointed sparkle."""
    t = r * 0.28
    return polygon([(cx, cy - r), (cx + t, cy - t), (cx + r, cy), (cx + t, cy + t),
                    (cx, cy + r), (cx - t, cy + t), (cx - r, cy), (cx - t, cy - t)])


OUTLINE = (0.1, 0.06, 0.18)
SKIN_TONE = (1.0, 0.78, 0.6)


def srgb(c):
    """The look's linear colours as the picture's 0..1 values (the game draws linear colours
    straight to the screen, so they are used as they stand)."""
    return tuple(max(0.0, min(1.0, v)) for v in c[:3])


def draw(canvas, parts, outline=7.0):
    """parts: (shape, colour[, alpha]); every part's outline first, then the fills in order."""
    for part in parts:
        (sdf, box), colour = part[0], part[1]
        if len(part) < 3 or part[2] >= 1.0:
            canvas.fill(sdf, box, OUTLINE, grow=outline)
    for part in parts:
        (sdf, box), colour = part[0], part[1]
        canvas.fill(sdf, box, srgb(colour), alpha=part[2] if len(part) > 2 else 1.0)


def lighter(c, k=0.45):
    return tuple(v + (1.0 - v) * k for v in c[:3])


def runner_parts(body, legs, trim, dy=0.0, hair=(0.45, 0.25, 0.1), mask=False):
    """A runner mid-stride seen from the front: one arm and one knee up."""
    head_y = 70 + dy
    parts = [
        (limb([(150, 172 + dy), (168, 198 + dy), (156, 222 + dy)], 14), legs),  # the raised leg
        (limb([(110, 172 + dy), (104, 220 + dy)], 14), legs),
        (rbox(100, 228 + dy, 20, 9, 6), trim),
        (rbox(160, 228 + dy, 20, 9, 6), trim),
        (limb([(166, 104 + dy), (190, 128 + dy), (184, 156 + dy)], 11), SKIN_TONE),  # arm back
        (limb([(90, 104 + dy), (66, 124 + dy), (76, 150 + dy)], 11), SKIN_TONE),  # arm raised
        (limb([(166, 104 + dy), (182, 120 + dy)], 13), body),  # sleeves
        (limb([(90, 104 + dy), (74, 118 + dy)], 13), body),
        (rbox(128, 136 + dy, 38, 42, 12), body),
        (rbox(128, 170 + dy, 38, 7, 4), trim),
        (ellipse(116, 118 + dy, 10, 18), lighter(body), 0.45),  # a sheen on the shirt
        (circle(128, head_y, 34), body if mask else SKIN_TONE),
    ]
    if mask:
        parts += [(rbox(128, head_y + 2, 30, 9, 8), SKIN_TONE), (rbox(128, head_y - 14, 35, 6, 4), trim),
                  (limb([(160, head_y - 14), (180, head_y - 4)], 4), trim)]
    else:
        parts.append((clipped(ellipse(128, head_y - 12, 35, 26), lambda x, y: y - (head_y - 10)), hair))
    parts += [(ellipse(117, head_y + 2, 5, 6.5), OUTLINE), (ellipse(139, head_y + 2, 5, 6.5), OUTLINE)]
    return parts


def skin_picture(name):
    look = SKINS[name] or DEFAULT_SKIN
    body, legs, trim = look["Body"], look["Legs"], look["Trim"]
    parts = [(circle(128, 132, 118), body, 0.2)]
    parts += runner_parts(body, legs, trim, mask=(name == "Skin_Ninja"))
    if name == "Skin_Gold":
        parts += [(star(206, 48, 22), (1.0, 0.95, 0.6)), (star(44, 196, 16), (1.0, 0.95, 0.6)),
                  (star(214, 190, 12), (1.0, 1.0, 0.85))]
    return parts


def wizard_picture():
    look, hat = SKINS["Costume_Wizard"], HATS["Costume_Wizard"]
    robe, hem, band = look["Body"], look["Legs"], look["Trim"]
    return [
        (circle(128, 136, 118), robe, 0.2),
        (limb([(208, 84), (204, 236)], 6), (0.55, 0.34, 0.16)),  # the staff
        (star(208, 72, 22), (1.0, 0.9, 0.3)),
        (limb([(96, 118), (74, 150), (92, 170)], 12), robe),
        (limb([(160, 118), (190, 136), (204, 140)], 12), robe),
        (circle(200, 142, 10), SKIN_TONE),
        (circle(92, 172, 10), SKIN_TONE),
        (polygon([(98, 108), (158, 108), (186, 234), (70, 234)]), robe),
        (polygon([(72, 222), (184, 222), (186, 234), (70, 234)]), band),
        (rbox(128, 162, 30, 6, 3), band),
        (ellipse(112, 150, 9, 28), lighter(robe), 0.35),
        (circle(128, 88, 30), SKIN_TONE),
        (polygon([(106, 106), (150, 106), (138, 136), (128, 142), (118, 136)]), (0.95, 0.95, 1.0)),  # beard
        (ellipse(118, 86, 4.5, 6), OUTLINE), (ellipse(138, 86, 4.5, 6), OUTLINE),
        (ellipse(128, 62, 54, 11), hat["main"]),
        (polygon([(94, 62), (162, 62), (150, 4), (136, 24)]), hat["main"]),
        (polygon([(97, 50), (159, 50), (161, 60), (95, 60)]), hat["band"]),
        (star(136, 36, 8), (1.0, 0.9, 0.3)),
        (star(44, 100, 14), (1.0, 1.0, 1.0)), (star(58, 206, 10), (0.8, 0.6, 1.0)),
        (star(226, 212, 9), (1.0, 0.85, 0.3)),
    ]


def cap_picture():
    cap = HATS["Hat_Cap"]
    main, white_ = cap["main"], cap["brim"]
    dome = clipped(ellipse(118, 162, 82, 84), lambda x, y: y - 162)
    return [
        (circle(128, 128, 118), main, 0.18),
        (ellipse(164, 166, 84, 20), tuple(v * 0.8 for v in main)),  # the brim, reaching forward
        (dome, main),
        (clipped(limb([(118, 80), (118, 162)], 5), lambda x, y: 0), white_),
        (clipped(ellipse(118, 162, 82, 84), lambda x, y: max(y - 162, 150 - y)), white_),
        (ellipse(96, 118, 14, 26), lighter(main), 0.45),
        (circle(118, 80, 9), white_),
    ]


def crown_picture():
    crown = HATS["Hat_Crown"]
    gold, gem = crown["main"], crown["gem"]
    points = [(40, 176), (40, 86), (82, 132), (128, 60), (174, 132), (216, 86), (216, 176)]
    return [
        (circle(128, 132, 118), gold, 0.18),
        (polygon(points), gold),
        (circle(40, 80, 12), gold), (circle(128, 54, 13), gold), (circle(216, 80, 12), gold),
        (rbox(128, 184, 94, 24, 8), tuple(v * 0.85 for v in gold)),
        (ellipse(128, 184, 16, 14), gem),
        (ellipse(76, 184, 10, 10), (0.15, 0.45, 1.0)), (ellipse(180, 184, 10, 10), (0.15, 0.45, 1.0)),
        (ellipse(94, 124, 10, 30), lighter(gold, 0.7), 0.5),
        (star(206, 34, 16), (1.0, 1.0, 0.85)),
    ]


def swirl_picture(name):
    """Stripes in the trail's colours sweeping up from the lower left, thinning to their tails."""
    look = TRAILS[name]
    stripes = look["stripes"]
    parts = []
    if name == "Trail_Rainbow":
        r0, w = 100, 12
        for k, (_, start, _, _) in enumerate(stripes):
            radius = r0 - k * 2 * w
            ring = (lambda x, y, rr=radius: abs(math.hypot(x - 128, y - 196) - rr) - w)
            parts.append((clipped((ring, (128 - radius - w, 196 - radius - w, 128 + radius + w, 196)),
                                  lambda x, y: y - 196), start))
        parts += [(circle(40, 198, 24), (1, 1, 1)), (circle(66, 206, 20), (1, 1, 1)),
                  (circle(216, 198, 24), (1, 1, 1)), (circle(190, 206, 20), (1, 1, 1))]
        return parts
    colours = [s[1] for s in stripes]
    if name == "Trail_Fire":
        colours = [(1.0, 0.2, 0.05), (1.0, 0.55, 0.05), (1.0, 0.9, 0.3)]
    elif name == "Trail_Default":
        colours = [(0.78, 0.84, 0.95), (1.0, 1.0, 1.0)]
    parts.append((circle(128, 128, 118), colours[len(colours) // 2], 0.16))
    n = len(colours)
    for k, colour in enumerate(colours):
        offset = (k - (n - 1) / 2) * 34
        dots = []
        steps = 26
        for i in range(steps + 1):
            t = i / steps
            x = 36 + t * 160
            y = 206 - t * 124 + offset + math.sin(t * math.pi * 2.2) * 20
            dots.append((x, y, 4 + 14 * t))
        for x, y, r in dots:
            parts.append((circle(x, y, r), colour))
        if name == "Trail_Fire":
            x, y, r = dots[-1]
            parts.append((polygon([(x - r, y), (x + r * 1.6, y - r * 2.4), (x + r, y + r * 0.4)]), colour))
    for x, y, r in ((200, 200, 9), (48, 64, 7), (226, 118, 6)):
        parts.append((star(x, y, r * 1.8), colours[-1]))
    return parts


def item_picture(name):
    if name in SKINS and name != "Costume_Wizard":
        parts = skin_picture(name)
    elif name == "Costume_Wizard":
        parts = wizard_picture()
    elif name == "Hat_Cap":
        parts = cap_picture()
    elif name == "Hat_Crown":
        parts = crown_picture()
    else:
        parts = swirl_picture(name)
    canvas = Canvas(ITEM_SIZE)
    draw(canvas, parts)
    return canvas.pixel


# --- the pause button and the resume button's icon ------------------------------------------------

PAUSE_SIZE = 128


def pause_bars(size):
    """Two upright bars with rounded ends, as on any player's pause button."""
    bars = [rbox(size * 0.34, size / 2, size * 0.1, size * 0.32, size * 0.05)[0],
            rbox(size * 0.66, size / 2, size * 0.1, size * 0.32, size * 0.05)[0]]
    return lambda x, y: 0.5 - min(bar(x, y) for bar in bars)


def play_triangle(size):
    """A triangle pointing right, its weight a little right of the middle so it looks centred."""
    sdf = polygon([(size * 0.3, size * 0.18), (size * 0.82, size / 2), (size * 0.3, size * 0.82)])[0]
    return lambda x, y: 0.5 - sdf(x, y)


def pause_images():
    return [(os.path.join(UI, "pause.png"), PAUSE_SIZE, PAUSE_SIZE, white(pause_bars(PAUSE_SIZE))),
            (os.path.join(UI, "play.png"), PAUSE_SIZE, PAUSE_SIZE, white(play_triangle(PAUSE_SIZE)))]


# --- the coin -------------------------------------------------------------------------------------

COIN_SIZE = 128
COIN_DARK = (0.55, 0.3, 0.02)
COIN_RIM = (0.96, 0.64, 0.06)
COIN_FACE = (1.0, 0.84, 0.2)


def five_star(cx, cy, r, inner):
    points = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        d = r if k % 2 == 0 else inner
        points.append((cx + d * math.cos(a), cy + d * math.sin(a)))
    return polygon(points)


def coin_picture():
    """A gold coin face on: a dark edge, a rim, a sunken ring, a raised star and a shine, so it
    reads as money at a counter's size and not as a ball."""
    c = COIN_SIZE / 2
    canvas = Canvas(COIN_SIZE)
    for shape, colour, alpha in (
            (circle(c, c, 62), COIN_DARK, 1.0),
            (circle(c, c, 57), COIN_RIM, 1.0),
            (circle(c, c, 45), (0.8, 0.5, 0.04), 1.0),
            (circle(c, c, 41), COIN_FACE, 1.0),
            (five_star(c - 1.5, c - 1.5, 26, 10.5), (1.0, 0.97, 0.7), 1.0),
            (five_star(c, c + 1, 25, 10), (0.9, 0.56, 0.03), 1.0),
            (clipped(circle(c, c, 53), lambda x, y: -(math.hypot(x - c, y - c) - 48) + max(0.0, x + y - 1.05 * c * 2)),
             (1.0, 0.97, 0.8), 0.7)):
        canvas.fill(shape[0], shape[1], colour, alpha=alpha)
    return canvas.pixel


ITEM_SIZE = 256
ITEM_NAMES = ("Skin_Default", "Skin_Blue", "Skin_Gold", "Skin_Ninja", "Trail_Default", "Trail_Fire",
              "Trail_Rainbow", "Costume_Wizard", "Hat_Cap", "Hat_Crown")


def main():
    check = "--check" in sys.argv[1:]
    images = [
        (os.path.join(UI, "disc.png"), 128, 128, white(disc(128))),
        (os.path.join(UI, "rounded.png"), 128, 128, white(rounded(128, 40))),
        (os.path.join(UI, "wide.png"), 384, 128, white(rounded(384, 40, 128))),
        (os.path.join(UI, "panel.png"), 230, 320, white(rounded(230, 20, 320))),
        (os.path.join(UI, "gear.png"), 128, 128, white(gear(128))),
    ]
    texts = [f"x{k}" for k in range(1, LABEL_COUNT + 1)]
    labels = [(os.path.join(LABELS, f"{text}.png"), LABEL_WIDTH, LABEL_HEIGHT, label(*pair))
              for text, pair in zip(texts, label_images(texts))]
    images += [(os.path.join(ITEMS, f"{name}.png"), ITEM_SIZE, ITEM_SIZE, item_picture(name))
               for name in ITEM_NAMES]
    images += pause_images()
    images.append((os.path.join(UI, "coin.png"), COIN_SIZE, COIN_SIZE, coin_picture()))
    stale = [p for p in (emit(path, w, h, pixel, check) for path, w, h, pixel in images) if p]
    stale += [p for p in (emit(path, w, h, pixel, check, LABEL_TOLERANCE) for path, w, h, pixel in labels) if p]
    for path in stale:
        print(f"{os.path.relpath(path, os.path.dirname(ASSETS))} differs from what its generator writes;"
              " run the generator and commit its output")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
