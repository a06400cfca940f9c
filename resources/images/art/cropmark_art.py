"""The summary pictures of the Cropmark Setting popup: the page behind the
marks (portrait or landscape, one page or two on the sheet) and the marks
themselves, each an image and its mask.

The popup draws a corner mark with its top-left pixel at the mark's
position; the corner it points at is the mark's inner corner, the page's
corner. With the positions the popup uses, the page of a portrait picture
lies between x 57 and 137, y 31 and 163 of the picture; a landscape one
between x 31 and 163, y 57 and 137; two pages on a sheet leave a gutter
between 75 and 119 of the long side. The backgrounds are drawn one pixel
further, as the popup places the marks one pixel inside the picture.

Called by draw_art.py, which writes the bitmaps; the resource statements
are in cropmark.rsrc, which quartenr.rsrc includes.
"""
import os

from draw_art import BLACK, GREY, LIGHT, WHITE, Canvas, dib_24, masked_pair, text_lines, write_bmp

BACK_W, BACK_H = 200, 200
FACE = (212, 208, 200)
MARK = 10  # a corner mark's square
WRITTEN = []


def background(landscape, two_pages):
    """The sheet as the picture shows it; the marks go on top."""
    c = Canvas(BACK_W, BACK_H, fill=FACE)
    if landscape:
        x0, y0, x1, y1 = 31, 57, 163, 137
    else:
        x0, y0, x1, y1 = 57, 31, 137, 163
    x0, y0, x1, y1 = x0 + 1, y0 + 1, x1 + 1, y1 + 1
    if not two_pages:
        c.rect(x0, y0, x1 - 1, y1 - 1, WHITE)
        c.frame(x0, y0, x1 - 1, y1 - 1, GREY)
        text_lines(c, x0 + 8, y0 + 10, x1 - 9, y1 - 10, LIGHT, gap=4)
        return c
    # The sheet behind two pages, with the gutter between them.
    c.rect(x0 - 6, y0 - 6, x1 + 5, y1 + 5, (236, 236, 236))
    pages = ([(x0, y0, 75 + 1, y1), (119 + 1, y0, x1, y1)] if landscape
             else [(x0, y0, x1, 75 + 1), (x0, 119 + 1, x1, y1)])
    for px0, py0, px1, py1 in pages:
        c.rect(px0, py0, px1 - 1, py1 - 1, WHITE)
        c.frame(px0, py0, px1 - 1, py1 - 1, GREY)
        text_lines(c, px0 + 6, py0 + 6, px1 - 7, py1 - 7, LIGHT, gap=4)
    return c


def corner_mark(kind, corner):
    """A corner mark of kind 0 (no length: a dot at the corner), 1 (one line
    each way), 2 (the trim lines and the bleed lines beside them) or 3
    (heavy lines). corner 1 is the page's top-left (the mark's inner
    corner is its bottom-right), 2 the bottom-left, 3 the top-right, 4 the
    bottom-right."""
    c = Canvas(MARK, MARK, clear=True)
    n = MARK - 1
    if kind == 0:
        c.rect(n - 1, n - 1, n, n, BLACK)
    else:
        width = 2 if kind == 3 else 1
        for w in range(width):
            c.line(0, n - w, n - 3, n - w, BLACK)  # along the page's top edge
            c.line(n - w, 0, n - w, n - 3, BLACK)  # along the page's left edge
        if kind == 2:
            c.line(0, n - 4, n - 6, n - 4, BLACK)
            c.line(n - 4, 0, n - 4, n - 6, BLACK)
    flip_x = corner in (3, 4)
    flip_y = corner in (2, 4)
    out = Canvas(MARK, MARK, clear=True)
    for y in range(MARK):
        for x in range(MARK):
            if not c.clear[y][x]:
                out.set(n - x if flip_x else x, n - y if flip_y else y, c.px[y][x])
    return out


def centre_mark(landscape):
    """The centre marks: a short line across the middle of a side, with a
    tick where the middle is."""
    if landscape:  # marks above and below the page: vertical
        c = Canvas(12, MARK, clear=True)
        c.line(6, 0, 6, MARK - 1, BLACK)
        c.line(3, MARK // 2, 9, MARK // 2, BLACK)
    else:
        c = Canvas(MARK, 12, clear=True)
        c.line(0, 6, MARK - 1, 6, BLACK)
        c.line(MARK // 2, 3, MARK // 2, 9, BLACK)
    return c


# Per corner the ids of its pictures: no length, type 1, type 2, type 3.
CORNER_IDS = {
    1: (11207, 11183, 11191, 11199),
    2: (11205, 11181, 11189, 11197),
    3: (11211, 11187, 11195, 11203),
    4: (11209, 11185, 11193, 11201),
}


def _plain(folder, bid, canvas):
    write_bmp(os.path.join(folder, "%d.bmp" % bid), dib_24(canvas))
    WRITTEN.append(bid)


def _pair(folder, image, canvas):
    masked_pair(folder, image, image + 1, canvas)
    WRITTEN.extend((image, image + 1))


def draw_cropmark_pictures(bitmaps):
    _plain(bitmaps, 11173, background(False, False))
    _plain(bitmaps, 11174, background(True, False))
    _plain(bitmaps, 11176, background(False, True))
    _plain(bitmaps, 11175, background(True, True))
    for corner, ids in CORNER_IDS.items():
        for kind, image in enumerate(ids):
            _pair(bitmaps, image, corner_mark(kind, corner))
    _pair(bitmaps, 11177, centre_mark(False))
    _pair(bitmaps, 11179, centre_mark(True))


def write_resource_source(path):
    """The bitmap statements of the pictures above, included by quartenr.rsrc."""
    with open(path, "w") as f:
        f.write("# The Cropmark Setting popup's summary pictures, written by\n"
                "# art/draw_art.py (art/cropmark_art.py tells what each shows).\n")
        for bid in sorted(set(WRITTEN)):
            f.write('bitmap %d "bitmaps/%d.bmp"\n' % (bid, bid))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    images = os.path.dirname(here)
    draw_cropmark_pictures(os.path.join(images, "bitmaps"))
    write_resource_source(os.path.join(images, "cropmark.rsrc"))
