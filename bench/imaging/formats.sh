#!/usr/bin/env bash
# Strip thumbnails (fitted load, longer side 115) of the formats beyond JPEG
# and TIFF, through the imaging engine beside vipsthumbnail on the same
# files: a 12 MP HEIC with and without a thumbnail item, a 12 MP AVIF, and a
# 24 MP WebP and PNG.  Whole-process wall time (median of RUNS runs) and peak
# memory (maximum resident set, /usr/bin/time -v) of each.
#
#   bench/imaging/formats.sh [RUNS]      (default 5)
# Needs: libvips-tools, libheif-examples, webp, imagemagick, time (scripts/install-deps.sh).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
RUNS="${1:-5}"
WORK="${BENCH_WORK:-$ROOT/build-imaging/bench}"
BIN="${BENCH_BIN:-$WORK/bench_imaging_load}"
SIDE="${SIDE:-115}"
mkdir -p "$WORK"

if [ ! -x "$BIN" ] || [ -n "$(find "$ROOT/imaging" "$HERE" -newer "$BIN" -name '*.[ch]*' 2>/dev/null)" ]; then
  echo "building $BIN" >&2
  # shellcheck disable=SC2207
  QT=($(pkg-config --cflags --libs Qt6Gui))
  g++ -std=c++20 -O2 -DNDEBUG -fPIC -I"$ROOT" "$HERE/BenchLoad.cpp" "$ROOT"/imaging/*.cpp \
      "$ROOT/platform/Units.cpp" "${QT[@]}" -ljpeg -ltiff -llcms2 \
      $(pkg-config --cflags --libs libheif libwebp libpng zlib) -o "$BIN"
fi
IM=""
for c in /usr/bin/convert-im6.q16 /usr/bin/convert; do
  if [ -x "$c" ]; then IM="$c"; break; fi
done

J12="$WORK/photo-12MP.jpg"; J24="$WORK/photo-24MP.jpg"
[ -s "$J12" ] || "$BIN" make 4032 3024 "$J12"
[ -s "$J24" ] || "$BIN" make 6000 4000 "$J24"
[ -s "$WORK/photo-12MP.heic" ] || heif-enc -q 75 "$J12" -o "$WORK/photo-12MP.heic" >/dev/null
[ -s "$WORK/photo-12MP-thumb.heic" ] || heif-enc -q 75 -t 320 "$J12" -o "$WORK/photo-12MP-thumb.heic" >/dev/null
[ -s "$WORK/photo-12MP.avif" ] || heif-enc -A -q 60 -p speed=8 "$J12" -o "$WORK/photo-12MP.avif" >/dev/null
[ -s "$WORK/photo-24MP.webp" ] || cwebp -quiet -q 80 "$J24" -o "$WORK/photo-24MP.webp"
[ -s "$WORK/photo-24MP.png" ] || "$IM" "$J24" "$WORK/photo-24MP.png"

now_ns() { date +%s%N; }
median_ms() {
  local times=() t0 t1
  "$@" >/dev/null 2>&1 || { echo "NA"; return; }
  for _ in $(seq "$RUNS"); do
    t0=$(now_ns); "$@" >/dev/null 2>&1; t1=$(now_ns)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f\n", m/1000}'
}
peak_mb() {
  local log; log=$(mktemp)
  /usr/bin/time -v "$@" >/dev/null 2>"$log" || true
  awk '/Maximum resident set size/ {printf "%.0f", $6 / 1024}' "$log"
  rm -f "$log"
}

printf '%-22s %9s %9s %9s %9s %9s\n' file ours_ms vips_ms ours/vips ours_MB vips_MB
for f in photo-12MP.heic photo-12MP-thumb.heic photo-12MP.avif photo-24MP.webp photo-24MP.png; do
  in="$WORK/$f"
  ours=$(median_ms "$BIN" fit "$SIDE" "$in" "$WORK/out-ours.jpg")
  vips=$(median_ms vipsthumbnail "$in" -s "$SIDE" -o "$WORK/out-vips.jpg")
  om=$(peak_mb "$BIN" fit "$SIDE" "$in" "$WORK/out-ours.jpg")
  vm=$(peak_mb vipsthumbnail "$in" -s "$SIDE" -o "$WORK/out-vips.jpg")
  awk -v f="$f" -v o="$ours" -v v="$vips" -v om="$om" -v vm="$vm" 'BEGIN {
    r = (o == "NA" || v == "NA") ? "NA" : sprintf("%.2f", o / v)
    printf "%-22s %9s %9s %9s %9s %9s\n", f, o, v, r, om, vm }'
done
