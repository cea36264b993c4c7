#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays one whole game by keyboard, knowing of the cards only what a screen reader is told.

For listening along with a real screen reader (see orca.sh); not part of the test run.
Usage: playthrough.py <program> <players: 1 or 2>
"""
import re
import sys

import pyatspi

from screenreader import CELL, Failure, Session, menu_path

COLUMNS, ROWS = 10, 5


class Player:
    def __init__(self, s):
        self.s = s
        self.frame = (0, 0)  # (col, row), 0-based; the focused board frames the first card from the start
        self.known = {}  # cell -> picture, of the cards still on the board
        self.gone = set()

    def go(self, col, row):
        c, r = self.frame
        dc = (col - c) % COLUMNS
        keys = ['Right'] * dc if dc <= COLUMNS // 2 else ['Left'] * (COLUMNS - dc)
        dr = (row - r) % ROWS
        keys += ['Down'] * dr if dr <= ROWS // 2 else ['Up'] * (ROWS - dr)
        for k in keys:
            self.s.key(k)
            self.s.pump(0.15)
        self.frame = (col, row)

    def press_and_hear(self, key, expect, timeout=10):
        mark = self.s.heard.mark()
        self.s.key(key)
        if expect is None:
            self.s.pump(0.3)
            return None
        return self.s.wait_for(f'{expect!r} after {key}', lambda: [
            a for a in self.s.heard.announcements_since(mark) if expect in a], timeout)[-1]

    def open(self, col, row):
        self.go(col, row)
        said = self.press_and_hear('space', f'Карта {col + 1}, ряд {row + 1}: открыта: ')
        face = CELL.match(said.split('. ')[0]).group(4)
        self.known[(col, row)] = face
        print(f'  opened {col + 1},{row + 1}: {face}', flush=True)
        return face

    def turn_back(self, a, b):
        same = self.known[a] == self.known[b]
        state = 'убрана' if same else 'рубашкой вверх'
        self.press_and_hear('BackSpace', f'Карта {a[0] + 1}, ряд {a[1] + 1}: {state}')
        if same:
            for c in (a, b):
                self.known.pop(c)
                self.gone.add(c)

    def unknown(self):
        for row in range(ROWS):
            for col in range(COLUMNS):
                if (col, row) not in self.known and (col, row) not in self.gone:
                    return (col, row)
        return None

    def partner(self, cell):
        for other, face in self.known.items():
            if other != cell and face == self.known[cell]:
                return other
        return None

    def move(self):
        """One move: two cards opened and turned back. Returns False once the game has ended."""
        pair = next(((a, self.partner(a)) for a in self.known if self.partner(a)), None)
        if pair:
            first, second = pair
            self.open(*first)
        else:
            first = self.unknown()
            self.open(*first)
            second = self.partner(first) or self.unknown()
        if len(self.gone) == 48:  # the last pair ends the game as it is opened
            self.go(*second)
            self.s.key('space')
            return False
        self.open(*second)
        self.turn_back(second, first)
        return True


def close_dialog(s, title, key='Return', look=()):
    s.wait_for(f'the window {title!r}', lambda: s.dialog(title) or s.find(
        s.app, pyatspi.ROLE_ALERT, None, lambda o: s.showing(o) and title in o.name), 20)
    s.pump(1.5)  # time for the reader to speak it
    for k in look:  # keys the player reads the window with
        s.key(k)
        s.pump(1.0)
    s.key(key)
    s.pump(1.0)


def main():
    program, players = sys.argv[1], int(sys.argv[2])
    s = Session(program)
    try:
        s.start()
        s.pump(2)
        if players == 2:
            menu_path(s, 'F10', [('Звук', 'Right'), ('Игроки', 'Down'), ('Один', 'Right'), ('Два', 'Down')])
            s.key('Return')
            s.pump(1.5)
            s.key('Return')  # yes, a new game
            close_dialog(s, 'Имена')
        p = Player(s)
        while p.move():
            pass
        if players == 1:
            close_dialog(s, 'Zapomnik')  # the final score
            close_dialog(s, 'Счет')  # the champion's entry
            close_dialog(s, 'Лучшие игроки')
        else:
            close_dialog(s, 'Конец игры', look=('Down', 'Down', 'Tab'))
        s.pump(2)
    except Failure as f:
        print(f'FAIL - {f}', file=sys.stderr)
        return 1
    finally:
        s.stop()
    return 0


if __name__ == '__main__':
    sys.exit(main())
