# SPDX-License-Identifier: GPL-3.0-or-later
# serve_locally FOLDER: serves FOLDER on a free port of the loopback address only, until the sourcing
# script ends, and sets $served to the address of its index.html once the server answers. Sourced by
# scripts/web-tests.sh and bench/web.sh; a server that does not answer within 30 s fails it.
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
serve_locally() {
    local port
    port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$1" "$port" >/dev/null 2>&1 &
    served_by=$!
    trap 'kill "$served_by" 2>/dev/null || true' EXIT
    served=http://127.0.0.1:$port/index.html
    wait_for 30 "the local web server to answer at $served" answers "$served"
}

# answers ADDRESS: the server gives ADDRESS.
answers() {
    /usr/bin/python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1])' "$1" 2>/dev/null
}
