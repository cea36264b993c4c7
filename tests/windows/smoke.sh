#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows game as a player meets it, under Wine on an X display with openbox: the program and the
# installer say Windows 10, and the installer refuses an older Windows; the installer runs silently
# into a fresh prefix, the installed game starts and draws its board, two cards open with
# clicks and close with a right click, the close writes Zpk.ini in Windows-1251 with CRLF; the end of
# the session while the game runs saves too; the silent uninstaller leaves only the records. Installed
# through its pages, the finish page makes the desktop shortcut when ticked and starts the game through
# the shell, not as its own elevated child. Then the
# same settings files read (and saved) by the Linux and the Windows builds give the same records.
#   tests/windows/smoke.sh <windows build folder> <linux build folder>
#   ZAPOMNIK_SHOTS=<folder> keeps the screenshots there.
# Run by scripts/windows-tests.sh, which has installed Wine, Xvfb, openbox, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
build=$(realpath "$1")
linux_build=$(realpath "$2")
. scripts/x-session.sh
. scripts/wait.sh
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    "$WINESERVER" -k 2>/dev/null || true
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "windows smoke test: $*" >&2
    stop
}
# stop: ends the test after a failure already told, with a screenshot and the end of the game's log.
stop() {
    import -window root "$work/failed.png" 2>/dev/null && [ -n "${ZAPOMNIK_SHOTS:-}" ] && cp "$work/failed.png" "$ZAPOMNIK_SHOTS/"
    [ -f "$work/game.log" ] && grep -v -e '^ALSA lib' "$work/game.log" | tail -n 20 >&2
    exit 1
}

# new_prefix FOLDER VERSION: a fresh Wine prefix reporting that Windows version, made the current one.
new_prefix() {
    export WINEPREFIX=$1
    "$WINE" wineboot -i >"$work/wineboot.log" 2>&1 || fail "the Wine prefix could not be made"
    "$WINE" winecfg -v "$2" >>"$work/wineboot.log" 2>&1 || fail "Wine could not be set to $2"
    "$WINESERVER" -w
}

# until_true WHAT CHECK...: waits for CHECK to hold; the test stops, saying it waited for WHAT, when it
# does not within a minute. Wine under a loaded machine is slow; a broken installer or game never gets there.
until_true() {
    wait_for 60 "$@" || stop
}

start_x_session 1280x1024 "$work" || fail "no X session"
installer=$(ls "$build"/Zapomnik-*-setup.exe)

# --- Windows 10 declared and checked -------------------------------------------------------------------
# In the program's header and manifest: its own and the system's version, and Windows 10 the only
# system it names.
headers=$(x86_64-w64-mingw32-objdump -p "$build/zapomnik.exe")
for field in MajorOSystemVersion MajorSubsystemVersion; do
    grep -Eq "^$field[[:space:]]+10\b" <<<"$headers" || fail "the program's header does not say Windows 10 in $field"
