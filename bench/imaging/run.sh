#!/usr/bin/env bash
# Fitted-load speed of the imaging engine beside vipsthumbnail, ImageMagick
# and the floor of a plain libjpeg-turbo DCT-scaled decode, on the same
# generated 24 MP and 45 MP photos, whole-process times, median of RUNS runs.
#
#   bench/imaging/run.sh [RUNS]          (default 7)
# Needs: libvips-tools, imagemagick (scripts/install-deps.sh), g++, Qt 6, libjpeg, libtiff, libheif, libwebp, libpng.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
RUNS="${1:-7}"
WORK="${BENCH_WORK:-$ROOT/build-imaging/bench}"
BIN="${BENCH_BIN:-$WORK/bench_imaging_load}"
mkdir -p "$WORK"

if [ ! -x "$BIN" ] || [ -n "$(find "$ROOT/imaging" "$HERE" -newer "$BIN" -name '*.[ch]*' 2>/dev/null)" ]; then
  echo "building $BIN" >&2
  # shellcheck disable=SC2207
  QT=($(pkg-config --cflags --libs Qt6Gui))
  g++ -std=c++20 -O2 -DNDEBUG -fPIC -I"$ROOT" "$HERE/BenchLoad.cpp" "$ROOT"/imaging/*.cpp \
      "$ROOT/platform/Units.cpp" "${QT[@]}" -ljpeg -ltiff -llcms2 $(pkg-config --cflags --libs libheif libwebp libpng zlib) -o "$BIN"
fi

# ImageMagick's own binary, not any wrapper earlier on the PATH.
IM=""
for c in /usr/bin/convert-im6.q16 /usr/bin/convert /usr/bin/magick; do
  if [ -x "$c" ]; then IM="$c"; break; fi
done
VIPS="$(command -v vipsthumbnail || true)"

declare -A PHOTOS=([24MP]="6000 4000" [45MP]="8256 5504")
for name in 24MP 45MP; do
  f="$WORK/photo-$name.jpg"
  [ -s "$f" ] || { echo "making $f" >&2; "$BIN" make ${PHOTOS[$name]} "$f"; }
done

now_ns() { date +%s%N; }
# median wall time in milliseconds of RUNS executions of "$@"
median_ms() {
  local times=() t0 t1
  "$@" >/dev/null 2>&1 || { echo "NA"; return; }   # warm-up, also checks it runs
  for _ in $(seq "$RUNS"); do
    t0=$(now_ns); "$@" >/dev/null 2>&1; t1=$(now_ns)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f\n", m/1000}'
}

printf '%-6s %-5s %9s %9s %9s %9s %10s %10s\n' photo side ours_ms floor_ms vips_ms im_ms ours/peer ours/floor
for name in 24MP 45MP; do
  f="$WORK/photo-$name.jpg"
  for side in 115 1024; do
    out="$WORK/out-$name-$side"
    ours=$(median_ms "$BIN" fit "$side" "$f" "$out-ours.jpg")
    floor=$(median_ms "$BIN" floor "$side" "$f")
    vips=NA; im=NA
    [ -n "$VIPS" ] && vips=$(median_ms "$VIPS" "$f" -s "$side" -o "$out-vips.jpg")
    [ -n "$IM" ] && im=$(median_ms "$IM" -define "jpeg:size=$((side*2))x$((side*2))" "$f" \
                          -thumbnail "${side}x${side}" "$out-im.jpg")
    awk -v n="$name" -v s="$side" -v o="$ours" -v fl="$floor" -v v="$vips" -v i="$im" 'BEGIN {
      best = "NA"
      if (v != "NA") best = v
      if (i != "NA" && (best == "NA" || i + 0 < best + 0)) best = i
      rp = (best == "NA") ? "NA" : sprintf("%.2f", o / best)
      rf = sprintf("%.2f", o / fl)
      printf "%-6s %-5s %9s %9s %9s %9s %10s %10s\n", n, s, o, fl, v, i, rp, rf }'
  done
done
