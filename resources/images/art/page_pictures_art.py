"""The pictures beside the settings of the Basics and Finish pages.

Basics: the orientation (192/193 portrait, 408/409 landscape), collate
(194/195 collated, 196/197 not), divide (6073/6074 sets shifted apart,
6075/6076 one straight stack) and output paper (431/432) pictures, 20 x 20
(the output paper one 16 x 16), drawn centred at the top of their boxes;
the output methods of the Store Job list, 32 x 32, a printer with a sign
of what the printer does with the job.

Finish: the folding modes of the folding list, 32 x 32, each the folded
sheet seen from its side: the sheet in black, its printed face in blue, so
that "print inside" and "print outside" differ by the side the blue runs
on. Modes without a picture of their own show the plain sheet of the cover
strip (178/180).
"""
import os

from draw_art import (BLACK, BLUE, CYAN, GREEN, GREY, LIGHT, ORANGE, RED, WHITE, YELLOW, Canvas,
                      dib_image_for_mask, dib_mask, sheet, text_lines, write_bmp)

WRITTEN = []
DARK = (70, 70, 70)
PAPER_BLUE = (170, 210, 240)


def put(folder, bid, dib):
    write_bmp(os.path.join(folder, "%d.bmp" % bid), dib)
    WRITTEN.append(bid)


def masked_pair(folder, image_id, mask_id, canvas):
    put(folder, image_id, dib_image_for_mask(canvas))
    put(folder, mask_id, dib_mask(canvas))


# ---- small glyphs ----

DIGITS = {
    "1": ("010", "110", "010", "010", "111"),
    "2": ("111", "001", "111", "100", "111"),
    "3": ("111", "001", "111", "001", "111"),
}

LETTER_A = ("...#...", "..#.#..", "..#.#..", ".#...#.", ".#...#.", ".#####.", "#.....#",
            "#.....#", "#.....#")


def glyph(c, x, y, rows, colour):
    """Draws a glyph given as rows of marks ('#' or '1') and gaps."""
    for gy, row in enumerate(rows):
        for gx, mark in enumerate(row):
            if mark in "#1":
                c.set(x + gx, y + gy, colour)


# ---- Basics: orientation, collate, divide, output paper ----

def orientation(portrait):
    c = Canvas(20, 20, clear=True)
    if portrait:
        s = sheet(14, 19, fold=3)
        glyph(s, 3, 6, LETTER_A, BLUE)
        c.paste(s, 3, 0)
    else:
        s = sheet(19, 14, fold=3)
        glyph(s, 6, 3, LETTER_A, BLUE)
        c.paste(s, 0, 3)
    return c


def numbered_pair(c, x, y, back, front):
    """Two sheets of a set: the back one higher and to the right, each
    with its page number at the top."""
    for (dx, dy, number) in ((3, 0, back), (0, 6, front)):
        s = sheet(8, 11, fold=2)
        glyph(s, 2, 2, DIGITS[number], BLUE)
        c.paste(s, x + dx, y + dy)


def collate(collated):
    c = Canvas(20, 20, clear=True)
    if collated:
        numbered_pair(c, 0, 1, "2", "1")
        numbered_pair(c, 9, 1, "2", "1")
    else:
        numbered_pair(c, 0, 1, "1", "1")
        numbered_pair(c, 9, 1, "2", "2")
    return c


def divide(shifted):
    """Three sets on the output tray seen from the front: shifted apart
    when the sets are divided, one straight stack when not."""
    c = Canvas(20, 20, clear=True)
    for k in range(3):
        x = (1 if k % 2 == 0 else 5) if shifted else 3
        y = 2 + 5 * k
        c.rect(x, y, x + 13, y + 5, WHITE)
        c.frame(x, y, x + 13, y + 5, BLACK)
        c.line(x + 2, y + 2, x + 10, y + 2, GREY)
        c.line(x + 2, y + 3, x + 8, y + 3, GREY)
    if shifted:
        c.line(0, 18, 19, 18, ORANGE)
    else:
        c.line(2, 18, 17, 18, GREY)
    return c


def output_paper():
    """The document's sheet printed on another size: a small sheet, an
    arrow, the output sheet."""
    c = Canvas(16, 16, clear=True)
    small = sheet(6, 8, fold=2)
    c.paste(small, 0, 8)
    big = sheet(9, 13, fold=2)
    text_lines(big, 2, 4, 6, 11, BLUE)
    c.paste(big, 7, 0)
    c.line(2, 5, 5, 5, ORANGE)
    c.line(2, 4, 2, 7, ORANGE)
    c.triangle([(5, 3), (7, 5), (5, 7)], ORANGE)
    return c