done
supported=$(grep -ao 'supportedOS Id="{[0-9a-f-]*}"' "$build/zapomnik.exe" | sort -u)
[ "$supported" = 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' ] ||
    fail "the program's manifest names other systems than Windows 10: $supported"
# On Windows 8.1 and older the silent installer ends with an error and installs nothing.
for version in win81 win7; do
    new_prefix "$work/$version" "$version"
    rc=0
    "$WINE" "$installer" /S >"$work/install-$version.log" 2>&1 || rc=$?
    "$WINESERVER" -w
    [ "$rc" -ne 0 ] || fail "the installer installed on $version"
    [ -e "$WINEPREFIX/drive_c/Program Files/Zapomnik" ] && fail "the installer refused $version but left files"
    "$WINESERVER" -k || true
done
# Started by hand there, it says why in a box of its own before any page, and ends when it is closed.
"$WINE" "$installer" >"$work/install-win7-pages.log" 2>&1 &
refusing=$!
installer_window() { xdotool search --onlyvisible --name '^Установка Zapomnik' >/dev/null 2>&1; }
until_true "the installer's box saying why it refuses Windows 7" installer_window
box=$(xdotool search --onlyvisible --name '^Установка Zapomnik' | head -n1)
[ "$(xdotool search --onlyvisible --name '^Установка Zapomnik' | wc -l)" -eq 1 ] || fail "more than the refusal showed"
geometry=$(xwininfo -id "$box")
[ "$(sed -n 's/.*Height: //p' <<<"$geometry")" -lt 250 ] || fail "the installer showed its pages on Windows 7"
xdotool windowactivate --sync "$box" key Return
rc=0
wait "$refusing" || rc=$?
[ "$rc" -ne 0 ] || fail "the refusing installer ended as if it had installed"
[ -e "$WINEPREFIX/drive_c/Program Files/Zapomnik" ] && fail "the installer refused Windows 7 by hand but left files"
"$WINESERVER" -k || true

new_prefix "$work/prefix" win10
c=$WINEPREFIX/drive_c

# --- Silent install ------------------------------------------------------------------------------------
"$WINE" "$installer" /S >"$work/install.log" 2>&1 || fail "the installer failed"
"$WINESERVER" -w
dir="$c/Program Files/Zapomnik"
for f in zapomnik.exe uninstall.exe LICENSE.txt sounds/Pop1.wav sounds/Bonus.wav sounds/Crowd.wav sounds/NewGame.wav; do
    [ -f "$dir/$f" ] || fail "not installed: $f"
done
[ -f "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zapomnik.lnk" ] || fail "no Start-menu shortcut"
"$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zapomnik' /v QuietUninstallString \
    2>/dev/null | grep -q 'uninstall.exe" /S' || fail "the uninstaller is not registered"
ini="$c/windows/Zpk.ini"
rm -f "$ini"

# The game's main window once it shows (the splash has gone): "<id> <x> <y>" of its client area.
main_window() {
    local id geometry
    for id in $(xdotool search --onlyvisible --class zapomnik.exe 2>/dev/null); do
        geometry=$(xwininfo -id "$id" 2>/dev/null) || continue
        local w h x y
        w=$(sed -n 's/.*Width: //p' <<<"$geometry")
        h=$(sed -n 's/.*Height: //p' <<<"$geometry")
        x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
        y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
        if [ "$w" -ge 540 ] && [ "$w" -le 600 ] && [ "$h" -ge 340 ] && [ "$h" -le 400 ]; then
            echo "$id $x $y"
            return 0
        fi
    done
    return 1
}
start_game() {
    # Not a child of this shell, so that the kill at the session's end is not reported as a failure.
    game=$(sh -c '"$0" "$1" >"$2" 2>&1 & echo $!' "$WINE" 'C:\Program Files\Zapomnik\zapomnik.exe' "$work/game.log")
    wait_for 120 "the game's main window" game_shown || stop
}
# The main window's place into win, x0 and y0, once it shows; a game that has ended fails the test.
game_shown() {
    read -r win x0 y0 < <(main_window) && return 0
    process_gone "$game" && fail "the game ended at its start"
    return 1
}
# wait_game_end WHAT: waits for the game to end, as WHAT says it should.
wait_game_end() {
    wait_for 60 "$1" process_gone "$game" || stop
    game=""
}

# The board's cells lie 54 px apart from (5, 30) of the client area; a pixel digest of a cell's inside,
# clear of the keyboard frame drawn on the edge of the focused board's framed cell, tells pictures apart.
cell() { # shot col row
    convert "$1" -crop "26x26+$((x0 + 5 + 14 + $2 * 54))+$((y0 + 30 + 14 + $3 * 54))" +repage -format '%#' info:
}
moves_label() { convert "$1" -crop "190x26+$x0+$((y0 + 324))" +repage -format '%#' info:; }
# shot NAME WHAT CHECK...: screenshots until CHECK, given the shot's path, holds, and stops, saying it
# waited for WHAT, when it has not within a minute. The board repaints at once; Wine's window system
# shows it when it will.
shot() {
    local name=$1 what=$2
    shift 2
    wait_for 60 "$what" shot_shows "$name" "$@" || stop
    [ -n "${ZAPOMNIK_SHOTS:-}" ] && cp "$work/$name.png" "$ZAPOMNIK_SHOTS/" || true
}
shot_shows() { # name check...
    import -window root "$work/$1.png"
    "${@:2}" "$work/$1.png"
}
# The board drawn, every card face down: the first cell is a picture, not a blank, and all are alike.
board_drawn() {
    local col row first colours
    colours=$(convert "$1" -crop "54x54+$((x0 + 5))+$((y0 + 30))" +repage -format '%k' info:)
    [ "$colours" -gt 20 ] || return 1
    first=$(cell "$1" 0 0)
    for col in $(seq 0 9); do
        for row in $(seq 0 4); do
            [ "$(cell "$1" "$col" "$row")" = "$first" ] || return 1
        done
    done
}
differs() { [ "$(cell "$4" "$1" "$2")" != "$3" ]; } # col row digest shot
# How many windows of the game show: an open menu is one more.
windows_shown() { xdotool search --onlyvisible --class zapomnik.exe 2>/dev/null | wc -l; }
more_windows_than() { [ "$(windows_shown)" -gt "$1" ]; }
windows_back_to() { [ "$(windows_shown)" -eq "$1" ]; }

reg_has() { "$WINE" reg query "$1" /v "$2" >/dev/null 2>&1; } # key value

# --- Start, two cards, a right click, close --------------------------------------------------------------
start_game
shot start "the board's 50 card backs" board_drawn
back=$(cell "$work/start.png" 0 0)
moves0=$(moves_label "$work/start.png")
xdotool mousemove $((x0 + 5 + 27)) $((y0 + 30 + 27)) click 1
xdotool mousemove $((x0 + 5 + 54 + 27)) $((y0 + 30 + 27)) click 1
opened() { differs 0 0 "$back" "$1" && differs 1 0 "$back" "$1"; }
shot opened "the two cards clicked to open" opened
[ "$(cell "$work/opened.png" 2 0)" = "$back" ] || fail "a third card changed"
[ "$(moves_label "$work/opened.png")" = "$moves0" ] || fail "a move was counted before the right click"
xdotool click 3
shot closed "the right click to turn the cards back" differs 0 0 "$(cell "$work/opened.png" 0 0)"
first=$(cell "$work/closed.png" 0 0)
[ "$first" = "$(cell "$work/closed.png" 1 0)" ] || fail "the two cards did not end alike (both backs or both taken)"
[ "$(moves_label "$work/closed.png")" != "$moves0" ] || fail "the move was not counted"
# Closed from the window manager, as with the frame's close button.
wmctrl -i -c "$win"
wait_game_end "the game to end when its window was closed"
[ -f "$ini" ] || fail "no Zpk.ini in the Windows folder"
iconv -f windows-1251 -t utf-8 "$ini" >"$work/ini.txt" || fail "Zpk.ini is not Windows-1251"
grep -q $'^\\[Статистика\\]\r$' "$work/ini.txt" || fail "Zpk.ini has no statistics section in Windows-1251 with CRLF"
[ "$(grep -c $'\r$' "$work/ini.txt")" = "$(wc -l <"$work/ini.txt")" ] || fail "a line of Zpk.ini does not end in CRLF"
grep -q $'^StИгры=0\r$' "$work/ini.txt" || fail "an unfinished game was counted"
grep -q $'^Активный=1\r$' "$work/ini.txt" || fail "the sound option was not written"

# --- The end of the session while the game runs ------------------------------------------------------------
# A changed value shows that the running game's own values were saved (as it changed, or at the end at
# the latest): the sound goes off by its menu.
start_game
shot restarted "the board's 50 card backs after the restart" board_drawn
cp "$ini" "$work/before-end.ini"
shown=$(windows_shown)
xdotool mousemove $((x0 + 60)) $((y0 + 8)) click 1 # "Опции"
until_true "the menu Опции to open" more_windows_than "$shown"
xdotool key Down Return # its first command, "Звук"
until_true "the menu Опции to close with its command" windows_back_to "$shown"
"$WINE" wineboot --end-session >"$work/end-session.log" 2>&1 || true
wait_game_end "the game to end with the session"
cmp -s "$ini" "$work/before-end.ini" && fail "the end of the session did not save"
iconv -f windows-1251 -t utf-8 "$ini" | grep -q $'^Активный=0\r$' || fail "the end of the session saved other values"
"$WINESERVER" -w

# --- Silent uninstall ------------------------------------------------------------------------------------
cp "$ini" "$work/records.ini"
"$WINE" 'C:\Program Files\Zapomnik\uninstall.exe' /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed"
# The uninstaller runs on from a copy of itself and returns at once.
folder_gone() { [ ! -e "$dir" ]; }
wait_for 60 "the uninstaller to remove the game's folder" folder_gone || true
"$WINESERVER" -w
[ -e "$dir" ] && fail "left behind: $(find "$dir" | tr '\n' ' ')"
[ -e "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zapomnik.lnk" ] && fail "the shortcut was left"
"$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zapomnik' >/dev/null 2>&1 &&
    fail "the uninstaller's registry key was left"
cmp -s "$ini" "$work/records.ini" || fail "the uninstaller changed or removed the records"
"$WINESERVER" -k || true

# --- Installed through its pages ---------------------------------------------------------------------------
# Into the same prefix, now without the game. The process trace shows who starts whom.
WINEDEBUG=+process "$WINE" "$installer" >"$work/install-pages.log" 2>&1 &
until_true "the installer's window" installer_window
setup=$(xdotool search --onlyvisible --name '^Установка Zapomnik' | head -n1)
setup_look() { import -window "$setup" -format '%#' info: 2>/dev/null; }
# The licence page's default button is "Принимаю", the folder page's "Установить".
xdotool windowactivate --sync "$setup"
# Drawn once two looks in a row are alike.
licence=""
settled() {
    local look
    look=$(setup_look)
    [ -n "$look" ] && [ "$look" = "$licence" ] && return 0
    licence=$look
    return 1
}
until_true "the licence page" settled
xdotool key --window "$setup" Return
page_changed() { [ "$(setup_look)" != "$licence" ]; }
until_true "the licence page to go" page_changed
xdotool key --window "$setup" Return
until_true "the installation to end (the size in its uninstall entry)" reg_has 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zapomnik' EstimatedSize
# The finish page, once it shows, has the wizard's dark picture down its left side.
finish_page() {
    local geometry x y
    geometry=$(xwininfo -id "$setup" 2>/dev/null) || return 1
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
    [ "$(convert "$1" -crop "60x60+$((x + 40))+$((y + 200))" +repage -format '%[fx:mean.b - mean.r > 0.25]' info:)" = 1 ]
}
shot finish "the finish page" finish_page
# The focus starts on "Запустить Zapomnik", ticked; the desktop shortcut below it is not.
desktop="$c/users/Public/Desktop/Zapomnik.lnk"
[ -e "$desktop" ] && fail "a desktop shortcut was made before it was asked for"
xdotool key --window "$setup" Tab space Return
until_true "the game to start from the finish page" eval main_window ">/dev/null"
until_true "the desktop shortcut that was ticked" [ -f "$desktop" ]
strings -el "$desktop" | grep -qF 'C:\Program Files\Zapomnik\zapomnik.exe' || fail "the desktop shortcut does not start the game"
# The installer starts the shell with the game's path, and the shell starts the game.
trace=$work/install-pages.log
grep -qF 'cmdline L"\"C:\\windows\\explorer.exe\" \"C:\\Program Files\\Zapomnik\\zapomnik.exe\""' "$trace" ||
    fail "the finish page did not start the game through the shell"
# The shell's process is the one the finish page's thread reports having started after asking for it;
# on a busy machine other threads' lines come in between.
asked=$(grep -n -F 'cmdline L"\"C:\\windows\\explorer.exe\" \"C:\\Program Files' "$trace" | head -n1)
asker=$(cut -d: -f2 <<<"$asked")
shell_thread=$(tail -n +"${asked%%:*}" "$trace" | grep -m1 "^$asker:.*started process pid" |
    sed -n 's/.*started process pid [0-9a-f]* tid \([0-9a-f]*\).*/\1/p')
starters=$(grep -F 'CreateProcessInternalW app (null) cmdline L"\"C:\\Program Files\\Zapomnik\\zapomnik.exe\""' "$trace" | cut -d: -f1)
[ -n "$shell_thread" ] && [ "$starters" = "$shell_thread" ] || fail "the game was started by another than the shell ($starters)"
read -r win x0 y0 < <(main_window)
wmctrl -i -c "$win"
no_game_window() { [ -z "$(xdotool search --onlyvisible --class zapomnik.exe 2>/dev/null)" ]; }
until_true "the game from the finish page to end when closed" no_game_window
"$WINESERVER" -w
"$WINE" 'C:\Program Files\Zapomnik\uninstall.exe' /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed"
wait_for 60 "the uninstaller to remove the game's folder" folder_gone || true
"$WINESERVER" -w
[ -e "$desktop" ] && fail "the uninstaller left the desktop shortcut"
[ -e "$dir" ] && fail "left behind: $(find "$dir" | tr '\n' ' ')"
"$WINESERVER" -k || true

# --- The same records on both systems --------------------------------------------------------------------
for fixture in shared-records.ini shared-records-lf.ini; do
    cp "tests/windows/$fixture" "$work/in.ini"
    "$linux_build/tests/settingsdump" "$work/in.ini" "$work/linux.txt" "$work/linux.ini" ||
        fail "the Linux build could not read $fixture"
    cp "tests/windows/$fixture" "$work/in.ini"
    "$WINE" "$build/tests/settingsdump.exe" 'Z:'"${work//\//\\}"'\in.ini' 'Z:'"${work//\//\\}"'\windows.txt' \
        'Z:'"${work//\//\\}"'\windows.ini' >/dev/null 2>&1 || fail "the Windows build could not read $fixture"
    cmp -s "$work/linux.txt" "$work/windows.txt" || {
        diff "$work/linux.txt" "$work/windows.txt" >&2
        fail "$fixture reads differently on Linux and Windows"
    }
    cmp -s "$work/linux.ini" "$work/windows.ini" || fail "$fixture is saved differently on Linux and Windows"
done
echo "windows smoke test: Windows 10 declared and older ones refused; installed, played, closed and ended with the session; uninstalled leaving the records; installed through its pages, the game started by the shell with the desktop shortcut ticked; the same records on Linux and Windows"
