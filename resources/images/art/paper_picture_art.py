"""The pictures of the paper preview: background, sheets, sample pages, N-up
frames and grids, page numbers and the finishing marks.

Sizes follow the sheets: a portrait sheet is 104 x 146 pixels with a 4-pixel
shadow at its right and bottom, so its page is 100 x 142 (the landscape sheet
turned). Frames (the cell area) and sample pages are the page less 4 pixels
on every side. Marks that run along an edge are as long as the edge of the
page they are drawn on, less 2 pixels (shrunk page): 140 or 98.
"""
import os

import struct

from draw_art import (BLACK, BLUE, CYAN, GREEN, GREY, LIGHT, MAGENTA, ORANGE, RED, WHITE, YELLOW,
                      Canvas, dib_8, dib_image_for_mask, dib_mask, palette_of, write_bmp)

WRITTEN = []  # (id, comment) of every picture written, for the resource source


def put(folder, bid, dib):
    write_bmp(os.path.join(folder, "%d.bmp" % bid), dib)
    WRITTEN.append(bid)


def masked_pair(folder, image_id, mask_id, canvas):
    put(folder, image_id, dib_image_for_mask(canvas))
    put(folder, mask_id, dib_mask(canvas))

PAGE_W, PAGE_H = 100, 142  # portrait page; landscape turned
INSET = 4
FRAME_W, FRAME_H = PAGE_W - 8, PAGE_H - 8
LONG, SHORT = PAGE_H - 2, PAGE_W - 2
NAVY = (20, 40, 120)
SLATE = (74, 92, 120)
SLATE_DOT = (86, 104, 132)
SHADOW = (60, 60, 60)
PALE_BLUE = (200, 215, 240)
TEAL = (0, 140, 140)
DARK_GREY = (80, 80, 80)
MID_GREY = (160, 160, 160)


def dims(landscape, w, h):
    return (h, w) if landscape else (w, h)


# ---- writers ----

def dib_4(canvas):
    """A 16-colour picture (the sample pages: small and plentiful)."""
    palette, index = palette_of(canvas, 16)
    stride = ((canvas.w * 4 + 31) // 32) * 4
    pixels = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(canvas.w):
            row[x // 2] |= index[canvas.px[y][x]] << (0 if x % 2 else 4)
        pixels += row
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    head = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 4, 0, len(pixels), 2835, 2835,
                       len(palette), 0)
    return head + table + bytes(pixels)


def and_only(folder, bid, canvas):
    """An element drawn with AND alone: black lines on white, one bit a pixel."""
    put(folder, bid, dib_mask(canvas))


def turned(c):
    out = Canvas(c.w, c.h, clear=True)
    out.px = [list(reversed(r)) for r in reversed(c.px)]
    out.clear = [list(reversed(r)) for r in reversed(c.clear)]
    return out


def dashed(c, x0, y0, x1, y1, colour, on=3, off=2):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        if i % (on + off) < on:
            c.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)


# ---- page numbers ----

DIGITS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


def number_tag(n, colour=NAVY):
    text = str(n)
    w = 11 if len(text) == 1 else 19
    c = Canvas(w, 13, clear=True)
    c.rect(0, 0, w - 1, 12, WHITE)
    c.frame(0, 0, w - 1, 12, colour)
    for corner in ((0, 0), (w - 1, 0), (0, 12), (w - 1, 12)):
        c.clear[corner[1]][corner[0]] = True
    x = 3 if len(text) == 1 else 4
    for ch in text:
        for row, bits in enumerate(DIGITS[ch]):
            for k, bit in enumerate(bits):
                if bit == "1":
                    c.set(x + k, 3 + row, colour)
        x += 7
    return c


NUMBER_IDS = {1: 307, 2: 309, 3: 311, 4: 313, 5: 315, 6: 317, 7: 319, 8: 491, 9: 321, 10: 493,
              11: 495, 12: 497, 13: 323, 16: 325, 17: 499, 18: 501, 20: 503, 29: 505, 32: 507}
