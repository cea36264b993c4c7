# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the browser's game in headless Chromium as a player would, through real input events, and
looks at what the page shows by its pixels.
    webtests.py <url of the page> <settingsdump of the desktop build> [check ...]
"""
import os
import subprocess
import sys
import tempfile
import time

import cdp
from board import BACK, COLS, EMPTY, canvas_rect, cells, centre, find_board, shot, splash_shown

URL, SETTINGSDUMP = sys.argv[1:3]
CHOSEN = sys.argv[3:]
# Records as the desktop game writes them: Windows-1251, CRLF, a champion and three games.
RECORDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'records.ini')
# How long a step may take before the run is taken as hung: never a measure of speed.
HUNG = 120
PLAYER = 'Тестер'

def load(browser):
    page = browser.open(URL)
    page.wait_for('globalThis.zapomnikModule !== undefined', HUNG, 'the program to load')
    return page


def wait_board(page):
    """Waits for the board of 50 backs and returns its origin."""
    deadline = time.monotonic() + HUNG
    while time.monotonic() < deadline:
        origin = find_board(shot(page))
        if origin:
            img = shot(page)
            if cells(img, origin).count(BACK) == 50:
                return origin
        time.sleep(0.2)
    raise AssertionError('no board of 50 backs')


def wait_cells(page, origin, want, what):
    """Waits until the board's cells satisfy want(cells) and returns them."""
    deadline = time.monotonic() + HUNG
    while True:
        now = cells(shot(page), origin)
        if want(now):
            return now
        if time.monotonic() > deadline:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(0.05)


results = []


def check(name):
    def run(fn):
        if CHOSEN and name not in CHOSEN:
            return fn
        browser = cdp.Browser()
        try:
            fn(browser)
            results.append((name, True, ''))
            print('PASS', name, flush=True)
        except Exception as e:  # noqa: BLE001 - every failure is reported with its check
            results.append((name, False, str(e)))
            print('FAIL', name, '-', e, flush=True)
            # What the player would have seen, for the one who reads the failure.
            for n, page in enumerate(browser.pages):
                try:
                    where = os.path.join(tempfile.gettempdir(), 'zapomnik-web-%s-%d.png' % (name, n))
                    open(where, 'wb').write(page.screenshot())
                    print('  screenshot:', where, '; console:', page.console()[-5:])
                except Exception:  # noqa: BLE001 - a page that died shows nothing
                    pass
        finally:
            browser.close()
        return fn
    return run


@check('startup-picture')
def _(browser):
    page = browser.open(URL)
    page.wait_for('globalThis.zapomnikModule !== undefined', HUNG, 'the program to load')
    screen = canvas_rect(page)
    deadline = time.monotonic() + HUNG
    while not splash_shown(shot(page), screen):
        assert time.monotonic() < deadline, 'the start-up picture never showed'
        time.sleep(0.1)
    shown = time.monotonic()
    origin = wait_board(page)
    gone = time.monotonic() - shown
    # The picture stays its 6 s; a lower bound only, since a busy machine may paint later.
    assert gone >= 5.0, 'the board came %.1f s after the picture' % gone
    assert not splash_shown(shot(page), screen), 'the picture is still up beside the board'
    print('  picture shown for %.1f s; board at %s' % (gone, origin))


@check('open-and-turn-back')
def _(browser):
    page = load(browser)
    origin = wait_board(page)
    page.click(*centre(origin, 0))
    page.click(*centre(origin, 1))
    now = wait_cells(page, origin, lambda c: c[0] != BACK and c[1] != BACK, 'two open cards')
    assert now[2:].count(BACK) == 48, 'other cards turned too'
    page.click(*centre(origin, 25), button='right')
    now = wait_cells(page, origin, lambda c: c[0] in (BACK, EMPTY) and c[1] in (BACK, EMPTY),
                     'the cards to turn back or go')
    assert now[0] == now[1], 'one card went and the other did not'
    # A long press is the touch screen's right button.
    page.touch('touchStart', *centre(origin, 2))
    page.touch('touchEnd', *centre(origin, 2))
    wait_cells(page, origin, lambda c: c[2] != BACK, 'a tap to open a card')
    page.touch('touchStart', *centre(origin, 3))
    page.touch('touchEnd', *centre(origin, 3))
    wait_cells(page, origin, lambda c: c[3] != BACK, 'a second tap to open a card')
    page.touch('touchStart', *centre(origin, 30))
    time.sleep(0.8)  # the press must last; what follows waits for the board itself
    page.touch('touchEnd', *centre(origin, 30))
    wait_cells(page, origin, lambda c: c[2] in (BACK, EMPTY) and c[3] in (BACK, EMPTY),
               'a long press to turn the cards back')


