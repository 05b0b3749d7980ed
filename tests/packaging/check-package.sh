#!/bin/sh
# Checks what `cmake --install` and `cpack` deliver: the desktop entry and the
# AppStream metadata validate, every file lands in its standard place, and the
# Debian package lists those files, declares its library dependencies (the
# run-time loaded SDL2, SDL_mixer and libvorbisfile versioned), names the font packages it embeds,
# carries a stripped, hardened command, and lintian finds nothing to say at
# its default level nor among its informational tags (--pedantic notes are
# printed, not failed on).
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
  usr/bin/lesson-nutrition \
  usr/share/applications/$id.desktop \
  usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/icons/hicolor/256x256/apps/$id.png \
  usr/share/man/man1/lesson-nutrition.1.gz \
  usr/share/doc/lesson-nutrition/copyright \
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
for f in ./usr/bin/lesson-nutrition ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/man/man1/lesson-nutrition.1.gz ./usr/share/icons/hicolor/256x256/apps/$id.png; do
  grep -q " $f\$" "$work/list" || { echo "not in the package: $f" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libsdl2-mixer libcairo2 librsvg2 libharfbuzz libfribidi libunibreak libfreetype; do
  echo "$depends" | grep -q "$lib" || { echo "Depends lacks $lib: $depends" >&2; exit 1; }
done
for loaded in 'libsdl2-2\.0-0' 'libsdl2-mixer-2\.0-0' 'libvorbisfile3'; do
  echo "$depends" | grep -Eq "(^|, )$loaded \(>= [0-9]" \
    || { echo "Depends lacks a versioned $loaded: $depends" >&2; exit 1; }
done
built_using=$(dpkg-deb -f "$deb" Built-Using)
for source in fonts-freefont fonts-dejavu fonts-sil-scheherazade fonts-hosny-amiri; do
  echo "$built_using" | grep -Eq "(^|, )$source \(= [^)]+\)" \
    || { echo "Built-Using lacks $source: $built_using" >&2; exit 1; }
done
dpkg-deb -f "$deb" Description | tail -n +2 | grep -q '^  ' \
  && { echo "a description line starts with two spaces (shown verbatim)" >&2; exit 1; }
dpkg-deb -x "$deb" "$work/unpacked"
readelf -S "$work/unpacked/usr/bin/lesson-nutrition" | grep -Eq ' \.(symtab|comment|debug_[a-z]+) ' \
  && { echo "the command is not stripped" >&2; exit 1; }
# spelling-error-in-binary is left out: lintian reads words out of the command's
# data, where the embedded content (artwork, sounds, typefaces) and strings
# packed side by side now and then spell a word on its list of misspellings;
# that says nothing of a text anybody reads.
lintian --display-info --pedantic --tag-display-limit 0 --suppress-tags spelling-error-in-binary "$deb" > "$work/lintian" 2>&1 || true
grep -v '^running with root privileges' "$work/lintian" || true
if grep -q '^[EWI]:' "$work/lintian"; then
  echo "lintian reports errors, warnings or informational tags" >&2
  exit 1
fi
echo "package $(basename "$deb") checked"
