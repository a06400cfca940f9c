#!/usr/bin/env python3
"""Draws the artwork of the resource libraries: bitmaps, icons, cursors, the
wait animation and the version blocks.

The pictures are small and drawn from code so that they can be remade and
reviewed as text. Run from anywhere; it rewrites the files beside the
resource sources:

    python3 resources/images/art/draw_art.py

Only the standard library is used.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.dirname(HERE)
DIALOGS = os.path.join(os.path.dirname(IMAGES), "dialogs")

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (200, 200, 200)
BLUE = (40, 80, 200)
RED = (210, 40, 40)
GREEN = (40, 160, 60)
YELLOW = (240, 210, 30)
MAGENTA = (200, 40, 160)
CYAN = (30, 180, 210)
ORANGE = (240, 140, 20)


class Canvas:
    """An RGB picture with a transparency mask (True = transparent)."""

    def __init__(self, width, height, fill=WHITE, clear=False):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]
        self.clear = [[clear] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour
            self.clear[y][x] = False

    def rect(self, x0, y0, x1, y1, colour):  # inclusive, filled
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.set(x, y0, colour)
            self.set(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.set(x0, y, colour)
            self.set(x1, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, colour)

    def triangle(self, pts, colour):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def side(a, b, x, y):
            return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])

        for y in range(min(ys), max(ys) + 1):
            for x in range(min(xs), max(xs) + 1):
                d = [side(pts[i], pts[(i + 1) % 3], x, y) for i in range(3)]
                if all(v >= 0 for v in d) or all(v <= 0 for v in d):
                    self.set(x, y, colour)

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if not other.clear[y][x]:
                    self.set(ox + x, oy + y, other.px[y][x])


# ---- file writers ----

def _rows_bottom_up(height):
    return range(height - 1, -1, -1)


def _mono_rows(bits, width, height):
    """1-bit rows (1 = set), bottom-up, each padded to 4 bytes."""
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for y in _rows_bottom_up(height):
        row = bytearray(stride)
        for x in range(width):
            if bits[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def _info_header(width, height, bits, colours, image_bytes):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_bytes, 2835, 2835, colours, 0)


def dib_24(canvas):
    stride = (canvas.w * 3 + 3) & ~3
    pixels = bytearray()
    for y in _rows_bottom_up(canvas.h):
        row = bytearray()
        for x in range(canvas.w):
            r, g, b = canvas.px[y][x]
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        pixels += row
    return _info_header(canvas.w, canvas.h, 24, 0, len(pixels)) + bytes(pixels)


def palette_of(canvas, most):
    """The colours of a picture in order of first use, and each one's index."""
    palette = []
    index = {}
    for row in canvas.px:
        for c in row:
            if c not in index:
                index[c] = len(palette)
                palette.append(c)
    assert len(palette) <= most, "too many colours for %d entries" % most
    return palette, index


def dib_8(canvas):
    palette, index = palette_of(canvas, 256)
    stride = (canvas.w + 3) & ~3
    pixels = bytearray()
    for y in _rows_bottom_up(canvas.h):
        row = bytearray(index[c] for c in canvas.px[y])
        row += bytes(stride - len(row))
        pixels += row
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    return _info_header(canvas.w, canvas.h, 8, len(palette), len(pixels)) + table + bytes(pixels)


def dib_mask(canvas):
    """The AND mask of a masked pair: white (1) where the picture is clear."""
    pixels = _mono_rows(canvas.clear, canvas.w, canvas.h)
    table = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    return _info_header(canvas.w, canvas.h, 1, 2, len(pixels)) + table + pixels


def dib_image_for_mask(canvas):
    """The XOR image of a masked pair: black where the picture is clear."""
    out = Canvas(canvas.w, canvas.h)
    for y in range(canvas.h):
        for x in range(canvas.w):
            out.px[y][x] = BLACK if canvas.clear[y][x] else canvas.px[y][x]
    return dib_8(out)


def write_bmp(path, dib):
    header_size = struct.unpack_from("<I", dib, 0)[0]
    colours = struct.unpack_from("<I", dib, 32)[0]
    bits = struct.unpack_from("<H", dib, 14)[0]
    if colours == 0 and bits <= 8:
        colours = 1 << bits
    offset = 14 + header_size + 4 * colours
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, offset) + dib)


def icon_image(canvas):
    """One icon image: 32-bit BGRA picture (height doubled) and its AND mask."""
    pixels = bytearray()
    for y in _rows_bottom_up(canvas.h):
        for x in range(canvas.w):
            r, g, b = canvas.px[y][x]
            pixels += bytes((b, g, r, 0 if canvas.clear[y][x] else 255))
    mask = _mono_rows(canvas.clear, canvas.w, canvas.h)
    return _info_header(canvas.w, canvas.h * 2, 32, 0, len(pixels) + len(mask)) + bytes(pixels) + mask


