#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the game by keyboard over the accessibility bus and checks what a screen reader is told.

Run inside a private session bus on an X display with a window manager (see run.sh). Every wait ends
with the event awaited, or fails after its time with the time the machine kept the game and the check
from a processor not counted; a failure names what was awaited and shows the last events received.
"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

APP = 'Zapomnik'
TITLE_CYCLE = 36 * 0.2  # grow 8 steps, blink 20, shrink 8, at 200 ms each
STATUS_LABEL = re.compile(r'^(Секунды|Всего ходов|Очки|Найдено): ')
CELL = re.compile(r'^Карта (\d+), ряд (\d+): (рубашкой вверх|убрана|открыта: (.+))$')


class Failure(Exception):
    pass


def kept_waiting(pid):
    """Seconds the process's main thread has so far been ready to run with no processor free for it, as
    the kernel counts them; nought where it does not count them."""
    try:
        with open(f'/proc/{pid}/task/{pid}/schedstat') as f:
            return int(f.read().split()[1]) / 1e9
    except (OSError, ValueError, IndexError):
        return 0.0


class Heard:
    """What the program sends over the bus: name changes, announcements, focus."""

    def __init__(self):
        self.events = []
        for kind in ('object:property-change:accessible-name', 'object:state-changed:showing',
                     'object:state-changed:focused', 'window:activate', 'object:text-caret-moved',
                     'object:text-selection-changed'):
            pyatspi.Registry.registerEventListener(self._on, kind)

    def _on(self, ev):
        try:
            app = ev.source.getApplication()
            if app is None or app.name != APP:
                return
            self.events.append((ev.type, ev.source.getRole(), ev.source.name, ev.detail1, ev.source))
        except Exception:  # an object that went away meanwhile
            pass

    def mark(self):
        return len(self.events)

    def since(self, mark):
        return self.events[mark:]

    def names_since(self, mark):
        return [(role, name) for kind, role, name, _, _ in self.since(mark)
                if kind == 'object:property-change:accessible-name']

    def announcements_since(self, mark):
        return [name for kind, role, name, shown, _ in self.since(mark)
                if kind == 'object:state-changed:showing' and role == pyatspi.ROLE_NOTIFICATION and shown]

    def focus_since(self, mark):
        return [(role, name) for kind, role, name, on, _ in self.since(mark)
                if kind == 'object:state-changed:focused' and on]

    def carets_since(self, mark):
        return [(name, offset) for kind, role, name, offset, _ in self.since(mark)
                if kind == 'object:text-caret-moved']

    def field_news_since(self, mark):
        """Carets and selections of entry fields, which readers say as news."""
        return [(kind.split(':')[1], name) for kind, role, name, _, _ in self.since(mark)
                if kind in ('object:text-caret-moved', 'object:text-selection-changed') and
                role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON)]

    def tail(self, n=25):
        return '\n'.join(f'    {k} {r.value_nick} {name!r} {d}' for k, r, name, d, _ in self.events[-n:])


class Session:
    def __init__(self, program, env=None):
        self.heard = Heard()
        self.titles = []  # (what the reader calls the window, what the window system shows)
        self.first_sample = None
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QT_QPA_PLATFORM='xcb', **(env or {}))
        self.game = subprocess.Popen([program], env=env)
        self.app = self.frame = self.board = self.window_id = None

    # --- waiting -------------------------------------------------------------------------------------
    def pump(self, seconds):
        end = time.monotonic() + seconds
        ctx = GLib.MainContext.default()
        while time.monotonic() < end:
            while ctx.pending():
                ctx.iteration(False)
            self.sample_title()
            time.sleep(0.02)

    def settle(self):
        """A round trip to the program over the bus, to show that a moment has passed instead of
        sleeping through it: the program answers in turn, so whatever it said before the answer has
        come in by then, and is handled here."""
        self.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        ctx = GLib.MainContext.default()
        while ctx.pending():
            ctx.iteration(False)

    def starved(self):
        """How long the game and this check have each been kept from running by a busy machine so far."""
        return kept_waiting(self.game.pid), kept_waiting(os.getpid())

    def wait_for(self, what, condition, timeout=60.0):
        """Waits until `condition` holds. The `timeout` counts only the time in which the game and this
        check could run: the time a busy machine kept either from a processor is added, so that the wait
        ends with the event however loaded the machine, while a game that hangs, and so waits for no
        processor, fails after `timeout` as on a quiet machine. Ten times `timeout` is the guard of last
        resort."""
        start = time.monotonic()
        starved_at_start = self.starved()
        error = None
        while True:
            try:
                result = condition()
            except Exception as e:  # an object that went away while being looked at
                result, error = None, e
            if result:
                return result
            passed = time.monotonic() - start
            starved = max(now - then for now, then in zip(self.starved(), starved_at_start))
            if passed - starved > timeout or passed > 10 * timeout:
                raise Failure(f'timed out after {passed:.0f} s ({starved:.0f} s of them kept from a processor) '
                              f'waiting for {what}\n'
                              + (f'  last error: {error!r}\n' if error else '')
                              + f'  last events:\n{self.heard.tail()}')
            if self.game.poll() is not None:
                raise Failure(f'the game ended (status {self.game.returncode}) while waiting for {what}')
            self.pump(0.05)

    def sample_title(self):
        if not self.frame or not self.window_id:
            return
        now = time.monotonic()
        if self.titles and now - self.titles[-1][0] < 0.08:
            return
        try:
            name = self.frame.name
            shown = subprocess.run(['xdotool', 'getwindowname', self.window_id], capture_output=True,
                                   text=True, timeout=5).stdout.rstrip('\n')
        except Exception:
            return
        if self.first_sample is None:
            self.first_sample = now
        self.titles.append((now, name, shown))

    # --- finding -------------------------------------------------------------------------------------
    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == APP:
                return a
        return None

    @staticmethod
    def find(root, role, name=None, match=None):
        def ok(o):
            return (o is not None and o.getRole() == role and (name is None or o.name == name)
                    and (match is None or match(o)))
        return pyatspi.findDescendant(root, ok, breadth_first=True)

    @staticmethod
    def find_all(root, role):
        return pyatspi.findAllDescendants(root, lambda o: o is not None and o.getRole() == role)

    @staticmethod
    def showing(o):
        return o.getState().contains(pyatspi.STATE_SHOWING)

    def dialog(self, title):
        return self.find(self.app, pyatspi.ROLE_DIALOG, title, self.showing)

    def key(self, *keys):
        subprocess.run(['xdotool', 'key', '--delay', '60', *keys], check=True, timeout=10)

    # --- start ---------------------------------------------------------------------------------------
    def start(self):
        self.app = self.wait_for('the game on the accessibility bus', self.find_app, 30)
        self.frame = self.wait_for('the main window', lambda: self.find(
            self.app, pyatspi.ROLE_FRAME, match=self.showing), 20)
        self.board = self.wait_for('the board', lambda: self.find(self.frame, pyatspi.ROLE_LIST, 'Игровое поле'))
        wid = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--pid', str(self.game.pid)],
                             capture_output=True, text=True, timeout=20).stdout.split()
        if not wid:
            raise Failure('the main window did not reach the screen')
        self.window_id = wid[-1]
        subprocess.run(['xdotool', 'windowactivate', '--sync', self.window_id], timeout=10)
        self.wait_for('the board to have the focus',
                      lambda: self.board.getState().contains(pyatspi.STATE_FOCUSED), 10)

    def stop(self):
        """Ends the game as a logout does; returns its exit status, 0 unless something went wrong."""
        if self.game.poll() is None:
            self.game.terminate()  # the game closes its window and saves, as on a logout
            try:
                self.game.wait(30)
            except subprocess.TimeoutExpired:
                self.game.kill()
                self.game.wait()
        return self.game.returncode