# ---- Basics: output methods ----

def printer(c, x, y, paper=True, printed=True):
    """A printer 22 x 16 with a sheet standing out of its top."""
    if paper:
        c.rect(x + 5, y, x + 16, y + 6, WHITE)
        c.frame(x + 5, y, x + 16, y + 6, BLACK)
        if printed:
            c.line(x + 7, y + 2, x + 14, y + 2, BLUE)
            c.line(x + 7, y + 4, x + 12, y + 4, BLUE)
    c.rect(x, y + 6, x + 21, y + 15, DARK)
    c.frame(x, y + 6, x + 21, y + 15, BLACK)
    c.rect(x + 3, y + 11, x + 18, y + 12, BLACK)
    c.rect(x + 17, y + 8, x + 18, y + 8, GREEN)


def padlock(c, x, y, colour):
    c.frame(x + 3, y, x + 8, y + 5, BLACK)
    c.frame(x + 4, y + 1, x + 7, y + 5, BLACK)
    c.rect(x + 1, y + 5, x + 10, y + 12, colour)
    c.frame(x + 1, y + 5, x + 10, y + 12, BLACK)
    c.rect(x + 5, y + 7, x + 6, y + 10, BLACK)


def box(c, x, y):
    """A user box of the printer: an open box with a printed sheet going
    in."""
    c.rect(x, y + 5, x + 12, y + 7, (170, 90, 10))  # the inside, seen over the front
    c.rect(x + 3, y, x + 9, y + 7, WHITE)
    c.frame(x + 3, y, x + 9, y + 7, BLACK)
    c.line(x + 5, y + 2, x + 7, y + 2, BLUE)
    c.line(x + 5, y + 4, x + 7, y + 4, BLUE)
    c.rect(x, y + 7, x + 12, y + 12, ORANGE)
    c.frame(x, y + 5, x + 12, y + 12, BLACK)
    c.line(x, y + 7, x + 12, y + 7, BLACK)


def round_disc(c, cx, cy, r, colour):
    """A disc without the single pixels a plain disc shows at its four
    extremes."""
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r - 1:
                c.set(x, y, colour)


def clock(c, x, y):
    round_disc(c, x + 6, y + 6, 6, BLACK)
    round_disc(c, x + 6, y + 6, 5, WHITE)
    c.line(x + 6, y + 6, x + 6, y + 2, BLACK)
    c.line(x + 6, y + 6, x + 9, y + 7, BLACK)


def magnifier(c, x, y):
    round_disc(c, x + 5, y + 5, 5, BLACK)
    round_disc(c, x + 5, y + 5, 3, (220, 240, 255))
    for k in range(4):
        c.rect(x + 8 + k, y + 8 + k, x + 9 + k, y + 9 + k, BLACK)


def card(c, x, y):
    """An identity card held to the printer."""
    c.rect(x, y + 2, x + 12, y + 10, (120, 170, 240))
    c.frame(x, y + 2, x + 12, y + 10, BLACK)
    c.rect(x + 2, y + 4, x + 5, y + 8, WHITE)
    c.line(x + 7, y + 5, x + 10, y + 5, BLACK)
    c.line(x + 7, y + 7, x + 10, y + 7, BLACK)


def first_sheet(c, x, y):
    """The first sheet, numbered 1, with a tick."""
    c.paste(sheet(9, 12, fold=2), x, y)
    glyph(c, x + 2, y + 3, DIGITS["1"], BLUE)
    for i, (tx, ty) in enumerate(((8, 8), (9, 9), (10, 10), (11, 9), (12, 8), (13, 7), (14, 6))):
        c.rect(x + tx - 1, y + ty, x + tx, y + ty + 1, GREEN)


def pause(c, x, y):
    round_disc(c, x + 6, y + 6, 6, ORANGE)
    c.rect(x + 3, y + 3, x + 4, y + 9, WHITE)
    c.rect(x + 8, y + 3, x + 9, y + 9, WHITE)


def ellipse(c, cx, cy, rx, ry, fill, edge):
    for y in range(cy - ry, cy + ry + 1):
        for x in range(cx - rx, cx + rx + 1):
            d = ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2
            if d <= 1:
                c.set(x, y, edge if d > 0.55 else fill)


def disk(c, x, y):
    """The printer's hard disk: a stack of platters, a cylinder 13 x 13."""
    ellipse(c, x + 6, y + 10, 6, 2, GREY, BLACK)
    c.rect(x, y + 3, x + 12, y + 10, GREY)
    c.line(x, y + 3, x, y + 10, BLACK)
    c.line(x + 12, y + 3, x + 12, y + 10, BLACK)
    ellipse(c, x + 6, y + 3, 6, 2, LIGHT, BLACK)
    c.set(x + 10, y + 8, GREEN)