def play_to_the_end(page, origin):
    """Finds every pair by opening cards two at a time, remembering each face seen."""
    gone = set()
    moves = 0

    def open_two(a, b):
        nonlocal moves
        page.click(*centre(origin, a))
        page.click(*centre(origin, b))
        if len(gone) + 2 == 50:
            # The last two cards are the last pair: the end's box comes at once, over the board.
            gone.update((a, b))
            moves += 1
            return None, None
        now = wait_cells(page, origin, lambda c: c[a] != BACK and c[b] != BACK, 'two cards to open')
        # A card is read once it is drawn whole: the same in two looks one after the other.
        while True:
            again = cells(shot(page), origin)
            if again[a] == now[a] and again[b] == now[b]:
                break
            now = again
        fa, fb = now[a], now[b]
        page.click(*centre(origin, a), button='right')
        moves += 1
        after = wait_cells(page, origin, lambda c: c[a] in (BACK, EMPTY) and c[a] == c[b], 'the cards to go back')
        assert (after[a] == EMPTY) == (fa == fb), 'a pair is not told by its faces'
        if fa == fb:
            gone.update((a, b))
        return fa, fb

    while len(gone) < 50:
        # A pair already seen goes first; otherwise two unseen cards are opened.
        todo = [i for i in range(50) if i not in gone]
        faces = {}
        for i, f in known.items():
            if i not in gone:
                faces.setdefault(f, []).append(i)
        match = next((v for v in faces.values() if len(v) == 2), None)
        if match:
            open_two(*match)
            for i in match:
                known.pop(i, None)
            continue
        fresh = [i for i in todo if i not in known]
        a = fresh[0]
        b = fresh[1] if len(fresh) > 1 else next(i for i in todo if i != a)
        fa, fb = open_two(a, b)
        if fa == fb:
            continue
        known[a], known[b] = fa, fb
    return moves


known = {}


def enter_name(page, name):
    """Past the end's box, enters `name` for the best players table."""
    # The end: the final score's box, then the name entry, both in the middle of the game's screen; the
    # places are the windows' own, measured from there.
    cx, cy = page.eval('(function(){ const r = document.getElementById("qtcanvas").getBoundingClientRect();'
                       ' return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()')
    name_field, entry_ok = (cx - 7, cy - 24), (cx + 96, cy + 97)
    box_title, box_face = (cx + 30, cy - 42), (cx - 45, cy + 5)

    def box_up(img):
        r, g, b = img.getpixel(box_title)
        face = img.getpixel(box_face)
        return b > 120 and r < 100 and min(face) > 200 and max(face) - min(face) <= 8

    deadline = time.monotonic() + HUNG
    while not box_up(shot(page)):
        assert time.monotonic() < deadline, 'no end box'
        time.sleep(0.1)
    # The box and then the entry take the keyboard as they open, as on the desktop: nothing is
    # clicked until the name is typed.
    page.key('Enter', 'Enter', 13, text='\r')
    while shot(page).getpixel(name_field) != (255, 255, 255):
        assert time.monotonic() < deadline, 'no name entry after the end box'
        time.sleep(0.1)
    page.key('a', 'KeyA', 65, modifiers=2)
    page.type_text(name)
    page.click(*entry_ok)


@check('whole-game')
def _(browser):
    page = load(browser)
    origin = wait_board(page)
    known.clear()
    # The first click also lets the page start sound.
    moves = play_to_the_end(page, origin)
    heard = page.eval('globalThis.zapomnikModule.zapomnikAudio.heard')
    assert 'Pop1.wav' in heard, 'no sound reached the audio output: %s' % heard
    print('  %d moves; sounds heard: %s' % (moves, ', '.join(sorted(set(heard)))))
    enter_name(page, PLAYER)
    # Saved as it happens, and kept in the browser's storage.
    page.wait_for('(function(){ try { const b = globalThis.zapomnikModule.FS.readFile("/zapomnik/Zpk.ini");'
                  ' return new TextDecoder("windows-1251").decode(b).includes("%s"); } catch (e) { return false; } })()'
                  % PLAYER, HUNG, 'the name in the records')
    page.eval('globalThis.zapomnikModule.zapomnikRecords.settled().then(() => 1)', await_promise=True)
    page.send('Page.reload')
    page.wait_for('globalThis.zapomnikModule !== undefined && !!globalThis.zapomnikModule.calledRun', HUNG,
                  'the program to load again')
    records = page.eval('new TextDecoder("windows-1251").decode(globalThis.zapomnikModule.FS.readFile'
                        '("/zapomnik/Zpk.ini"))')
    assert PLAYER in records, 'the records did not survive the reload: ' + records
    assert 'StИгры=1' in records.replace(' ', ''), records