TURNED_IDS = {1: 509, 2: 511, 3: 513, 4: 515, 5: 517, 6: 519, 7: 521, 9: 523, 13: 525, 16: 527}


# ---- sheets and sample pages ----

def sheet_with_shadow(w, h):
    """A white page of w x h with a shadow of INSET pixels right and below."""
    c = Canvas(w + INSET, h + INSET, clear=True)
    c.rect(INSET, INSET, w + INSET - 1, h + INSET - 1, SHADOW)
    c.rect(0, 0, w - 1, h - 1, WHITE)
    c.frame(0, 0, w - 1, h - 1, DARK_GREY)
    return c


def poster_sheet(landscape, tiles, margin_lines):
    w, h = dims(landscape, PAGE_W, PAGE_H)
    c = sheet_with_shadow(w, h)
    for k in range(1, tiles):
        x = k * w // tiles
        y = k * h // tiles
        if margin_lines:
            dashed(c, x - 2, 1, x - 2, h - 2, RED, 2, 2)
            dashed(c, x + 2, 1, x + 2, h - 2, RED, 2, 2)
            dashed(c, 1, y - 2, w - 2, y - 2, RED, 2, 2)
            dashed(c, 1, y + 2, w - 2, y + 2, RED, 2, 2)
        c.line(x, 1, x, h - 2, MID_GREY)
        c.line(1, y, w - 2, y, MID_GREY)
    return c


def spread(kind):
    """Perfect-binding sheets: the cover spread with its spine."""
    if kind == "landscape":  # page 142 x 100, 30 pixels of back cover to the right
        w, h = PAGE_H, PAGE_W
        c = Canvas(w + 30, h, clear=True)
        c.rect(0, 0, w + 29, h - 1, WHITE)
        c.frame(0, 0, w + 29, h - 1, DARK_GREY)
        c.rect(w, 0, w + 5, h - 1, ORANGE)
        c.rect(w + 6, 0, w + 29, h - 1, LIGHT)
        c.frame(w + 6, 0, w + 29, h - 1, DARK_GREY)
        return c
    w, h = PAGE_W, PAGE_H
    extra = 10 if kind == "portrait_right" else 0
    c = Canvas(w + extra, h + 30, clear=True)
    c.rect(0, 0, w - 1, h + 29, WHITE)
    c.frame(0, 0, w - 1, h + 29, DARK_GREY)
    c.rect(0, h, w - 1, h + 5, ORANGE)
    c.rect(0, h + 6, w - 1, h + 29, LIGHT)
    c.frame(0, h + 6, w - 1, h + 29, DARK_GREY)
    if extra:
        c.rect(w, 4, w + extra - 1, h + 29, SHADOW)
    return c


def grid_of(count, landscape):
    """Columns and rows of count pages in an area of that shape."""
    return {1: (1, 1), 2: (2, 1) if landscape else (1, 2), 4: (2, 2),
            6: (3, 2) if landscape else (2, 3), 9: (3, 3), 16: (4, 4)}[count]


