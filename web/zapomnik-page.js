// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the game in the page's canvas and gives the two records links their work.
(function () {
    const canvas = document.getElementById('qtcanvas');
    const status = document.getElementById('status');

    const loader = QtLoader({
        canvasElements: [canvas],
        showLoader: function (state) {
            status.textContent = 'Загрузка…';
            status.style.display = 'flex';
        },
        showError: function (text) {
            status.textContent = 'Игру не удалось запустить: ' + text;
            status.style.display = 'flex';
        },
        showExit: function () {
            status.textContent = 'Игра закрыта. Обновите страницу, чтобы начать снова.';
            status.style.display = 'flex';
            canvas.style.visibility = 'hidden';
        },
        showCanvas: function () {
            status.style.display = 'none';
            canvas.style.visibility = 'visible';
            canvas.focus();
        },
    });
    loader.loadEmscriptenModule('zapomnik');

    // Touch: a tap is the left button, a press held half a second the right one (it turns the open
    // cards back), as a phone's long press opens what a right click opens on a desktop. The game gets
    // them as the mouse's own presses, so it plays on a phone as with a mouse.
    const longPressMs = 500;
    const slop = 10; // a finger that moves further is not pressing
    let touch = null;
    function mouse(type, at, button) {
        canvas.dispatchEvent(new PointerEvent(type, {
            bubbles: true, cancelable: true, view: window, pointerId: 1, pointerType: 'mouse', isPrimary: true,
            clientX: at.x, clientY: at.y, screenX: at.x, screenY: at.y, button: type === 'pointermove' ? -1 : button,
            buttons: type === 'pointerdown' ? (button ? 2 : 1) : 0,
        }));
    }
    function click(at, button) {
        mouse('pointermove', at, 0);
        mouse('pointerdown', at, button);
        mouse('pointerup', at, button);
    }
    function onCanvas(event) {
        return event.target === canvas;
    }
    window.addEventListener('touchstart', function (event) {
        if (!onCanvas(event))
            return;
        event.preventDefault();
        event.stopPropagation();
        if (event.touches.length !== 1) {
            touch = null;
            return;
        }
        const t = event.touches[0];
        const at = { x: t.clientX, y: t.clientY };
        touch = { at: at, timer: setTimeout(function () {
            touch = null;
            click(at, 2);
        }, longPressMs) };
    }, { capture: true, passive: false });
    window.addEventListener('touchmove', function (event) {
        if (!onCanvas(event))
            return;
        event.preventDefault();
        event.stopPropagation();
        const t = event.touches[0];
        if (touch && t && Math.hypot(t.clientX - touch.at.x, t.clientY - touch.at.y) > slop) {
            clearTimeout(touch.timer);
            touch = null;
        }
    }, { capture: true, passive: false });
    for (const type of ['touchend', 'touchcancel']) {
        window.addEventListener(type, function (event) {
            if (!onCanvas(event))
                return;
            event.preventDefault();
            event.stopPropagation();
            if (!touch)
                return;
            clearTimeout(touch.timer);
            if (type === 'touchend')
                click(touch.at, 0);
            touch = null;
        }, { capture: true, passive: false });
    }

    function game() {
        return globalThis.zapomnikModule && globalThis.zapomnikModule.zapomnikLoadRecords
                   ? globalThis.zapomnikModule
                   : null;
    }

    document.getElementById('download').addEventListener('click', function (event) {
        event.preventDefault();
        if (game())
            game().zapomnikDownloadRecords();
    });

    // The game decides, by the rules of its start-up, whether the chosen file is a settings file; it
    // gets at most one byte more than the largest it reads, however large the file is.
    const largestRead = 16 * 1024 * 1024;
    const chooser = document.createElement('input');
    chooser.type = 'file';
    chooser.accept = '.ini';
    chooser.addEventListener('change', function () {
        const file = chooser.files[0];
        chooser.value = '';
        if (!file || !game())
            return;
        file.slice(0, largestRead + 1).arrayBuffer().then(function (bytes) {
            game().zapomnikLoadRecords(new Uint8Array(bytes));
        });
    });
    document.getElementById('upload').addEventListener('click', function (event) {
        event.preventDefault();
        if (game())
            chooser.click();
    });
})();
