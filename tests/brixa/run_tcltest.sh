#!/bin/sh
# Runs one tcltest file of the Brixa package on the fixture's Xvfb.
#   run_tcltest.sh STATEFILE TCLSH TESTFILE LIBDIR
# LIBDIR is the lib/ that TCLLIBPATH names (build or installed tree). Exits
# 77 (skipped) without a display, and non-zero when any case failed, since
# tcltest itself exits 0.
state=$1
tclsh=$2
file=$3
libdir=$4
if [ ! -s "$state" ]; then
    echo "no Xvfb display: skipped"
    exit 77
fi
DISPLAY=$(cat "$state")
export DISPLAY
TCLLIBPATH=$libdir
export TCLLIBPATH
BRIXA_TEST_LIBDIR=$libdir
export BRIXA_TEST_LIBDIR
unset BHOME BARCH BPATH BRIXA_LIBRARY BRIXA_DEBUG
# BRIXA_PRELOAD: libraries tclsh loads first (a sanitizer build's runtimes).
if [ -n "$BRIXA_PRELOAD" ]; then
    out=$(LD_PRELOAD=$BRIXA_PRELOAD "$tclsh" "$file" 2>&1)
else
    out=$("$tclsh" "$file" 2>&1)
fi
rc=$?
printf '%s\n' "$out"
if [ $rc -ne 0 ]; then
    exit $rc
fi
printf '%s\n' "$out" | grep -Eq "Total.*Failed[[:space:]]+0" || exit 1
exit 0
