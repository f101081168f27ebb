#!/bin/sh
# Starts or stops the Xvfb server of an X test fixture.
#   xvfb.sh start STATEFILE   starts Xvfb on a display number that the server
#                             itself picks as free (-displayfd), and writes
#                             ":N" to STATEFILE (its pid to STATEFILE.pid)
#   xvfb.sh stop STATEFILE    ends that Xvfb again
# Several fixtures may start at once: the server's own choice keeps them apart.
set -u
cmd=$1
state=$2
case "$cmd" in
start)
    rm -f "$state" "$state.pid" "$state.fd"
    xvfb=$(command -v Xvfb) || { echo "no Xvfb: X tests will skip"; exit 0; }
    "$xvfb" -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$state.fd" >/dev/null 2>&1 </dev/null &
    pid=$!
    i=0
    while [ $i -lt 200 ]; do
        n=$(head -n 1 "$state.fd" 2>/dev/null | tr -dc '0-9')
        if [ -n "$n" ] && [ -e /tmp/.X11-unix/X$n ]; then
            echo ":$n" > "$state"
            echo "$pid" > "$state.pid"
            rm -f "$state.fd"
            echo "Xvfb on :$n"
            exit 0
        fi
        kill -0 $pid 2>/dev/null || break
        sleep 0.05
        i=$((i + 1))
    done
    kill $pid 2>/dev/null
    rm -f "$state.fd"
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
