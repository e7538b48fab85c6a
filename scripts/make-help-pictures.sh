#!/usr/bin/env bash
# Makes every picture of the user guide (help/img/) with the program itself:
# the guide's layouts (samples/guide/layouts/*.ini) become .cp2 files,
# MakeHelpPictures drops photos into them in the real windows under Xvfb and
# saves the windows and dialogs, and `mokuranta --render` draws the filled
# pages.  Run it after changes to the windows:
#
#     bash scripts/make-help-pictures.sh
#
# The photos are from the public exif-samples collection in
# ../shared/testdata/photos (user files under CC BY-SA 4.0).
# Settings, documents and runtime folders are private to the run, so the
# user's own settings are never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SOURCE_PHOTOS=$ROOT/../shared/testdata/photos/jpg
# MOKU_HELP_BUILD: a build folder already configured with
# -DMOKU_BUILD_HELP_PICTURES=ON to use instead of build-help/.
BUILD=${MOKU_HELP_BUILD:-$ROOT/build-help}
OUT=$ROOT/help/img

if [ ! -d "$SOURCE_PHOTOS" ]; then
  echo "make-help-pictures: the photos are not at $SOURCE_PHOTOS" >&2
  exit 1
fi
for tool in cmake ninja xvfb-run convert; do
  if ! command -v "$tool" >/dev/null; then
    bash scripts/install-deps.sh
    break
  fi
done

# Its own build folder, with the picture program that CI never builds.
if [ -z "${MOKU_HELP_BUILD:-}" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOKU_BUILD_TESTS=OFF \
    -DMOKU_BUILD_HELP_PICTURES=ON >/dev/null
fi
cmake --build "$BUILD" --parallel "$(nproc)" --target mokuranta MakeSampleLayout MakeHelpPictures sample_layouts

# A fixed private folder: the paths the dialogs show stay the same from run
# to run.  mkdir refuses a folder someone else made there.
WORK=/tmp/mokuranta-guide-$(id -u)
rm -rf "$WORK"
mkdir -m 700 "$WORK"
[ -n "${MOKU_HELP_KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_DOCUMENTS_DIR=$HOME/Documents
export XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_DOCUMENTS_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$HOME" "$XDG_RUNTIME_DIR"
export MOKURANTA_NO_SPLASH=1 MOKURANTA_PROGRAM_DIR=$BUILD
unset MOKURANTA_NO_PRINTER

# The photo folder the pictures show, under names a reader can follow.
PHOTOS="$HOME/Pictures/旅行"
mkdir -p "$PHOTOS"
cp "$SOURCE_PHOTOS"/gps/DSCN00{10,12,21,25,27,29,38,40,42}.jpg "$PHOTOS/"
cp "$SOURCE_PHOTOS/hdr/iphone_hdr_NO.jpg" "$PHOTOS/flowers.jpg"
cp "$SOURCE_PHOTOS/tests/11-tests.jpg" "$PHOTOS/valley.jpg"
cp "$SOURCE_PHOTOS/exif-org/fujifilm-dx10.jpg" "$PHOTOS/okonomiyaki.jpg"
# One fixed date, so the folder pictures do not change from run to run.
touch -d "2025-10-18 10:00" "$PHOTOS"/*.jpg

# The guide's layouts with empty frames; the filled pages are saved where a
# user keeps layouts.
LAYOUTS=$WORK/layouts SHOTS=$WORK/shots SAVED="$XDG_DOCUMENTS_DIR/Mokuranta/レイアウト"
mkdir -p "$LAYOUTS" "$SHOTS" "$SAVED"
for desc in samples/guide/layouts/*.ini; do
  "$BUILD/samples/MakeSampleLayout" "$desc" "$LAYOUTS/$(basename "$desc" .ini).cp2"
done

# A printer: the CUPS queue "PDF" when CUPS can be started, else the
# program's built-in PDF printer.
bash scripts/start-cups.sh >/dev/null 2>&1 || echo "make-help-pictures: no CUPS; the built-in PDF printer is used"

XVFB=(xvfb-run -a -s '-screen 0 1600x1000x24')
"${XVFB[@]}" "$BUILD/samples/guide/MakeHelpPictures" "$LAYOUTS" "$PHOTOS" "$SAVED" "$SHOTS"
MOKURANTA_NO_PRINTER=1 "${XVFB[@]}" "$BUILD/samples/guide/MakeHelpPictures" --no-printer "$SHOTS"

# Whole pages as they print, about 800 pixels on the longer side: 96 dpi
# for A5, 68 for A4.
render() {
  QT_QPA_PLATFORM=offscreen "$BUILD/mokuranta" --render "$1" --output "$SHOTS/$2.png" --dpi "$3"
}
for name in photo grid contact calendar exif; do
  render "$SAVED/$name.cp2" "render-$name" 96
done
render "$LAYOUTS/text.cp2" render-text 96
render "$LAYOUTS/lines.cp2" render-lines 68

# At most 900 pixels wide and a palette of 256 colours keep the guide small.
mkdir -p "$OUT"
for shot in "$SHOTS"/*.png; do
  convert "$shot" -define png:exclude-chunks=date,time -resize '900x>' -dither FloydSteinberg -colors 256 "PNG8:$OUT/$(basename "$shot")"
done
du -sh "$OUT"