def choose_file(page, path):
    """Chooses `path` through the page's load link, as the player's file chooser would."""
    page.send('Page.setInterceptFileChooserDialog', enabled=True)
    page.send('DOM.enable')
    page.events.clear()
    page.eval('document.getElementById("upload").click(), 1', gesture=True)
    deadline = time.monotonic() + HUNG
    while not any(e['method'] == 'Page.fileChooserOpened' for e in page.events):
        assert time.monotonic() < deadline, 'no file chooser'
        page.send('Runtime.evaluate', expression='0')
    opened = next(e for e in page.events if e['method'] == 'Page.fileChooserOpened')
    page.send('DOM.setFileInputFiles', files=[os.path.abspath(path)],
              backendNodeId=opened['params']['backendNodeId'])


READ_RECORDS = 'Array.from(globalThis.zapomnikModule.FS.readFile("/zapomnik/Zpk.ini"))'


@check('records-upload')
def _(browser):
    page = load(browser)
    wait_board(page)
    want = open(RECORDS, 'rb').read()
    choose_file(page, RECORDS)
    # The page starts again with the chosen file; the records come back from the browser's storage.
    page.wait_for('performance.getEntriesByType("navigation")[0].type === "reload"', HUNG, 'the page to reload')
    page.wait_for('globalThis.zapomnikModule !== undefined && !!globalThis.zapomnikModule.calledRun',
                  HUNG, 'the program to load again')
    wait_board(page)
    assert bytes(page.eval(READ_RECORDS)) == want, 'the records read after the reload are not the chosen file'

    # A file larger than any settings file is refused with the desktop's words, over the game, and
    # the browser's records stay as they were.
    huge = os.path.join(tempfile.mkdtemp(prefix='zapomnik-huge-'), 'Zpk.ini')
    with open(huge, 'wb') as f:
        f.write(want)
        f.truncate(17 * 1024 * 1024)
    cx, cy = page.eval('(function(){ const r = document.getElementById("qtcanvas").getBoundingClientRect();'
                       ' return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()')
    before = shot(page).crop((cx - 40, cy - 10, cx + 40, cy + 10)).tobytes()
    choose_file(page, huge)
    deadline = time.monotonic() + HUNG
    while shot(page).crop((cx - 40, cy - 10, cx + 40, cy + 10)).tobytes() == before:
        assert time.monotonic() < deadline, 'no report of the refused file'
        time.sleep(0.1)
    assert page.eval('performance.getEntriesByType("navigation")[0].type') == 'reload', 'the page started again'
    assert bytes(page.eval(READ_RECORDS)) == want, 'a refused file changed the records'


