#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays one whole single-player game of the real program on a Wayland compositor, through the
# keyboard alone, as a player would: the arrow keys move the frame, Space opens, BackSpace turns
# back. The compositor is Weston on an X display (run.sh starts both), so that xdotool can type
# into it and ImageMagick can see what it shows. Then it enters the record, closes the window with
# its close button and leaves the settings file for run.sh to read.
#   keyboard_game.py OUTPUT_FOLDER
import hashlib
import os
import re
import subprocess
import sys
import time

OUT = sys.argv[1]
CELL = 54
FRAME = (255, 215, 0)  # the colour of the keyboard frame
log = open(os.path.join(OUT, "game.log"), "w")
# What the program says to the compositor and hears from it (run.sh starts it with WAYLAND_DEBUG).
PROTOCOL = os.path.join(OUT, "program.log")
PATIENCE = 120  # seconds for anything awaited here: the program answers a key within milliseconds, a
# loaded machine may take long


def say(*words):
    print(*words, flush=True)
    print(*words, file=log, flush=True)


def shot(save=None):
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                          check=True).stdout
    if save:
        subprocess.run(["convert", "ppm:-", os.path.join(OUT, save)], input=data, check=True)
    magic, w, h, _, pixels = data.split(maxsplit=4)
    return int(w), int(h), pixels


def pixel(img, x, y):
    w, _, px = img
    i = (y * w + x) * 3
    return tuple(px[i:i + 3])


def is_frame(rgb):
    return all(abs(a - b) < 40 for a, b in zip(rgb, FRAME))


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True)


def until(what, test):
    # Polls the screen until test(shot) holds; returns that shot.
    deadline = time.monotonic() + PATIENCE
    while True:
        img = shot()
        if test(img):
            return img
        if time.monotonic() > deadline:
            shot("stuck.png")
            sys.exit(f"{what}: not seen within {PATIENCE} s")


def protocol_mark():
    with open(PROTOCOL, "rb") as f:
        return len(f.read())


def until_said(what, since, *patterns):
    # Waits until the protocol log, from `since` on, holds the patterns one after the other.
    deadline = time.monotonic() + PATIENCE
    while True:
        with open(PROTOCOL, "rb") as f:
            f.seek(since)
            text = f.read().decode("utf-8", "replace")
        at = 0
        for p in patterns:
            m = re.compile(p).search(text, at)
            if not m:
                break
            at = m.end()
        else:
            return
        if time.monotonic() > deadline:
            sys.exit(f"{what}: not seen within {PATIENCE} s")
        time.sleep(0.05)


# A window of the program opens and takes the keyboard: only then do its keys reach it.
NEW_WINDOW = (r"get_toplevel\(", r"wl_keyboard@\d+\.enter\(")
# A window goes and the keyboard goes back to the one below it.
WINDOW_GONE = (r"xdg_toplevel@\d+\.destroy\(", r"wl_keyboard@\d+\.enter\(")


# The focused board shows its frame once a board key is used: Right and back to the first cell, whose
# top-left corner is the board's.
subprocess.run(["xdotool", "mousemove", "1399", "1099"], check=True)  # off the compositor's screen
origin = None
for attempt in range(50):
    if attempt % 10 == 0:  # the keys reach the program once its window has the keyboard
        key("Right", "Left")
    img = shot()
    w, h, _ = img
    hits = [(x, y) for y in range(0, h, 2) for x in range(0, w, 2) if is_frame(pixel(img, x, y))]
    if hits:
        origin = (min(x for x, _ in hits), min(y for _, y in hits))
        break
    time.sleep(0.2)
if not origin:
    sys.exit("no keyboard frame on the focused board after an arrow key")
X0, Y0 = origin
say("board at", origin)
shot("start.png")


