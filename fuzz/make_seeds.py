#!/usr/bin/env python3
"""Writes the seeds that the shipped assets do not cover: a tiny TrueType font of our own
(a box, a space, a question mark with curves, an "A" and a "B" made of the "A" as a
composite glyph), WAV files in the other sample formats and chunk layouts, and PNGs in the
other colour types, bit depths and interlacing. Standard library only; the outputs are kept in
the repo. Usage: make_seeds.py CORPUS_DIR (fuzz/corpus)."""
import os
import struct
import sys
import zlib


def simple_glyph(contours):
    """contours: lists of (x, y, on_curve) points."""
    points = [p for c in contours for p in c]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    out += bytes(1 if on else 0 for _, _, on in points)
    last = 0
    for x in xs:
        out += struct.pack(">h", x - last)
        last = x
    last = 0
    for y in ys:
        out += struct.pack(">h", y - last)
        last = y
    return out


def composite_glyph(component, dx, dy, box):
    # ARG_1_AND_2_ARE_WORDS | ARGS_ARE_XY_VALUES, no further components.
    return struct.pack(">hhhhh", -1, *box) + struct.pack(">HHhh", 0x0003, component, dx, dy)


def pad(data, to=4):
    return data + b"\0" * (-len(data) % to)


def checksum(data):
    data = pad(data)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def write_font(path):
    box = [(50, 0, 1), (50, 700, 1), (450, 700, 1), (450, 0, 1)]
    hole = [(100, 50, 1), (400, 50, 1), (400, 650, 1), (100, 650, 1)]
    question = [(100, 500, 1), (100, 700, 0), (300, 700, 1), (500, 700, 0), (500, 500, 1),
                (500, 350, 0), (300, 300, 1), (300, 200, 1), (250, 200, 1), (250, 350, 1),
                (450, 400, 0), (450, 500, 1), (450, 650, 0), (300, 650, 1), (150, 650, 0),
                (150, 500, 1)]
    dot = [(250, 0, 1), (250, 100, 1), (350, 100, 1), (350, 0, 1)]
    a_outer = [(0, 0, 1), (300, 700, 1), (600, 0, 1), (500, 0, 1), (300, 500, 1), (100, 0, 1)]
    glyphs = [
        simple_glyph([box, hole]),       # .notdef
        b"",                             # space
        simple_glyph([question, dot]),   # ?
        simple_glyph([a_outer]),         # A
        composite_glyph(3, 20, 0, (20, 0, 620, 700)),  # B: the A, moved
    ]
    advances = [500, 300, 600, 600, 640]
    cmap_codes = [(32, 1), (63, 2), (65, 3), (66, 4)]

    glyf = b""
    loca = []
    for g in glyphs:
        loca.append(len(glyf) // 2)
        glyf += pad(g, 2)
    loca.append(len(glyf) // 2)
    loca_data = struct.pack(">%dH" % len(loca), *loca)

    segs = cmap_codes + [(0xFFFF, 0)]
    n = len(segs)
    search = 2 ** (n.bit_length() - 1)
    sub = struct.pack(">HHH", 4, 16 + 8 * n, 0)
    sub += struct.pack(">HHHH", 2 * n, 2 * search, search.bit_length() - 1, 2 * n - 2 * search)
    sub += b"".join(struct.pack(">H", c) for c, _ in segs) + b"\0\0"
    sub += b"".join(struct.pack(">H", c) for c, _ in segs)
    sub += b"".join(struct.pack(">H", (g - c) & 0xFFFF if c != 0xFFFF else 1) for c, g in segs)
    sub += b"\0\0" * n
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub

    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 1000,
                       0, 0, 0, 0, 640, 700, 0, 8, 2, 0, 0)
    hhea = struct.pack(">Ihhh", 0x00010000, 800, -200, 90) + struct.pack(
        ">Hhhhhhh", max(advances), 0, 0, 640, 1, 0, 0) + b"\0" * 8 + struct.pack(">hH", 0, len(glyphs))
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), 16, 2, 6, 1, 2, 0, 0, 0, 0, 0, 0, 1, 1)
    hmtx = b"".join(struct.pack(">Hh", a, 0) for a in advances)

    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx,
              b"loca": loca_data, b"maxp": maxp}
    count = len(tables)
    search = 2 ** (count.bit_length() - 1)
    out = struct.pack(">IHHHH", 0x00010000, count, 16 * search, search.bit_length() - 1, 16 * (count - search))
    offset = 12 + 16 * count
    body = b""
    for tag in sorted(tables):
        data = tables[tag]
        out += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += pad(data)
    font = bytearray(out + body)
    adjust = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    head_at = struct.unpack(">I", font[12 + 16 * sorted(tables).index(b"head") + 8:][:4])[0]
    font[head_at + 8:head_at + 12] = struct.pack(">I", adjust)
    with open(path, "wb") as f:
        f.write(font)


def wav(channels, bits, rate, frames, extra_chunk=b""):
    step = channels * bits // 8
    data = bytes((i * 37 + c * 11) & 0xFF for i in range(frames) for c in range(step))
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * step, step, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra_chunk
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def png(width, height, colour_type, depth, rows, palette=b"", trns=b"", interlaced=False):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    bits_per_pixel = channels * depth

    def pack_rows(pixels):  # pixels: rows of sample tuples
        out = b""
        for row in pixels:
            bits = "".join(format(v, "0%db" % depth) for px in row for v in px)
            bits += "0" * (-len(bits) % 8)
            out += b"\0" + int(bits, 2).to_bytes(len(bits) // 8, "big") if bits else b""
        return out

    if interlaced:
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
        raw = b""
        for x0, y0, dx, dy in passes:
            sub = [[rows[y][x] for x in range(x0, width, dx)] for y in range(y0, height, dy)]
            if sub and sub[0]:
                raw += pack_rows(sub)
    else:
        raw = pack_rows(rows)
    assert bits_per_pixel
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, int(interlaced)))
    if palette:
        out += chunk(b"PLTE", palette)
    if trns:
        out += chunk(b"tRNS", trns)
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(corpus):
    write_font(os.path.join(corpus, "font", "tiny.ttf"))
    write(os.path.join(corpus, "wav", "stereo_8bit.wav"), wav(2, 8, 11025, 40))
    info_body = b"INFO" + b"ISFT" + struct.pack("<I", 5) + b"fuzz\0"
    info = b"LIST" + struct.pack("<I", len(info_body)) + info_body + b"\0"  # odd sizes are padded
    write(os.path.join(corpus, "wav", "mono_16bit_list.wav"), wav(1, 16, 44100, 33, info))
    grey = [[(x * 2 + y,) for x in range(6)] for y in range(5)]
    write(os.path.join(corpus, "png", "palette_trns.png"),
          png(6, 5, 3, 2, [[((x + y) % 4,) for x in range(6)] for y in range(5)],
              palette=bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]), trns=bytes([0, 128])))
    write(os.path.join(corpus, "png", "grey_16bit.png"), png(6, 5, 0, 16, [[(v * 2000,) for (v,) in r] for r in grey]))
    write(os.path.join(corpus, "png", "grey_alpha.png"), png(6, 5, 4, 8, [[(v * 9, 255 - v) for (v,) in r] for r in grey]))
    write(os.path.join(corpus, "png", "interlaced_rgba.png"),
          png(9, 9, 6, 8, [[(x * 28, y * 28, 128, 200) for x in range(9)] for y in range(9)], interlaced=True))


if __name__ == "__main__":
    main(sys.argv[1])
