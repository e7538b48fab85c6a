#!/usr/bin/env bash
# The thumbnail strip on a folder of 200 photos of 24 MP (half of them with an
# embedded EXIF thumbnail) beside vipsthumbnail making 160-pixel thumbnails
# of the same files.  One run each; prints both times and their ratio, the
# longest the GUI thread was kept from its event loop and the peak memory.
#
#   bench/browse/run.sh
# Needs: libvips-tools, exiftool, a build with -DMOKU_BUILD_BENCH=ON in
# build/ (or BENCH_BIN pointing at bench_browse_strip).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
WORK="${BENCH_WORK:-$ROOT/build/bench-browse}"
BIN="${BENCH_BIN:-$ROOT/build/bench/browse/bench_browse_strip}"
SRC="$ROOT/../shared/testdata/photos/jpg/hdr/iphone_hdr_YES.jpg"
PHOTOS="$WORK/photos"

if [ ! -f "$PHOTOS/p199.jpg" ]; then
  rm -rf "$PHOTOS" && mkdir -p "$PHOTOS"
  # One 6000 x 4000 photo (24 MP) with texture, so the JPEG is camera-sized.
  vips resize "$SRC" "$WORK/big.v" 1.84 --kernel cubic
  vips extract_area "$WORK/big.v" "$WORK/big.jpg[Q=92,strip]" 0 0 6000 4000
  vips thumbnail "$WORK/big.jpg" "$WORK/thumb.jpg[Q=80,strip]" 160
  cp "$WORK/big.jpg" "$WORK/big_exif.jpg"
  exiftool -q -overwrite_original -Make=Bench -Model=Strip "-ThumbnailImage<=$WORK/thumb.jpg" "$WORK/big_exif.jpg"
  for i in $(seq 0 199); do
    if [ $((i % 2)) -eq 0 ]; then cp "$WORK/big_exif.jpg" "$PHOTOS/p$i.jpg"; else cp "$WORK/big.jpg" "$PHOTOS/p$i.jpg"; fi
  done
  rm -f "$WORK/big.v"
fi
# Both sides read the files from the page cache.
cat "$PHOTOS"/*.jpg > /dev/null

rm -rf "$WORK/vips-out" && mkdir -p "$WORK/vips-out"
t0=$(date +%s.%N)
for f in "$PHOTOS"/*.jpg; do
  vipsthumbnail "$f" --size 160 -o "$WORK/vips-out/%s.jpg"
done
t1=$(date +%s.%N)
vips_ms=$(echo "($t1 - $t0) * 1000" | bc)

out="$("$BIN" "$PHOTOS")"
echo "$out"
ours_ms=$(echo "$out" | sed -n 's/^all_thumbnails_ms=//p')
echo "vipsthumbnail_loop_ms=$(printf %.1f "$vips_ms")"
echo "ratio_strip_to_vips=$(echo "scale=3; $ours_ms / $vips_ms" | bc)"
