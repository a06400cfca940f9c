"""The pictures of index paper (tab paper): the Index Paper Setting popup's
sheet with its tabs and the marks its labels name, the sheets beside a tab
in the Caption Detail popup and the per-page preview, that preview's
background, and the colour swatches of the caption colours.

The Index Paper Setting popup writes its labels over the picture at fixed
places: a tab label at x = 57 and y = 37 + step x place (step 50, 30, 22 or
18 for 2, 3, 4 and 5 or more tabs), "Space above" at (120, 20), the gap at
(120, 70 / 55 / 49 / 45), "Space below" at (120, 116) and the text position
at (75, 150), in the coordinates of the control, whose picture starts at
(2, 2). The tabs and marks below are drawn to meet those places.
"""
import os

from draw_art import (BLACK, BLUE, GREY, LIGHT, WHITE, Canvas, dib_image_for_mask, dib_mask,
                      text_lines, write_bmp)

WRITTEN = []
TAB = (242, 215, 166)  # the tab colour of the drawn tab pictures (R, G, B)
MARK = (200, 40, 40)

# Picture of the popup: 112 x 148, drawn at (2, 2) of the control.
PW, PH = 112, 148
SHEET_X0, SHEET_X1 = 6, 48  # the sheet body (control x 8 to 50)
TAB_X1 = 96                 # the tabs' outer edge
SHEET_Y0, SHEET_Y1 = 4, 138
STEPS = {1: 0, 2: 50, 3: 30, 4: 22, 5: 18}


def put(folder, bid, dib):
    write_bmp(os.path.join(folder, "%d.bmp" % bid), dib)
    WRITTEN.append(bid)


def tab_box(step, place, count):
    """Top and bottom of a tab in picture coordinates."""
    if count == 1:
        return 33, 116
    top = 33 + step * place
    return top, top + step - 4


def vertical_mark(c, x, y0, y1):
    """A dimension mark: a line with short bars at both ends."""
    c.line(x, y0, x, y1, MARK)
    c.line(x - 2, y0, x + 2, y0, MARK)
    c.line(x - 2, y1, x + 2, y1, MARK)


def tab_sheet_picture(count, many=False):
    c = Canvas(PW, PH)
    c.rect(SHEET_X0, SHEET_Y0, SHEET_X1, SHEET_Y1, WHITE)
    text_lines(c, SHEET_X0 + 5, SHEET_Y0 + 8, SHEET_X1 - 6, SHEET_Y1 - 8, LIGHT, 4)
    c.frame(SHEET_X0, SHEET_Y0, SHEET_X1, SHEET_Y1, BLACK)
    step = STEPS[min(count, 5)]
    places = 1 if count == 1 else min(count, 5)
    for place in range(places):
        top, bottom = tab_box(step, place, count)
        if many and place == 2:
            # The tabs between the second and the last two.
            for y in range(top + 2, bottom, 4):
                c.rect(SHEET_X1 + 20, y, SHEET_X1 + 21, y + 1, GREY)
            continue
        c.rect(SHEET_X1, top, TAB_X1, bottom, TAB)
        c.line(SHEET_X1, top, TAB_X1 - 3, top, BLACK)
        c.line(TAB_X1 - 3, top, TAB_X1, top + 3, BLACK)
        c.line(TAB_X1, top + 3, TAB_X1, bottom - 3, BLACK)
        c.line(TAB_X1, bottom - 3, TAB_X1 - 3, bottom, BLACK)
        c.line(TAB_X1 - 3, bottom, SHEET_X1, bottom, BLACK)
    # Marks: the space above the first tab, the gap, the space below the
    # last tab, and the caption's distance from the sheet's edge.
    first_top, first_bottom = tab_box(step, 0, count)
    last_top, last_bottom = tab_box(step, places - 1, count)
    vertical_mark(c, 104, SHEET_Y0, first_top)
    c.line(97, SHEET_Y0, 104, SHEET_Y0, MARK)
    if count > 1:
        second_top, _ = tab_box(step, 1, count)
        vertical_mark(c, 104, first_bottom, second_top)
    vertical_mark(c, 104, last_bottom, SHEET_Y1)
    c.line(97, SHEET_Y1, 104, SHEET_Y1, MARK)
    c.line(SHEET_X1, SHEET_Y1 + 4, SHEET_X1 + 14, SHEET_Y1 + 4, MARK)
    c.line(SHEET_X1, SHEET_Y1 + 2, SHEET_X1, SHEET_Y1 + 6, MARK)
    c.line(SHEET_X1 + 14, SHEET_Y1 + 2, SHEET_X1 + 14, SHEET_Y1 + 6, MARK)
    return c


