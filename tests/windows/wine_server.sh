#!/bin/sh
# Keeps one Wine server running for a whole test run: without it every test
# starts Wine's services afresh, seconds each. "start" makes the prefix
# ($WINEPREFIX, which the windows preset keeps in the build tree) and leaves
# a persistent server; "stop" ends it and everything Wine started; "wait"
# waits until everything Wine started has ended, in a prefix without a
# persistent server (with one, it waits for ever).
#   sh wine_server.sh start|stop|wait
set -eu
prefix=${WINEPREFIX:-$HOME/.wine}
# The server is on the PATH, or, in Debian's packages of Wine after Debian
# 13, only beside Wine's own programs, where its loader finds it.
server=$(command -v wineserver) || for server in /usr/lib/*/wine/wineserver; do
    [ -x "$server" ] && break
done
[ -x "$server" ] || { echo "wine_server.sh: no wineserver found" >&2; exit 1; }
case ${1:-} in
start)
    mkdir -p "$prefix"
    # A server that started without -p (listing the tests starts one) has
    # to be gone before a persistent one can take its place.
    "$server" -w
    "$server" -p </dev/null >/dev/null 2>&1
    # Output to a log: a daemon holding the test's pipes would keep CTest waiting.
    wine wineboot </dev/null >"$prefix/wineboot.log" 2>&1 || {
        cat "$prefix/wineboot.log" >&2
        exit 1
    }
    ;;
stop)
    "$server" -k 2>/dev/null || true
    "$server" -w
    ;;
wait)
    "$server" -w
    ;;
*)
    echo "usage: wine_server.sh start|stop|wait" >&2
    exit 2
    ;;
esac