# The sign of each output method at the top right of its picture; None draws
# the printer alone. A method that only keeps the job shows no sheet.
def output_method(method):
    c = Canvas(32, 32, clear=True)
    signs = {
        0: (None, True),             # print
        3: ("padlock", False),       # secure print: printed when released
        7: ("box", False),           # kept in a user box
        8: ("box", True),            # kept in a user box and printed
        9: ("clock", False),         # waits at the printer
        10: ("magnifier", True),     # one set printed to proof, then the rest
        11: ("card", False),         # printed when the user's card is held to it
        12: ("first", True),         # the first sheet printed to proof
        13: ("pause", False),        # held on the printer
        14: ("disk", False),         # kept on the printer's disk
        15: ("disk", True),          # kept on the disk and printed
        16: ("disk_locked", False),  # kept on the disk behind a password
    }
    sign, printed = signs.get(method, signs[0])
    printer(c, 1, 15, paper=printed or sign is None)
    x, y = 18, 1
    if sign == "padlock":
        padlock(c, x + 1, y, RED)
    elif sign == "box":
        box(c, x, y + 1)
    elif sign == "clock":
        clock(c, x, y + 1)
    elif sign == "magnifier":
        magnifier(c, x + 1, y)
    elif sign == "card":
        card(c, x, y)
    elif sign == "first":
        first_sheet(c, x - 2, y)
    elif sign == "pause":
        pause(c, x, y + 1)
    elif sign == "disk":
        disk(c, x, y + 1)
    elif sign == "disk_locked":
        disk(c, x - 4, y + 1)
        padlock(c, x + 3, y + 1, RED)
    return c


# Output method -> (image, mask) of the Store Job list.
OUTPUT_METHOD_PICTURES = {
    0: (767, 768), 3: (769, 770), 7: (771, 772), 8: (773, 774), 9: (775, 776), 10: (777, 778),
    11: (781, 782), 12: (11146, 11147), 13: (11148, 11149), 14: (1153, 1154), 15: (1155, 1156),
    16: (1157, 1158),
}


# ---- Finish: folding ----

def thick(c, x0, y0, x1, y1, colour):
    c.line(x0, y0, x1, y1, colour)
    if abs(x1 - x0) >= abs(y1 - y0):
        c.line(x0, y0 + 1, x1, y1 + 1, colour)
    else:
        c.line(x0 + 1, y0, x1 + 1, y1, colour)