def check(condition, message):
    if not condition:
        raise Failure(message)


BOUNDARIES = [(getattr(pyatspi, n), n) for n in (
    'TEXT_BOUNDARY_CHAR', 'TEXT_BOUNDARY_WORD_START', 'TEXT_BOUNDARY_WORD_END', 'TEXT_BOUNDARY_SENTENCE_START',
    'TEXT_BOUNDARY_SENTENCE_END', 'TEXT_BOUNDARY_LINE_START', 'TEXT_BOUNDARY_LINE_END')]


class Bus:
    """Calls over the accessibility bus with a time limit of our own: a reader's library waits on."""

    def __init__(self, limit_ms=3000):
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None,
                                    GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.limit_ms = limit_ms

    def call(self, o, interface, method, signature, args, reply):
        return self.connection.call_sync(
            o.app.bus_name, o.path, 'org.a11y.atspi.' + interface, method,
            GLib.Variant(signature, args) if signature else None, GLib.VariantType(reply),
            Gio.DBusCallFlags.NONE, self.limit_ms, None).unpack()


def texts_answer(s, root, where, long_text_sample=80):
    """Every text under `root` answers a reader's request for every kind of piece at every offset at once.

    A request that hangs the game fails at the time limit; afterwards the game must still answer. Long
    texts are asked at their first and last offsets and around each line's ends."""
    bus = Bus()
    objects = pyatspi.findAllDescendants(root, lambda o: o is not None and 'Text' in pyatspi.listInterfaces(o))
    check(objects, f'no text in {where}')
    asked = 0
    for o in objects:
        what = f'{o.getRoleName()} {o.name!r} in {where}'
        whole = bus.call(o, 'Text', 'GetText', '(ii)', (0, -1), '(s)')[0]
        length = o.queryText().characterCount
        check(len(whole) == length, f'{what} gives {len(whole)} characters of {length}: {whole!r}')
        if length <= 2 * long_text_sample:
            offsets = range(-1, length + 2)
        else:
            ends = {i for i, ch in enumerate(whole) if ch == '\n'}
            offsets = sorted({-1, length - 1, length, length + 1} | set(range(long_text_sample)) |
                             {k for i in ends for k in (i, i + 1) if k <= length})
        for offset in offsets:
            for boundary, bname in BOUNDARIES:
                for call in ('GetTextAtOffset', 'GetTextBeforeOffset', 'GetTextAfterOffset'):
                    try:
                        piece, start, end = bus.call(o, 'Text', call, '(iu)', (offset, boundary), '(sii)')
                    except GLib.Error as e:
                        raise Failure(f'{call}({offset}, {bname}) of {what} ({whole[:40]!r}, {length} '
                                      f'characters) did not answer: {e.message}')
                    asked += 1
                    if 0 <= start <= end <= length:
                        check(piece == whole[start:end], f'{call}({offset}, {bname}) of {what} gave '
                              f'{piece!r} for {start}..{end} of {whole!r}')
                    if (call == 'GetTextAtOffset' and offset == length and length and
                            boundary != pyatspi.TEXT_BOUNDARY_CHAR):
                        check(piece and end == length, f'at the end of {whole[-40:]!r} ({what}) {bname} gives '
                              f'{piece!r} at {start}..{end}')
    # The game still answers.
    check(bus.call(root, 'Accessible', 'GetRoleName', None, None, '(s)'), f'no answer after {where}')
    return len(objects), asked


def cell_name(col, row, state):
    return f'Карта {col}, ряд {row}: {state}'


