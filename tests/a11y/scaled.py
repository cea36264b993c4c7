#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where a reader is told things are, with the windows scaled: the screen's own pixels, as drawn.

The game runs twice on the same display, unscaled and with QT_SCALE_FACTOR=2. Each time a board card,
a menu of the menu bar, a progress bar, a dialog button, a row of the best players list and an entry
field with its letters are measured over the bus and placed in their window, whose place and size the
X server tells. Scaled, every place and size in the window is twice the unscaled one, the window's
coordinates agree with the screen's, and asking what is at a drawn point, or which letter, answers with
that object. Run inside a private session bus on a display of at least 1400x1000 (see run.sh).
"""
import re
import subprocess
import sys

import pyatspi

from screenreader import Failure, Session, check, choose_two_players, menu_path

SCALE = 2


def x_geometry(window_id):
    """The window's inside on the screen, as the X server has it: x, y, width, height."""
    info = subprocess.run(['xwininfo', '-id', window_id], capture_output=True, text=True, timeout=10).stdout
    value = {k: int(re.search(rf'{k}:\s+(-?\d+)', info).group(1))
             for k in ('Absolute upper-left X', 'Absolute upper-left Y', 'Width', 'Height')}
    return (value['Absolute upper-left X'], value['Absolute upper-left Y'], value['Width'], value['Height'])


def window_of(s, title):
    ids = subprocess.run(['xdotool', 'search', '--all', '--onlyvisible', '--pid', str(s.game.pid), '--name',
                          f'^{re.escape(title)}$'], capture_output=True, text=True, timeout=20).stdout.split()
    if not ids:
        raise Failure(f'no window {title!r} on the screen')
    return x_geometry(ids[-1])


def extents(o, coords=pyatspi.DESKTOP_COORDS):
    e = o.queryComponent().getExtents(coords)
    return (e.x, e.y, e.width, e.height)


class Measure:
    """Objects measured in one run: each one's place in its window, what the bus says of it."""

    def __init__(self, s, scale):
        self.s, self.scale, self.places, self.notes = s, scale, {}, []

    def take(self, what, o, root, window):
        wx, wy, ww, wh = window
        x, y, w, h = extents(o)
        self.places[what] = (x - wx, y - wy, w, h)
        comp = o.queryComponent()
        where = f'{what} at scale {self.scale}'
        check(w > 0 and h > 0 and x >= wx and y >= wy and x + w <= wx + ww and y + h <= wy + wh,
              f'{where}: {(x, y, w, h)} is not inside its window {window}')
        check(extents(o, pyatspi.WINDOW_COORDS) == (x - wx, y - wy, w, h),
              f'{where}: in window coordinates {extents(o, pyatspi.WINDOW_COORDS)}, on the screen {(x, y, w, h)} '
              f'in the window at {(wx, wy)}')
        check(tuple(comp.getPosition(pyatspi.DESKTOP_COORDS)) == (x, y) and tuple(comp.getSize()) == (w, h),
              f'{where}: position {comp.getPosition(pyatspi.DESKTOP_COORDS)} and size {comp.getSize()} '
              f'differ from the extents {(x, y, w, h)}')
        cx, cy = x + w // 2, y + h // 2
        check(comp.contains(cx, cy, pyatspi.DESKTOP_COORDS), f'{where} does not contain its centre {(cx, cy)}')
        for coords, px, py in ((pyatspi.DESKTOP_COORDS, cx, cy), (pyatspi.WINDOW_COORDS, cx - wx, cy - wy)):
            found = root.queryComponent().getAccessibleAtPoint(px, py, coords)
            check(found is not None and found.path == o.path,
                  f'{where}: at its drawn centre {(px, py)} ({coords.value_nick if hasattr(coords, "value_nick") else coords})'
                  f' the bus finds {found.getRoleName() + " " + repr(found.name) if found else None}')

    def take_letters(self, what, field, window):
        wx, wy, _, _ = window
        text = field.queryText()
        count = text.characterCount
        check(count >= 2, f'{what} holds {count} letters')
        for k in range(count):
            x, y, w, h = text.getCharacterExtents(k, pyatspi.DESKTOP_COORDS)
            self.places[f'{what}, letter {k + 1}'] = (x - wx, y - wy, w, h)
            check(tuple(text.getCharacterExtents(k, pyatspi.WINDOW_COORDS)) == (x - wx, y - wy, w, h),
                  f'{what}: letter {k + 1} in window coordinates differs from the screen\'s')
            at = text.getOffsetAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS)
            check(at == k, f'{what} at scale {self.scale}: the middle of letter {k + 1} {(x, y, w, h)} is said to '
                  f'be letter {at + 1}')
        x, y, w, h = text.getRangeExtents(0, count, pyatspi.DESKTOP_COORDS)
        self.places[f'{what}, all letters'] = (x - wx, y - wy, w, h)


