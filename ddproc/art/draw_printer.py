#!/usr/bin/env python3
"""Draws the layers of the printer picture of the model library.

Every layer is a 400 x 150 bitmap of 8 bits per pixel, and all of them are
laid at the same place. A plain layer (the machine, a paper feed unit, a
finisher) is white wherever it draws nothing, so that laying it over the
others with AND keeps them. A highlight is a pair: a mask, black over the
part to light up and white elsewhere, laid with AND, then its colour, black
outside the part, laid with XOR.

Layers:
  101        the machine: scanner, panel, trays 1 and 2, bypass tray
  103-105    the paper feed units 2 (tandem), 3 (large capacity), 1 (two
             trays)
  109-112    the finisher alone: plain, with cover sheet unit, with saddle
             kit, with both
  113-124    the finisher moved aside for a Z-fold unit, a punch unit or a
             ring binding unit, each in the same four forms; 106-108 the
             unit itself
  125-136    the paper source trays lit (the model has no tray 5)
  139-154    the post-inserter trays lit, per finisher kind
  155-178    the booklet tray and the two output trays lit, per finisher kind
  179-180    the ring binding unit lit

Run from anywhere; it rewrites the files in ddproc/printer:

    python3 ddproc/art/draw_printer.py

Only the standard library is used.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "printer")

W, H = 400, 150

PALETTE = [
    (0, 0, 0),        # 0 black
    (255, 255, 255),  # 1 white
    (64, 64, 64),     # 2 outline
    (208, 208, 212),  # 3 body
    (232, 232, 236),  # 4 light body
    (160, 160, 168),  # 5 shade
    (90, 120, 170),   # 6 panel blue
    (250, 250, 250),  # 7 paper
    (255, 170, 40),   # 8 highlight orange
    (200, 90, 0),     # 9 highlight edge
    (120, 170, 90),   # 10 green lamp
    (180, 190, 205),  # 11 finisher body
]
BLACK, WHITE, LINE, BODY, LIGHT, SHADE, PANEL, PAPER, LIT, LIT_EDGE, LAMP, FIN = range(12)


class Layer:
    def __init__(self, fill=WHITE):
        self.px = [[fill] * W for _ in range(H)]

    def rect(self, x0, y0, x1, y1, fill, outline=LINE):
        """Fills [x0, x1] x [y0, y1] (inclusive), outlined."""
        for y in range(max(0, y0), min(H, y1 + 1)):
            for x in range(max(0, x0), min(W, x1 + 1)):
                edge = outline is not None and (x in (x0, x1) or y in (y0, y1))
                self.px[y][x] = outline if edge else fill

    def line(self, x0, y0, x1, y1, colour=LINE):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            if 0 <= x < W and 0 <= y < H:
                self.px[y][x] = colour

    def poly(self, points, fill, outline=LINE):
        """A filled convex polygon."""
        ys = [p[1] for p in points]
        for y in range(max(0, min(ys)), min(H, max(ys) + 1)):
            xs = []
            n = len(points)
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if ay == by:
                    continue
                if min(ay, by) <= y <= max(ay, by):
                    xs.append(ax + (bx - ax) * (y - ay) / (by - ay))
            if len(xs) >= 2:
                for x in range(max(0, round(min(xs))), min(W, round(max(xs)) + 1)):
                    self.px[y][x] = fill
        if outline is not None:
            for i in range(len(points)):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
                self.line(ax, ay, bx, by, outline)

    def circle(self, cx, cy, r, colour=LINE, fill=None):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if 0 <= x < W and 0 <= y < H:
                    if fill is not None and d <= (r - 1) ** 2:
                        self.px[y][x] = fill
                    elif (r - 1) ** 2 < d <= r * r:
                        self.px[y][x] = colour

    def write(self, number):
        rows = b"".join(bytes(self.px[y]) for y in reversed(range(H)))
        colours = b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in PALETTE)
        info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(rows), 2835, 2835,
                           len(PALETTE), 0)
        offset = 14 + len(info) + len(colours)
        header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
        with open(os.path.join(OUT, "%d.bmp" % number), "wb") as f:
            f.write(header + info + colours + rows)


# ---- the machine ----
# The picture is placed 20 pixels right of its rectangle's centre, and a
# narrow pane shows its middle: the machine with a finisher beside it fits
# between x 70 and 290.
BODY_X0, BODY_X1 = 160, 270
DRAWER_X0, DRAWER_X1 = BODY_X0 + 4, BODY_X1 - 4
TRAY_ROWS = {1: (72, 88), 2: (91, 107)}


def drawer(layer, x0, y0, x1, y1, fill=LIGHT, handle=LINE):
    layer.rect(x0, y0, x1, y1, fill)
    mid = (x0 + x1) // 2
    layer.rect(mid - 8, (y0 + y1) // 2 - 1, mid + 8, (y0 + y1) // 2 + 1, handle, None)


def machine():
    m = Layer()
    # Document feeder and scanner.
    m.poly([(BODY_X0 + 6, 8), (BODY_X1 - 6, 8), (BODY_X1, 20), (BODY_X0, 20)], LIGHT)
    m.rect(BODY_X0, 20, BODY_X1, 32, BODY)
    m.line(BODY_X0 + 10, 14, BODY_X1 - 14, 14, SHADE)
    # Control panel at the front.
    m.poly([(BODY_X1 - 50, 26), (BODY_X1 - 4, 26), (BODY_X1 + 2, 36), (BODY_X1 - 56, 36)], PANEL)
    m.circle(BODY_X1 - 10, 31, 2, LINE, LAMP)
    # The inner output space under the scanner.
    m.rect(BODY_X0 + 6, 33, BODY_X1 - 6, 44, WHITE, LINE)
    m.line(BODY_X0 + 12, 42, BODY_X1 - 12, 42, SHADE)
    # The body with trays 1 and 2.
    m.rect(BODY_X0, 45, BODY_X1, 110, BODY)
    m.rect(BODY_X0 + 6, 50, BODY_X1 - 6, 68, LIGHT)
    m.line(BODY_X0 + 10, 59, BODY_X1 - 10, 59, SHADE)
    for y0, y1 in TRAY_ROWS.values():
        drawer(m, DRAWER_X0, y0, DRAWER_X1, y1)
    # The bypass tray on the right.
    m.poly([(BODY_X1, 58), (BODY_X1 + 22, 53), (BODY_X1 + 23, 57), (BODY_X1, 66)], PAPER)
    # Feet.
    m.rect(BODY_X0 + 4, 111, BODY_X0 + 14, 113, LINE, None)
    m.rect(BODY_X1 - 14, 111, BODY_X1 - 4, 113, LINE, None)
    return m


# ---- paper feed units (below the machine) ----
UNIT_Y0, UNIT_Y1 = 112, 146
UNIT_TRAYS = {  # unit: the rows of its trays 3 and 4
    1: [(115, 129), (131, 145)],
    2: [(115, 145)],
    3: [(115, 145)],
}


def feed_unit(unit):
    u = Layer()
    u.rect(BODY_X0, UNIT_Y0, BODY_X1, UNIT_Y1, BODY)
    for y0, y1 in UNIT_TRAYS[unit]:
        drawer(u, DRAWER_X0, y0, DRAWER_X1, y1)
    mid = (BODY_X0 + BODY_X1) // 2
    if unit == 2:  # tandem: two stacks side by side
        u.rect(DRAWER_X0 + 8, 120, mid - 4, 124, PAPER)
        u.rect(mid + 4, 120, DRAWER_X1 - 8, 124, PAPER)
        u.line(mid, 117, mid, 143, SHADE)
    if unit == 3:  # large capacity: a tall stack behind the front
        for y in range(118, 130, 3):
            u.line(DRAWER_X0 + 10, y, DRAWER_X1 - 10, y, SHADE)
    return u


# ---- finisher ----
# Per finisher kind (0 alone, 1 Z-fold, 2 punch, 3 ring binding): the
# finisher's left and right edge.
FIN_X = {0: (100, 158), 1: (66, 124), 2: (66, 124), 3: (66, 124)}
UNIT_X = (126, 158)
OUT_TRAYS = {"upper": (52, 58), "lower": (86, 92)}  # y at the finisher's edge


def output_tray(layer, x, y, fill=PAPER, outline=LINE):
    layer.poly([(x, y), (x - 28, y - 6), (x - 28, y - 2), (x, y + 5)], fill, outline)


def booklet_tray(layer, x, fill=PAPER, outline=LINE):
    layer.poly([(x, 124), (x - 20, 128), (x - 20, 132), (x, 130)], fill, outline)


def inserter_trays(layer, x0, x1, which=None, fill=PAPER, outline=LINE):
    rows = {1: 20, 2: 30}
    for n, y in rows.items():
        if which is None or which == n:
            layer.poly([(x0 + 6, y + 6), (x1 - 6, y), (x1 - 6, y + 4), (x0 + 6, y + 9)], fill,
                       outline)


def finisher(kind, cover, saddle):
    f = Layer()
    x0, x1 = FIN_X[kind]
    f.rect(x0, 40, x1, 140, FIN)
    f.rect(x0 + 5, 100, x1 - 5, 134, LIGHT)
    f.rect((x0 + x1) // 2 - 6, 116, (x0 + x1) // 2 + 6, 118, LINE, None)
    for y, _ in OUT_TRAYS.values():
        output_tray(f, x0, y)
    if cover:  # the cover sheet unit on top, with its two trays
        f.rect(x0 + 4, 18, x1 - 4, 39, LIGHT)
        inserter_trays(f, x0 + 4, x1 - 4)
    if saddle:  # the saddle unit: a fold mark and the booklet tray
        f.poly([(x1 - 24, 66), (x1 - 10, 74), (x1 - 24, 82)], WHITE)
        booklet_tray(f, x0)
    return f


def unit(kind):
    u = Layer()
    x0, x1 = UNIT_X
    u.rect(x0, 46, x1, 140, FIN)
    cx = (x0 + x1) // 2 + 1
    if kind == 1:  # Z-fold: a folded sheet
        u.line(cx - 8, 70, cx + 8, 78)
        u.line(cx + 8, 78, cx - 8, 86)
        u.line(cx - 8, 86, cx + 8, 94)
    elif kind == 2:  # punch: holes
        for y in (70, 82, 94):
            u.circle(cx, y, 4)
    else:  # ring binding: rings
        for y in (68, 80, 92):
            u.circle(cx, y, 5)
            u.line(cx - 9, y, cx - 4, y)
    return u


def highlight(number, draw):
    """Writes the mask as number + 1 and the colour as number: draw(layer,
    fill, outline) paints the part."""
    mask = Layer(WHITE)
    draw(mask, BLACK, BLACK)
    mask.px = [[WHITE if p == WHITE else BLACK for p in row] for row in mask.px]
    mask.write(number + 1)
    colour = Layer(BLACK)
    draw(colour, LIT, LIT_EDGE)
    colour.write(number)


def main():
    os.makedirs(OUT, exist_ok=True)
    machine().write(101)
    feed_unit(2).write(103)
    feed_unit(3).write(104)
    feed_unit(1).write(105)
    for kind, first in ((0, 109), (1, 113), (2, 117), (3, 121)):
        finisher(kind, False, False).write(first)
        finisher(kind, True, False).write(first + 1)
        finisher(kind, False, True).write(first + 2)
        finisher(kind, True, True).write(first + 3)
    for kind, number in ((1, 106), (2, 107), (3, 108)):
        unit(kind).write(number)

    def tray(y0, y1):
        return lambda l, fill, edge: drawer(l, DRAWER_X0, y0, DRAWER_X1, y1, fill, edge)

    highlight(129, tray(*TRAY_ROWS[1]))
    highlight(131, tray(*TRAY_ROWS[2]))
    highlight(133, tray(*UNIT_TRAYS[1][0]))
    highlight(135, tray(*UNIT_TRAYS[1][1]))
    highlight(125, tray(*UNIT_TRAYS[2][0]))
    highlight(127, tray(*UNIT_TRAYS[3][0]))

    for kind, (first, second) in enumerate(((139, 141), (143, 145), (147, 149), (151, 153))):
        x0, x1 = FIN_X[kind]
        highlight(first, lambda l, f, e, x0=x0, x1=x1: inserter_trays(l, x0 + 4, x1 - 4, 1, f, e))
        highlight(second, lambda l, f, e, x0=x0, x1=x1: inserter_trays(l, x0 + 4, x1 - 4, 2, f, e))
    for kind in range(4):
        x0 = FIN_X[kind][0]
        base = 155 + 6 * kind
        highlight(base, lambda l, f, e, x0=x0: booklet_tray(l, x0, f, e))
        highlight(base + 2, lambda l, f, e, x0=x0: output_tray(l, x0, OUT_TRAYS["upper"][0], f, e))
        highlight(base + 4, lambda l, f, e, x0=x0: output_tray(l, x0, OUT_TRAYS["lower"][0], f, e))

    def rings(l, fill, edge):
        x0, x1 = UNIT_X
        l.rect(x0 + 4, 60, x1 - 4, 100, fill, edge)

    highlight(179, rings)


if __name__ == "__main__":
    main()