def opened(s, mark, col, row):
    """Waits for the reader to be told that card (col, row) lies face up; returns its picture's name."""
    prefix = cell_name(col, row, 'открыта: ')
    said = s.wait_for(f'an announcement of card {col}, row {row} opened',
                      lambda: [a for a in s.heard.announcements_since(mark) if a.startswith(prefix)])
    named = [n for r, n in s.heard.names_since(mark) if r == pyatspi.ROLE_LIST_ITEM and n.startswith(prefix)]
    check(named, f'no name change of the list item for card {col}, row {row}; heard {s.heard.names_since(mark)}')
    face = CELL.match(named[-1]).group(4)
    check(face and face.strip(), f'card {col}, row {row} was opened without a picture name: {named[-1]!r}')
    check(said[-1].split('. ')[0] == named[-1], f'announced {said[-1]!r}, but the item is named {named[-1]!r}')
    return face


def open_framed(s, col, row):
    mark = s.heard.mark()
    s.key('space')
    return opened(s, mark, col, row)


def move_frame(s, key, col, row):
    mark = s.heard.mark()
    s.key(key)
    s.wait_for(f'the focus on card {col}, row {row}', lambda: [
        n for r, n in s.heard.focus_since(mark) if r == pyatspi.ROLE_LIST_ITEM and
        n.startswith(cell_name(col, row, ''))])


def turn_back(s, cells):
    """Backspace: every given card must be renamed, face down or taken off, and the change said."""
    mark = s.heard.mark()
    s.key('BackSpace')
    wanted = [cell_name(c, r, state) for c, r, state in cells]
    s.wait_for(f'name changes {wanted}', lambda: all(
        (pyatspi.ROLE_LIST_ITEM, w) in s.heard.names_since(mark) for w in wanted))
    s.wait_for('the cards turned back to be said', lambda: [
        a for a in s.heard.announcements_since(mark) if all(w in a for w in wanted)])
    for c, r, state in cells:
        item = s.board.getChildAtIndex((r - 1) * 10 + (c - 1))
        check(item.name == cell_name(c, r, state), f'card {c}, row {r} is still named {item.name!r}')
    return mark


def scenario_cards(s):
    """Opening two cards, turning them back with Backspace and dealing anew with F2 are all told."""
    # The focused board frames its first card from the start, and the reader is told so.
    s.wait_for('the first card framed and focused before any key', lambda: s.board.getChildAtIndex(0).getState()
               .contains(pyatspi.STATE_FOCUSED) and (pyatspi.ROLE_LIST_ITEM, cell_name(1, 1, 'рубашкой вверх'))
               in s.heard.focus_since(0))
    # The help names only the mouse: the keys come with the first framed card, once.
    hint = 'Стрелки - выбор карты, Пробел - открыть, Backspace - закрыть, F4 - счёт'
    first = s.board.getChildAtIndex(0)
    check(first.description == hint and s.board.description.endswith(hint),
          f'the first card is described {first.description!r}, the board {s.board.description!r}')
    # Backspace that turns nothing back says why.
    for why in ('Нет открытых карт', None):
        if why is None:
            face1 = open_framed(s, 1, 1)
            why = 'Открыта одна карта, откройте вторую'
        mark = s.heard.mark()
        s.key('BackSpace')
        s.wait_for(f'{why!r} on Backspace', lambda: why in s.heard.announcements_since(mark))
    print('ok - the keys are told with the first card; Backspace says why it turned nothing back')
    move_frame(s, 'Right', 2, 1)
    check(not s.board.getChildAtIndex(1).description and not s.board.getChildAtIndex(0).description,
          'the keys are still told after the first arrow')
    face2 = open_framed(s, 2, 1)
    state = 'убрана' if face1 == face2 else 'рубашкой вверх'
    # The first card is not framed: a reader that keeps names must hear of it too.
    turn_back(s, [(2, 1, state), (1, 1, state)])
    print(f'ok - cards opened by keyboard are heard with their pictures ({face1}, {face2}); Backspace is heard')

    col = 1
    move_frame(s, 'Left', 1, 1)
    if face1 == face2:
        move_frame(s, 'Right', 2, 1)
        move_frame(s, 'Right', 3, 1)
        col = 3
    again = open_framed(s, col, 1)
    if col == 1:
        check(again == face1, f'card 1, row 1 showed {face1!r} and now {again!r}')
    # F3 pauses: the board shows only backs, which is said, and resuming says the framed card again.
    mark = s.heard.mark()
    s.key('F3')
    s.wait_for('the pause to be said with how to go on', lambda: 'Пауза - Нажмите F3' in s.heard.announcements_since(mark))
    framed = s.board.getChildAtIndex(col - 1)
    check(framed.name == cell_name(col, 1, 'рубашкой вверх'), f'a paused board tells {framed.name!r}')
    mark = s.heard.mark()
    s.key('F3')
    s.wait_for('the resuming and the framed card to be said', lambda: [
        a for a in s.heard.announcements_since(mark)
        if a.startswith('Игра продолжается. ' + cell_name(col, 1, 'открыта: ' + again))])
    mark = s.heard.mark()
    s.key('F2')
    s.wait_for('the open card to be renamed face down after F2', lambda: (
        pyatspi.ROLE_LIST_ITEM, cell_name(col, 1, 'рубашкой вверх')) in s.heard.names_since(mark))
    # With a pair found before, the count going back to nought is told too.
    new_game = 'Новая игра. ' + cell_name(col, 1, 'рубашкой вверх')
    s.wait_for('the new game to be said', lambda: [
        a for a in s.heard.announcements_since(mark) if a in (new_game, new_game + '. Найдено: 0/25')])
    print('ok - the pause says how to go on, the resuming is said; a new deal is said and renames the open card')
    return col


