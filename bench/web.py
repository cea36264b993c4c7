# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser's figures: bytes a player downloads (raw and gzipped), the page's load to the start-up
picture and to the painted board in headless Chromium, and the tab's memory. Prints one table.
    web.py <url of the page> <build-web folder> <runs>"""
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import cdp  # noqa: E402
from board import canvas_rect, find_board, shot, splash_shown  # noqa: E402

URL, SITE, RUNS = sys.argv[1], sys.argv[2], int(sys.argv[3])
SPLASH_S = 6.0
FILES = ['index.html', 'zapomnik-page.js', 'zapomnik-page.css', 'qtloader.js', 'zapomnik.js', 'zapomnik.wasm',
         'zapomnik.data']


def renderer_rss_mib(browser):
    """The largest resident set among the browser's renderer processes: the game's tab."""
    parent, rss, renderer = {}, {}, set()
    for pid in filter(str.isdigit, os.listdir('/proc')):
        try:
            if b'--type=renderer' in open('/proc/%s/cmdline' % pid, 'rb').read():
                renderer.add(int(pid))
            for line in open('/proc/%s/status' % pid):
                if line.startswith('PPid:'):
                    parent[int(pid)] = int(line.split()[1])
                elif line.startswith('VmRSS:'):
                    rss[int(pid)] = int(line.split()[1])
        except OSError:
            continue

    def ours(pid):
        while pid > 1:
            if pid == browser.proc.pid:
                return True
            pid = parent.get(pid, 0)
        return False
    return max([rss.get(p, 0) for p in renderer if ours(p)] or [0]) / 1024


def look(page):
    """The page's pixels, or None while the navigation has no page to show yet."""
    try:
        return shot(page)
    except RuntimeError:
        return None


def one_load():
    browser = cdp.Browser()
    try:
        page = browser.open('about:blank')
        start = time.monotonic()
        page.send('Page.navigate', url=URL)
        page.wait_for('!!document.getElementById("qtcanvas")', 60, 'the page')
        screen = canvas_rect(page)
        while True:
            img = look(page)
            if img and splash_shown(img, screen):
                break
            time.sleep(0.02)
        picture = time.monotonic()
        while True:
            img = look(page)
            if img and find_board(img):
                break
            time.sleep(0.02)
        board = time.monotonic()
        return picture - start, board - start, board - picture - SPLASH_S, renderer_rss_mib(browser)
    finally:
        browser.close()


raw = sum(os.path.getsize(os.path.join(SITE, f)) for f in FILES)
packed = sum(len(gzip.compress(open(os.path.join(SITE, f), 'rb').read(), 9)) for f in FILES)
runs = [one_load() for _ in range(RUNS)]
med = [statistics.median(r[i] for r in runs) for i in range(4)]
rows = [
    ('bytes to download, raw (MB)', '%.2f' % (raw / 1e6), ''),
    ('bytes to download, gzip -9 (MB)', '%.2f' % (packed / 1e6), '<= 5 MB'),
    ('page load to start-up picture (s)', '%.2f' % med[0], ''),
    ('page load to painted board (s)', '%.2f' % med[1], ''),
    ('board painted after the picture\'s %g s (s)' % SPLASH_S, '%.2f' % med[2], '<= 2 s'),
    ('tab memory, renderer resident (MiB)', '%.0f' % med[3], ''),
]
print('| figure | median of %d | goal | met? |' % RUNS)
print('|---|---|---|---|')
for name, value, goal in rows:
    met = ''
    if goal:
        met = 'yes' if float(value) <= float(goal.split()[1]) else 'NO'
    print('| %s | %s | %s | %s |' % (name, value, goal, met))
