"""The pictures of the Layout page's popups: the binding margin's shift
mode (parallel or stretched, for each sheet orientation and binding edge),
the print position and the paper direction, the border kinds of the N-up
style and the page orders of its layout list.

Called by draw_art.py, which writes the bitmaps; the resource statements
are in quartenr.rsrc.
"""
import os

from draw_art import (BLACK, BLUE, GREEN, GREY, LIGHT, ORANGE, RED, WHITE, Canvas, arrow,
                      masked_pair, sheet, strip, text_lines)

PICTURE_W, PICTURE_H = 140, 104


def _content(c, x0, y0, x1, y1):
    """A page's content: a heading bar over lines of text."""
    c.rect(x0, y0, x1, y0 + 3, BLUE)
    text_lines(c, x0, y0 + 7, x1, y1, GREY, gap=3)


def shift_mode_picture(stretch, landscape, edge):
    """A sheet bound at `edge` (a red strip) whose content makes room for
    the margin: moved away from the edge (parallel, the far side runs off
    the sheet, hatched) or reduced to fit (stretch). An arrow points the
    way the content goes."""
    c = Canvas(PICTURE_W, PICTURE_H, clear=True)
    w, h = (104, 76) if landscape else (64, 90)
    x0, y0 = (PICTURE_W - w) // 2, (PICTURE_H - h) // 2
    s = sheet(w, h, fold=5)
    m = 12  # the margin
    left, top, right, bottom = 6, 6, w - 7, h - 7
    if edge == "left":
        s.rect(1, 1, m - 4, h - 2, RED)
        cx0, cy0, cx1, cy1 = left + m, top, (right if stretch else right + m), bottom
    elif edge == "right":
        s.rect(w - m + 3, 1, w - 2, h - 2, RED)
        cx0, cy0, cx1, cy1 = (left if stretch else left - m), top, right - m, bottom
    elif edge == "top":
        s.rect(1, 1, w - 6, m - 4, RED)
        cx0, cy0, cx1, cy1 = left, top + m, right, (bottom if stretch else bottom + m)
    else:
        s.rect(1, h - m + 3, w - 2, h - 2, RED)
        cx0, cy0, cx1, cy1 = left, (top if stretch else top - m), right, bottom - m
    if stretch:
        _content(s, cx0, cy0, cx1, cy1)
    else:
        # The content keeps its size: what leaves the sheet is not printed.
        inner = Canvas(w, h, clear=True)
        _content(inner, cx0, cy0, cx1, cy1)
        for y in range(1, h - 1):
            for x in range(1, w - 1):
                if not inner.clear[y][x]:
                    s.set(x, y, inner.px[y][x])
    c.paste(s, x0, y0)
    direction = {"left": "right", "right": "left", "top": "down", "bottom": "up"}[edge]
    a = arrow(16, direction, GREEN if stretch else ORANGE)
    c.paste(a, x0 + (w - 16) // 2, y0 + (h - 16) // 2)
    return c


# Image and mask ids by mode, sheet orientation and edge.
SHIFT_MODE_IDS = [
    # parallel, portrait sheet
    (1024, 1036, False, False, "left"), (1025, 1037, False, False, "right"),
    (1026, 1038, False, False, "top"), (1074, 1075, False, False, "bottom"),
    # parallel, landscape sheet
    (1027, 1039, False, True, "left"), (1028, 1040, False, True, "right"),
    (1029, 1041, False, True, "top"), (1076, 1077, False, True, "bottom"),
    # stretch, portrait sheet
    (1030, 1042, True, False, "left"), (1031, 1043, True, False, "right"),
    (1032, 1044, True, False, "top"), (1078, 1079, True, False, "bottom"),
    # stretch, landscape sheet
    (1033, 1045, True, True, "left"), (1034, 1046, True, True, "right"),
    (1035, 1047, True, True, "top"), (1080, 1081, True, True, "bottom"),
]


def print_position_picture(position):
    """A portrait sheet with the printed block at the top edge (0), in the
    centre (1) or at the back edge (2)."""
    c = Canvas(96, 92, clear=True)
    w, h = 62, 86
    s = sheet(w, h, fold=5)
    bh = 36
    y = {0: 5, 1: (h - bh) // 2, 2: h - bh - 5}[position]
    s.rect(5, y, w - 6, y + bh, (225, 235, 250))
    s.frame(5, y, w - 6, y + bh, BLUE)
    _content(s, 9, y + 4, w - 10, y + bh - 4)
    c.paste(s, (96 - w) // 2, (92 - h) // 2)
    return c


def paper_direction_icon():
    """The way the paper moves through the printer: a sheet and an arrow
    pointing up."""
    c = Canvas(32, 32, clear=True)
    s = sheet(18, 24, fold=3)
    c.paste(s, 2, 6)
    c.paste(arrow(14, "up", BLUE), 17, 9)
    return c


def border_cells(size=32):
    """The border kinds: each page framed, or lines between the pages, on a
    portrait and on a landscape sheet (cells 0 and 1 frames, 2 and 3
    lines)."""
    cells = []
    for lines in (False, True):
        for landscape in (False, True):
            c = Canvas(size, size, clear=True)
            w, h = (28, 22) if landscape else (22, 28)
            s = sheet(w, h)
            cols, rows = (2, 1) if landscape else (1, 2)
            cw, ch = (w - 4) // cols, (h - 4) // rows
            for r in range(rows):
                for k in range(cols):
                    x, y = 2 + k * cw, 2 + r * ch
                    text_lines(s, x + 3, y + 3, x + cw - 4, y + ch - 4, GREY, gap=3)
                    if not lines:
                        s.frame(x + 1, y + 1, x + cw - 2, y + ch - 2, BLACK)
            if lines:
                if landscape:
                    s.line(w // 2, 2, w // 2, h - 3, BLACK)
                else:
                    s.line(2, h // 2, w - 3, h // 2, BLACK)
            c.paste(s, (size - w) // 2, (size - h) // 2)
            cells.append(c)
    return cells


def _order_cell(landscape, cols, rows, order, size=32):
    """A sheet of cols x rows pages and the path the pages follow, from the
    green first page."""
    c = Canvas(size, size, clear=True)
    w, h = (30, 22) if landscape else (22, 30)
    s = sheet(w, h, fold=2)
    cw, ch = (w - 2) // cols, (h - 2) // rows
    centres = []
    for r in range(rows):
        for k in range(cols):
            x, y = 1 + k * cw, 1 + r * ch
            s.frame(x + 1, y + 1, x + cw - 1, y + ch - 1, LIGHT)
            centres.append((x + cw // 2, y + ch // 2))
    path = [centres[i] for i in order]
    for a, b in zip(path, path[1:]):
        s.line(a[0], a[1], b[0], b[1], BLUE)
    s.disc(path[0][0], path[0][1], 2, GREEN)
    s.disc(path[-1][0], path[-1][1], 1, RED)
    c.paste(s, (size - w) // 2, (size - h) // 2)
    return c


def order_cells():
    """The page orders of the layout list, 12 cells in a column: 0 top to
    bottom, 1 left to right, 2 bottom to top, 3 right to left; then each
    order of four or more pages on a portrait sheet (even cells) and on a
    landscape sheet (odd cells): right then down (4, 5), left then down
    (6, 7), down then right (8, 9), down then left (10, 11)."""
    def rows_first(cols, rows, from_right):
        out = []
        for r in range(rows):
            ks = range(cols - 1, -1, -1) if from_right else range(cols)
            out += [r * cols + k for k in ks]
        return out

    def columns_first(cols, rows, from_right):
        out = []
        ks = range(cols - 1, -1, -1) if from_right else range(cols)
        for k in ks:
            out += [r * cols + k for r in range(rows)]
        return out

    cells = [
        _order_cell(False, 1, 2, [0, 1]),
        _order_cell(True, 2, 1, [0, 1]),
        _order_cell(False, 1, 2, [1, 0]),
        _order_cell(True, 2, 1, [1, 0]),
    ]
    for make, from_right in ((rows_first, False), (rows_first, True), (columns_first, False),
                             (columns_first, True)):
        cells.append(_order_cell(False, 2, 2, make(2, 2, from_right)))
        cells.append(_order_cell(True, 3, 2, make(3, 2, from_right)))
    return cells


def draw_layout_popups(bitmaps):
    for image, mask, stretch, landscape, edge in SHIFT_MODE_IDS:
        masked_pair(bitmaps, image, mask, shift_mode_picture(stretch, landscape, edge))
    for image, mask, position in ((469, 470, 0), (1020, 1021, 1), (1022, 1023, 2)):
        masked_pair(bitmaps, image, mask, print_position_picture(position))
    masked_pair(bitmaps, 471, 472, paper_direction_icon())
    masked_pair(bitmaps, 1008, 1007, strip(border_cells(), vertical=True))
    masked_pair(bitmaps, 5191, 5190, strip(order_cells(), vertical=True))


if __name__ == "__main__":
    draw_layout_popups(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                    "bitmaps"))