def scenario_quick_keys(s, col):
    """Keys faster than a reader listens: each notice still says its own news when looked at late."""
    mark = s.heard.mark()
    s.key('space', 'Right', 'space', 'BackSpace')  # nothing is received until all four are in
    said = s.wait_for('three notices', lambda: len(s.heard.announcements_since(mark)) >= 3 and
                      s.heard.announcements_since(mark))
    check(said[0].startswith(cell_name(col, 1, 'открыта: ')) and
          said[1].startswith(cell_name(col + 1, 1, 'открыта: ')) and
          cell_name(col, 1, '') in said[2] and cell_name(col + 1, 1, '') in said[2] and 'открыта' not in said[2],
          f'the notices read {said}')
    print('ok - quick keys: every notice keeps its own news')
    # Said as a status bar's messages are, not each called a notification.
    notices = s.find_all(s.frame, pyatspi.ROLE_NOTIFICATION)
    check(notices and all(pyatspi.findAncestor(n, lambda o: o.getRole() == pyatspi.ROLE_STATUS_BAR)
                          for n in notices), 'the notices do not lie in a status bar')
    return col + 1


def scenario_status_and_show_all(s):
    """F4 says the status; the bar is named; show all is said, and so is why keys do nothing afterwards."""
    bar = s.find(s.frame, pyatspi.ROLE_PROGRESS_BAR, match=s.showing)
    check(bar and bar.name == 'Найдено пар', f'the progress bar is called {bar.name if bar else None!r}')
    labels = {STATUS_LABEL.match(o.name).group(1): o.name for o in s.find_all(s.frame, pyatspi.ROLE_LABEL)
              if STATUS_LABEL.match(o.name)}
    mark = s.heard.mark()
    s.key('F4')
    said = s.wait_for('the status on F4', lambda: [a for a in s.heard.announcements_since(mark)
                                                   if a.startswith('Секунды: ')])[-1]
    expected = re.compile(r'^Секунды: \d+\. Всего ходов: \d+\. (Очки|Score): \d+\. Найдено: \d+/25$')
    check(expected.match(said) and labels['Найдено'] in said, f'F4 says {said!r}; the labels read {labels}')
    print(f'ok - F4 says the status: {said}')

    menu_path(s, 'F10', [('Новая', 'Down'), ('Показать все карты', 'Down')])
    given_up = 'Все карты открыты, игра остановлена. Новая игра - F2'
    mark = s.heard.mark()
    s.key('Return')
    s.wait_for('show all to be said', lambda: [a for a in s.heard.announcements_since(mark) if a == given_up])
    # The same news again within half a second is one event told twice and said once: each key comes
    # after that time, a time of the program's rule and not a wait for anything.
    s.pump(0.6)
    for key in ('space', 'BackSpace', 'F3'):
        mark = s.heard.mark()
        s.key(key)
        s.wait_for(f'{key} after show all to say why nothing happens', lambda: [
            a for a in s.heard.announcements_since(mark) if a == given_up])
        s.pump(0.6)
    mark = s.heard.mark()
    s.key('F2')
    s.wait_for('the new game after show all', lambda: [a for a in s.heard.announcements_since(mark)
                                                       if a.startswith('Новая игра')])
    print('ok - show all is said, and so is why keys do nothing until F2')


def menu_path(s, first_key, steps):
    """Opens the menu bar with `first_key` and walks it by keyboard to each named item in turn."""
    mark = s.heard.mark()
    s.key(first_key)
    for name, key in steps:
        for _ in range(8):
            focused = [n for r, n in s.heard.focus_since(mark) if r in (
                pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_CHECK_MENU_ITEM,
                pyatspi.ROLE_RADIO_MENU_ITEM)]
            if focused and focused[-1] == name:
                break
            mark = s.heard.mark()
            s.key(key)
            s.pump(0.25)
        else:
            raise Failure(f'could not reach the menu item {name!r} by keyboard\n  last events:\n{s.heard.tail()}')
        mark = s.heard.mark()


def scenario_between_menus(s):
    """Walking from one menu to the next tells nothing of the board; closing the menus tells it again."""
    def on_board(events):
        return [(r, n) for r, n in events if (r, n) == (pyatspi.ROLE_LIST, 'Игровое поле') or
                (r == pyatspi.ROLE_LIST_ITEM and CELL.match(n or ''))]
    menu_path(s, 'F10', [('Новая', 'Down')])
    mark = s.heard.mark()
    s.key('Right')
    s.wait_for('the next menu', lambda: [n for r, n in s.heard.focus_since(mark) if n == 'Звук'])
    s.key('Right')
    s.wait_for('the menu after it', lambda: [n for r, n in s.heard.focus_since(mark) if n == 'Помощь'])
    # Each menu is named by its popup, which a reader says before the first item.
    for item, menu in (('Звук', 'Опции'), ('Помощь', 'Помощь')):
        sources = [src for kind, role, name, on, src in s.heard.since(mark)
                   if kind == 'object:state-changed:focused' and on and name == item and role != pyatspi.ROLE_MENU]
        check(sources and sources[-1].parent.name == menu,
              f'the item {item!r} lies in {sources[-1].parent if sources else None}, not in the menu {menu!r}')
    said = s.heard.announcements_since(mark)
    check('Опции' in said and 'Помощь' in said, f'moving between the menus says {said}')
    s.settle()  # what those keys told of the board has come in by now
    board = on_board(s.heard.focus_since(mark))
    check(not board, f'moving between the menus gave the focus to the board: {board}\n'
          f'  last events:\n{s.heard.tail()}')
    mark = s.heard.mark()
    for _ in range(3):
        s.key('Escape')
        s.pump(0.4)
        if s.board.getState().contains(pyatspi.STATE_FOCUSED):
            break
    s.wait_for('the board to be told focused once the menus close', lambda: on_board(s.heard.focus_since(mark)))
    print('ok - moving between menus tells nothing of the board; closing them tells it again')


