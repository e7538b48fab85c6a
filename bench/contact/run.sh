#!/bin/bash
# Index prints of 36 photos of 24 megapixels: our --contact-sheet to a PDF
# beside libvips doing the same cells (vipsthumbnail per photo, then
# arrayjoin into one picture).  One run each; prints wall time, peak memory
# (/usr/bin/time -v) and the ratio.  Usage: bench/contact/run.sh [BUILD_DIR]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-$HERE/../../build}
MOKU=$(realpath "$BUILD/mokuranta")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
SRC=$HERE/../../../shared/testdata/photos/jpg/tests/42_IndexError.jpg # a real 4032 x 3024 photo

# 36 photos of 6000 x 4000 (every fourth one standing).
mkdir "$WORK/photos"
vips resize "$SRC" "$WORK/big.v" 1.49
vips crop "$WORK/big.v" "$WORK/land.v" 0 0 6000 4000
vips rot "$WORK/land.v" "$WORK/port.v" d90
for i in $(seq -w 1 36); do
    src=land; (( 10#$i % 4 == 0 )) && src=port
    vips copy "$WORK/$src.v" "$WORK/photos/IMG_$i.jpg[Q=90]"
done
echo "photos: 36 x $(vipsheader -f width "$WORK/photos/IMG_01.jpg")x$(vipsheader -f height "$WORK/photos/IMG_01.jpg")"

# The cells of the sheet: A4 at 300 dpi, six 3:2 frames a strip, a frame
# about 555 x 370 pixels.
cat >"$WORK/vips_cells.sh" <<SH
mkdir -p "$WORK/cells"
for f in "$WORK"/photos/*.jpg; do vipsthumbnail "\$f" -s 555x370 -o "$WORK/cells/%s.jpg[Q=90]"; done
vips arrayjoin "\$(ls "$WORK"/cells/*.jpg | tr '\n' ' ')" "$WORK/vips.jpg" --across 6
SH

measure() { # label, command...
    local label=$1; shift
    /usr/bin/time -v "$@" >"$WORK/$label.out" 2>"$WORK/$label.time" || { cat "$WORK/$label.time"; exit 1; }
    local wall rss
    wall=$(grep "Elapsed (wall clock)" "$WORK/$label.time" | awk '{print $NF}')
    rss=$(grep "Maximum resident" "$WORK/$label.time" | awk '{print $NF}')
    secs=$(echo "$wall" | awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
    echo "$label: $secs s, peak $((rss / 1024)) MB"
    eval "${label}_secs=$secs"
}

XDG_CONFIG_HOME="$WORK/config" measure mokuranta "$MOKU" --contact-sheet "$WORK/photos" --output "$WORK/sheet.pdf"
measure vips bash "$WORK/vips_cells.sh"
echo "ratio (mokuranta / vips): $(echo "$mokuranta_secs $vips_secs" | awk '{printf "%.2f", $1 / $2}')"
