#!/bin/sh
# The real-window suite's X server and window manager end with the suite,
# however the suite's process ends: killed outright (SIGKILL, as ctest does at
# its timeout), terminated, or interrupted (Ctrl+C). Each time the suite is
# started, holds itself still once its screen is up (KOVRA_HOLD_WITH_SCREEN_UP)
# and is ended by the signal; its Xvfb and openbox must then be gone within
# seconds.
# Usage: screen_ends_with_suite.sh <tst_realwindows>. Exit 77 (skipped) where
# the suite itself is skipped (Xvfb, openbox or xdotool not installed).
suite=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Running and not a zombie (a parent that never reaps keeps zombies listed).
alive() {
    state=$(ps -o stat= -p "$1" 2>/dev/null)
    [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

for signal in KILL TERM INT; do
    : >"$log"
    # As a command typed at a terminal: the leader of a process group of its
    # own, taking SIGINT (a background job of a script ignores it).
    KOVRA_HOLD_WITH_SCREEN_UP=1 setsid env --default-signal=INT "$suite" >/dev/null 2>"$log" &
    pid=$!
    line=
    for _ in $(seq 300); do
        line=$(grep -m1 '^virtual screen ' "$log")
        state=$(ps -o stat= -p "$pid" 2>/dev/null)
        [ -n "$line" ] && [ "${state#T}" != "$state" ] && break
        line=
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            code=$?
            [ "$code" = 77 ] && exit 77
            echo "the suite ended ($code) before its screen was up:"; cat "$log"
            exit 1
        fi
        sleep 0.1
    done
    if [ -z "$line" ]; then
        echo "no virtual screen held after 30 s:"; cat "$log"
        kill -KILL "$pid"
        exit 1
    fi
    xvfb=$(echo "$line" | sed -n 's/.*Xvfb \([0-9]*\).*/\1/p')
    wm=$(echo "$line" | sed -n 's/.*openbox \([0-9]*\).*/\1/p')
    for program in "$xvfb" "$wm"; do
        if ! alive "$program"; then
            echo "SIG$signal: $line, but $program is not running"
            kill -KILL "$pid"
            exit 1
        fi
    done
    if [ "$signal" = INT ]; then
        # Ctrl+C interrupts the terminal's whole foreground group.
        kill -INT -"$pid"
        kill -CONT -"$pid" 2>/dev/null
    else
        kill -"$signal" "$pid"
        # A stopped process acts on TERM once it runs again.
        kill -CONT "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    for _ in $(seq 100); do
        alive "$xvfb" || alive "$wm" || break
        sleep 0.1
    done
    for program in "$xvfb" "$wm"; do
        if alive "$program"; then
            echo "SIG$signal: the suite ended, but $program ($line) still runs"
            kill -TERM "$xvfb" "$wm" 2>/dev/null
            exit 1
        fi
    done
    echo "SIG$signal: $line ended with the suite"
done
