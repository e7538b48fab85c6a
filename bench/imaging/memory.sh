#!/usr/bin/env bash
# Peak memory (maximum resident set, /usr/bin/time -v) of a thumbnail load
# through the imaging engine on inputs that used to cost far more than the
# thumbnail: a 14000 x 14000 Deflate TIFF in strips (made with vips), a
# 20000 x 20000 Deflate TIFF in one single strip, a progressive JPEG and a
# baseline JPEG cut short whose frame headers announce 14142 x 14142, and a
# progressive JPEG announcing 8000 x 8000.  Targets: under 100 MB for each
# TIFF, under 150 MB for the progressive JPEGs, under 200 MB for the cut one.
#
#   bench/imaging/memory.sh [BIN...]     (default: this tree's bench_imaging_load)
# Several BINs (e.g. an older build) are measured side by side.
# Needs: time, libvips-tools (scripts/install-deps.sh), python3.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
WORK="${BENCH_WORK:-$ROOT/build-imaging/bench}"
mkdir -p "$WORK"
# This tree's binary is always built: it also makes the single-strip TIFF.
MAKER="$WORK/bench_imaging_load"
if [ ! -x "$MAKER" ] || [ -n "$(find "$ROOT/imaging" "$HERE" -newer "$MAKER" -name '*.[ch]*' 2>/dev/null)" ]; then
  echo "building $MAKER" >&2
  # shellcheck disable=SC2207
  QT=($(pkg-config --cflags --libs Qt6Gui))
  g++ -std=c++20 -O2 -DNDEBUG -fPIC -I"$ROOT" "$HERE/BenchLoad.cpp" "$ROOT"/imaging/*.cpp \
      "$ROOT/platform/Units.cpp" "${QT[@]}" -ljpeg -ltiff -llcms2 $(pkg-config --cflags --libs libheif libwebp libpng zlib) -o "$MAKER"
fi
[ "$#" -eq 0 ] && set -- "$MAKER"

TIFF="$WORK/giant-deflate.tif"
[ -s "$TIFF" ] || vips black "$TIFF[compression=deflate]" 14000 14000 --bands 3
STRIP="$WORK/giant-single-strip.tif"
[ -s "$STRIP" ] || "$MAKER" strip 20000 20000 "$STRIP"
SMALLJ="$WORK/small.jpg"
[ -s "$SMALLJ" ] || vips black "$SMALLJ" 64 48 --bands 3
PROG="$WORK/bomb-progressive.jpg"; BASE="$WORK/bomb-baseline-cut.jpg"; PROG8="$WORK/bomb-progressive-8000.jpg"
[ -s "$PROG" ] || vips jpegsave "$SMALLJ" "$WORK/small-prog.jpg" --interlace
python3 - "$WORK/small-prog.jpg" "$SMALLJ" "$PROG" "$BASE" "$PROG8" <<'PY'
import sys
def claim(data, side):
    data = bytearray(data)
    for marker in (b"\xff\xc0", b"\xff\xc2"):
        i = data.find(marker)
        if i >= 0:
            data[i + 5:i + 9] = bytes([side >> 8, side & 255, side >> 8, side & 255])
            return data
    raise SystemExit("no frame header")
prog, base = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
open(sys.argv[3], "wb").write(claim(prog, 14142))
open(sys.argv[5], "wb").write(claim(prog, 8000))
b = claim(base, 14142)
open(sys.argv[4], "wb").write(b[:len(b) - 40])
PY

peak_mb() {   # maximum resident set of "$@" in MB, and its exit code
  local log; log=$(mktemp)
  /usr/bin/time -v "$@" >/dev/null 2>"$log" && rc=0 || rc=$?
  awk -v rc="$rc" '/Maximum resident set size/ {printf "%.0f MB (exit %d)", $6 / 1024, rc}' "$log"
  rm -f "$log"
}

printf '%-28s %-12s %s\n' input target "peak per binary"
for input in "$TIFF:100" "$STRIP:100" "$PROG:150" "$PROG8:150" "$BASE:200"; do
  f="${input%%:*}"; target="${input##*:}"
  line=""
  for bin in "$@"; do line="$line  $(peak_mb "$bin" fit 96 "$f" "$WORK/out-mem.jpg")"; done
  printf '%-28s %-12s%s\n' "$(basename "$f")" "< $target MB" "$line"
done
