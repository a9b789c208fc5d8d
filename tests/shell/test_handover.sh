#!/usr/bin/env bash
# The web engine and the single instance, with the real programs: a running
# program loads the engine's module once it has painted, with the OpenGL
# share context the engine asks for in place, and a second start that only
# hands over to it ends without loading any of the web engine, nor the
# OpenGL driver that context needs (run under an X server with
# QT_QPA_PLATFORM=xcb for that; otherwise offscreen).
#   test_handover.sh SCREEN_CONFIG PROGRAM...
set -euo pipefail
screen=$1
shift

tmp=$(mktemp -d)
first=""
cleanup() {
    if [ -n "$first" ]; then kill "$first" 2>/dev/null || true; wait "$first" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data XDG_CONFIG_HOME=$tmp/home/config
export XDG_CACHE_HOME=$tmp/home/cache XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$tmp/work"
chmod 700 "$XDG_RUNTIME_DIR"
# A screen of the size the programs are laid out for: Pellworth asks nothing
# (an X server's screen is given that size by whoever starts it).
[ "${QT_QPA_PLATFORM:-}" = xcb ] || export QT_QPA_PLATFORM="offscreen:configfile=$screen"
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
# The sanitizer build's programs end with the browser's memory still held.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
cd "$tmp/work"

fail() {
    echo "$1" >&2
    exit 1
}

for program in "$@"; do
    name=$(basename "$program")
    rm -f "$tmp/first.log" "$tmp/second.log"
    LD_DEBUG=files "$program" >/dev/null 2>"$tmp/first.log" &
    first=$!
    # The module's own initialisation runs after the web engine's.
    for _ in $(seq 1200); do
        grep -q "calling init: .*libhtmlengine.so" "$tmp/first.log" && break
        kill -0 "$first" 2>/dev/null || fail "$name: the first start ended"
        sleep 0.1
    done
    grep -q "calling init: .*libhtmlengine.so" "$tmp/first.log" ||
        fail "$name: the running program did not load the engine's module"
    if grep "initialized from a plugin" "$tmp/first.log"; then
        fail "$name: the web engine was loaded without the share context in place"
    fi

    LD_DEBUG=files timeout 120 "$program" >/dev/null 2>"$tmp/second.log" ||
        fail "$name: the second start did not end by handing over"
    kill -0 "$first" 2>/dev/null || fail "$name: the running program ended"
    if grep -E "file=[^ ]*(libhtmlengine|libQt6WebEngine|libQt6Pdf|libQt6Quick|libGLX_mesa|_dri\.so|libLLVM)" \
        "$tmp/second.log" | head -3; then
        fail "$name: the second start loaded the above"
    fi
    kill "$first"
    wait "$first" 2>/dev/null || true
    first=""
    echo "$name: hands over without the web engine"
done