def binding_fields(item):
    """The item's first key binding as readers over AT-SPI split it: mnemonic, keys through the menus,
    shortcut; a binding of one or two fields has no mnemonic."""
    fields = item.queryAction().getKeyBinding(0).split(';')
    return fields if len(fields) == 3 else [''] + fields + [''] * (2 - len(fields))


def orca_said(after, pattern):
    """Orca's speech since `after` lines of its log (with ORCA_LOG set), matched against `pattern`."""
    with open(os.environ['ORCA_LOG'], encoding='utf-8', errors='replace') as log:
        lines = log.read().splitlines()[after:]
    said = ' '.join(m.group(1) for m in (re.search(r"SPEECH OUTPUT: '(.*)'", line) for line in lines) if m)
    return re.search(pattern, said) and said


def orca_log_length():
    if not os.environ.get('ORCA_LOG'):
        return 0
    with open(os.environ['ORCA_LOG'], encoding='utf-8', errors='replace') as log:
        return len(log.read().splitlines())


def scenario_menu_shortcuts(s):
    """Each item's shortcut is where readers look for it, said after its name; the bar's menus keep their
    mnemonics."""
    shortcuts = [('Новая', 'F2'), ('Пауза', 'F3'), ('Лучшие игроки', ''), ('Показать все карты', ''),
                 ('Статистика', ''), ('Выход', '')]
    log_at = orca_log_length()
    mark = s.heard.mark()
    menu_path(s, 'F10', [('Новая', 'Down')])
    # Down through the game menu, then Right to the help menu's first item.
    steps = [('Down' if i else None, name, shortcut) for i, (name, shortcut) in enumerate(shortcuts)]
    steps += [('Right', 'Звук', ''), ('Right', 'Помощь', 'F1')]
    for key, name, shortcut in steps:
        if key:
            mark = s.heard.mark()
            s.key(key)
        item = s.wait_for(f'the focus on the item {name!r}', lambda: [
            src for kind, role, n, on, src in s.heard.since(mark)
            if kind == 'object:state-changed:focused' and on and n == name and role == pyatspi.ROLE_MENU_ITEM
            and src.parent.getRole() != pyatspi.ROLE_MENU_BAR])[-1]
        fields = binding_fields(item)
        check(fields == ['', '', shortcut], f'{name!r} has the key binding {item.queryAction().getKeyBinding(0)!r}, '
              f'which readers read as {fields} (mnemonic, keys through the menus, shortcut)')
        if shortcut and os.environ.get('ORCA_LOG'):
            s.wait_for(f'Orca to say {name!r} with {shortcut}', lambda: orca_said(
                log_at, re.escape(name) + r'\W{1,3}' + shortcut + r'\b'))
    for _ in range(3):
        s.key('Escape')
        s.pump(0.4)
        if s.board.getState().contains(pyatspi.STATE_FOCUSED):
            break
    bar = s.find(s.frame, pyatspi.ROLE_MENU_BAR)
    menus = {o.name: o for o in s.find_all(bar, pyatspi.ROLE_MENU_ITEM) if o.parent == bar}
    for name, mnemonic in (('Игра', 'Alt+И'), ('Опции', 'Alt+О'), ('Помощь', 'Alt+П')):
        check(name in menus and binding_fields(menus[name]) == ['', mnemonic, ''],
              f'the menu {name!r} has the key binding {binding_fields(menus[name]) if name in menus else None}')
    print('ok - the items\' shortcuts F2, F3 and F1 are read after their names' +
          (', and Orca says them' if os.environ.get('ORCA_LOG') else '') + '; the menus keep Alt+И, Alt+О, Alt+П')


def answer_box(s, what, find, key='Return'):
    """Waits for a box found by `find` and for the focus in it, then answers it with `key`: a key pressed
    before the box has the focus goes to the window below, which a loaded machine can show late."""
    box = s.wait_for(what, find)
    if box.getRole() not in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
        box = pyatspi.findAncestor(box, lambda o: o.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG))
    s.wait_for(f'the focus in {what}', lambda: s.find(
        box, pyatspi.ROLE_PUSH_BUTTON, match=lambda o: o.getState().contains(pyatspi.STATE_FOCUSED)))
    s.key(key)