def face(img, c, r):
    # The inside of a cell, clear of the frame drawn on its edge.
    w, _, px = img
    out = bytearray()
    for y in range(Y0 + r * CELL + 14, Y0 + r * CELL + 40):
        i = (y * w + X0 + c * CELL + 14) * 3
        out += px[i:i + 26 * 3]
    return hashlib.md5(out).hexdigest()


def frame_at(img):
    for c in range(10):
        for r in range(5):
            if is_frame(pixel(img, X0 + c * CELL + 1, Y0 + r * CELL + 27)):
                return c, r
    return None


pos = (0, 0)
# Every card lies face down at the start: any cell's inside is the card back's.
BACK = face(shot(), 9, 4)


def open_cell(c, r):
    global pos
    dc, dr = c - pos[0], r - pos[1]
    keys = (["Right"] * dc if dc > 0 else ["Left"] * -dc) + (["Down"] * dr if dr > 0 else ["Up"] * -dr)
    if keys:
        key(*keys)
    pos = (c, r)
    key("space")
    img = until(f"the card at {(c, r)} opening", lambda img: face(img, c, r) != BACK)
    # A card is read once it is drawn whole: the same in two looks one after the other (a look taken
    # while the compositor puts up the new picture can show neither the back nor the face).
    while True:
        again = shot()
        if face(again, c, r) == face(img, c, r):
            break
        img = again
    seen = frame_at(img)
    if seen not in (None, (c, r)):  # None: the frame's colour mixes with an open face
        sys.exit(f"the frame went to {seen}, not {(c, r)}")
    return img


faces = {}
present = {(c, r) for c in range(10) for r in range(5)}
moves = pairs = 0


def match(f, other):
    return next((p for p, g in faces.items() if g == f and p != other and p in present), None)


while pairs < 25:
    known = next(((p, match(f, p)) for p, f in faces.items() if p in present and match(f, p)), None)
    if known:
        a, b = known
        open_cell(*a)
        before_last = protocol_mark()
        open_cell(*b)
    else:
        a = min(p for p in present if p not in faces)
        faces[a] = face(open_cell(*a), *a)
        b = match(faces[a], a) or min(p for p in present if p not in faces)
        before_last = protocol_mark()
        faces[b] = face(open_cell(*b), *b)
    moves += 1
    if faces[a] == faces[b]:
        pairs += 1
        present -= {a, b}
        say(f"move {moves}: pair {pairs} at {a} {b}")
        if pairs == 25:
            break  # the last pair ends the game at once
    else:
        say(f"move {moves}: no pair at {a} {b}")
    key("BackSpace")
    # Turned back or taken off the board, neither card shows its face any more.
    until(f"the cards at {a} {b} turning back",
          lambda img: face(img, *a) != faces[a] and face(img, *b) != faces[b])
    if moves > 60:
        sys.exit("no end of the game in sight")

until_said("the game-over box", before_last, *NEW_WINDOW)
shot("game-over.png")
mark = protocol_mark()
key("Return")  # the box with the score
until_said("the record entry", mark, *NEW_WINDOW)
shot("record-entry.png")
key("ctrl+a")
subprocess.run(["xdotool", "type", "--delay", "60", "Vasya"], check=True)
key("Tab", "ctrl+a")
subprocess.run(["xdotool", "type", "--delay", "60", "Memory wins"], check=True)
mark = protocol_mark()
key("Return")  # the entry's OK
until_said("the best players table", mark, *NEW_WINDOW)
shot("best-players.png")
mark = protocol_mark()
key("Return")  # the table's OK
until_said("the best players table closing", mark, *WINDOW_GONE)
# The main window's own close button, drawn by the toolkit's Wayland decoration at the right end of
# its title bar, 530 px right of and 46 px above the board's corner.
shot("before-close.png")
spot = (X0 + 530, Y0 - 46)
subprocess.run(["xdotool", "mousemove", str(spot[0]), str(spot[1]), "click", "1"], check=True)
say(f"game over after {moves} moves; close button pressed at {spot}")
