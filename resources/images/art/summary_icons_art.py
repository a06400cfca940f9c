"""The pictures of the feature summary below the paper preview, and the
quality samples of the colour-matching modes.

Every summary icon is 40 x 22 pixels, clear around its drawing, so that the
layers of one cell (a second printer behind the output method, the covers
around the body of a document) sit one over the other. A feature that is on
is drawn in colour; off, in grey.
"""
import os

from draw_art import (BLACK, BLUE, CYAN, GREEN, GREY, LIGHT, MAGENTA, ORANGE, RED, WHITE, YELLOW,
                      Canvas, dib_8, dib_image_for_mask, dib_mask, person, quality_sample,
                      write_bmp)

W, H = 40, 22
WRITTEN = []
DARK = (70, 70, 70)
PALE = (225, 225, 225)
NAVY = (20, 40, 120)


def put(folder, bid, dib):
    write_bmp(os.path.join(folder, "%d.bmp" % bid), dib)
    WRITTEN.append(bid)


def pair(folder, image_id, canvas, mask_id=None):
    put(folder, image_id, dib_image_for_mask(canvas))
    if mask_id is None:
        put(folder, image_id + 1, dib_mask(canvas))


def union_mask(folder, mask_id, canvases):
    u = Canvas(W, H, clear=True)
    for c in canvases:
        for y in range(H):
            for x in range(W):
                if not c.clear[y][x]:
                    u.set(x, y, BLACK)
    put(folder, mask_id, dib_mask(u))


def icon():
    return Canvas(W, H, clear=True)


def page(c, x, y, w=12, h=16, fill=WHITE, edge=BLACK, lines=GREY):
    c.rect(x, y, x + w - 1, y + h - 1, fill)
    c.frame(x, y, x + w - 1, y + h - 1, edge)
    if lines:
        for ly in range(y + 3, y + h - 3, 3):
            c.line(x + 2, ly, x + w - 3, ly, lines)


def printer(c, x, y, colour=DARK):
    """A printer 18 x 14 with a sheet coming out of its top."""
    c.rect(x + 4, y, x + 13, y + 4, WHITE)
    c.frame(x + 4, y, x + 13, y + 4, BLACK)
    c.rect(x, y + 5, x + 17, y + 12, colour)
    c.frame(x, y + 5, x + 17, y + 12, BLACK)
    c.rect(x + 3, y + 9, x + 14, y + 10, BLACK)
    c.set(x + 15, y + 7, GREEN)


def badge(c, kind, colour):
    """A small sign at the right of an icon, 14 x 14 from (24, 4)."""
    x, y = 24, 4
    if kind == "lock":
        c.frame(x + 4, y, x + 9, y + 6, colour)
        c.rect(x + 2, y + 6, x + 11, y + 13, colour)
        c.rect(x + 6, y + 8, x + 7, y + 11, WHITE)
    elif kind == "clock":
        c.disc(x + 7, y + 7, 6, colour)
        c.disc(x + 7, y + 7, 4, WHITE)
        c.line(x + 7, y + 7, x + 7, y + 4, BLACK)
        c.line(x + 7, y + 7, x + 9, y + 8, BLACK)
    elif kind == "stack":
        for k in range(3):
            page(c, x + 2 * k, y + 2 * k - 2, 9, 11, lines=None)
        c.rect(x + 6, y + 6, x + 8, y + 8, colour)
    elif kind == "folder":
        c.rect(x, y + 3, x + 13, y + 13, colour)
        c.rect(x, y + 1, x + 5, y + 3, colour)
        c.frame(x, y + 3, x + 13, y + 13, BLACK)
    elif kind == "envelope":
        c.rect(x, y + 2, x + 13, y + 11, WHITE)
        c.frame(x, y + 2, x + 13, y + 11, colour)
        c.line(x, y + 2, x + 7, y + 7, colour)
        c.line(x + 13, y + 2, x + 7, y + 7, colour)
    elif kind == "key":
        c.disc(x + 3, y + 7, 3, colour)
        c.rect(x + 6, y + 6, x + 13, y + 7, colour)
        c.rect(x + 11, y + 8, x + 12, y + 10, colour)
    elif kind == "pencil":
        for k in range(10):
            c.rect(x + 2 + k, y + 11 - k, x + 3 + k, y + 12 - k, colour)
        c.set(x + 1, y + 13, BLACK)
    else:  # a numbered disc
        c.disc(x + 7, y + 7, 6, colour)
        for k in range(int(kind)):
            c.rect(x + 3 + 3 * k, y + 6, x + 4 + 3 * k, y + 8, WHITE)


