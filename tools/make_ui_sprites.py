#!/usr/bin/env python3
"""Writes the plain white UI shapes under assets/sprites/ui/ (tinted by each image's colour):
a disc for the counter icons, a rounded square for panels and a wide one for bars and buttons."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "sprites", "ui")


def write_png(path, size, coverage, height=None):
    height = height or size
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(size):
            a = max(0.0, min(1.0, coverage(x + 0.5, y + 0.5)))
            rows += bytes((255, 255, 255, int(round(a * 255))))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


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


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "disc.png"), 128, disc(128))
    write_png(os.path.join(OUT, "rounded.png"), 128, rounded(128, 40))
    write_png(os.path.join(OUT, "wide.png"), 384, rounded(384, 40, 128), 128)
