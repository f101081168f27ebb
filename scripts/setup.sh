#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is
# missing. Runs as root on a fresh machine; does nothing when all are there.
set -eu
pkgs="cmake ninja-build g++ pkg-config googletest libgtest-dev libbenchmark-dev
  libx11-dev libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core
  xvfb xauth x11-utils tcl8.6-dev tk8.6-dev tk8.6-blt2.5 hershey-fonts-data clang libclang-rt-dev"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
fi