def scenario_statistics_and_table(s):
    """F10 opens the menu bar; the statistics numbers and the best players' rows are named."""
    menu_path(s, 'F10', [('Новая', 'Down'), ('Статистика', 'Down')])
    mark = s.heard.mark()
    s.key('Return')
    stats = s.wait_for('the statistics window', lambda: s.dialog('Статистика'))
    # Each figure is said once, with its focus: not also as the window fills them in or as Tab moves on.
    for field in ('Сыграно игр', 'Секунд в игре'):
        s.wait_for(f'the focus on {field!r}', lambda: (pyatspi.ROLE_SPIN_BUTTON, field) in s.heard.focus_since(mark))
        s.settle()
        check(not s.heard.field_news_since(mark), f'besides the focus on {field!r} the reader is told '
              f'{s.heard.field_news_since(mark)}')
        mark = s.heard.mark()
        s.key('Tab')
    spins = sorted(s.find_all(stats, pyatspi.ROLE_SPIN_BUTTON), key=lambda o: o.queryComponent().getPosition(0)[1])
    names = [o.name for o in spins]
    check(names == ['Сыграно игр', 'Секунд в игре', 'Ходов в игре', 'Очков в игре'],
          f'the statistics fields are named {names}')
    fields, asked = texts_answer(s, stats, 'the statistics window')
    print(f'ok - the statistics window\'s {fields} texts answer all {asked} requests for pieces at once')
    check(all(o.getState().contains(pyatspi.STATE_READ_ONLY) for o in spins), 'the statistics can be edited')
    # The reset (Alt+С) and Yes: the figures change in place, and the reset is said.
    for title, said in (('Статистика', 'Статистика сброшена'),):
        mark = s.heard.mark()
        s.key('alt+Cyrillic_es')
        answer_box(s, 'the question of the reset', lambda: s.find(s.app, pyatspi.ROLE_ALERT, 'Confirm', s.showing))
        s.wait_for(f'{said!r}', lambda: said in s.heard.announcements_since(mark))
    s.key('Escape')
    s.wait_for('the statistics window to close', lambda: not s.dialog('Статистика'))

    menu_path(s, 'F10', [('Новая', 'Down'), ('Лучшие игроки', 'Down')])
    s.key('Return')
    table = s.wait_for('the best players window', lambda: s.dialog('Лучшие игроки'))
    expected = [f'{k}) Нет имени, ходы: 0, время: 0, очки: 0' for k in range(1, 6)]
    # The rows are the items of a list, not loose labels, which readers read out all at once with the
    # window each time it becomes active; Tab from OK goes through them one by one.
    places = s.find(table, pyatspi.ROLE_LIST, 'Места')
    rows = [o.name for o in s.find_all(places, pyatspi.ROLE_LIST_ITEM)] if places else []
    check(rows == expected, f'the best players list reads {rows}')
    loose = [o.name for o in s.find_all(table, pyatspi.ROLE_LABEL) if re.match(r'^\d\) ', o.name)]
    check(not loose, f'the best players rows are also loose labels: {loose}')
    # The heading with the champion's wise words is one loose text, read whole however short the words.
    headings = {o.name for o in s.find_all(table, pyatspi.ROLE_LABEL)
                if o.name.startswith('Мудрые слова ') and not o.getRelationSet()}
    check(len(headings) == 1 and next(iter(headings)).partition(': ')[2], f'the wise words are read as {headings}')
    s.wait_for('the focus on OK', lambda: s.find(table, pyatspi.ROLE_PUSH_BUTTON, 'OK').getState().contains(
        pyatspi.STATE_FOCUSED))
    for row in expected[:2]:
        mark = s.heard.mark()
        s.key('Tab')
        s.wait_for(f'the focus on the row {row!r}', lambda: (pyatspi.ROLE_LIST_ITEM, row) in s.heard.focus_since(mark))
    mark = s.heard.mark()
    s.key('alt+Cyrillic_es')
    answer_box(s, 'the question of the reset', lambda: s.find(s.app, pyatspi.ROLE_ALERT, 'Confirm', s.showing))
    s.wait_for('the reset to be said', lambda: 'Таблица лучших игроков сброшена' in s.heard.announcements_since(mark))
    s.key('Escape')
    s.wait_for('the best players window to close', lambda: not s.dialog('Лучшие игроки'))
    print('ok - F10 opens the menu; statistics numbers (read-only) and the best players rows are named; resets are said')


def scenario_help(s):
    """F1: every text of the help answers; the rules have a caret that Down and End move, line by line."""
    mark = s.heard.mark()
    s.key('F1')
    help_window = s.wait_for('the help window', lambda: s.dialog('Помощь'))
    count, asked = texts_answer(s, help_window, 'the help window')
    memo = None
    for _ in range(4):
        mark = s.heard.mark()
        s.key('Tab')
        focused = s.wait_for('the focus to move on in the help window', lambda: [
            (r, src) for k, r, _, on, src in s.heard.since(mark) if k == 'object:state-changed:focused' and on])
        if focused[-1][0] == pyatspi.ROLE_TEXT:
            memo = focused[-1][1]
            break
    check(memo, f'Tab does not reach the rules\n  last events:\n{s.heard.tail()}')
    text = memo.queryText()
    whole = text.getText(0, -1)
    check(text.caretOffset == 0, f'the rules open with the caret at {text.caretOffset}')

    def line_at(offset):
        start = whole.rfind('\n', 0, offset) + 1
        end = whole.find('\n', offset)
        return whole[start:len(whole) if end < 0 else end]
    # The rows are drawn as laid out, but a reader's lines are whole sentences: no break inside one.
    for line in whole.split('\n'):
        check(not line.strip() or line.rstrip()[-1] in '.:!?' or whole.endswith(line),
              f'the rules give a reader the line {line!r}, a sentence cut short')
    carets = []
    for key in ('Down', 'Down', 'End', 'Up'):
        mark = s.heard.mark()
        s.key(key)
        moved = s.wait_for(f'the caret to move on {key}', lambda: s.heard.carets_since(mark))
        check(moved[-1][1] == text.caretOffset, f'the caret moved to {moved[-1][1]}, the text says {text.caretOffset}')
        carets.append(text.caretOffset)
        heard = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0].rstrip('\n')
        check(heard == line_at(text.caretOffset), f'at {text.caretOffset} a reader hears {heard!r}, '
              f'not the line {line_at(text.caretOffset)!r}')
    check(0 < carets[0] < carets[1] < carets[2] and carets[3] < carets[2], f'the caret went {carets}')
    # End leaves the caret at the end of a drawn row: before a break, or a break read as a space.
    check(carets[2] == len(whole) or whole[carets[2]] in ' \n', f'End leaves the caret at {carets[2]}, '
          f'before {whole[carets[2]:carets[2] + 10]!r}')
    s.key('Escape')
    s.wait_for('the help window to close', lambda: not s.dialog('Помощь'))
    print(f'ok - the help window\'s {count} texts answer all {asked} requests for pieces; its rules are read '
          'line by line with the caret')


