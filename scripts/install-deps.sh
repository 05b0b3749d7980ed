#!/bin/sh
# Installs the Debian packages the lesson needs to build and run, when they
# are missing; with --test also the tools the test suite uses (package and
# metadata linters, strace, Xvfb, the fuzzing compiler, poppler's PDF tools for
# the handout's tests, and python3, sox and bc for the content generators, which
# the guard of the generated files runs).
# Uses sudo only when not run as root.
set -eu
PACKAGES="cmake g++ make pkg-config
  libsdl2-dev libsdl2-mixer-dev libvorbis-dev libcairo2-dev librsvg2-dev libfreetype-dev libharfbuzz-dev
  libfribidi-dev libunibreak-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev
  fonts-freefont-ttf fonts-noto-core fonts-dejavu-core fonts-sil-scheherazade fonts-hosny-amiri"
if [ "${1:-}" = "--test" ]; then
  PACKAGES="$PACKAGES appstream desktop-file-utils lintian dpkg-dev binutils file strace xvfb xauth xdotool
    clang libclang-rt-14-dev python3 sox libsox-fmt-base bc poppler-utils"
fi
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
