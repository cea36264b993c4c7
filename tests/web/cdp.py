# SPDX-License-Identifier: GPL-3.0-or-later
"""A small client of Chromium's DevTools protocol: starts Debian's headless chromium with a fresh
profile, opens pages and drives them with real input events."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

import websocket


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.send('Page.enable')
        self.send('Runtime.enable')

    def send(self, method, **params):
        self.next_id += 1
        me = self.next_id
        self.ws.send(json.dumps({'id': me, 'method': method, 'params': params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get('id') == me:
                if 'error' in msg:
                    raise RuntimeError('%s: %s' % (method, msg['error']))
                return msg.get('result', {})
            if 'method' in msg:
                self.events.append(msg)

    def eval(self, expression, await_promise=False, gesture=False):
        r = self.send('Runtime.evaluate', expression=expression, returnByValue=True,
                      awaitPromise=await_promise, userGesture=gesture)
        if 'exceptionDetails' in r:
            raise RuntimeError('%s: %s' % (expression, r['exceptionDetails']))
        return r['result'].get('value')

    def console(self):
        """The page's console lines so far."""
        self.send('Runtime.evaluate', expression='0')
        lines = []
        for e in self.events:
            if e['method'] == 'Runtime.consoleAPICalled':
                lines.append(' '.join(str(a.get('value', a.get('description', ''))) for a in e['params']['args']))
            elif e['method'] == 'Runtime.exceptionThrown':
                d = e['params']['exceptionDetails']; lines.append('exception: %s %s' % (d.get('text'), d.get('exception', {}).get('description')))
        return lines

    def screenshot(self):
        """The page as PNG bytes."""
        return base64.b64decode(self.send('Page.captureScreenshot', format='png')['data'])

    def mouse(self, kind, x, y, button='left', clicks=1):
        self.send('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button, clickCount=clicks,
                  buttons={'left': 1, 'right': 2, 'none': 0}[button] if kind == 'mousePressed' else 0)

    def click(self, x, y, button='left'):
        self.mouse('mouseMoved', x, y, button='none')
        self.mouse('mousePressed', x, y, button)
        self.mouse('mouseReleased', x, y, button)

    def touch(self, kind, x, y):
        points = [] if kind == 'touchEnd' else [{'x': x, 'y': y}]
        self.send('Input.dispatchTouchEvent', type=kind, touchPoints=points)

    def key(self, key, code, keycode, text='', modifiers=0):
        self.send('Input.dispatchKeyEvent', type='keyDown', key=key, code=code, modifiers=modifiers,
                  windowsVirtualKeyCode=keycode, text=text)
        self.send('Input.dispatchKeyEvent', type='keyUp', key=key, code=code, modifiers=modifiers,
                  windowsVirtualKeyCode=keycode)

    def type_text(self, text):
        # As a keyboard types it: the page's program reads the keys' own events.
        for ch in text:
            self.send('Input.dispatchKeyEvent', type='keyDown', key=ch, text=ch, unmodifiedText=ch)
            self.send('Input.dispatchKeyEvent', type='keyUp', key=ch)

    def wait_for(self, expression, timeout, what):
        """Waits for the page's own state to come about; the timeout only ends a run that has hung."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.eval(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError('timed out waiting for ' + what)
            time.sleep(0.1)

    def close(self):
        self.ws.close()


class Browser:
    def __init__(self, width=800, height=700):
        self.profile = tempfile.mkdtemp(prefix='zapomnik-chromium-')
        self.pages = []
        self.port = free_port()
        args = ['chromium', '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--user-data-dir=' + self.profile,
                '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=%d' % self.port,
                '--window-size=%d,%d' % (width, height), '--autoplay-policy=user-gesture-required',
                '--use-gl=swiftshader', '--enable-unsafe-swiftshader', 'about:blank']
        if os.geteuid() == 0:
            args.insert(1, '--no-sandbox')
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while True:
            try:
                urllib.request.urlopen('http://127.0.0.1:%d/json/version' % self.port, timeout=2).read()
                break
            except OSError:
                if time.monotonic() > deadline or self.proc.poll() is not None:
                    raise RuntimeError('chromium did not start')
                time.sleep(0.2)

    def open(self, url):
        req = urllib.request.Request('http://127.0.0.1:%d/json/new?%s' % (self.port, url), method='PUT')
        target = json.loads(urllib.request.urlopen(req, timeout=30).read())
        page = Page(target['webSocketDebuggerUrl'])
        self.pages.append(page)
        return page

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
