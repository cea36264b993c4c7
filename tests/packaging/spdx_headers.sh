#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx-headers.sh on a small checkout of its own: which files get the line, where it goes,
# that --check fails before and passes after, and that a second run changes nothing.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/spdx-headers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q .

failures=0
expect() { # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

mkdir -p src .ci tools resources
printf '#pragma once\nint f();\n' >src/plain.h
printf '#include "plain.h"\r\nint f() { return 1; }\r\n' >src/crlf.cpp
printf '// SPDX-License-Identifier: MIT\nint g();\n' >src/stated.h
: >src/empty.h
printf '#!/usr/bin/env bash\necho hi\n' >tools/run.sh
chmod +x tools/run.sh
printf '#!/bin/sh\nexit 0\n' >.ci/run
printf '#!/usr/bin/python3\n# -*- coding: utf-8 -*-\nprint(1)\n' >tools/gen.py
printf 'cmake_minimum_required(VERSION 3.22)\n' >CMakeLists.txt
printf 'set(X 1)\n' >tools/extra.cmake
printf 'BM\0\0' >resources/card.bmp
printf '[a]\nb=1\n' >resources/data.ini
printf 'plain words\n' >README
git add -A

set +e
before=$("$script" -C "$work" --check 2>/dev/null)
rc=$?
set -e
expect "--check fails while lines are missing" 1 "$rc"
expect "--check names every source file without the line" \
    "$(printf '%s\n' .ci/run CMakeLists.txt src/crlf.cpp src/empty.h src/plain.h tools/extra.cmake tools/gen.py tools/run.sh)" \
    "$(printf '%s\n' "$before" | sort)"

"$script" -C "$work" >/dev/null
spdx="SPDX-License-Identifier: GPL-3.0-or-later"
expect "header" "$(printf '// %s\n#pragma once\nint f();' "$spdx")" "$(cat src/plain.h)"
expect "CRLF source keeps CRLF" "$(printf '// %s\r\n#include "plain.h"\r\nint f() { return 1; }\r\n' "$spdx" | od -c)" \
    "$(od -c <src/crlf.cpp)"
expect "another licence's line is kept" "$(printf '// SPDX-License-Identifier: MIT\nint g();')" "$(cat src/stated.h)"
expect "empty header" "// $spdx" "$(cat src/empty.h)"
expect "shell script: below the #! line" "$(printf '#!/usr/bin/env bash\n# %s\necho hi' "$spdx")" "$(cat tools/run.sh)"
expect "script stays executable" "yes" "$([ -x tools/run.sh ] && echo yes || echo no)"
expect "extensionless script" "$(printf '#!/bin/sh\n# %s\nexit 0' "$spdx")" "$(cat .ci/run)"
expect "Python: below the coding line" "$(printf '#!/usr/bin/python3\n# -*- coding: utf-8 -*-\n# %s\nprint(1)' "$spdx")" \
    "$(cat tools/gen.py)"
expect "CMake" "$(printf '# %s\ncmake_minimum_required(VERSION 3.22)' "$spdx")" "$(cat CMakeLists.txt)"
expect "picture untouched" "$(printf 'BM\0\0' | od -c)" "$(od -c <resources/card.bmp)"
expect "data untouched" "$(printf '[a]\nb=1')" "$(cat resources/data.ini)"
expect "document untouched" "plain words" "$(cat README)"

snapshot=$(git ls-files -z | xargs -0 sha1sum)
second=$("$script" -C "$work")
expect "a second run changes nothing" "$snapshot" "$(git ls-files -z | xargs -0 sha1sum)"
expect "a second run names nothing" "" "$second"
set +e
"$script" -C "$work" --check >/dev/null 2>&1
rc=$?
set -e
expect "--check passes afterwards" 0 "$rc"

[ "$failures" -eq 0 ] && echo "spdx-headers: all checks passed"
exit "$failures"