def folded_sheet(c, points, printed_left):
    """The side view of a folded sheet: a path of horizontal and vertical
    stretches, each fold a corner. The printed face runs 2 pixels beside
    the sheet, on the left of the path's direction when printed_left."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        thick(c, x0, y0, x1, y1, BLACK)
    side = 1 if printed_left else -1

    def offset(p, q):  # the normal of stretch p->q scaled to the face
        dx, dy = (q[0] > p[0]) - (q[0] < p[0]), (q[1] > p[1]) - (q[1] < p[1])
        return dy * side * 3, -dx * side * 3

    face = []
    for i, p in enumerate(points):
        if i == 0:
            ox, oy = offset(p, points[1])
            face.append((p[0] + ox, p[1] + oy))
        elif i == len(points) - 1:
            ox, oy = offset(points[i - 1], p)
            face.append((p[0] + ox, p[1] + oy))
        else:  # a corner: x from the vertical stretch, y from the horizontal
            a, b = offset(points[i - 1], p), offset(p, points[i + 1])
            face.append((p[0] + a[0] + b[0], p[1] + a[1] + b[1]))
    for (x0, y0), (x1, y1) in zip(face, face[1:]):
        c.line(x0, y0, x1, y1, BLUE)


def staples(c, x, ys):
    for y in ys:
        c.rect(x - 1, y, x + 2, y + 1, DARK)


# The folds, as side views: (path, printed face on the left). The paths
# start at the sheet's first edge.
HALF = [(4, 9), (26, 9), (26, 23), (4, 23)]
LETTER = [(4, 25), (27, 25), (27, 7), (4, 7), (4, 16), (22, 16)]
Z = [(4, 25), (27, 25), (27, 16), (4, 16), (4, 7), (27, 7)]
ROLL = [(10, 13), (22, 13), (22, 19), (4, 19), (4, 7), (27, 7), (27, 25), (4, 25)]
GATE = [(14, 8), (4, 8), (4, 23), (27, 23), (27, 8), (17, 8)]
ACCORDION = [(4, 27), (27, 27), (27, 20), (4, 20), (4, 13), (27, 13), (27, 6), (4, 6)]


def fold(kind, inside):
    c = Canvas(32, 32, clear=True)
    if kind == "half":
        folded_sheet(c, HALF, printed_left=not inside)
    elif kind == "letter":
        folded_sheet(c, LETTER, printed_left=inside)
    elif kind == "z":
        folded_sheet(c, Z, printed_left=True)
    elif kind == "roll":
        folded_sheet(c, ROLL, printed_left=not inside)
    elif kind == "gate":
        folded_sheet(c, GATE, printed_left=inside)
    elif kind == "accordion":
        folded_sheet(c, ACCORDION, printed_left=True)
    elif kind == "cross":
        # Folded twice, the second fold across the first: seen from above,
        # the sheet with its two fold lines and a corner turning over.
        s = sheet(24, 28, fold=0, colour=WHITE)
        if not inside:
            text_lines(s, 3, 3, 20, 24, BLUE, 3)
        for y in range(1, 27, 2):
            s.set(11, y, ORANGE)
            s.set(12, y, ORANGE)
        for x in range(1, 23, 2):
            s.set(x, 13, ORANGE)
            s.set(x, 14, ORANGE)
        s.triangle([(15, 27), (23, 27), (23, 19)], PAPER_BLUE if inside else LIGHT)
        s.line(15, 27, 23, 19, BLACK)
        c.paste(s, 4, 2)
    elif kind == "nested":
        # Several sheets folded in half together.
        for k, inset in enumerate((0, 4, 8)):
            path = [(4, 5 + inset), (27 - inset, 5 + inset), (27 - inset, 27 - inset),
                    (4, 27 - inset)]
            for (x0, y0), (x1, y1) in zip(path, path[1:]):
                thick(c, x0, y0, x1, y1, BLACK if k == 0 else DARK)
    elif kind == "saddle":
        # Folded in half and stapled through the fold.
        folded_sheet(c, HALF, printed_left=True)
        for y in (12, 19):
            c.rect(24, y, 28, y + 1, RED)
    elif kind == "trimmed":
        # Folded in half, then the open edge cut straight.
        folded_sheet(c, HALF, printed_left=True)
        for y in range(2, 31, 3):
            c.rect(3, y, 3, y + 1, RED)
        c.triangle([(0, 14), (2, 16), (0, 18)], RED)
    return c


# Folding mode -> (image, mask, kind, printed inside). Modes 1, 2 and 17 are
# Z-folds of different sizes and share one picture.
FOLD_PICTURES = {
    1: (1002, 1003, "z", False),
    3: (988, 979, "half", True),
    4: (990, 991, "half", False),
    5: (992, 993, "letter", True),
    6: (994, 995, "letter", False),
    7: (1004, 1005, "roll", True),
    8: (1006, 999, "roll", False),
    9: (980, 981, "gate", True),
    10: (982, 983, "gate", False),
    11: (984, 985, "cross", True),
    12: (986, 987, "cross", False),
    13: (998, 989, "nested", False),
    14: (1000, 1001, "accordion", False),
    15: (996, 997, "saddle", False),
    16: (1141, 1142, "trimmed", False),
}


def draw_page_pictures(bitmaps):
    masked_pair(bitmaps, 192, 193, orientation(True))
    masked_pair(bitmaps, 408, 409, orientation(False))
    masked_pair(bitmaps, 194, 195, collate(True))
    masked_pair(bitmaps, 196, 197, collate(False))
    masked_pair(bitmaps, 6073, 6074, divide(True))
    masked_pair(bitmaps, 6075, 6076, divide(False))
    masked_pair(bitmaps, 431, 432, output_paper())
    # 11146 to 11149 serve the feature summary too, which draws them at
    # their own size.
    for method, (image, mask) in OUTPUT_METHOD_PICTURES.items():
        masked_pair(bitmaps, image, mask, output_method(method))
    for mode, (image, mask, kind, inside) in FOLD_PICTURES.items():
        masked_pair(bitmaps, image, mask, fold(kind, inside))


def write_resource_source(path):
    """The bitmap statements of the pictures above, included by quartenr.rsrc."""
    with open(path, "w") as f:
        f.write("# Pictures of the Basics and Finish pages, written by art/draw_art.py\n"
                "# (art/page_pictures_art.py tells what each shows).\n")
        for bid in sorted(set(WRITTEN)):
            f.write('bitmap %d "bitmaps/%d.bmp"\n' % (bid, bid))