@check('download')
def _(browser):
    page = load(browser)
    wait_board(page)
    ini = RECORDS
    # The browser's records as the page would have them, then downloaded through the page's link.
    data = list(open(ini, 'rb').read())
    page.eval('globalThis.zapomnikModule.FS.writeFile("/zapomnik/Zpk.ini", new Uint8Array(%s)), 1' % data)
    folder = tempfile.mkdtemp(prefix='zapomnik-download-')
    page.send('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder)
    page.eval('document.getElementById("download").click(), 1', gesture=True)
    path = os.path.join(folder, 'Zpk.ini')
    deadline = time.monotonic() + HUNG
    while not os.path.exists(path):
        assert time.monotonic() < deadline, 'nothing downloaded'
        time.sleep(0.1)
    got = open(path, 'rb').read()
    assert b'\r\n' in got and b'\n' not in got.replace(b'\r\n', b''), 'not CRLF line ends'
    got.decode('cp1251')
    assert 'Лучшие'.encode('cp1251') in got or 'Статистика'.encode('cp1251') in got, 'not Windows-1251'
    dumps = []
    for f in (ini, path):
        out = f + '.txt'
        subprocess.run([SETTINGSDUMP, f, out], check=True, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
        dumps.append(open(out, encoding='utf-8').read())
    assert dumps[0] == dumps[1], 'the downloaded file reads as other records'
    assert 'place1=[' in dumps[1] and 'statGames=3' in dumps[1], dumps[1]


def window_gaps(page):
    """The canvas's bare rows above and below the main window."""
    left, top, right, bottom = canvas_rect(page)
    img = shot(page)
    x = left + 5
    bare = img.getpixel((x, bottom - 1))
    above = next(y for y in range(top, bottom) if img.getpixel((x, y)) != bare) - top
    below = bottom - 1 - next(y for y in range(bottom - 1, top, -1) if img.getpixel((x, y)) != bare)
    return above, below


def wait_centred(page, what):
    """Waits for the main window to be in the middle of the canvas, as it comes to be placed."""
    deadline = time.monotonic() + HUNG
    while True:
        gaps = window_gaps(page)
        if gaps[0] > 0 and abs(gaps[0] - gaps[1]) <= 1:
            return
        assert time.monotonic() < deadline, '%s: the window is not in the middle of the canvas: %s' % (what, gaps)
        time.sleep(0.1)


@check('centred')
def _(browser):
    # The canvas may take its size only after the program has placed its window, so a start may go
    # either way: each of a few starts, each in a browser of its own, shows the window in the middle.
    first = None
    for n in range(3):
        other = browser if n == 0 else cdp.Browser()
        try:
            page = load(other)
            wait_board(page)
            wait_centred(page, 'start %d' % (n + 1))
            first = first if n else page
        finally:
            if other is not browser:
                other.close()
    # A canvas that takes another size later: the window goes to its middle.
    page = first
    page.eval('document.getElementById("qtcanvas").style.height = "441px", window.dispatchEvent(new Event("resize")), 1')
    page.wait_for('document.getElementById("qtcanvas").getBoundingClientRect().height === 441', HUNG,
                  'the canvas to take its new size')
    wait_centred(page, 'the resized canvas')


@check('two-tabs')
def _(browser):
    pages = [load(browser), load(browser)]
    origins = []
    for page in pages:
        # A tab in the background is not painted: the player looks at the one they play in.
        page.send('Page.bringToFront')
        origins.append(wait_board(page))
    # The storage's lock is held while both tabs finish their games, so that each saves while its copy
    # lacks the other's game, as two saves made at the same moment do.
    pages[0].eval('navigator.locks.request("zapomnik-records", () => new Promise(function (release) {'
                  ' globalThis.releaseRecords = release; })), 1')
    pages[0].wait_for('typeof globalThis.releaseRecords === "function"', HUNG, 'the storage\'s lock')
    for page, origin in zip(pages, origins):
        page.send('Page.bringToFront')
        known.clear()
        play_to_the_end(page, origin)
        enter_name(page, PLAYER)
    for page in pages:
        page.wait_for('globalThis.zapomnikModule.FS.readdir("/zapomnik/state").some(n => n.endsWith(".pending"))',
                      HUNG, 'the finished game noted for the merge')
    pages[0].eval('globalThis.releaseRecords(), 1')
    # Two finished games from two tabs: both are counted, in each tab's records and in the storage.
    for page in pages:
        page.wait_for('(function(){ const b = globalThis.zapomnikModule.FS.readFile("/zapomnik/Zpk.ini");'
                      ' return new TextDecoder("windows-1251").decode(b).replace(/ /g, "").includes("StИгры=2"); })()',
                      HUNG, 'both games in the records')
    for page in pages:
        page.eval('globalThis.zapomnikModule.zapomnikRecords.settled().then(() => 1)', await_promise=True)
    page = pages[1]
    page.send('Page.reload')
    page.wait_for('globalThis.zapomnikModule !== undefined && !!globalThis.zapomnikModule.calledRun', HUNG,
                  'the program to load again')
    records = page.eval('new TextDecoder("windows-1251").decode(globalThis.zapomnikModule.FS.readFile'
                        '("/zapomnik/Zpk.ini"))')
    assert 'StИгры=2' in records.replace(' ', ''), 'a game was lost in the storage: ' + records


passed = sum(1 for r in results if r[1])
failed = len(results) - passed
print('%d passed, %d failed' % (passed, failed))
sys.exit(1 if failed else 0)
