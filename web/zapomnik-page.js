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