def small_sheet(w, h, printed):
    """A sheet standing upright, with or without print on it."""
    c = Canvas(w, h)
    c.rect(0, 0, w - 1, h - 1, WHITE)
    c.frame(0, 0, w - 1, h - 1, GREY)
    if printed:
        text_lines(c, 5, 6, w - 6, h - 8, BLUE, 3)
    return c


def tab_view_sheet(printed):
    """The per-page preview's tab sheet: the sheet whose right part the tab
    is drawn over (the tab box lies at x 105 to 186, y 3 to 160)."""
    w, h = 190, 166
    c = Canvas(w, h, clear=True)
    c.rect(8, 0, 150, h - 1, WHITE)
    c.frame(8, 0, 150, h - 1, GREY)
    if printed:
        text_lines(c, 16, 10, 100, h - 12, BLUE, 4)
    return c


def background_tile():
    c = Canvas(8, 8, (96, 112, 136))
    for i in range(8):
        c.set(i, i, (104, 120, 144))
    return c


SWATCHES = ((1124, (0, 0, 0)), (1136, (192, 192, 192)), (1127, (128, 128, 128)),
            (1131, (128, 0, 0)), (1135, (255, 0, 0)), (1134, (128, 0, 128)),
            (1130, (255, 0, 255)), (1128, (0, 128, 0)), (1129, (0, 255, 0)),
            (1133, (128, 128, 0)), (1138, (255, 255, 0)), (1132, (0, 0, 128)),
            (1125, (0, 0, 255)), (1137, (0, 128, 128)), (1126, (0, 255, 255)))


def draw_index_tab_pictures(bitmaps):
    # Index Paper Setting: one picture per count of tabs, one mask for all.
    for bid, count, many in ((11140, 1, False), (463, 2, False), (466, 3, False), (467, 4, False),
                             (468, 5, False), (464, 5, True)):
        put(bitmaps, bid, dib_image_for_mask(tab_sheet_picture(count, many)))
    put(bitmaps, 465, dib_mask(Canvas(PW, PH)))
    # Caption Detail: a printed (1118) and a blank (1119) sheet.
    put(bitmaps, 1118, dib_image_for_mask(small_sheet(60, 84, True)))
    put(bitmaps, 1119, dib_image_for_mask(small_sheet(60, 84, False)))
    # Per-page preview: blank (1120) and printed (1121) tab sheets, their
    # mask, and the background tile.
    blank, printed = tab_view_sheet(False), tab_view_sheet(True)
    put(bitmaps, 1120, dib_image_for_mask(blank))
    put(bitmaps, 1121, dib_image_for_mask(printed))
    put(bitmaps, 1016, dib_mask(blank))
    put(bitmaps, 1012, dib_image_for_mask(background_tile()))
    # Caption colours, 16 x 16, masked by 1063.
    for bid, colour in SWATCHES:
        c = Canvas(16, 16, clear=True)
        c.rect(1, 1, 14, 14, colour)
        c.frame(1, 1, 14, 14, BLACK)
        put(bitmaps, bid, dib_image_for_mask(c))


def write_resource_source(path):
    """The bitmap statements of the pictures above, included by quartenr.rsrc."""
    with open(path, "w") as f:
        f.write("# Pictures of index paper, written by art/draw_art.py\n"
                "# (art/index_tab_art.py tells what each shows).\n")
        for bid in sorted(set(WRITTEN)):
            f.write('bitmap %d "bitmaps/%d.bmp"\n' % (bid, bid))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    images = os.path.dirname(here)
    draw_index_tab_pictures(os.path.join(images, "bitmaps"))
    write_resource_source(os.path.join(images, "index_tabs.rsrc"))
