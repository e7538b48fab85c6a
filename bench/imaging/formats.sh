#!/usr/bin/env bash
# Strip thumbnails (fitted load, longer side 115) of the formats beyond JPEG
# and TIFF, through the imaging engine beside vipsthumbnail on the same
# files: a 12 MP HEIC with and without a thumbnail item, a 12 MP AVIF, and a
# 24 MP WebP and PNG.  Whole-process wall time and user + system CPU time
# (medians of RUNS runs; on a shared machine the CPU time is the steadier
# figure) and peak memory (maximum resident set) of each.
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

# One line per run from /usr/bin/time: wall seconds, user + system CPU seconds, peak KB.
runs() {
  local log; log=$(mktemp)
  "$@" >/dev/null 2>&1 || { rm -f "$log"; return; }   # warm-up, also checks it runs
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%e %U %S %M" -o "$log" -a "$@" >/dev/null 2>&1 || true
  done
  cat "$log"; rm -f "$log"
}
# median wall ms, median CPU ms, peak MB
summary() {
  local f; f=$(mktemp); cat >"$f"
  if [ ! -s "$f" ]; then echo "NA NA NA"; rm -f "$f"; return; fi
  local mid='{a[NR]=$1} END {printf "%.0f", a[int((NR+1)/2)]}'
  echo "$(awk '{print $1*1000}' "$f" | sort -n | awk "$mid")" \
       "$(awk '{print ($2+$3)*1000}' "$f" | sort -n | awk "$mid")" \
       "$(awk '$4>m {m=$4} END {printf "%.0f", m/1024}' "$f")"
  rm -f "$f"
}

printf '%-22s %8s %8s %8s %8s %9s %8s %8s\n' file ours_ms vips_ms ours_cpu vips_cpu cpu_ratio ours_MB vips_MB
for f in photo-12MP.heic photo-12MP-thumb.heic photo-12MP.avif photo-24MP.webp photo-24MP.png; do
  in="$WORK/$f"
  read -r ow oc om < <(runs "$BIN" fit "$SIDE" "$in" "$WORK/out-ours.jpg" | summary)
  read -r vw vc vm < <(runs vipsthumbnail "$in" -s "$SIDE" -o "$WORK/out-vips.jpg" | summary)
  awk -v f="$f" -v ow="$ow" -v vw="$vw" -v oc="$oc" -v vc="$vc" -v om="$om" -v vm="$vm" 'BEGIN {
    r = (oc == "NA" || vc == "NA" || vc == 0) ? "NA" : sprintf("%.2f", oc / vc)
    printf "%-22s %8s %8s %8s %8s %9s %8s %8s\n", f, ow, vw, oc, vc, r, om, vm }'
done