def areas_of(entry, w, h):
    """The areas of a sample entry: (x, y, w, h, landscape-shaped, turned)."""
    if entry in (0, 1):
        return [(0, 0, w, h, w > h, False)]
    if entry in (8, 9):
        hw, hh = w // 2, h // 2
        return [(x, y, hw, hh, w > h, False) for y in (0, hh) for x in (0, hw)]
    first_turned = entry in (4, 6)
    second_turned = entry in (5, 7)
    if w > h:  # left and right halves
        return [(0, 0, w // 2, h, False, first_turned), (w // 2, 0, w - w // 2, h, False, second_turned)]
    return [(0, 0, w, h // 2, True, first_turned), (0, h // 2, w, h - h // 2, True, second_turned)]


def mini_page(c, x, y, w, h, colour, zoom, index):
    """One printed page: a heading, text and a picture, scaled by zoom."""
    if w < 6 or h < 6:
        return
    pad = max(1, min(w, h) // 12)
    inner = Canvas(w, h, fill=WHITE)
    s = zoom
    head = (BLUE if colour else DARK_GREY)
    pic_a = [ORANGE, GREEN, MAGENTA, CYAN][index % 4] if colour else MID_GREY
    pic_b = YELLOW if colour else LIGHT
    cx, cy = w // 2, h // 2

    def sx(v):
        return round(cx + (v - cx) * s)

    def sy(v):
        return round(cy + (v - cy) * s)

    hx0, hy0, hx1 = pad + 1, pad + 1, w - pad - 2
    hh = max(1, h // 14)
    inner.rect(sx(hx0), sy(hy0), sx(hx1), sy(hy0 + hh), head)
    ty = hy0 + hh + 3
    gap = max(2, h // 14)
    px0, py0 = w // 2, ty
    px1, py1 = w - pad - 2, ty + h // 3
    inner.rect(sx(px0), sy(py0), sx(px1), sy(py1), pic_a)
    inner.disc(sx((px0 + px1) // 2), sy((py0 + py1) // 2), max(1, round(min(px1 - px0, py1 - py0) * s / 4)), pic_b)
    y0 = ty
    while y0 < h - pad - 1:
        x1 = px0 - 2 if y0 <= py1 else w - pad - 2
        if x1 > hx0:
            inner.line(sx(hx0), sy(y0), sx(x1), sy(y0), GREY)
        y0 += gap
    for yy in range(h):
        for xx in range(w):
            c.set(x + xx, y + yy, inner.px[yy][xx])
    c.frame(x, y, x + w - 1, y + h - 1, LIGHT)


def sample_page(count, entry, colour, zoom, landscape):
    w, h = dims(landscape, FRAME_W, FRAME_H)
    c = Canvas(w, h, fill=WHITE)
    index = 0
    for (ax, ay, aw, ah, shaped, is_turned) in areas_of(entry, w, h):
        cols, rows = grid_of(count, shaped)
        area = Canvas(aw, ah, fill=WHITE)
        for r in range(rows):
            for k in range(cols):
                x0, x1 = k * aw // cols, (k + 1) * aw // cols
                y0, y1 = r * ah // rows, (r + 1) * ah // rows
                mini_page(area, x0 + 1, y0 + 1, x1 - x0 - 2, y1 - y0 - 2, colour, zoom, index)
                index += 1
        if is_turned:
            area = turned(area)
        for yy in range(ah):
            for xx in range(aw):
                c.px[ay + yy][ax + xx] = area.px[yy][xx]
    return c


SAMPLE_TABLES = [  # (entry 0 triple, entry 1 triple, B, C), colour first
    ((219, 247, 231), (217, 246, 230), 551, 11217),
    ((221, 249, 237), (220, 248, 236), 569, 11223),
    ((223, 251, 239), (222, 250, 238), 587, 11229),
    ((225, 253, 241), (224, 252, 240), 605, 11235),
    ((227, 255, 243), (226, 254, 242), 623, 11241),
    ((229, 258, 245), (228, 256, 244), 641, 11247),
    ((259, 283, 271), (260, 284, 272), 659, 11253),
    ((261, 285, 273), (262, 286, 274), 677, 11259),
    ((263, 287, 275), (264, 288, 276), 695, 11265),
    ((265, 289, 277), (266, 290, 278), 713, 11271),
    ((267, 291, 279), (268, 292, 280), 731, 11277),
    ((269, 293, 281), (270, 294, 282), 749, 11283),
]
COUNTS = [1, 2, 4, 6, 9, 16]


def sample_ids():
    """(id, count, entry, colour, zoom, landscape) of every sample page."""
    out = []
    for t, (e0, e1, b, cbase) in enumerate(SAMPLE_TABLES):
        count, colour = COUNTS[t % 6], t < 6
        triples = {0: e0, 1: e1}
        for e in range(2, 8):
            triples[e] = tuple(b + 3 * (e - 2) + k for k in range(3))
        for e in (8, 9):
            triples[e] = tuple(cbase + 3 * (e - 8) + k for k in range(3))
        for e, triple in triples.items():
            landscape = e % 2 == 0
            for bid, zoom in zip(triple, (1.0, 1.35, 0.7)):
                out.append((bid, count, e, colour, zoom, landscape))
    return out


# ---- frames and grids (AND only) ----

def frame_picture(landscape, kind):
    w, h = dims(landscape, FRAME_W, FRAME_H)
    c = Canvas(w, h, clear=True)
    c.frame(0, 0, w - 1, h - 1, BLACK)
    if kind == 2:
        if landscape:
            c.line(w // 2, 0, w // 2, h - 1, BLACK)
        else:
            c.line(0, h // 2, w - 1, h // 2, BLACK)
    if kind == 3:
        c.line(w // 2, 0, w // 2, h - 1, BLACK)
        c.line(0, h // 2, w - 1, h // 2, BLACK)
    return c


def grid_picture(count, landscape, kind):
    w, h = dims(landscape, FRAME_W, FRAME_H)
    if kind == 1 and count == 2:  # the single divider
        return Canvas(1, h, fill=GREY) if landscape else Canvas(w, 1, fill=GREY)
    c = Canvas(w, h, clear=True)
    for (ax, ay, aw, ah, shaped, _) in areas_of({1: 0, 2: 2, 3: 8}[kind] + (0 if landscape else 1), w, h):
        cols, rows = grid_of(count, shaped)
        for k in range(1, cols):
            dashed(c, ax + k * aw // cols, ay, ax + k * aw // cols, ay + ah - 1, GREY, 2, 1)
        for r in range(1, rows):
            dashed(c, ax, ay + r * ah // rows, ax + aw - 1, ay + r * ah // rows, GREY, 2, 1)
    return c


GRID_IDS = {  # N-up code: kind 1 (landscape, portrait), kind 2, kind 3
    1: ((297, 298), (334, 337), (11291, 11292)),
    2: ((299, 300), (339, 340), (11293, 11294)),
    3: ((301, 302), (341, 342), (11295, 11296)),
    4: ((303, 304), (343, 344), (11297, 11298)),
    5: ((305, 306), (345, 346), (11299, 11300)),
}


# ---- finishing marks ----

def staples_along(length, vertical, count, thick=5):
    """Staples along an edge: count short bars at quarter points (or the centre)."""
    w, h = (thick, length) if vertical else (length, thick)
    c = Canvas(w, h, clear=True)
    spots = [length // 2] if count == 1 else [length // 4, length - length // 4]
    for s in spots:
        if vertical:
            c.rect(1, s - 4, 3, s + 4, DARK_GREY)
            c.line(2, s - 3, 2, s + 3, LIGHT)
        else:
            c.rect(s - 4, 1, s + 4, 3, DARK_GREY)
            c.line(s - 3, 2, s + 3, 2, LIGHT)
    return c


def corner_staple(right):
    c = Canvas(12, 12, clear=True)
    pts = [(2, 9), (9, 2)] if not right else [(2, 2), (9, 9)]
    for d in (-1, 0, 1):
        c.line(pts[0][0] + d, pts[0][1], pts[1][0] + d, pts[1][1], DARK_GREY)
    c.line(pts[0][0], pts[0][1], pts[1][0], pts[1][1], LIGHT)
    return c


def holes_along(length, vertical, count):
    w, h = (8, length) if vertical else (length, 8)
    c = Canvas(w, h, clear=True)
    if count == 0:  # a stream of small holes
        spots = list(range(6, length - 4, 7))
        radius = 1
    else:
        step = length // (count + 1)
        spots = [step * (k + 1) for k in range(count)]
        radius = 2
    for s in spots:
        x, y = (3, s) if vertical else (s, 3)
        c.disc(x, y, radius + 1, DARK_GREY)
        c.disc(x, y, radius, (235, 235, 235))
    return c


def rings_along(length, vertical):
    w, h = (8, length) if vertical else (length, 8)
    c = Canvas(w, h, clear=True)
    for s in range(5, length - 3, 6):
        if vertical:
            c.frame(0, s - 2, 6, s + 1, TEAL)
        else:
            c.frame(s - 2, 0, s + 1, 6, TEAL)
    return c


def bar(length, vertical, bound):
    """The binding edge: a thin grey dashed line, or a red bar once bound."""
    thick = 4 if bound else 2
    w, h = (thick, length) if vertical else (length, thick)
    c = Canvas(w, h, clear=True)
    for s in range(length):
        if bound:
            colour = (250, 170, 170) if s % 6 == 0 else RED
        elif s % 4 < 2:
            colour = DARK_GREY
        else:
            continue
        for t in range(thick):
            c.set(t if vertical else s, s if vertical else t, colour)
    return c


def crease_line(length, vertical):
    w, h = (3, length) if vertical else (length, 3)
    c = Canvas(w, h, clear=True)
    if vertical:
        dashed(c, 1, 0, 1, h - 1, MAGENTA, 4, 2)
    else:
        dashed(c, 0, 1, w - 1, 1, MAGENTA, 4, 2)
    return c


def duplex_strip(width, height, side):
    """The bound edge of a two-sided sheet: the strip covers the sheet and
    2 pixels round it; a blue band runs along the bound side, with short
    ticks over the sheet's edge."""
    c = Canvas(width, height, clear=True)
    band = {"left": (0, 0, 2, height - 1), "right": (width - 3, 0, width - 1, height - 1),
            "top": (0, 0, width - 1, 2), "bottom": (0, height - 3, width - 1, height - 1)}[side]
    c.rect(*band, BLUE)
    length = height if side in ("left", "right") else width
    for s in range(4, length - 4, 5):
        if side == "left":
            c.line(3, s, 4, s, BLUE)
        elif side == "right":
            c.line(width - 5, s, width - 4, s, BLUE)
        elif side == "top":
            c.line(s, 3, s, 4, BLUE)
        else:
            c.line(s, height - 5, s, height - 4, BLUE)
    return c


def half_marker(length, vertical):
    """Which half of a booklet sheet is the front: a green band."""
    w, h = (5, length) if vertical else (length, 5)
    c = Canvas(w, h, clear=True)
    c.rect(0, 0, w - 1, h - 1, GREEN)
    c.frame(0, 0, w - 1, h - 1, (20, 100, 30))
    return c


def fold_line(length, vertical, solid):
    c = Canvas(1, length, clear=True) if vertical else Canvas(length, 1, clear=True)
    for i in range(length):
        if solid or i % 4 < 2:
            c.set(0 if vertical else i, i if vertical else 0, BLACK)
    return c


def booklet_indicator(row, column):
    """A booklet at a glance: the bound side by row, staples and fold by column."""
    c = Canvas(36, 36, clear=True)
    c.rect(0, 0, 35, 35, (235, 240, 250))
    c.frame(0, 0, 35, 35, SLATE)
    vertical_fold = row in (0, 1)
    if vertical_fold:
        c.rect(5, 8, 30, 27, WHITE)
        c.frame(5, 8, 30, 27, DARK_GREY)
        c.line(18, 8, 18, 27, DARK_GREY)
        front = (6, 9, 17, 26) if row == 0 else (19, 9, 29, 26)
    else:
        c.rect(8, 5, 27, 30, WHITE)
        c.frame(8, 5, 27, 30, DARK_GREY)
        c.line(8, 18, 27, 18, DARK_GREY)
        front = (9, 6, 26, 17) if row == 2 else (9, 19, 26, 29)
    c.rect(front[0], front[1], front[2], front[3], PALE_BLUE)
    if column in (1, 3):  # saddle staples
        for k in (0, 1):
            if vertical_fold:
                c.rect(17, 12 + 9 * k, 19, 15 + 9 * k, BLACK)
            else:
                c.rect(12 + 9 * k, 17, 15 + 9 * k, 19, BLACK)
    if column in (2, 3):  # folded: an arrow under the sheet
        c.triangle([(14, 31), (22, 31), (18, 34)], RED)
    return c


def background_tile():
    c = Canvas(8, 8, fill=SLATE)
    c.set(1, 1, SLATE_DOT)
    c.set(5, 5, SLATE_DOT)
    return c


def badge(left, right):
    c = Canvas(24, 16, clear=True)
    c.rect(0, 0, 11, 15, left)
    c.rect(12, 0, 23, 15, right)
    c.frame(0, 0, 23, 15, GREY)
    for x, y in ((0, 0), (23, 0), (0, 15), (23, 15)):
        c.clear[y][x] = True
    return c


def draw_paper_picture(bitmaps):
    """Writes every picture of the paper preview into the bitmaps folder."""
    put(bitmaps, 204, dib_8(background_tile()))
    masked_pair(bitmaps, 213, 214, sheet_with_shadow(PAGE_W, PAGE_H))
    masked_pair(bitmaps, 215, 216, sheet_with_shadow(PAGE_H, PAGE_W))
    for base, landscape, lines in ((530, True, True), (536, False, True), (9977, True, False),
                                   (9983, False, False)):
        for k, tiles in enumerate((2, 3, 4)):
            masked_pair(bitmaps, base + 2 * k, base + 2 * k - 1, poster_sheet(landscape, tiles, lines))
    masked_pair(bitmaps, 9968, 9969, spread("landscape"))
    masked_pair(bitmaps, 9972, 9973, spread("portrait"))
    masked_pair(bitmaps, 9974, 9975, spread("portrait_right"))
    for bid, left, right in ((9956, RED, BLACK), (9958, GREEN, BLACK), (9960, BLUE, BLACK),
                             (9962, CYAN, BLACK), (9964, MAGENTA, BLACK), (9966, YELLOW, BLACK)):
        masked_pair(bitmaps, bid, bid + 1, badge(left, right))

    for bid, count, entry, colour, zoom, landscape in sample_ids():
        put(bitmaps, bid, dib_4(sample_page(count, entry, colour, zoom, landscape)))

    for landscape, ids in ((True, (295, 348, 11289)), (False, (296, 350, 11290))):
        for kind, bid in zip((1, 2, 3), ids):
            and_only(bitmaps, bid, frame_picture(landscape, kind))
    for code, kinds in GRID_IDS.items():
        count = {1: 2, 2: 4, 3: 6, 4: 9, 5: 16}[code]
        for kind, (lid, pid) in zip((1, 2, 3), kinds):
            and_only(bitmaps, lid, grid_picture(count, True, kind))
            and_only(bitmaps, pid, grid_picture(count, False, kind))

    for n, bid in NUMBER_IDS.items():
        masked_pair(bitmaps, bid, bid + 1, number_tag(n))
    masked_pair(bitmaps, 11301, 11302, number_tag(13))
    masked_pair(bitmaps, 11303, 11304, number_tag(16))
    for n, bid in TURNED_IDS.items():
        masked_pair(bitmaps, bid, bid + 1, turned(number_tag(n, TEAL)))

    # Binding bars: long ones along the long edge of a page, short ones along its short edge.
    for bid, length, vertical in ((433, LONG, False), (437, LONG, True), (441, SHORT, False),
                                  (445, SHORT, True)):
        masked_pair(bitmaps, bid, bid + 1, bar(length, vertical, False))
        masked_pair(bitmaps, bid + 2, bid + 3, bar(length, vertical, True))
    # Staples. F marks lie on landscape sheets (pages 142 x 100), the others on portrait ones.
    masked_pair(bitmaps, 9988, 9989, corner_staple(False))
    masked_pair(bitmaps, 9990, 9991, corner_staple(False))
    masked_pair(bitmaps, 9992, 9993, corner_staple(True))
    masked_pair(bitmaps, 9994, 9995, corner_staple(True))
    for bid, length, vertical, count in ((10004, SHORT, True, 2), (9998, LONG, True, 2),
                                         (10006, SHORT, True, 2), (10000, LONG, True, 2),
                                         (9996, LONG, False, 2), (10002, SHORT, False, 2),
                                         (11064, SHORT, False, 2), (10062, SHORT, True, 1),
                                         (10064, SHORT, False, 1)):
        masked_pair(bitmaps, bid, bid + 1, staples_along(length, vertical, count))
    # Punch holes: two, three, four holes and a stream, per edge.
    for ids, length, vertical in (((10008, 10012, 10016, 10054), LONG, False),
                                  ((10010, 10014, 10018, 10056), LONG, True),
                                  ((10020, 10024, 10028, 10058), SHORT, False),
                                  ((10022, 10026, 10030, 10060), SHORT, True)):
        for bid, count in zip(ids, (2, 3, 4, 0)):
            masked_pair(bitmaps, bid, bid + 1, holes_along(length, vertical, count))
    for bid, length, vertical in ((11313, LONG, True), (11315, LONG, True), (11317, LONG, False)):
        masked_pair(bitmaps, bid, bid + 1, rings_along(length, vertical))
    masked_pair(bitmaps, 11330, 11331, crease_line(SHORT, True))
    masked_pair(bitmaps, 11332, 11333, crease_line(SHORT, False))
    # Two-sided bound edges: 2 pixels past the sheet on the bound side.
    # Edge codes: 0 left, 1 right, 6 top, 7 bottom of a portrait sheet; 4
    # left, 5 right, 2 top, 3 bottom of a landscape one.
    portrait = (PAGE_W + 8, PAGE_H + 8)
    landscape = (PAGE_H + 8, PAGE_W + 8)
    for bid, (w, h), side in ((11008, portrait, "left"), (11006, portrait, "right"),
                              (11010, portrait, "top"), (11050, (PAGE_W + 8, PAGE_H + 10), "bottom"),
                              (11002, landscape, "left"), (11000, landscape, "right"),
                              (11004, landscape, "top"), (11048, (PAGE_H + 8, PAGE_W + 10), "bottom")):
        masked_pair(bitmaps, bid, bid + 1, duplex_strip(w, h, side))
    # Booklets: the front half, the fold (AND only) and the indicator beside the sheet.
    masked_pair(bitmaps, 11012, 11013, half_marker(PAGE_H // 2 + 3, False))
    masked_pair(bitmaps, 11014, 11015, half_marker(PAGE_H // 2 + 3, False))
    masked_pair(bitmaps, 11016, 11017, half_marker(PAGE_H // 2 + 3, True))
    masked_pair(bitmaps, 11052, 11053, half_marker(PAGE_H // 2 + 3, True))
    and_only(bitmaps, 11023, fold_line(PAGE_W - 6, True, True))
    and_only(bitmaps, 11063, fold_line(PAGE_W - 6, True, False))
    and_only(bitmaps, 11022, fold_line(PAGE_W - 6, False, True))
    and_only(bitmaps, 11062, fold_line(PAGE_W - 6, False, False))
    for row, ids in enumerate(((11032, 11034, 11036, 11038), (11040, 11042, 11044, 11046),
                               (11024, 11026, 11028, 11030), (11054, 11056, 11058, 11060))):
        for column, bid in enumerate(ids):
            masked_pair(bitmaps, bid, bid + 1, booklet_indicator(row, column))




def write_resource_source(path):
    """The bitmap statements of the pictures above, included by quartenr.rsrc."""
    with open(path, "w") as f:
        f.write("# Pictures of the paper preview, written by art/draw_art.py with the\n"
                "# pictures themselves (art/paper_picture_art.py tells what each shows).\n")
        for bid in sorted(set(WRITTEN)):
            f.write('bitmap %d "bitmaps/%d.bmp"\n' % (bid, bid))
