#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX line at the top of every source file of ours that lacks one: C and C++
# sources and headers get "// ...", CMake, shell and Python files "# ...", below a "#!" line and a
# Python coding line, which must stay first. Pictures, sounds, data and documents are left alone.
#   scripts/spdx-headers.sh          add the line where it is missing, naming each file changed
#   scripts/spdx-headers.sh --check  name the files without it; fail if there are any
# Running it twice changes nothing the second time. It works on the files git tracks in the
# checkout it lies in (or in the folder given with -C).
set -euo pipefail

licence="GPL-3.0-or-later"
check=0
root="$(dirname "$0")/.."
while [ $# -gt 0 ]; do
    case "$1" in
    --check) check=1 ;;
    -C) root="$2"; shift ;;
    *) echo "usage: $0 [--check] [-C folder]" >&2; exit 2 ;;
    esac
    shift
done
cd "$root"

# The comment marker for a file, or nothing when the file is not source of ours.
marker() {
    case "${1##*/}" in
    *.cpp | *.cc | *.cxx | *.c | *.h | *.hpp) echo "//" ;;
    CMakeLists.txt | *.cmake | *.sh | *.bash | *.py) echo "#" ;;
    *.*) ;;
    *) # an extensionless script: known by its interpreter
        if head -n 1 -- "$1" 2>/dev/null | grep -qE '^#!.*\b(ba|da|z)?sh\b|^#!.*\bpython[0-9.]*\b'; then
            echo "#"
        fi ;;
    esac
}

# How many of the first lines must stay above the SPDX line: a "#!" line, then a Python coding line.
kept_lines() {
    local n=0
    if head -n 1 -- "$1" | grep -q '^#!'; then n=1; fi
    if sed -n "$((n + 1))p" -- "$1" | grep -qE '^[ \t\f]*#.*coding[:=][ \t]*[-_.a-zA-Z0-9]+'; then
        n=$((n + 1))
    fi
    echo "$n"
}

has_spdx() {
    local n
    n=$(kept_lines "$1")
    sed -n "$((n + 1))p" -- "$1" | grep -q 'SPDX-License-Identifier:'
}

add_spdx() {
    local file=$1 mark=$2 n eol=""
    n=$(kept_lines "$file")
    # A file saved with CRLF line ends gets a CRLF line.
    if head -n 1 -- "$file" | grep -q $'\r$'; then eol=$'\r'; fi
    local line="$mark SPDX-License-Identifier: $licence$eol"
    if [ ! -s "$file" ]; then
        printf '%s\n' "$line" >"$file"
    elif [ "$n" -eq 0 ]; then
        sed -i "1i\\$line" -- "$file"
    else
        sed -i "${n}a\\$line" -- "$file"
    fi
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list() { git ls-files -z; }
else
    list() { find . -path ./.git -prune -o -path './build*' -prune -o -type f -printf '%P\0'; }
fi

missing=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] && [ ! -L "$file" ] || continue
    mark=$(marker "$file")
    [ -n "$mark" ] || continue
    has_spdx "$file" && continue
    if [ "$check" -eq 1 ]; then
        echo "$file"
        missing=$((missing + 1))
    else
        add_spdx "$file" "$mark"
        echo "added: $file"
    fi
done < <(list)

if [ "$check" -eq 1 ] && [ "$missing" -gt 0 ]; then
    echo "$missing source files have no SPDX-License-Identifier line" >&2
    exit 1
fi
exit 0