# ---- output method ----

def output_method(sign, colour):
    c = icon()
    printer(c, 2, 5)
    if sign:
        badge(c, sign, colour)
    return c


def overlay_sign(kind, colour):
    """A sign alone, drawn over the plain printer (811, 815)."""
    c = icon()
    badge(c, kind, colour)
    return c


def tandem_printer():
    """A second printer behind, drawn before the method's icon."""
    c = icon()
    printer(c, 6, 1, GREY)
    return c


# ---- row 1: shift, chapters, loop ----

def image_shift(on):
    c = icon()
    page(c, 4, 3, 14, 17)
    colour = BLUE if on else GREY
    c.rect(21, 10, 30, 12, colour)
    c.triangle([(30, 6), (36, 11), (30, 16)], colour)
    return c


def chapters(on):
    c = icon()
    page(c, 10, 2, 14, 17)
    page(c, 6, 4, 14, 17)
    c.rect(20, 6, 24, 9, RED if on else GREY)
    c.rect(20, 13, 24, 16, GREEN if on else GREY)
    return c


def page_loop(on):
    c = icon()
    for k in range(3):
        page(c, 4 + 2 * k, 2 + 2 * k, 12, 15, lines=None)
    colour = ORANGE if on else GREY
    c.frame(24, 5, 34, 15, colour)
    c.triangle([(32, 2), (37, 5), (32, 8)], colour)
    return c


# ---- folding, trimming and slitting ----

def folded(kind, trim=False, slit=False, staple=False, on=True):
    """A sheet with its folds: kind names how many and where."""
    c = icon()
    colour = MAGENTA if on else GREY
    x0, y0, x1, y1 = 8, 2, 31, 19
    c.rect(x0, y0, x1, y1, WHITE)
    c.frame(x0, y0, x1, y1, BLACK)
    folds = {"half": [(19,)], "z": [(16,), (24,)], "tri": [(15,), (23,)], "gate": [(13,), (26,)],
             "double": [(14,), (19,), (25,)], "cross": [(19,), "h"], "none": []}[kind]
    for f in folds:
        if f == "h":
            for x in range(x0, x1 + 1, 2):
                c.set(x, 10, colour)
        else:
            for y in range(y0, y1 + 1, 2):
                c.set(f[0], y, colour)
                c.set(f[0] + 1, y, colour)
    if staple:
        c.rect(19, 5, 20, 8, BLACK)
        c.rect(19, 13, 20, 16, BLACK)
    if trim:
        c.line(x1 + 3, y0, x1 + 3, y1, RED)
        c.triangle([(x1 + 5, 8), (x1 + 8, 11), (x1 + 5, 14)], RED)
    if slit:
        for y in range(y0, y1 + 1, 3):
            c.set(x0 - 3, y, BLUE)
            c.set(x0 - 3, y + 1, BLUE)
    return c


