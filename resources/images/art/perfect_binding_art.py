"""The summary pictures of the Perfect Binding Setting popup: the cover
sheet laid out flat (back cover, spine, front cover from left to right)
with the parts the cover mode prints, and, for a cover printed on both
sides, the inside of the sheet below it. Each picture has its mask; the
popup tiles bitmap 11169 behind them.

Cover modes: 1 blank, 2 the front printed, 3 front and back, 4 front,
spine and back. Called by draw_art.py, which writes the bitmaps; the
resource statements are in perfect_binding.rsrc, which quartenr.rsrc
includes.
"""
import os

from draw_art import BLUE, GREY, LIGHT, WHITE, Canvas, dib_24, masked_pair, text_lines, write_bmp

W, H = 200, 180
PANEL = 80   # a cover's width
SPINE = 16
SHEET_H = 70
INK = (60, 60, 60)
TITLE = BLUE
INSIDE = (120, 150, 200)
WRITTEN = []


def sheet(c, y, printed, inside=False):
    """One side of the cover sheet at height y: back, spine and front; the
    panels named in printed carry text."""
    x = (W - 2 * PANEL - SPINE) // 2
    panels = [("back", x, x + PANEL - 1), ("spine", x + PANEL, x + PANEL + SPINE - 1),
              ("front", x + PANEL + SPINE, x + 2 * PANEL + SPINE - 1)]
    for name, x0, x1 in panels:
        c.rect(x0, y, x1, y + SHEET_H - 1, WHITE)
        c.frame(x0, y, x1, y + SHEET_H - 1, GREY)
        if name not in printed:
            continue
        colour = INSIDE if inside else INK
        if name == "spine":
            for yy in range(y + 8, y + SHEET_H - 8, 3):
                c.line(x0 + 6, yy, x1 - 6, yy, colour)
            continue
        if not inside:
            c.rect(x0 + 8, y + 8, x1 - 8, y + 18, TITLE)
            text_lines(c, x0 + 8, y + 26, x1 - 8, y + SHEET_H - 8, colour, gap=4)
        else:
            text_lines(c, x0 + 8, y + 8, x1 - 8, y + SHEET_H - 8, colour, gap=4)


PRINTED = {1: (), 2: ("front",), 3: ("front", "back"), 4: ("front", "spine", "back")}


def picture(mode, duplex):
    c = Canvas(W, H, clear=True)
    if duplex and mode != 1:
        sheet(c, 12, PRINTED[mode])
        sheet(c, 12 + SHEET_H + 16, PRINTED[mode], inside=True)
    else:
        sheet(c, (H - SHEET_H) // 2, PRINTED[mode])
    return c


def tile():
    c = Canvas(16, 16, fill=(228, 228, 228))
    c.set(0, 0, LIGHT)
    c.set(8, 8, LIGHT)
    return c


# (duplex, mode) -> picture id; the mask is the next id.
IDS = {(0, 1): 11150, (0, 2): 11152, (1, 2): 11154, (0, 3): 11156, (1, 3): 11158,
       (0, 4): 11160, (1, 4): 11162}


def draw_perfect_binding_pictures(bitmaps):
    for (duplex, mode), image in IDS.items():
        masked_pair(bitmaps, image, image + 1, picture(mode, duplex))
        WRITTEN.extend((image, image + 1))
    write_bmp(os.path.join(bitmaps, "11169.bmp"), dib_24(tile()))
    WRITTEN.append(11169)


def write_resource_source(path):
    """The bitmap statements of the pictures above, included by quartenr.rsrc."""
    with open(path, "w") as f:
        f.write("# The Perfect Binding Setting popup's summary pictures, written by\n"
                "# art/draw_art.py (art/perfect_binding_art.py tells what each shows).\n")
        for bid in sorted(set(WRITTEN)):
            f.write('bitmap %d "bitmaps/%d.bmp"\n' % (bid, bid))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    images = os.path.dirname(here)
    draw_perfect_binding_pictures(os.path.join(images, "bitmaps"))
    write_resource_source(os.path.join(images, "perfect_binding.rsrc"))