def scenario_about(s):
    """The about window's name, version and address are read with its author's line as it opens, by texts a
    reader reads with a window, and not said once more; the address is a link."""
    menu_path(s, 'F10', [('Помощь', 'Right'), ('О программе...', 'Down')])
    mark = s.heard.mark()
    s.key('Return')
    about = s.wait_for('the about window', lambda: s.dialog('О программе Zapomnik'))
    link = s.find(about, pyatspi.ROLE_LINK)
    # What a reader reads as a window opens: its loose texts of three words or more.
    loose = [o.name for o in s.find_all(about, pyatspi.ROLE_LABEL)
             if s.showing(o) and not o.getRelationSet() and len(o.name.split()) >= 3]
    said = ' '.join(loose)
    check(link and link.name and link.name in said and 'версия ' in said and 'Автор: ' in said and 'E-mail: ' in said
          and all(said.count(part) == 1 for part in ('версия ', 'Автор: ', link.name)),
          f'the about window reads {loose}; its link is {link.name if link else None!r}')
    mark = s.heard.mark()
    s.key('Tab')
    s.wait_for('the focus on the link', lambda: (pyatspi.ROLE_LINK, link.name) in s.heard.focus_since(mark))
    told = [a for a in s.heard.announcements_since(0) if 'версия ' in a]
    check(not told, f'the about window is also said as news: {told}')
    s.key('Escape')
    s.wait_for('the about window to close', lambda: not s.dialog('О программе Zapomnik'))
    print(f'ok - the about window reads {loose}; its address is a link')


def choose_two_players(s):
    """Two players by the menu, yes to a new game: the names window, which is returned."""
    menu_path(s, 'F10', [('Звук', 'Right'), ('Игроки', 'Down'), ('Один', 'Right'), ('Два', 'Down')])
    s.key('Return')
    answer_box(s, 'the question before a new game', lambda: s.find(
        s.app, pyatspi.ROLE_LABEL, 'Начать новую игру?', s.showing))
    return s.wait_for('the names window', lambda: s.dialog('Имена'))


def scenario_two_players(s, col):
    """The names window's fields, the hidden single-player status and the change of turn."""
    mark = s.heard.mark()
    names = choose_two_players(s)
    # The first name is said with its field's focus, not before the window's heading as well.
    s.wait_for('the focus on the first name', lambda: (pyatspi.ROLE_TEXT, 'Первый игрок') in s.heard.focus_since(mark))
    s.settle()
    check(not s.heard.field_news_since(mark), f'the names window tells {s.heard.field_news_since(mark)}')
    fields = sorted(s.find_all(names, pyatspi.ROLE_TEXT), key=lambda o: o.queryComponent().getPosition(0)[1])
    check([f.name for f in fields] == ['Первый игрок', 'Второй игрок', 'Третий игрок', 'Четвертый игрок'],
          f'the names window fields are named {[f.name for f in fields]}')
    print('ok - the names window fields have their labels\' names')
    count, asked = texts_answer(s, names, 'the names window')
    mark = s.heard.mark()
    s.key('Tab')
    s.wait_for('the focus to move on after the requests', lambda: [
        n for r, n in s.heard.focus_since(mark) if r == pyatspi.ROLE_TEXT and n == 'Второй игрок'])
    # Tab selects the name whole: said with the focus, not once more for each field's selection.
    s.settle()
    check(not s.heard.field_news_since(mark), f'Tab into a name tells {s.heard.field_news_since(mark)}')
    print(f'ok - the names window\'s {count} texts answer all {asked} requests for pieces at once; the game '
          'answers keys afterwards')
    mark = s.heard.mark()
    s.key('Return')
    s.wait_for('the names window to close', lambda: not s.dialog('Имена'))
    # The new game is told with the names just confirmed, not with what the panel showed before.
    s.wait_for('the new game, the players and the first turn to be said', lambda: [
        a for a in s.heard.announcements_since(mark) if a.startswith('Новая игра. ') and
        a.endswith('. Один: 0. Два: 0. Ходит Один')])

    status = s.wait_for('the single-player status labels', lambda: [
        o for o in s.find_all(s.frame, pyatspi.ROLE_LABEL) if STATUS_LABEL.match(o.name)])
    check(len({STATUS_LABEL.match(o.name).group(1) for o in status}) == 4,
          f'expected the four status labels, found {[o.name for o in status]}')
    shown = [o.name for o in status if s.showing(o)]
    check(not shown, f'covered by the player panel, yet reported as showing: {shown}')
    players = s.wait_for('the player panel', lambda: [
        o for o in s.find_all(s.frame, pyatspi.ROLE_LABEL) if s.showing(o) and
        re.match(r'^(Один|Два): \d+', o.name)])
    on_turn = [o.name for o in players if o.name.endswith(', ходит')]
    check(on_turn == ['Один: 0, ходит'], f'player labels read {[o.name for o in players]}')
    bars = [o.name for o in s.find_all(s.frame, pyatspi.ROLE_PROGRESS_BAR) if s.showing(o)]
    check(bars[:2] == ['Один, найдено пар', 'Два, найдено пар'], f'the players\' bars are called {bars}')
    print('ok - hidden status labels are not showing; the player on turn is named')

    # Open two cards at a time until they differ; then Backspace passes the turn.
    move_frame(s, 'Down', col, 2)
    for col in range(col, col + 6, 2):
        face_a = open_framed(s, col, 2)
        move_frame(s, 'Right', col + 1, 2)
        face_b = open_framed(s, col + 1, 2)
        if face_a != face_b:
            mark = turn_back(s, [(col + 1, 2, 'рубашкой вверх'), (col, 2, 'рубашкой вверх')])
            s.wait_for('the turn to pass to the second player', lambda: (
                pyatspi.ROLE_LABEL, 'Два: 0, ходит') in s.heard.names_since(mark))
            s.wait_for('the change of turn to be said', lambda: [
                a for a in s.heard.announcements_since(mark) if 'Ходит Два' in a])
            on_turn = [o.name for o in players if o.name.endswith(', ходит')]
            check(on_turn == ['Два: 0, ходит'], f'after the turn passed the player labels read '
                  f'{[o.name for o in players]}')
            mark = s.heard.mark()
            s.key('F4')
            s.wait_for('the players\' status on F4', lambda: [
                a for a in s.heard.announcements_since(mark) if a == 'Один: 0. Два: 0. Ходит Два'])
            print('ok - the change of turn is heard, and F4 says the players\' pairs and whose turn it is')
            return
        turn_back(s, [(col + 1, 2, 'убрана'), (col, 2, 'убрана')])
        move_frame(s, 'Right', col + 2, 2)
    raise Failure('three pairs in a row: could not see the turn pass')