def measure(program, scale):
    s = Session(program, env={'QT_SCALE_FACTOR': str(scale)})
    m = Measure(s, scale)
    try:
        s.start()
        main = x_geometry(s.window_id)
        m.take('a board card', s.board.getChildAtIndex(13), s.frame, main)
        bar = s.find(s.frame, pyatspi.ROLE_MENU_BAR)
        m.take('the menu Игра', s.find(bar, pyatspi.ROLE_MENU_ITEM, 'Игра'), s.frame, main)

        menu_path(s, 'F10', [('Новая', 'Down'), ('Лучшие игроки', 'Down')])
        s.key('Return')
        table = s.wait_for('the best players window', lambda: s.dialog('Лучшие игроки'))
        s.pump(0.5)
        window = window_of(s, 'Лучшие игроки')
        m.take('the button OK of the best players', s.find(table, pyatspi.ROLE_PUSH_BUTTON, 'OK'), table, window)
        rows = s.find_all(s.find(table, pyatspi.ROLE_LIST, 'Места'), pyatspi.ROLE_LIST_ITEM)
        m.take('the third best player\'s row', rows[2], table, window)
        s.key('Escape')
        s.wait_for('the best players window to close', lambda: not s.dialog('Лучшие игроки'))

        names = choose_two_players(s)
        s.pump(0.5)
        window = window_of(s, 'Имена')
        field = s.find(names, pyatspi.ROLE_TEXT, 'Второй игрок')
        m.take('the second player\'s name field', field, names, window)
        m.take_letters('the second player\'s name', field, window)
        s.key('Return')
        s.wait_for('the names window to close', lambda: not s.dialog('Имена'))
        progress = s.wait_for('the second player\'s bar', lambda: s.find(
            s.frame, pyatspi.ROLE_PROGRESS_BAR, 'Два, найдено пар', s.showing))
        m.take('the second player\'s bar', progress, s.frame, main)
    finally:
        status = s.stop()
    check(status == 0, f'the game at scale {scale} ended with status {status}')
    return m.places


def main():
    program = sys.argv[1]
    try:
        plain = measure(program, 1)
        scaled = measure(program, SCALE)
        for what, (x, y, w, h) in plain.items():
            drawn = tuple(SCALE * v for v in (x, y, w, h))
            told = scaled[what]
            # Rounding moves an edge by a pixel; a letter, whose font is hinted for each scale anew, by
            # up to one unscaled pixel.
            slack = SCALE if 'letter' in what else 1
            check(all(abs(a - b) <= slack for a, b in zip(told, drawn)),
                  f'{what}: drawn at {drawn} in its window at scale {SCALE}, but told at {told} '
                  f'(unscaled {plain[what]})')
    except Failure as f:
        print(f'FAIL - {f}', file=sys.stderr)
        return 1
    print(f'ok - at scale {SCALE} the {len(plain)} places and sizes measured (a card, a menu, a bar, a dialog '
          'button, a list row, a field and its letters) are where they are drawn, in window and screen '
          'coordinates; the object and the letter at a drawn point are the ones drawn there')
    return 0


if __name__ == '__main__':
    sys.exit(main())
