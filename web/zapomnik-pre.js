// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside the program's module before main(): the records folder and the sound, which a page
// does otherwise than a desktop.

// The records folder (records/settingspath_web.cpp) lives in the tab's memory and is kept in the
// browser's storage. It is filled from there before main() starts, so the game reads the records as
// a desktop game reads its file. After each save it is written back; the other tabs of the game are
// told and read it again, so that each save merges with what the others saved. The browser's lock
// lets one tab at a time write or read it.
Module.zapomnikRecords = (function () {
    const folder = '/zapomnik';
    const lockName = 'zapomnik-records';
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
    let queue = Promise.resolve();
    let pushes = 0;

    function sync(populate) {
        return new Promise(function (resolve) {
            FS.syncfs(populate, function (error) {
                if (error)
                    console.warn('Zapomnik: the records could not be ' + (populate ? 'read from' : 'kept in') +
                                 ' the browser\'s storage: ' + error);
                resolve(!error);
            });
        });
    }

    // One sync at a time in a tab, and one tab at a time where the browser has locks.
    function locked(populate) {
        const run = function () {
            return navigator.locks ? navigator.locks.request(lockName, function () { return sync(populate); })
                                   : sync(populate);
        };
        queue = queue.then(run, run);
        return queue;
    }

    if (channel)
        channel.onmessage = function () { locked(true); };

    return {
        mount: function () {
            FS.mkdir(folder);
            FS.mount(IDBFS, {}, folder);
            addRunDependency(lockName);
            locked(true).then(function () { removeRunDependency(lockName); });
        },
        push: function () {
            ++pushes;
            return locked(false).then(function (ok) {
                if (ok && channel)
                    channel.postMessage('saved');
                return ok;
            });
        },
        // Resolves once every save made so far is in the browser's storage.
        settled: function () { return queue; },
        get pushes() { return pushes; },
    };
})();

// The program is /bin/zapomnik, with its data folder beside it as in the desktop's build tree: the
// sounds come there from zapomnik.data (packaging/web/web.cmake), and the program finds them from its
// own path, which must name a file.
Module.thisProgram = '/bin/zapomnik';
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
    FS.createPath('/', 'bin', true, true);
    FS.writeFile(Module.thisProgram, '');
    Module.zapomnikRecords.mount();
});

// Sounds (ui/platform/web/soundoutput_web.cpp). Browsers let a page start sound only after a gesture
// of the player: the audio context is made and resumed at the first click, touch or key, and a sound
// asked for before that is silent. One sound at a time: a new one, or a stop, cuts off the one that
// plays, also while it is still being decoded.
Module.zapomnikAudio = (function () {
    let context = null;
    let source = null;
    let generation = 0;
    const heard = [];

    function wake() {
        if (!context) {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context)
                return;
            context = new Context();
        }
        if (context.state !== 'running')
            context.resume();
    }
    for (const type of ['pointerdown', 'pointerup', 'mousedown', 'mouseup', 'touchstart', 'touchend', 'keydown'])
        window.addEventListener(type, wake, { capture: true });

    function stop() {
        ++generation;
        if (source) {
            try {
                source.stop();
            } catch (e) {
            }
            source = null;
        }
    }

    return {
        play: function (image, name) {
            stop();
            if (!context || context.state !== 'running')
                return;
            const mine = generation;
            context.decodeAudioData(image.buffer).then(function (buffer) {
                if (mine !== generation)
                    return;
                source = context.createBufferSource();
                source.buffer = buffer;
                source.connect(context.destination);
                source.start();
                heard.push(name);
            }, function () {});
        },
        stop: stop,
        // The names of the sounds that reached the audio output, oldest first.
        get heard() { return heard.slice(); },
        get state() { return context ? context.state : 'none'; },
    };
})();

// The page's links and its tests reach the running game here, and its tests its files.
globalThis.zapomnikModule = Module;
// FS is defined further down the generated script; the getter reads it when asked.
Object.defineProperty(Module, "FS", { get: function () { return FS; } });
