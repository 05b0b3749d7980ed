#!/bin/sh
# Checks what `cmake --install` and `cpack` deliver: the desktop entry and the
# AppStream metadata validate, every file lands in its standard place, and the
# Debian package lists those files, declares its library dependencies and has
# no lintian error.
#   check-package.sh SOURCE_DIR BUILD_DIR
set -eu
src=$1
build=$2
id=org.biolesson.NutritionDigestion
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

desktop-file-validate "$src/packaging/$id.desktop"
appstreamcli validate --no-net --pedantic "$src/packaging/$id.metainfo.xml"

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
for f in \
  usr/bin/lesson \
  usr/share/applications/$id.desktop \
  usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/icons/hicolor/256x256/apps/$id.png \
  usr/share/man/man1/lesson.1.gz \
  usr/share/doc/lesson-nutrition/LICENSE \
  usr/share/doc/lesson-nutrition/typefaces/fonts-freefont-ttf.copyright \
  usr/share/doc/lesson-nutrition/typefaces/fonts-dejavu-core.copyright \
  usr/share/doc/lesson-nutrition/typefaces/fonts-sil-scheherazade.copyright \
  usr/share/doc/lesson-nutrition/typefaces/fonts-hosny-amiri.copyright
do
  [ -s "$work/root/$f" ] || { echo "not installed: /$f" >&2; exit 1; }
done
file "$work/root/usr/share/icons/hicolor/256x256/apps/$id.png" | grep -q '256 x 256' \
  || { echo "the raster icon is not 256 x 256" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/*.deb)
dpkg-deb -c "$deb" > "$work/list"
for f in ./usr/bin/lesson ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/man/man1/lesson.1.gz ./usr/share/icons/hicolor/256x256/apps/$id.png; do
  grep -q " $f\$" "$work/list" || { echo "not in the package: $f" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libsdl2-mixer libcairo2 librsvg2 libharfbuzz libfribidi libunibreak libfreetype; do
  echo "$depends" | grep -q "$lib" || { echo "Depends lacks $lib: $depends" >&2; exit 1; }
done
lintian --no-tag-display-limit "$deb" > "$work/lintian" 2>&1 || true
cat "$work/lintian"
if grep -q '^E:' "$work/lintian"; then
  echo "lintian reports errors" >&2
  exit 1
fi
echo "package $(basename "$deb") checked"