def scenario_game_to_the_end(s):
    """The rest of the two-player game: the last card is said before the results, which are said too."""
    from playthrough import Player  # the same player as in the long playthrough
    p = Player(s)
    for i in range(50):
        if s.board.getChildAtIndex(i).name.endswith('убрана'):
            p.gone.add((i % 10, i // 10))
    framed = [n for r, n in s.heard.focus_since(0) if r == pyatspi.ROLE_LIST_ITEM][-1]
    m = CELL.match(framed)
    p.frame = (int(m.group(1)) - 1, int(m.group(2)) - 1)
    while True:
        mark_last = s.heard.mark()
        if not p.move():
            break
    s.wait_for('the results window', lambda: s.dialog('Конец игры'), 20)
    results = s.dialog('Конец игры')
    # The second card of the last pair, opened by the last key.
    prefix = cell_name(p.frame[0] + 1, p.frame[1] + 1, 'открыта: ')
    last = [a for a in s.heard.announcements_since(mark_last) if a.startswith(prefix)]
    check(last, f'the last card was not said; heard {s.heard.announcements_since(mark_last)}')
    # The last pair leaves the board after the results: said before them, and not again after.
    check(last[-1].endswith('Последняя пара убрана с доски'), f'the last pair\'s leaving is not said: {last[-1]!r}')
    # Readers read a window's loose texts as it opens: the heading, then the ranking.
    rows = [o.name for o in s.find_all(results, pyatspi.ROLE_LIST_ITEM)][:2]
    loose = [o.name for o in s.find_all(results, pyatspi.ROLE_LABEL) if s.showing(o) and not o.getRelationSet()]
    said = [n for n in loose if n.startswith('1) ')]
    check(rows and said == [f'1) {rows[0]}. 2) {rows[1]}'] and loose.index(said[0]) > loose.index(
        'Игра окончена!   Конечные результаты:'), f'the results window reads {loose}; the list {rows}')
    # Tab into the first list: its first arrow gives the winner, the second the next place.
    for key, row in (('Tab', None), ('Down', rows[0]), ('Down', rows[1])):
        mark = s.heard.mark()
        s.key(key)
        if row:
            s.wait_for(f'{row!r} on {key}', lambda: [
                n for r, n in s.heard.focus_since(mark) if r == pyatspi.ROLE_LIST_ITEM and n == row])
        else:
            s.wait_for('the focus on a list', lambda: [r for r, n in s.heard.focus_since(mark)
                                                       if r == pyatspi.ROLE_LIST])
    s.key('Escape')
    s.wait_for('the results window to close', lambda: not s.dialog('Конец игры'))
    gone_again = s.heard.mark()
    # F4 afterwards tells the game is over, not whose turn it was.
    mark = s.heard.mark()
    s.key('F4')
    final = s.wait_for('the final state on F4', lambda: [
        a for a in s.heard.announcements_since(mark) if a.startswith('Игра окончена. ')])[-1]
    check('Ходит' not in final and final.endswith('Новая игра - F2'), f'F4 after the game says {final!r}')
    again = [a for a in s.heard.announcements_since(gone_again) if 'убрана' in a]
    check(not again, f'the last pair was told gone again after the results: {again}')
    print(f'ok - the last card is said ({last[-1]}), then the results: {said[-1]}; the first Down gives the winner')


def scenario_title(s):
    """The window is called Zapomnik over a whole cycle of the caption's animation."""
    if s.first_sample is None:
        s.sample_title()
    s.pump(max(0.0, s.first_sample + TITLE_CYCLE + 0.5 - time.monotonic()))
    names = {name for _, name, _ in s.titles}
    shown = {title for _, _, title in s.titles}
    check(names == {APP}, f'the window was called {sorted(names)}')
    check(s.titles[-1][0] - s.titles[0][0] >= TITLE_CYCLE, 'the title was not watched for a whole cycle')
    # Only worth anything if the caption really moved meanwhile.
    check(APP in shown and any(t != APP for t in shown), f'the caption did not animate: {sorted(shown)}')
    print(f'ok - the window is called {APP} while the caption shows {len(shown)} different texts')


def main():
    s = Session(sys.argv[1])
    try:
        s.start()
        col = scenario_cards(s)
        col = scenario_quick_keys(s, col)
        scenario_status_and_show_all(s)
        scenario_between_menus(s)
        scenario_menu_shortcuts(s)
        scenario_statistics_and_table(s)
        scenario_help(s)
        scenario_about(s)
        scenario_two_players(s, col)
        scenario_game_to_the_end(s)
        scenario_title(s)
    except Failure as f:
        print(f'FAIL - {f}', file=sys.stderr)
        s.stop()
        return 1
    status = s.stop()
    if status != 0:  # a sanitizer's report or a crash while closing
        print(f'FAIL - the game ended with status {status}', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
