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


def splash_shown(img):
    """The start-up picture: the canvas's middle column is mostly the picture's blue."""
    w, h = img.size
    blue = 0
    for y in range(100, min(h, 560), 10):
        r, g, b = img.getpixel((w // 2, y))
        blue += b > 150 and b > r + 40
    return blue >= 20
