#!/bin/sh
# Starts or stops the Xvfb server of the platform tests' X fixture.
#   xvfb.sh start STATEFILE   picks a free display number, starts Xvfb on it
#                             and writes ":N" to STATEFILE (pid to STATEFILE.pid)
#   xvfb.sh stop STATEFILE    ends that Xvfb again
set -u
cmd=$1
state=$2
case "$cmd" in
start)
    rm -f "$state" "$state.pid"
    xvfb=$(command -v Xvfb) || { echo "no Xvfb: X tests will skip"; exit 0; }
    probe=$(command -v xdpyinfo || true)
    n=91
    while [ $n -lt 160 ]; do
        if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then
            "$xvfb" :$n -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
            pid=$!
            i=0
            while [ $i -lt 100 ]; do
                if [ -e /tmp/.X11-unix/X$n ] && { [ -z "$probe" ] || "$probe" -display :$n >/dev/null 2>&1; }; then
                    echo ":$n" > "$state"
                    echo "$pid" > "$state.pid"
                    echo "Xvfb on :$n"
                    exit 0
                fi
                kill -0 $pid 2>/dev/null || break
                sleep 0.05
                i=$((i + 1))
            done
            kill $pid 2>/dev/null
        fi
        n=$((n + 1))
    done
    echo "could not start Xvfb: X tests will skip"
    exit 0
    ;;
stop)
    if [ -f "$state.pid" ]; then
        kill "$(cat "$state.pid")" 2>/dev/null
    fi
    rm -f "$state" "$state.pid"
    exit 0
    ;;
esac
exit 1