FOLDS = {
    829: ("tri", False, False, False), 831: ("gate", False, False, False),
    833: ("none", False, False, False), 837: ("half", False, False, True),
    839: ("half", True, False, True), 841: ("double", False, False, False),
    843: ("cross", False, False, False), 845: ("half", False, False, False),
    847: ("z", False, False, False), 849: ("tri", False, False, False),
    851: ("gate", False, False, False), 853: ("half", False, False, True),
    855: ("half", True, False, True), 857: ("z", False, False, False),
    859: ("tri", False, False, False), 861: ("half", False, False, False),
    863: ("double", False, False, False), 865: ("cross", False, False, False),
    11213: ("half", False, False, False), 11215: ("half", True, False, False),
    11340: ("half", True, True, True), 11342: ("half", False, True, True),
    11344: ("none", False, True, False), 11346: ("z", False, True, False),
    11348: ("tri", False, True, False), 11350: ("half", False, True, True),
    11352: ("half", True, True, True),
}


# ---- covers ----

def cover_layer(part, colour):
    """One layer of the covers icon: the body, or a cover in front of it
    (top left) or behind it (bottom right)."""
    c = icon()
    if part == "body":
        for k in range(3):
            page(c, 13 + k, 4 + k, 13, 14, lines=None)
        if colour:
            c.rect(17, 9, 24, 11, colour)
    elif part == "back":
        page(c, 19, 7, 13, 14, fill=colour, lines=None)
    elif part == "front":
        page(c, 8, 1, 13, 14, fill=colour, lines=None)
    elif part == "pi_back":
        c.rect(33, 8, 36, 20, ORANGE)
        c.frame(33, 8, 36, 20, BLACK)
    elif part == "pi_front":
        c.rect(3, 1, 6, 13, ORANGE)
        c.frame(3, 1, 6, 13, BLACK)
    return c


# ---- row 2 ----

def perfect_binding(on, cover_printed=True):
    c = icon()
    colour = NAVY if on else GREY
    c.rect(9, 3, 30, 19, WHITE)
    c.frame(9, 3, 30, 19, BLACK)
    c.rect(9, 3, 12, 19, colour)
    if on and cover_printed:
        c.rect(16, 7, 26, 9, RED)
    return c


def ohp(state):
    c = icon()
    page(c, 6, 3, 12, 16)
    fill = {"off": PALE, "on": CYAN, "printed": CYAN}[state]
    c.rect(13, 5, 24, 20, fill)
    c.frame(13, 5, 24, 20, BLACK)
    if state == "printed":
        for y in (9, 12, 15):
            c.line(15, y, 22, y, BLUE)
    page(c, 20, 1, 12, 16)
    return c


def watermark(state):
    c = icon()
    page(c, 12, 2, 16, 19, lines=None)
    if state != "off":
        colour = RED if state == "on" else (240, 160, 160)
        c.line(14, 18, 26, 4, colour)
        c.line(15, 18, 27, 4, colour)
        if state == "back":
            c.rect(14, 14, 17, 17, (240, 160, 160))
    else:
        c.line(14, 18, 26, 4, PALE)
    return c


def overlay_watermark(wmk, state):
    c = icon()
    page(c, 12, 2, 16, 19, lines=None)
    if state == "overlay":
        c.frame(14, 4, 25, 8, BLUE)
        c.frame(14, 10, 25, 12, BLUE)
    elif state == "form":
        c.frame(14, 4, 25, 8, GREEN)
        for k in range(6):
            c.rect(29 + k, 17 - 2 * k, 30 + k, 18 - 2 * k, GREEN)
    if wmk:
        c.line(14, 18, 26, 4, RED)
        c.line(15, 18, 27, 4, RED)
    return c


