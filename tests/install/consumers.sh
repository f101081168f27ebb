#!/bin/sh
# Installs the build tree into a temporary prefix and builds, runs and
# checks a small C program against it: through pkg-config (qnkit.pc) and
# through a CMake project (find_package(qnkit), target qnkit::qnkit). The
# program opens the metafile device on a file of the temporary folder.
#
# consumers.sh <build dir> <cmake> <c compiler> <pkg-config> <generator>
#              <make program> [extra compile and link flags]
set -eu
build=$1 cmake=$2 cc=$3 pkgconfig=$4 generator=$5 make=$6 flags=${7:-}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/qnkit-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
prefix=$tmp/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || {
    cat "$tmp/install.log"; exit 1; }
for f in lib/libqnkit.so lib/pkgconfig/qnkit.pc lib/cmake/qnkit/qnkitConfig.cmake include/qnkit/qnkit.h; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

mkdir "$tmp/src"
cat >"$tmp/src/main.c" <<'PROG'
#include <stdio.h>
#include <qnkit.h>
int main(int argc, char **argv) {
    char name[4096]; int dev = -1;
    snprintf(name, sizeof name, "METAFILE:A::O%s", argc > 1 ? argv[1] : "out.mf");
    if (GRopen(name, &dev) != 1 || GRselect(dev) != 1) return 1;
    return GRclose(dev) == 1 ? 0 : 1;
}
PROG

# The program has run and the device wrote its stream.
check() {
    rm -f "$tmp/out.mf"
    "$1" "$tmp/out.mf" || { echo "$2: the program failed"; exit 1; }
    [ -s "$tmp/out.mf" ] || { echo "$2: no metafile written"; exit 1; }
    echo "$2: ok"
}

# pkg-config: only the prefix's own .pc files.
cflags=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig "$pkgconfig" --cflags --libs qnkit)
# shellcheck disable=SC2086
"$cc" $flags "$tmp/src/main.c" $cflags -Wl,-rpath,"$prefix/lib" -o "$tmp/pc-prog"
check "$tmp/pc-prog" pkg-config

# CMake: find_package with the prefix on CMAKE_PREFIX_PATH.
cat >"$tmp/src/CMakeLists.txt" <<'PROJ'
cmake_minimum_required(VERSION 3.16)
project(consumer C)
find_package(qnkit 4.2 REQUIRED)
add_executable(cmake-prog main.c)
target_link_libraries(cmake-prog PRIVATE qnkit::qnkit)
PROJ
"$cmake" -S "$tmp/src" -B "$tmp/cm" -G "$generator" -DCMAKE_MAKE_PROGRAM="$make" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/cm.log" 2>&1 || { cat "$tmp/cm.log"; exit 1; }
"$cmake" --build "$tmp/cm" >"$tmp/cmb.log" 2>&1 || { cat "$tmp/cmb.log"; exit 1; }
check "$tmp/cm/cmake-prog" cmake
