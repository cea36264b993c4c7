#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads Orca's debug log of a game played by keyboard and checks what its braille line showed.

After every Space the line must come to show the card just opened ("открыта: ..."), as speech says it,
and after every arrow the card the frame moved to. It also tells how long an arrow took from Orca's
taking the key to the game's focus event reaching Orca, and to Orca's speech of the card.
Usage: orcabraille.py <Orca's debug log> (ORCA_LOG=<log> tests/a11y/run.sh build-test playthrough.py 1
writes one).
"""
import re
import sys

KEY = re.compile(r'^\s+event_string=\((\w+)\)')
# Orca taking the text change of an item: the item's name as Orca finds it, and the text the change carried.
TAKEN = re.compile(r'Dequeued object:text-changed:insert \[list item \| (.*?)\] \(\d+,\d+,(.*?)\) from ')
LINE = re.compile(r" - BRAILLE LINE:  '(.*)'$")
CARD = re.compile(r'Карта \d+, ряд \d+: [^:]+(: [^.]+?)? list item$')


def keys_and_lines(log):
    """Each key press with the braille lines Orca showed until the next one, and whether a text change it
    took there had been overtaken: the card had changed again before Orca looked at it."""
    presses = []
    pending = False
    for raw in log:
        if 'type=ATSPI_KEY_PRESSED_EVENT' in raw:
            pending = True
            continue
        k = KEY.match(raw)
        if k and pending:
            presses.append((k.group(1), [], []))
            pending = False
            continue
        t = TAKEN.search(raw)
        if t and presses:
            presses[-1][2].append(t.group(1) != t.group(2))
        m = LINE.search(raw)
        if m and presses and m.group(1):
            presses[-1][1].append(m.group(1))
    return presses


STAMP = re.compile(r'^(\d\d):(\d\d):(\d\d\.\d+) - ')
ARROW_TAKEN = re.compile(r"vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: '(Left|Right|Up|Down)'")


def seconds(line):
    m = STAMP.match(line)
    return int(m[1]) * 3600 + int(m[2]) * 60 + float(m[3]) if m else None


def arrow_times(lines):
    """Milliseconds from each arrow key to the card's focus event reaching Orca, and to its speech."""
    to_focus, to_speech = [], []
    for i, line in enumerate(lines):
        if not ARROW_TAKEN.search(line):
            continue
        start, focus, speech = None, None, None
        for later in lines[i + 1:i + 3000]:
            if 'vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT' in later:
                break
            when = seconds(later)
            if start is None:
                start = when
            if focus is None and 'object:state-changed:focused for [list item' in later and '(1, 0,' in later:
                focus = when
            if speech is None and "SPEECH OUTPUT: 'Карта" in later:
                speech = when
        if start is not None and focus is not None:
            to_focus.append((focus - start) * 1000)
        if start is not None and speech is not None:
            to_speech.append((speech - start) * 1000)
    return to_focus, to_speech


def spread(ms):
    ms = sorted(ms)
    if not ms:
        return 'none'
    return f'median {ms[len(ms) // 2]:.1f} ms, 90 % {ms[min(len(ms) - 1, int(0.9 * len(ms)))]:.1f} ms'


def main():
    with open(sys.argv[1], encoding='utf-8', errors='replace') as f:
        log = f.read().split('\n')
    presses = keys_and_lines(log)
    # Orca may take a Space's text change only after the keys that came next.
    spaces = []
    for i, (key, lines, _) in enumerate(presses):
        if key != 'space':
            continue
        taken = []
        for j in range(i, len(presses)):
            if j > i and presses[j][0] == 'space':
                break
            taken = presses[j][2]
            if taken:
                break
        spaces.append((lines, taken[:1]))
    if not spaces:
        print('FAIL - no Space in the log', file=sys.stderr)
        return 1
    stale, overtaken, ended = [], 0, 0
    for n, (lines, taken) in enumerate(spaces, 1):
        cards = [line for line in lines if CARD.search(line)]
        # The last pair of a game goes off the board after the game-over box: its card shows first.
        if any('открыта: ' in card for card in cards):
            continue
        if n == len(spaces) and any('alert' in line or 'dialog' in line for line in lines):
            ended += 1  # the last card of the game: the box that ends it takes the line
        elif taken and all(taken):
            overtaken += 1  # the next key had already changed the card when Orca came to it
        else:
            stale.append((n, cards[-1] if cards else None))
    arrows = [lines for key, lines, _ in presses if key in ('Left', 'Right', 'Up', 'Down')]
    unshown = sum(1 for lines in arrows if not any(CARD.search(line) for line in lines))
    if stale:
        print(f'FAIL - {len(stale)} of {len(spaces)} Spaces left the braille line without the opened card, '
              f'for instance Space {stale[0][0]}: {stale[0][1]!r}', file=sys.stderr)
        return 1
    to_focus, to_speech = arrow_times(log)
    print(f'arrows: key to the focus event {spread(to_focus)}; key to speech {spread(to_speech)}')
    shown = len(spaces) - overtaken - ended
    print(f'ok - after {shown} of {len(spaces)} Spaces the braille line showed the opened card; after '
          f'{overtaken} the next key had changed it before Orca looked, {ended} ended the game with its box; '
          f'{len(arrows) - unshown} of {len(arrows)} arrows showed the framed card')
    return 0


if __name__ == '__main__':
    sys.exit(main())
