#!/usr/bin/env python3
"""Draws the copy-protect pictures of the model library: the dot patterns
that the hidden text and its background are screened with, and the
background patterns laid over both.

Every picture is a 1-bit bitmap whose bit 1 is white: '#' below is a dot
of ink, '.' paper. Widths are multiples of 16 pixels, so that a row of the
loaded bitmap holds no padding. Run from anywhere; it rewrites the files in
ddproc/patterns:

    python3 ddproc/art/draw_patterns.py

Only the standard library is used.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
PATTERNS = os.path.join(os.path.dirname(HERE), "patterns")


def tile(rows, width, height):
    """Repeats a small picture over width x height."""
    return ["".join(rows[y % len(rows)][x % len(rows[0])] for x in range(width)) for y in range(height)]


# ---- dot pattern A: coarse dots, which survive a copier (16 x 16) ----
# Black: two 4 x 4 dots a cell, as the built-in screen.
A_BLACK = [
    "####............",
    "####............",
    "####............",
    "####............",
    "................",
    "................",
    "................",
    "................",
    "........####....",
    "........####....",
    "........####....",
    "........####....",
    "................",
    "................",
    "................",
    "................",
]
# Magenta: round dots on the other diagonal.
A_MAGENTA = [
    "................",
    "..##............",
    ".####...........",
    ".####...........",
    "..##............",
    "................",
    "................",
    "................",
    "................",
    "..........##....",
    ".........####...",
    ".........####...",
    "..........##....",
    "................",
    "................",
    "................",
]
# Cyan: dots in a square grid.
A_CYAN = [
    "................",
    "................",
    "................",
    "......###.......",
    ".....#####......",
    ".....#####......",
    ".....#####......",
    "......###.......",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
]

# ---- dot pattern B: fine dots, which a copier loses (16 x 4) ----
B_BLACK = [
    "#...#...#...#...",
    "................",
    "..#...#...#...#.",
    "................",
]
B_MAGENTA = [
    ".#...#...#...#..",
    "................",
    "...#...#...#...#",
    "................",
]
B_CYAN = [
    "#.#.............",
    "................",
    "........#.#.....",
    "................",
]

# ---- background patterns 1 to 8: white lines, 2 or 3 pixels wide, cut through
# the dots (32 x 32) ----


def lines(test):
    return ["".join("." if test(x, y) else "#" for x in range(32)) for y in range(32)]


BACKGROUNDS = {
    1011: lines(lambda x, y: False),  # plain: the dots alone
    1012: lines(lambda x, y: y % 16 < 3),  # horizontal lines
    1013: lines(lambda x, y: x % 16 < 3),  # vertical lines
    1014: lines(lambda x, y: (x + y) % 16 < 3),  # rising diagonals
    1015: lines(lambda x, y: (x - y) % 16 < 3),  # falling diagonals
    1016: lines(lambda x, y: x % 16 < 2 or y % 16 < 2),  # squares
    1017: lines(lambda x, y: (x + y) % 16 < 2 or (x - y) % 16 < 2),  # diamonds
    1018: lines(lambda x, y: abs(((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5 - 11) < 1.5),  # rings
}


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    assert width % 16 == 0 and all(len(r) == width for r in rows), path
    stride = (width + 31) // 32 * 4
    pixels = b""
    for row in reversed(rows):  # bottom-up
        data = bytearray(stride)
        for x, c in enumerate(row):
            if c == ".":
                data[x // 8] |= 0x80 >> (x % 8)
        pixels += bytes(data)
    colours = struct.pack("<4B4B", 0, 0, 0, 0, 255, 255, 255, 0)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels), 2835, 2835, 2, 0)
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + colours + pixels)


def main():
    os.makedirs(PATTERNS, exist_ok=True)
    pictures = {1001: A_BLACK, 1002: A_MAGENTA, 1003: A_CYAN, 1004: B_BLACK, 1005: B_MAGENTA, 1006: B_CYAN}
    pictures.update(BACKGROUNDS)
    for bid, rows in pictures.items():
        write_bmp(os.path.join(PATTERNS, "%d.bmp" % bid), rows)


if __name__ == "__main__":
    main()