def copy_protect(state, colour=RED):
    c = icon()
    page(c, 6, 2, 16, 19, lines=None)
    if state == "off":
        for y in range(4, 19, 3):
            c.line(8, y, 19, y, PALE)
        return c
    for y in range(4, 19, 2):
        for x in range(8 + (y // 2) % 2, 20, 2):
            c.set(x, y, colour)
    # a shield
    c.rect(25, 4, 34, 12, colour)
    c.triangle([(25, 12), (34, 12), (29, 18)], colour)
    c.rect(29, 6, 30, 13, WHITE)
    if state == "composite":
        c.rect(26, 16, 28, 18, BLUE)
    return c


# ---- row 3 ----

def authentication(on):
    c = icon()
    colour = NAVY if on else GREY
    person(c, 8, 4, colour)
    person(c, 9, 5, colour)
    c.disc(26, 12, 4, ORANGE if on else GREY)
    c.rect(29, 11, 35, 12, ORANGE if on else GREY)
    return c


def account(on):
    c = icon()
    colour = GREEN if on else GREY
    person(c, 6, 5, colour)
    c.rect(18, 4, 34, 17, WHITE)
    c.frame(18, 4, 34, 17, BLACK)
    for k, y in enumerate((7, 10, 13)):
        c.line(20, y, 32 - 3 * k, y, colour)
    return c


def stamps(date, number):
    c = icon()
    page(c, 12, 2, 16, 19, lines=GREY)
    if date:
        c.rect(14, 3, 22, 5, RED)
    if number:
        c.rect(18, 16, 22, 19, BLUE)
    return c


def crop_marks(on):
    c = icon()
    colour = BLACK if on else (190, 190, 190)
    page(c, 14, 5, 12, 13, lines=GREY)
    for (x, y, dx, dy) in ((11, 5, -1, 0), (14, 2, 0, -1), (28, 5, 1, 0), (25, 2, 0, -1),
                           (11, 17, -1, 0), (14, 20, 0, 1), (28, 17, 1, 0), (25, 20, 0, 1)):
        c.line(x, y, x + 3 * dx, y + 3 * dy, colour)
    return c


# ---- quality samples ----

def tinted_sample(shade):
    c = quality_sample()
    for y in range(c.h):
        for x in range(c.w):
            c.px[y][x] = shade(*c.px[y][x])
    return c


def _clamp(v):
    return max(0, min(255, int(v)))


QUALITY = {
    375: lambda r, g, b: (_clamp(r * 1.15), _clamp(g * 1.1), _clamp(b * 0.9)),   # warm photograph
    379: lambda r, g, b: (_clamp(r * 0.9), _clamp(g), _clamp(b * 1.15)),          # cool
    383: lambda r, g, b: (_clamp(r * 1.25), _clamp(g * 1.25), _clamp(b * 1.25)),  # vivid
    389: lambda r, g, b: (_clamp(r // 32 * 36), _clamp(g // 32 * 36), _clamp(b // 32 * 36)),  # graphics
    393: lambda r, g, b: (_clamp(128 + (r - 128) * 0.7), _clamp(128 + (g - 128) * 0.7),
                          _clamp(128 + (b - 128) * 0.7)),                          # soft
    401: lambda r, g, b: ((r * 30 + g * 59 + b * 11) // 100,) * 3,                  # grey
    1084: lambda r, g, b: (_clamp(r * 0.8 + 40), _clamp(g * 0.8 + 30), _clamp(b * 0.6)),  # sepia
}


def draw_summary_icons(bitmaps):
    methods = {801: ("pencil", GREEN), 803: (None, None), 805: ("lock", RED),
               807: ("1", BLUE), 809: ("clock", ORANGE), 1086: ("key", MAGENTA),
               1147: ("stack", BLUE),
               1149: ("stack", GREEN), 1151: ("stack", MAGENTA)}
    # Methods 12 and 13 (11146 to 11149) share the 32 x 32 pictures of the
    # output method list (art/page_pictures_art.py).
    for bid, (sign, colour) in methods.items():
        pair(bitmaps, bid, output_method(sign, colour))
    pair(bitmaps, 811, overlay_sign("folder", YELLOW))
    pair(bitmaps, 815, overlay_sign("envelope", BLUE))
    pair(bitmaps, 813, tandem_printer())
    for bid, on in ((817, False), (819, True)):
        pair(bitmaps, bid, image_shift(on))
    for bid, on in ((821, False), (823, True)):
        pair(bitmaps, bid, chapters(on))
    for bid, on in ((825, False), (827, True)):
        pair(bitmaps, bid, page_loop(on))
    for bid, (kind, trim, slit, staple) in FOLDS.items():
        pair(bitmaps, bid, folded(kind, trim, slit, staple, on=bid not in (833, 837)))
    pair(bitmaps, 871, cover_layer("body", None))
    pair(bitmaps, 873, cover_layer("body", GREEN))
    pair(bitmaps, 875, cover_layer("body", MAGENTA))
    pair(bitmaps, 867, cover_layer("back", (120, 170, 240)))
    pair(bitmaps, 869, cover_layer("back", PALE))
    pair(bitmaps, 877, cover_layer("front", (120, 170, 240)))
    pair(bitmaps, 879, cover_layer("front", PALE))
    pair(bitmaps, 881, cover_layer("pi_back", None))
    pair(bitmaps, 883, cover_layer("pi_front", None))
    bound = [perfect_binding(True, True), perfect_binding(True, False)]
    pair(bitmaps, 11165, bound[0], mask_id=11166)
    pair(bitmaps, 11164, bound[1], mask_id=11166)
    union_mask(bitmaps, 11166, bound)
    pair(bitmaps, 11167, perfect_binding(False))
    sheets = {899: ohp("off"), 897: ohp("on"), 900: ohp("printed")}
    for bid, c in sheets.items():
        pair(bitmaps, bid, c, mask_id=898)
    union_mask(bitmaps, 898, sheets.values())
    marks = {907: watermark("off"), 908: watermark("on"), 909: watermark("back")}
    for bid, c in marks.items():
        pair(bitmaps, bid, c, mask_id=906)
    union_mask(bitmaps, 906, marks.values())
    for bid, wmk, state in ((11112, False, "none"), (11114, False, "overlay"),
                            (11116, False, "form"), (11118, True, "none"),
                            (11120, True, "overlay"), (11122, True, "form")):
        pair(bitmaps, bid, overlay_watermark(wmk, state))
    pair(bitmaps, 956, copy_protect("off"))
    pair(bitmaps, 1101, copy_protect("off"))
    pair(bitmaps, 11108, copy_protect("on"))
    pair(bitmaps, 11110, copy_protect("composite"))
    for bid, colour in ((1093, RED), (1095, BLUE), (1097, GREEN), (1099, MAGENTA)):
        pair(bitmaps, bid, copy_protect("on", colour))
    pair(bitmaps, 948, authentication(False))
    pair(bitmaps, 950, authentication(True))
    pair(bitmaps, 952, account(False))
    pair(bitmaps, 954, account(True))
    pair(bitmaps, 11124, stamps(False, True))
    pair(bitmaps, 11126, stamps(False, False))
    pair(bitmaps, 11128, stamps(True, True))
    pair(bitmaps, 11130, stamps(True, False))
    crops = [crop_marks(False), crop_marks(True)]
    pair(bitmaps, 11171, crops[0], mask_id=11170)
    pair(bitmaps, 11172, crops[1], mask_id=11170)
    union_mask(bitmaps, 11170, crops)
    for bid, shade in QUALITY.items():
        sample = tinted_sample(shade)
        put(bitmaps, bid, dib_8(sample))
        put(bitmaps, bid + 1, dib_mask(sample))


def write_resource_source(path):
    """The bitmap statements of the pictures above, included by quartenr.rsrc."""
    with open(path, "w") as f:
        f.write("# Pictures of the feature summary and the quality samples, written by\n"
                "# art/draw_art.py (art/summary_icons_art.py tells what each shows).\n")
        for bid in sorted(set(WRITTEN)):
            f.write('bitmap %d "bitmaps/%d.bmp"\n' % (bid, bid))
