// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside the program's module before main(): the records folder and the sound, which a page
// does otherwise than a desktop.

// The records folder (records/web/settingspath_web.cpp) lives in the tab's memory and is kept in the
// browser's storage. It is filled from there before main() starts, so the game reads the records as
// a desktop game reads its file. A save of the game only notes its changes beside the records
// (records/web/diskfile_web.cpp); they are merged here, under the browser's lock that lets one tab at a
// time read or write the storage: the folder is read again from the storage, the game merges its
// changes onto what it holds at that moment, and the result goes back before the lock is let go. The
// other tabs of the game are told and read it again.
Module.zapomnikRecords = (function () {
    const folder = '/zapomnik';
    const state = folder + '/state';
    const lockName = 'zapomnik-records';
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
    let queue = Promise.resolve();
    let pushes = 0;
    let held = false;
    // The notes in the state folder as the storage last had them: any other is this tab's own, not
    // merged yet, and must outlive a read of the storage, which drops what the storage lacks.
    let stored = new Set();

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

    function notes() {
        try {
            return FS.readdir(state).filter(function (name) { return name !== '.' && name !== '..'; });
        } catch (e) {
            return [];
        }
    }

    function read() {
        const own = {};
        for (const name of notes())
            if (!stored.has(name))
                own[name] = FS.readFile(state + '/' + name);
        return sync(true).then(function (ok) {
            if (ok)
                stored = new Set(notes());
            for (const name in own) {
                FS.mkdirTree(state);
                FS.writeFile(state + '/' + name, own[name]);
            }
            return ok;
        });
    }

    function write() {
        return sync(false).then(function (ok) {
            if (ok)
                stored = new Set(notes());
            return ok;
        });
    }

    // One task at a time in a tab, and one tab at a time where the browser has locks.
    function locked(task) {
        const run = function () {
            return navigator.locks ? navigator.locks.request(lockName, task) : task();
        };
        queue = queue.then(run, run);
        return queue;
    }

    if (channel)
        channel.onmessage = function () { locked(read); };

    return {
        mount: function () {
            FS.mkdir(folder);
            FS.mount(IDBFS, {}, folder);
            addRunDependency(lockName);
            locked(read).then(function () { removeRunDependency(lockName); });
        },
        // The game's saves write only while this is true.
        get held() { return held; },
        merge: function () {
            ++pushes;
            return locked(function () {
                return read().then(function (ok) {
                    if (!ok)
                        return false;
                    held = true;
                    try {
                        Module.zapomnikMergeRecords();
                    } finally {
                        held = false;
                    }
                    return write();
                }).then(function (ok) {
                    if (ok && channel)
                        channel.postMessage('saved');
                    return ok;
                });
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
