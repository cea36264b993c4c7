# SPDX-License-Identifier: GPL-3.0-or-later
"""What the game's board shows, read from the page's pixels: the backs and the empty places are the
game's own pictures, drawn unscaled."""
import io
import os

from PIL import Image

COLS, ROWS, CELL = 10, 5, 54
RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'resources')

back = Image.open(os.path.join(RESOURCES, 'DECK1.bmp')).convert('RGB')
empty = Image.open(os.path.join(RESOURCES, 'EMPTY.bmp')).convert('RGB')


def inner(img, x, y):
    """A cell's picture inside the keyboard frame's band, as bytes."""
    return img.crop((x + 6, y + 6, x + CELL - 6, y + CELL - 6)).tobytes()


BACK = inner(back, 0, 0)
# The empty place's picture has 16-bit colours, which the toolkit widens otherwise than PIL: it is
# told by its colours within a few steps.
EMPTY_PICTURE = inner(empty, 0, 0)
EMPTY = 'empty'


def classify(cell):
    if cell == BACK:
        return BACK
    if len(cell) == len(EMPTY_PICTURE) and max(abs(a - b) for a, b in zip(cell[::97], EMPTY_PICTURE[::97])) <= 8:
        return EMPTY
    return cell


def shot(page):
    return Image.open(io.BytesIO(page.screenshot())).convert('RGB')


def find_board(img):
    """The top left corner of the board's first cell, found by the backs' own pixels: the first place
    where a row of ten backs lies, or None."""
    row = back.crop((6, 27, CELL - 6, 28)).tobytes()
    w, h = img.size
    data = img.tobytes()
    for y in range(h - CELL):
        line = data[y * w * 3:(y + 1) * w * 3]
        at = line.find(row)
        while at >= 0:
            if at % 3 == 0:
                x = at // 3 - 6
                top = y - 27
                if all(inner(img, x + c * CELL, top) == BACK for c in range(COLS)):
                    return x, top
            at = line.find(row, at + 1)
    return None


def cells(img, origin):
    ox, oy = origin
    return [classify(inner(img, ox + (i % COLS) * CELL, oy + (i // COLS) * CELL)) for i in range(COLS * ROWS)]


def centre(origin, i):
    return origin[0] + (i % COLS) * CELL + CELL // 2, origin[1] + (i // COLS) * CELL + CELL // 2


def canvas_rect(page):
    """Where the game's screen lies on the page, in its pixels."""
    return page.eval('(function(){ const r = document.getElementById("qtcanvas").getBoundingClientRect();'
                     ' return [Math.round(r.left), Math.round(r.top), Math.round(r.right), Math.round(r.bottom)]; })()')


splash = Image.open(os.path.join(RESOURCES, 'splash.jpg')).convert('RGB')


def splash_shown(img, rect):
    """The start-up picture, in the middle of the game's screen: its pixels within a few steps of the
    picture's own on average (the browser decodes the JPEG a little otherwise than PIL)."""
    left, top, right, bottom = rect
    w, h = splash.size
    x, y = (left + right - w) // 2, (top + bottom - h) // 2
    if x < 0 or y < 0:
        return False
    seen = img.crop((x, y, x + w, y + h)).resize((w // 8, h // 8))
    want = splash.resize((w // 8, h // 8))
    diff = sum(abs(a - b) for p, q in zip(seen.getdata(), want.getdata()) for a, b in zip(p, q))
    return diff / (3 * (w // 8) * (h // 8)) < 24