def write_ico(path, canvases):
    images = [icon_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def write_cur(path, canvas, hot_x, hot_y):
    """A monochrome cursor: black and white picture, AND mask for the clear part."""
    xor_bits = [[(not canvas.clear[y][x]) and canvas.px[y][x] == WHITE for x in range(canvas.w)]
                for y in range(canvas.h)]
    xor = _mono_rows(xor_bits, canvas.w, canvas.h)
    mask = _mono_rows(canvas.clear, canvas.w, canvas.h)
    table = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    img = _info_header(canvas.w, canvas.h * 2, 1, 2, len(xor) + len(mask)) + table + xor + mask
    out = struct.pack("<HHH", 0, 2, 1)
    out += struct.pack("<BBBBHHII", canvas.w, canvas.h, 0, 0, hot_x, hot_y, len(img), 6 + 16)
    with open(path, "wb") as f:
        f.write(out + img)


def _chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def _list(kind, data):
    return _chunk(b"LIST", kind + data)


def write_avi(path, frames, fps):
    """An uncompressed 8-bit video-only AVI with one key frame per picture."""
    width, height = frames[0].w, frames[0].h
    palette = []
    index = {}
    for f in frames:
        for row in f.px:
            for c in row:
                if c not in index:
                    index[c] = len(palette)
                    palette.append(c)
    stride = (width + 3) & ~3
    frame_bytes = stride * height
    usec = 1000000 // fps
    avih = struct.pack("<IIIIIIIIII4I", usec, frame_bytes * fps, 0, 0x10, len(frames), 0, 1,
                       frame_bytes, width, height, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, fps, 0,
                       len(frames), frame_bytes, 0xFFFFFFFF, 0, 0, 0, width, height)
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    strf = _info_header(width, height, 8, len(palette), frame_bytes) + table
    hdrl = _list(b"hdrl", _chunk(b"avih", avih) + _list(b"strl", _chunk(b"strh", strh) + _chunk(b"strf", strf)))
    movi = b""
    idx = b""
    for f in frames:
        pixels = bytearray()
        for y in _rows_bottom_up(height):
            row = bytearray(index[c] for c in f.px[y])
            pixels += row + bytes(stride - len(row))
        # Offsets in the index count from the 'movi' list type.
        idx += struct.pack("<4sIII", b"00db", 0x10, 4 + len(movi), len(pixels))
        movi += _chunk(b"00db", bytes(pixels))
    body = b"AVI " + hdrl + _list(b"movi", movi) + _chunk(b"idx1", idx)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


# ---- version blocks ----

def _u16z(text):
    return (text + "\0").encode("utf-16-le")


def _align4(data):
    return data + b"\0" * ((4 - len(data) % 4) % 4)


def _block(key, value=b"", value_length=0, text=False, children=b""):
    head = struct.pack("<HHH", 0, value_length, 1 if text else 0) + _u16z(key)
    body = _align4(head) + value
    if children:
        body = _align4(body) + children
    return struct.pack("<H", len(body)) + body[2:]


def _string(key, value):
    data = _u16z(value)
    return _align4(_block(key, data, len(data) // 2, text=True))


def version_block(ms, ls, description, language):
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0, 0x00040004, 2, 0, 0, 0)
    text_version = "%d, %d, %d, %d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = _string("FileDescription", description) + _string("FileVersion", text_version) \
        + _string("ProductVersion", text_version)
    table = _align4(_block("%04X04B0" % language, children=strings, text=True))
    string_info = _align4(_block("StringFileInfo", children=table, text=True))
    translation = struct.pack("<HH", language, 1200)
    var = _align4(_block("Translation", translation, len(translation)))
    var_info = _align4(_block("VarFileInfo", children=var, text=True))
    return _block("VS_VERSION_INFO", fixed, len(fixed), children=string_info + var_info)


# ---- pictures ----

def sheet(w, h, fold=3, colour=WHITE, edge=BLACK):
    """A sheet of paper with a folded corner, clear around it."""
    c = Canvas(w, h, clear=True)
    c.rect(0, 0, w - 1, h - 1, colour)
    c.frame(0, 0, w - 1, h - 1, edge)
    for i in range(fold):
        for j in range(fold - i):
            c.clear[i][w - 1 - j] = True
    c.line(w - 1 - fold, 0, w - 1, fold, edge)
    return c


def text_lines(c, x0, y0, x1, y1, colour=GREY, gap=2):
    for y in range(y0, y1 + 1, gap):
        c.line(x0, y, x1 - (3 if (y // gap) % 3 == 2 else 0), y, colour)


def arrow(size, direction, colour):
    """A solid arrow pointing right, left, up or down; 'none' draws a bar."""
    c = Canvas(size, size, clear=True)
    m = size // 2
    if direction == "none":
        c.rect(3, m - 1, size - 4, m, colour)
        return c
    head = [(size - 2, m), (m, 2), (m, size - 3)]
    c.triangle(head, colour)
    c.rect(2, m - 2, m, m + 1, colour)
    if direction == "left":
        c.px = [list(reversed(r)) for r in c.px]
        c.clear = [list(reversed(r)) for r in c.clear]
    elif direction in ("up", "down"):
        px, cl = c.px, c.clear
        c.px = [[px[x][y] for x in range(size)] for y in range(size)]
        c.clear = [[cl[x][y] for x in range(size)] for y in range(size)]
        if direction == "up":
            c.px.reverse()
            c.clear.reverse()
    return c


def strip(cells, vertical=False):
    w = cells[0].w * (1 if vertical else len(cells))
    h = cells[0].h * (len(cells) if vertical else 1)
    out = Canvas(w, h, clear=True)
    for i, cell in enumerate(cells):
        out.paste(cell, 0 if vertical else i * cell.w, i * cell.h if vertical else 0)
    return out


def person(c, x, y, colour):
    c.disc(x + 3, y + 2, 2, colour)
    c.rect(x + 1, y + 6, x + 5, y + 10, colour)


def quality_sample():
    """A sample photograph-like picture for the colour-matching previews."""
    w, h = 144, 135
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            # sky fading into a horizon, with a coarse palette
            if y < 80:
                t = y * 6 // 80
                c.px[y][x] = (90 + 20 * t, 150 + 12 * t, 230 - 4 * t)
            else:
                t = (y - 80) * 6 // 55
                c.px[y][x] = (60 + 10 * t, 140 - 8 * t, 50)
    c.disc(110, 30, 14, YELLOW)
    c.triangle([(10, 80), (55, 30), (100, 80)], (110, 110, 120))
    c.triangle([(45, 44), (55, 30), (65, 44)], WHITE)
    for k, colour in enumerate((RED, GREEN, BLUE, CYAN, MAGENTA, YELLOW, BLACK, WHITE)):
        c.rect(6 + k * 17, 112, 19 + k * 17, 128, colour)
    c.frame(0, 0, w - 1, h - 1, BLACK)
    return c


def swatch(colour):
    c = Canvas(16, 16, clear=True)
    c.rect(1, 1, 14, 14, colour)
    c.frame(1, 1, 14, 14, BLACK)
    return c


def mark_cells():
    blank = Canvas(15, 15, clear=True)
    empty = Canvas(15, 15, clear=True)
    empty.rect(1, 1, 13, 13, WHITE)
    empty.frame(1, 1, 13, 13, BLACK)
    ticked = Canvas(15, 15, clear=True)
    ticked.rect(1, 1, 13, 13, WHITE)
    ticked.frame(1, 1, 13, 13, BLACK)
    for i, (x, y) in enumerate([(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5)]):
        ticked.rect(x, y, x, y + 1, BLACK)
    return [blank, empty, ticked]


def preset_icons():
    cells = []
    for kind, colour in enumerate((BLUE, GREEN, ORANGE, RED)):
        c = Canvas(16, 16, clear=True)
        if kind == 0:
            c.disc(7, 7, 6, colour)
        elif kind == 1:
            c.rect(2, 2, 13, 13, colour)
        elif kind == 2:
            c.triangle([(1, 14), (7, 1), (14, 14)], colour)
        else:
            c.rect(6, 1, 9, 14, colour)
            c.rect(1, 6, 14, 9, colour)
        cells.append(c)
    return cells


def scope_icons():
    shared = Canvas(16, 16, clear=True)
    person(shared, 1, 3, BLUE)
    person(shared, 8, 3, GREEN)
    private = Canvas(16, 16, clear=True)
    person(private, 5, 3, BLUE)
    return [shared, private]


def small_sheet_icon(size, kind):
    c = Canvas(size, size, clear=True)
    k = size // 16
    s = sheet(10 * k, 14 * k, fold=2 * k)
    if kind in ("one", "two", "tab_printed", "portrait", "landscape"):
        text_lines(s, 2 * k, 3 * k, 7 * k, 11 * k, GREY, max(2, 2 * k))
    if kind == "landscape":
        s = sheet(14 * k, 10 * k, fold=2 * k)
        text_lines(s, 2 * k, 3 * k, 11 * k, 7 * k, GREY, max(2, 2 * k))
        c.paste(s, k, 3 * k)
        return c
    if kind == "two":
        back = sheet(10 * k, 14 * k, fold=2 * k, colour=LIGHT)
        c.paste(back, 5 * k, 0)
        c.paste(s, k, 2 * k)
        return c
    if kind.startswith("tab"):
        c.paste(s, k, k)
        c.rect(11 * k, 3 * k, 13 * k, 6 * k, ORANGE)
        return c
    c.paste(s, 3 * k, k)
    return c


def feed_icon(short_edge):
    c = Canvas(16, 16, clear=True)
    if short_edge:
        s = sheet(10, 13, fold=2)
        c.paste(s, 3, 3)
    else:
        s = sheet(13, 10, fold=2)
        c.paste(s, 1, 6)
    c.paste(arrow(7, "up", BLUE), 4 if short_edge else 4, 0 if short_edge else 0)
    return c


def page_icon_mytab(size):
    c = Canvas(size, size, clear=True)
    k = size // 16
    c.rect(k, 3 * k, 15 * k - 1, 15 * k - 1, WHITE)
    c.frame(k, 3 * k, 15 * k - 1, 15 * k - 1, BLUE)
    c.rect(k, k, 7 * k, 3 * k, BLUE)
    c.rect(3 * k, 6 * k, 7 * k, 7 * k, ORANGE)
    c.rect(3 * k, 9 * k, 7 * k, 10 * k, ORANGE)
    c.rect(9 * k, 6 * k, 13 * k, 7 * k, GREEN)
    c.rect(9 * k, 9 * k, 13 * k, 10 * k, GREEN)
    return c


def column_icon(left):
    c = Canvas(16, 16, clear=True)
    c.frame(1, 1, 14, 14, GREY)
    if left:
        c.rect(2, 2, 7, 13, ORANGE)
    else:
        c.rect(8, 2, 13, 13, GREEN)
    return c


def swap_icon():
    c = Canvas(16, 16, clear=True)
    c.paste(arrow(8, "right", BLUE), 7, 1)
    c.paste(arrow(8, "left", BLUE), 1, 7)
    return c


def pencil_icon():
    c = Canvas(16, 16, clear=True)
    for i in range(10):
        c.rect(3 + i, 11 - i, 4 + i, 12 - i, ORANGE)
    c.triangle([(1, 14), (2, 11), (4, 13)], BLACK)
    c.rect(13, 1, 14, 2, RED)
    return c


def hand_cursor(grab):
    c = Canvas(32, 32, clear=True)
    # palm
    c.rect(6, 12, 17, 22, WHITE)
    c.frame(6, 12, 17, 22, BLACK)
    fingers = [(6, 8), (9, 4), (12, 5), (15, 8)] if not grab else [(6, 11), (9, 10), (12, 10), (15, 11)]
    for x, top in fingers:
        c.rect(x, top, x + 2, 12, WHITE)
        c.frame(x, top, x + 2, 12, BLACK)
    return c


def wait_frames():
    frames = []
    for step in range(8):
        c = Canvas(32, 32, fill=WHITE)
        s = sheet(14, 18)
        text_lines(s, 3, 4, 9, 14)
        c.paste(s, 2, 7)
        for k in range(3):
            x = 19 + ((step + k) % 8)
            c.disc(min(x, 29), 16, 1, BLUE if k == 2 else LIGHT)
        c.rect(17, 24, 17 + step * 2, 26, GREEN)
        c.frame(16, 23, 31, 27, GREY)
        frames.append(c)
    return frames


def octagon(c, cx, cy, r, colour):
    """A filled octagon about (cx, cy), r pixels from the centre to a side."""
    cut = round(r * 0.59)
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if abs(x - cx) + abs(y - cy) <= r + cut:
                c.set(x, y, colour)


def stop_sign():
    """The stop sign beside a setting a rule forbids, 21 x 22."""
    c = Canvas(21, 22, clear=True)
    octagon(c, 10, 11, 10, BLACK)
    octagon(c, 10, 11, 9, WHITE)
    octagon(c, 10, 11, 8, RED)
    c.rect(4, 9, 16, 12, WHITE)
    return c


def info_sign():
    """The information sign beside a setting a rule changed, 26 x 17."""
    c = Canvas(26, 17, clear=True)
    c.rect(1, 0, 24, 16, BLUE)
    c.rect(0, 1, 25, 15, BLUE)
    c.frame(1, 0, 24, 16, BLACK)
    c.rect(12, 3, 13, 4, WHITE)   # the dot of the "i"
    c.rect(11, 6, 13, 6, WHITE)
    c.rect(12, 7, 13, 12, WHITE)  # the stem
    c.rect(11, 13, 14, 13, WHITE)
    return c


def caution_sign():
    """A yellow caution triangle with an exclamation mark, 21 x 22."""
    c = Canvas(21, 22, clear=True)
    c.triangle(((10, 1), (0, 20), (20, 20)), BLACK)
    c.triangle(((10, 4), (2, 19), (18, 19)), YELLOW)
    c.rect(9, 8, 11, 14, BLACK)
    c.rect(9, 16, 11, 17, BLACK)
    return c


def notice_sign():
    """A round blue notice with an exclamation mark, 21 x 22."""
    c = Canvas(21, 22, clear=True)
    c.disc(10, 11, 10, BLACK)
    c.disc(10, 11, 9, BLUE)
    c.rect(9, 4, 11, 13, WHITE)
    c.rect(9, 15, 11, 17, WHITE)
    return c


def hint_bulb():
    """The light bulb beside the hint panel, 24 x 24."""
    c = Canvas(24, 24, clear=True)
    c.disc(11, 9, 8, BLACK)
    c.disc(11, 9, 7, YELLOW)
    c.rect(8, 15, 14, 18, BLACK)
    c.rect(9, 15, 13, 17, YELLOW)
    c.rect(8, 19, 14, 21, GREY)
    c.rect(9, 22, 13, 22, GREY)
    c.rect(7, 6, 8, 9, WHITE)  # the gleam
    return c


def copy_guard_cells():
    """The copy-guard modes, 32 x 32 each: guard, password copy, copy
    protect and repeatable stamp, then the same four crossed out for a mode a
    rule forbids."""
    def page():
        c = Canvas(32, 32, clear=True)
        c.paste(sheet(20, 26, fold=5), 4, 3)
        text_lines(c, 7, 9, 20, 25)
        return c

    guard = page()
    guard.triangle(((22, 14), (30, 14), (26, 29)), BLUE)  # a shield
    guard.rect(22, 12, 30, 16, BLUE)
    guard.line(24, 17, 28, 17, WHITE)
    password = page()
    password.rect(20, 19, 30, 29, ORANGE)  # a padlock
    password.frame(20, 19, 30, 29, BLACK)
    password.frame(22, 13, 28, 19, BLACK)
    password.rect(25, 23, 25, 26, BLACK)
    protect = page()
    for y in range(9, 27, 4):  # the hidden pattern
        for x in range(7 + (y // 4) % 2 * 2, 22, 4):
            protect.rect(x, y, x + 1, y + 1, CYAN)
    protect.disc(26, 24, 5, MAGENTA)
    repeat = page()
    for x, y in ((7, 10), (15, 10), (7, 18), (15, 18)):  # stamps in rows
        repeat.frame(x, y, x + 5, y + 4, RED)
    cells = [guard, password, protect, repeat]
    for c in cells[:4]:
        banned = Canvas(32, 32, clear=True)
        banned.paste(c, 0, 0)
        for i in range(3):
            banned.line(3 + i, 3, 28 + i, 28, RED)
            banned.line(28 + i, 3, 3 + i, 28, RED)
        cells.append(banned)
    return cells



def cover_cells(front, size=32):
    """The cover modes of a document, front or back cover: a plain sheet
    (any other mode), a blank cover, a cover of the insert tray, and covers
    printed on one side and on both sides."""
    cells = []
    for kind in range(5):
        c = Canvas(size, size, clear=True)
        if kind == 0:
            s = sheet(20, 26)
            text_lines(s, 3, 5, 15, 22)
            c.paste(s, 6, 3)
            cells.append(c)
            continue
        body = sheet(18, 24)
        text_lines(body, 3, 5, 13, 20)
        cover = sheet(18, 24, colour=(170, 210, 240))
        if kind == 2:  # from the inserter: a dashed edge
            for x in range(0, 18, 3):
                cover.set(x, 0, WHITE)
                cover.set(x, 23, WHITE)
        if kind >= 3:
            text_lines(cover, 3, 5, 13, 20, BLUE)
        if kind == 4:  # printed on the back too: a turned corner shows it
            cover.triangle([(9, 23), (17, 23), (17, 15)], WHITE)
            cover.line(9, 23, 17, 15, BLACK)
            cover.line(13, 22, 16, 19, BLUE)
        if front:
            c.paste(body, 11, 2)
            c.paste(cover, 3, 6)
        else:
            c.paste(cover, 11, 2)
            c.paste(body, 3, 6)
        cells.append(c)
    return cells


def ohp_cells(size=32):
    """OHP interleaving: transparencies alone, with blank slip sheets, with
    printed slip sheets."""
    cells = []
    for kind in range(3):
        c = Canvas(size, size, clear=True)
        for i in range(2):
            film = sheet(16, 20, colour=(225, 240, 250), edge=CYAN)
            text_lines(film, 3, 5, 11, 16, BLUE)
            c.paste(film, 3 + i * 11, 3 + i * 8 if kind else 6 + i * 4)
        if kind:
            slip = sheet(14, 18)
            if kind == 2:
                text_lines(slip, 3, 4, 10, 14)
            c.paste(slip, 9, 7)
        cells.append(c)
    return cells


def forbidden_mark(size=32):
    c = Canvas(size, size, clear=True)
    for i in range(3):
        c.line(3 + i, 3, 28 + i, 28, RED)
        c.line(28 + i, 3, 3 + i, 28, RED)
    return c


# ---- the Layout page's lists ----

def _plain_sheet(landscape, colour=WHITE, edge=BLACK):
    return sheet(28, 22, colour=colour, edge=edge) if landscape else sheet(22, 28, colour=colour,
                                                                             edge=edge)


def _paste_sheet(c, s):
    c.paste(s, (32 - s.w) // 2, (32 - s.h) // 2)


def nup_cells(size=32):
    """Pages per sheet, a cell for a portrait and one for a landscape
    document: one page, 2, 4, 6, 9 and 16 pages (2 and 6 turn the sheet),
    two unused pairs, posters over 2 x 2, 3 x 3 and 4 x 4 sheets, and the
    posters again in grey (not available)."""
    grids = [(1, 1), (2, 1), (2, 2), (3, 2), (3, 3), (4, 4)]
    cells = []
    for cols, rows in grids:
        for landscape_doc in (False, True):
            turns = cols * rows in (2, 6)
            landscape = landscape_doc != turns
            c = Canvas(size, size, clear=True)
            s = _plain_sheet(landscape)
            across, down = (cols, rows) if landscape else (rows, cols)
            if across * down > 1 and not landscape and cols != rows:
                across, down = rows, cols
            cw, ch = (s.w - 4) // across, (s.h - 4) // down
            for r in range(down):
                for k in range(across):
                    x, y = 2 + k * cw, 2 + r * ch
                    s.frame(x, y, x + cw - 2, y + ch - 2, GREY)
                    if cw > 4 and ch > 4:
                        s.rect(x + 1, y + 1, x + cw - 3, y + 1, BLUE)
            _paste_sheet(c, s)
            cells.append(c)
    cells += [Canvas(size, size, clear=True) for _ in range(4)]
    for grey in (False, True):
        for n in (2, 3, 4):
            for landscape in (False, True):
                c = Canvas(size, size, clear=True)
                w, h = (30, 24) if landscape else (24, 30)
                x0, y0 = (32 - w) // 2, (32 - h) // 2
                edge = LIGHT if grey else BLACK
                c.rect(x0, y0, x0 + w - 1, y0 + h - 1, WHITE)
                c.disc(x0 + w // 2, y0 + h // 2, min(w, h) // 2 - 3, LIGHT if grey else ORANGE)
                for i in range(n + 1):
                    x = x0 + i * (w - 1) // n
                    y = y0 + i * (h - 1) // n
                    c.line(x, y0, x, y0 + h - 1, GREY if grey else edge)
                    c.line(x0, y, x0 + w - 1, y, GREY if grey else edge)
                cells.append(c)
    return cells


def duplex_cells(landscape, size=32):
    """One-sided, two-sided, booklet, and booklet not available."""
    cells = []
    for kind in range(4):
        c = Canvas(size, size, clear=True)
        w, h = (22, 17) if landscape else (17, 22)
        if kind == 0:
            s = _plain_sheet(landscape)
            text_lines(s, 4, 5, s.w - 5, s.h - 5)
            _paste_sheet(c, s)
        elif kind == 1:
            for i, colour in ((0, LIGHT), (1, WHITE)):
                s = sheet(w, h, colour=colour)
                text_lines(s, 3, 4, w - 4, h - 4, BLUE if i else GREY)
                c.paste(s, 3 + i * 7, 3 + i * 7)
        else:
            # An open booklet: two pages on either side of the fold.
            bw, bh = (14, 26) if not landscape else (26, 14)
            vertical_fold = not landscape
            x0, y0 = (32 - (2 * bw if vertical_fold else bw)) // 2, (32 - (bh if vertical_fold else 2 * bh)) // 2
            for i in range(2):
                x = x0 + (i * bw if vertical_fold else 0)
                y = y0 + (0 if vertical_fold else i * bh)
                c.rect(x, y, x + bw - 1, y + bh - 1, WHITE)
                c.frame(x, y, x + bw - 1, y + bh - 1, BLACK)
                text_lines(c, x + 3, y + 4, x + bw - 4, y + bh - 4, BLUE)
            if kind == 3:
                c.paste(forbidden_mark(size), 0, 0)
        cells.append(c)
    return cells


def binding_cells(two_sided, size=32):
    """A bound sheet for each edge: a portrait sheet bound left, right, top
    and bottom, then a landscape sheet bound top, bottom, left and right;
    two-sided sheets show the back behind them."""
    edges = [(False, "left"), (False, "right"), (False, "top"), (False, "bottom"),
             (True, "top"), (True, "bottom"), (True, "left"), (True, "right")]
    cells = []
    for landscape, edge in edges:
        c = Canvas(size, size, clear=True)
        s = _plain_sheet(landscape)
        text_lines(s, 5, 6, s.w - 6, s.h - 6)
        if edge == "left":
            s.rect(1, 1, 3, s.h - 2, BLUE)
        elif edge == "right":
            s.rect(s.w - 4, 4, s.w - 2, s.h - 2, BLUE)
        elif edge == "top":
            s.rect(1, 1, s.w - 5, 3, BLUE)
        else:
            s.rect(1, s.h - 4, s.w - 2, s.h - 2, BLUE)
        if two_sided:
            back = _plain_sheet(landscape, colour=LIGHT)
            c.paste(back, (32 - s.w) // 2 + 2, (32 - s.h) // 2 + 2)
            c.paste(s, (32 - s.w) // 2 - 1, (32 - s.h) // 2 - 1)
        else:
            _paste_sheet(c, s)
        cells.append(c)
    return cells


def combination_picture(kind, landscape, size=32):
    """Consolidation: none (one sheet), a booklet, a booklet with a cover,
    two repeated halves, the halves turned, a magazine."""
    c = Canvas(size, size, clear=True)
    if kind == "none":
        s = _plain_sheet(landscape)
        text_lines(s, 4, 5, s.w - 5, s.h - 5)
        _paste_sheet(c, s)
        return c
    w, h = (28, 20) if landscape else (20, 28)
    x0, y0 = (32 - w) // 2, (32 - h) // 2
    cover = (170, 210, 240) if kind == "cover" else WHITE
    c.rect(x0, y0, x0 + w - 1, y0 + h - 1, cover)
    c.frame(x0, y0, x0 + w - 1, y0 + h - 1, BLACK)
    if landscape:
        c.line(x0, y0 + h // 2, x0 + w - 1, y0 + h // 2, BLUE if kind != "magazine" else RED)
        halves = [(x0 + 3, y0 + 3, x0 + w - 4, y0 + h // 2 - 3), (x0 + 3, y0 + h // 2 + 3, x0 + w - 4, y0 + h - 4)]
    else:
        c.line(x0 + w // 2, y0, x0 + w // 2, y0 + h - 1, BLUE if kind != "magazine" else RED)
        halves = [(x0 + 3, y0 + 4, x0 + w // 2 - 3, y0 + h - 5), (x0 + w // 2 + 3, y0 + 4, x0 + w - 4, y0 + h - 5)]
    for i, (a, b, x1, y1) in enumerate(halves):
        colour = GREEN if kind in ("repeat", "turned") else BLUE
        if kind == "turned" and i:
            colour = ORANGE
        text_lines(c, a, b, x1, y1, colour)
    return c


def _rounded_clear(c, radius):
    """Clears the corners of a picture outside a rounded rectangle."""
    for y in range(c.h):
        for x in range(c.w):
            dx = max(radius - x, x - (c.w - 1 - radius), 0)
            dy = max(radius - y, y - (c.h - 1 - radius), 0)
            if dx * dx + dy * dy > radius * radius:
                c.clear[y][x] = True


def brightness_sample():
    """48 x 48, 21 colours: a sunny landscape for the brightness slider."""
    c = Canvas(48, 48)
    sky = [(70 + 12 * k, 130 + 10 * k, 225 - 2 * k) for k in range(8)]
    for y in range(30):
        c.rect(0, y, 47, y, sky[y * 8 // 30])
    hills = [(40 + 14 * k, 120 + 10 * k, 40 + 4 * k) for k in range(6)]
    for y in range(30, 48):
        c.rect(0, y, 47, y, hills[(y - 30) * 6 // 18])
    c.disc(34, 11, 7, YELLOW)
    c.disc(34, 11, 4, (255, 240, 150))
    c.triangle([(2, 30), (16, 14), (30, 30)], (120, 110, 130))
    c.triangle([(12, 20), (16, 14), (20, 20)], WHITE)
    c.rect(22, 36, 27, 41, RED)
    c.rect(22, 33, 27, 35, (140, 60, 40))
    _rounded_clear(c, 6)
    return c


def contrast_sample():
    """48 x 48, 30 colours: grey and colour steps for the contrast slider."""
    c = Canvas(48, 48)
    for k in range(16):
        v = k * 17
        c.rect(k * 3, 0, k * 3 + 2, 23, (v, v, v))
    warm = [(60 + 14 * k, 30 + 10 * k, 20 + 6 * k) for k in range(7)]
    cool = [(20 + 6 * k, 40 + 12 * k, 80 + 20 * k) for k in range(7)]
    for k in range(7):
        c.rect(k * 7, 24, k * 7 + 6, 35, warm[k])
        c.rect(k * 7, 36, k * 7 + 6, 47, cool[k])
    _rounded_clear(c, 6)
    return c


def chroma_sample():
    """48 x 48, 14 colours: coloured discs for the chroma slider."""
    c = Canvas(48, 48, fill=(235, 235, 225))
    c.disc(15, 15, 10, RED)
    c.disc(33, 15, 10, GREEN)
    c.disc(15, 33, 10, BLUE)
    c.disc(33, 33, 10, YELLOW)
    c.disc(24, 24, 6, MAGENTA)
    c.disc(24, 24, 3, CYAN)
    c.disc(15, 15, 4, (250, 160, 150))
    c.disc(33, 15, 4, (150, 230, 150))
    c.disc(15, 33, 4, (150, 170, 250))
    c.disc(33, 33, 4, (250, 240, 160))
    c.rect(2, 44, 45, 45, ORANGE)
    c.frame(0, 0, 47, 47, GREY)
    _rounded_clear(c, 6)
    return c


def ink_bar(colour):
    """A 32 x 12 bar of one printing ink for the colour balance rows."""
    c = Canvas(32, 12, fill=colour)
    c.frame(0, 0, 31, 11, BLACK)
    return c


# ---- the sets of each library ----

def position_cells():
    """The nine stamp positions on a page, 32 x 32 each, two cells a
    position (the mark in blue, then in red): top left, top, top right,
    left, centre, right, bottom left, bottom, bottom right."""
    cells = []
    for index in range(9):
        row, column = divmod(index, 3)
        for colour in (BLUE, RED):
            c = Canvas(32, 32, clear=True)
            c.paste(sheet(22, 28, fold=4), 5, 2)
            x = 8 + column * 6
            y = 5 + row * 9
            c.rect(x, y, x + 3, y + 3, colour)
            cells.append(c)
    return cells


def copy_protect_cells(kind):
    """Pictures of the copy-protect lists, 32 x 32 each. angle: falling
    text (-45), level (0), rising (+45); placement: the pattern in front of
    the print, behind it; effect: the text embossed, the background
    embossed."""
    def page():
        c = Canvas(32, 32, clear=True)
        c.paste(sheet(22, 28, fold=4), 5, 2)
        return c

    cells = []
    if kind == "angle":
        for slope in (1, 0, -1):
            c = page()
            for i in range(-7, 8):
                c.rect(16 + i, 16 + i * slope, 16 + i, 17 + i * slope, MAGENTA)
            cells.append(c)
    elif kind == "placement":
        for front in (True, False):
            c = page()
            pattern = CYAN
            if not front:
                for y in range(7, 27, 3):
                    for x in range(8 + (y % 2), 25, 3):
                        c.set(x, y, pattern)
                text_lines(c, 8, 8, 24, 26, colour=BLACK, gap=4)
            else:
                text_lines(c, 8, 8, 24, 26, colour=BLACK, gap=4)
                for y in range(7, 27, 3):
                    for x in range(8 + (y % 2), 25, 3):
                        c.set(x, y, pattern)
            cells.append(c)
    else:
        for text_raised in (True, False):
            c = page()
            if not text_raised:
                c.rect(7, 6, 25, 27, LIGHT)
            c.rect(10, 12, 22, 20, WHITE if not text_raised else LIGHT)
            c.frame(10, 12, 22, 20, GREY)
            c.line(12, 16, 20, 16, BLACK)
            cells.append(c)
    return cells


def masked_pair(folder, image_id, mask_id, canvas):
    write_bmp(os.path.join(folder, "%d.bmp" % image_id), dib_image_for_mask(canvas))
    write_bmp(os.path.join(folder, "%d.bmp" % mask_id), dib_mask(canvas))


def draw_image_library():
    bitmaps = os.path.join(IMAGES, "bitmaps")
    icons = os.path.join(IMAGES, "icons")
    os.makedirs(bitmaps, exist_ok=True)
    os.makedirs(icons, exist_ok=True)

    masked_pair(bitmaps, 178, 180, strip(cover_cells(True), vertical=True))
    masked_pair(bitmaps, 181, 182, strip(cover_cells(False), vertical=True))
    masked_pair(bitmaps, 183, 184, strip(ohp_cells(), vertical=True))
    masked_pair(bitmaps, 779, 780, forbidden_mark())
    sample = quality_sample()
    write_bmp(os.path.join(bitmaps, "371.bmp"), dib_8(sample))
    write_bmp(os.path.join(bitmaps, "372.bmp"), dib_mask(sample))
    masked_pair(bitmaps, 480, 481, strip(preset_icons(), vertical=True))
    # Samples of the colour matching sliders (48 x 48, 8 bits): brightness,
    # chroma and contrast, each with its mask; and the ink bars of the
    # colour balance rows.
    masked_pair(bitmaps, 485, 486, brightness_sample())
    masked_pair(bitmaps, 487, 488, chroma_sample())
    masked_pair(bitmaps, 489, 490, contrast_sample())
    for bid, colour in ((455, BLACK), (457, CYAN), (459, MAGENTA), (461, YELLOW)):
        write_bmp(os.path.join(bitmaps, "%d.bmp" % bid), dib_24(ink_bar(colour)))
    masked_pair(bitmaps, 482, 483, strip(scope_icons(), vertical=True))
    write_bmp(os.path.join(bitmaps, "1063.bmp"), dib_mask(swatch(BLACK)))
    for bid, colour in ((1067, BLUE), (1068, BLACK), (1069, CYAN), (1070, GREEN), (1071, MAGENTA),
                        (1072, RED), (1073, YELLOW)):
        write_bmp(os.path.join(bitmaps, "%d.bmp" % bid), dib_image_for_mask(swatch(colour)))
    masked_pair(bitmaps, 6050, 6051, strip(nup_cells(), vertical=True))
    # The two-sided list: a landscape (449) and a portrait (451) sheet.
    masked_pair(bitmaps, 449, 450, strip(duplex_cells(True), vertical=True))
    masked_pair(bitmaps, 451, 452, strip(duplex_cells(False), vertical=True))
    # Binding edges of one-sided (6069) and two-sided (6071) printing.
    masked_pair(bitmaps, 6069, 6070, strip(binding_cells(False), vertical=True))
    masked_pair(bitmaps, 6071, 6072, strip(binding_cells(True), vertical=True))
    # Consolidation: the pictures of each combination, portrait and the
    # turned variant.
    for image, mask, kind, landscape in ((963, 964, "none", False), (965, 966, "none", True),
                                         (967, 968, "booklet", False), (973, 974, "booklet", True),
                                         (969, 970, "cover", False), (971, 972, "repeat", False),
                                         (978, 977, "turned", False), (975, 976, "repeat", True),
                                         (1143, 1144, "magazine", False),
                                         (1145, 1146, "magazine", True)):
        masked_pair(bitmaps, image, mask, combination_picture(kind, landscape))
    masked_pair(bitmaps, 198, 199, stop_sign())
    masked_pair(bitmaps, 202, 203, info_sign())
    masked_pair(bitmaps, 403, 404, caution_sign())
    masked_pair(bitmaps, 405, 406, notice_sign())
    masked_pair(bitmaps, 410, 411, hint_bulb())
    masked_pair(bitmaps, 10034, 10035, strip(mark_cells()))
    masked_pair(bitmaps, 11142, 11143, strip(copy_guard_cells(), vertical=True))
    masked_pair(bitmaps, 1064, 1065, strip(position_cells(), vertical=True))
    masked_pair(bitmaps, 11100, 11101, strip(copy_protect_cells("angle"), vertical=True))
    masked_pair(bitmaps, 11104, 11105, strip(copy_protect_cells("placement"), vertical=True))
    masked_pair(bitmaps, 11106, 11107, strip(copy_protect_cells("effect"), vertical=True))
    # Image-shift arrows: one mask per direction serves the three pictures.
    horizontal = {11309: "right", 11307: "none", 11308: "left"}
    vertical = {11311: "up", 11312: "none", 11305: "down"}
    for group, mask_id in ((horizontal, 11310), (vertical, 11306)):
        union = Canvas(16, 16, clear=True)
        for bid, direction in group.items():
            a = arrow(16, direction, BLUE)
            write_bmp(os.path.join(bitmaps, "%d.bmp" % bid), dib_image_for_mask(a))
            union.paste(a, 0, 0)
        write_bmp(os.path.join(bitmaps, "%d.bmp" % mask_id), dib_mask(union))

    for gid, kind in ((453, "blank"), (454, "one"), (456, "two"), (473, "portrait"), (474, "landscape"),
                      (1122, "tab_blank"), (1123, "tab_printed")):
        write_ico(os.path.join(icons, "%d.ico" % gid), [small_sheet_icon(16, kind), small_sheet_icon(32, kind)])
    write_ico(os.path.join(icons, "1139.ico"), [feed_icon(True)])
    write_ico(os.path.join(icons, "1140.ico"), [feed_icon(False)])
    write_cur(os.path.join(icons, "10032.cur"), hand_cursor(False), 10, 4)
    write_cur(os.path.join(icons, "10033.cur"), hand_cursor(True), 10, 10)
    write_avi(os.path.join(icons, "wait.avi"), wait_frames(), 8)
    with open(os.path.join(IMAGES, "version.bin"), "wb") as f:
        f.write(version_block(0x00010000, 0x00000001, "Dialog & Image Resource", 0x0411))


def draw_dialog_library():
    icons = os.path.join(DIALOGS, "icons")
    os.makedirs(icons, exist_ok=True)
    write_ico(os.path.join(icons, "920.ico"), [page_icon_mytab(32)])
    write_ico(os.path.join(icons, "921.ico"), [arrow(16, "up", BLUE)])
    write_ico(os.path.join(icons, "922.ico"), [arrow(16, "down", BLUE)])
    write_ico(os.path.join(icons, "923.ico"), [swap_icon()])
    write_ico(os.path.join(icons, "925.ico"), [column_icon(True)])
    write_ico(os.path.join(icons, "926.ico"), [column_icon(False)])
    write_ico(os.path.join(icons, "927.ico"), [pencil_icon()])
    with open(os.path.join(DIALOGS, "version.bin"), "wb") as f:
        f.write(version_block(0x00010000, 0x00000001, "Dialog Resource", 0x0411))


if __name__ == "__main__":
    draw_image_library()
    import paper_picture_art
    paper_picture_art.draw_paper_picture(os.path.join(IMAGES, "bitmaps"))
    paper_picture_art.write_resource_source(os.path.join(IMAGES, "paper_picture.rsrc"))
    import summary_icons_art
    summary_icons_art.draw_summary_icons(os.path.join(IMAGES, "bitmaps"))
    summary_icons_art.write_resource_source(os.path.join(IMAGES, "summary_icons.rsrc"))
    import layout_popups_art
    layout_popups_art.draw_layout_popups(os.path.join(IMAGES, "bitmaps"))
    import cropmark_art
    cropmark_art.draw_cropmark_pictures(os.path.join(IMAGES, "bitmaps"))
    cropmark_art.write_resource_source(os.path.join(IMAGES, "cropmark.rsrc"))
    import perfect_binding_art
    perfect_binding_art.draw_perfect_binding_pictures(os.path.join(IMAGES, "bitmaps"))
    perfect_binding_art.write_resource_source(os.path.join(IMAGES, "perfect_binding.rsrc"))
    import page_pictures_art
    page_pictures_art.draw_page_pictures(os.path.join(IMAGES, "bitmaps"))
    page_pictures_art.write_resource_source(os.path.join(IMAGES, "page_pictures.rsrc"))
    import index_tab_art
    index_tab_art.draw_index_tab_pictures(os.path.join(IMAGES, "bitmaps"))
    index_tab_art.write_resource_source(os.path.join(IMAGES, "index_tabs.rsrc"))
    draw_dialog_library()
