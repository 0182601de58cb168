#!/usr/bin/env python3
"""Writes the plain white UI shapes under assets/sprites/ui/ (tinted by each image's colour):
a disc for the counter icons, a rounded square for panels and a wide one for bars and buttons;
and the multiplier zones' labels under assets/sprites/Brandvex_Multiplier/ (x1.png ... x10.png:
white stroked glyphs with a dark outline on transparent, drawn here from line segments).

Run from anywhere: python3 tools/make_ui_sprites.py. Deterministic: the same pixels on every run.
With --check it writes nothing and exits 1 if a committed image's pixels differ from what it
would write (compared decoded, so another zlib's compression does not count).
"""
import math
import os
import struct
import sys
import zlib

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
UI = os.path.join(ASSETS, "sprites", "ui")
LABELS = os.path.join(ASSETS, "sprites", "Brandvex_Multiplier")
LABEL_COUNT = 10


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


def emit(path, width, height, pixel, check):
    """Writes the image, or with check returns the path when the committed pixels differ."""
    header, rows = png_bytes(width, height, pixel)
    if check:
        return None if read_png(path) == (header, rows) else path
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


# --- the multiplier labels -----------------------------------------------------------------------

# Glyphs as strokes in a cell 0.56 wide and 1 tall, y down, on a seven-segment frame; the
# multiplication sign sits lower and smaller, as a lower-case x.
_W, _H, _M = 0.56, 1.0, 0.5
_SEGMENTS = {
    "a": ((0, 0), (_W, 0)), "b": ((_W, 0), (_W, _M)), "c": ((_W, _M), (_W, _H)),
    "d": ((0, _H), (_W, _H)), "e": ((0, _M), (0, _H)), "f": ((0, 0), (0, _M)), "g": ((0, _M), (_W, _M)),
}
_DIGITS = {"0": "abcdef", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc", "7": "abc",
           "8": "abcdefg", "9": "abcdfg"}


def glyph(ch):
    """(strokes, advance) of one character."""
    if ch == "x":
        return [((0, 0.42), (0.42, _H)), ((0.42, 0.42), (0, _H))], 0.42
    if ch == "1":
        return [((_W / 2, 0), (_W / 2, _H)), ((_W / 2 - 0.16, 0.14), (_W / 2, 0))], _W
    return [_SEGMENTS[s] for s in _DIGITS[ch]], _W


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def label(text, width, height):
    """White strokes outlined in dark violet, centred in the image."""
    stroke, outline, gap = 0.17, 0.08, 0.2
    margin = stroke / 2 + outline
    glyphs = [glyph(c) for c in text]
    span = sum(adv for _, adv in glyphs) + gap * (len(glyphs) - 1) + 2 * margin
    scale = min((width - 8) / span, (height - 8) / (_H + 2 * margin))
    left = (width - span * scale) / 2 + margin * scale
    top = (height - (_H + 2 * margin) * scale) / 2 + margin * scale
    strokes = []
    x = left
    for lines, adv in glyphs:
        for (ax, ay), (bx, by) in lines:
            strokes.append(((x + ax * scale, top + ay * scale), (x + bx * scale, top + by * scale)))
        x += (adv + gap) * scale
    fill_r, edge_r = stroke / 2 * scale, (stroke / 2 + outline) * scale
    dark = (40, 16, 72)

    def pixel(px, py):
        d = min(segment_distance(px, py, a, b) for a, b in strokes)
        fill = max(0.0, min(1.0, fill_r - d + 0.5))
        edge = max(0.0, min(1.0, edge_r - d + 0.5))
        if edge <= 0.0:
            return 0, 0, 0, 0
        # The fill over the outline, both of one alpha: the edge's.
        k = fill / edge
        rgb = tuple(int(round(c0 + (255 - c0) * k)) for c0 in dark)
        return rgb + (int(round(edge * 255)),)

    return pixel


def main():
    check = "--check" in sys.argv[1:]
    images = [
        (os.path.join(UI, "disc.png"), 128, 128, white(disc(128))),
        (os.path.join(UI, "rounded.png"), 128, 128, white(rounded(128, 40))),
        (os.path.join(UI, "wide.png"), 384, 128, white(rounded(384, 40, 128))),
    ]
    images += [(os.path.join(LABELS, f"x{k}.png"), 256, 128, label(f"x{k}", 256, 128))
               for k in range(1, LABEL_COUNT + 1)]
    stale = [p for p in (emit(path, w, h, pixel, check) for path, w, h, pixel in images) if p]
    for path in stale:
        print(f"{os.path.relpath(path, os.path.dirname(ASSETS))} differs from what its generator writes;"
              " run the generator and commit its output")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
