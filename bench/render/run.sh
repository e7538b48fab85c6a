#!/usr/bin/env bash
# The print path on a heavy page: 20 photos of 24 MP on one A4 landscape
# sheet (5 x 4), rendered at 600 dpi by `mokuranta --render`, beside the
# same sheet made by libvips (vipsthumbnail per photo to its cell, then
# `vips arrayjoin`) and by ImageMagick's montage (with -define jpeg:size so
# that it too decodes at a reduced scale: the cell size, as the default
# ImageMagick 6 resource policy has no room for 20 larger decodes).  All
# three write a JPEG of the whole sheet.  Our print path reads each photo at
# 360 pixels per inch of its printed width and stretches it to the cell.
# Prints median wall times of RUNS runs, peak memory (/usr/bin/time -v) and
# our ratio to each peer.  The same render with an output profile
# (--output-profile, BENCH_PROFILE or Debian's Adobe RGB) shows what the
# colour conversion and the embedded profile add to the page.
#
#   bench/render/run.sh [RUNS]        (default 3)
#
# Environment: BENCH_BUILD (build folder configured with
# -DMOKU_BUILD_BENCH=ON, default build-preview), BENCH_WORK (photos and
# outputs), MOKURANTA (the program; default BENCH_BUILD/mokuranta).
# Needs: libvips-tools, imagemagick, time (scripts/install-deps.sh).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
RUNS="${1:-3}"
BUILD="${BENCH_BUILD:-$ROOT/build-preview}"
WORK="${BENCH_WORK:-$BUILD/bench-render}"
MOKU="${MOKURANTA:-$BUILD/mokuranta}"
MAKE="$BUILD/bench/render/bench_render_make"
COLS=5 ROWS=4 DPI=600
mkdir -p "$WORK/photos" "$WORK/out"

if [ ! -x "$MAKE" ] || [ ! -x "$MOKU" ]; then
  echo "building bench_render_make and mokuranta in $BUILD" >&2
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DMOKU_BUILD_BENCH=ON >/dev/null
  cmake --build "$BUILD" --target bench_render_make mokuranta -j2 >/dev/null
fi

export QT_QPA_PLATFORM=offscreen
# A settings and data home of the bench's own.
export XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data" XDG_DOCUMENTS_DIR="$WORK/home/docs"

n=$(find "$WORK/photos" -name "p*.jpg" | wc -l)
if [ "$n" -lt 20 ]; then
  echo "making 20 photos of 6000 x 4000 in $WORK/photos" >&2
  "$MAKE" photos "$WORK/photos" 20 6000 4000 >/dev/null
fi
PHOTOS=("$WORK/photos"/p*.jpg)
read -r _ CELLW CELLH < <("$MAKE" layout "$WORK/sheet.cp2" $COLS $ROWS "${PHOTOS[@]}")

# Cell sizes in pixels at the render resolution; the sheet is A4 at DPI.
px() { awk -v mm="$1" -v d="$DPI" 'BEGIN { printf "%d", mm * d / 25.4 + 0.5 }'; }
CW=$(px "$CELLW"); CH=$(px "$CELLH")
PW=$(px 297); PH=$(px 210)
PITCHW=$(( (PW - $(px 20)) / COLS )); PITCHH=$(( (PH - $(px 20)) / ROWS ))
SHIMX=$(( PITCHW - CW )); PADY=$(( (PITCHH - CH) / 2 )); PADX=$(( SHIMX / 2 ))

# ImageMagick's own binary, not any wrapper earlier on the PATH.
MONTAGE=""
for c in /usr/bin/montage-im6.q16 /usr/bin/montage; do
  if [ -x "$c" ]; then MONTAGE="$c"; break; fi
done

PROFILE="${BENCH_PROFILE:-/usr/share/color/icc/compatibleWithAdobeRGB1998.icc}"
ours() { "$MOKU" --render "$WORK/sheet.cp2" --output "$WORK/out/ours.jpg" --dpi $DPI; }
ours_profile() { "$MOKU" --render "$WORK/sheet.cp2" --output "$WORK/out/ours-icc.jpg" --dpi $DPI --output-profile "$PROFILE"; }
vips_pipeline() {
  local cells=() i=0
  for p in "${PHOTOS[@]}"; do
    i=$((i + 1))
    vipsthumbnail "$p" -s "${CW}x${CH}!" -o "$WORK/out/cell$i.v"
    cells+=("$WORK/out/cell$i.v")
  done
  vips arrayjoin "${cells[*]}" "$WORK/out/vips.jpg" --across $COLS --shim $SHIMX --background 255
}
im_montage() {
  "$MONTAGE" -define "jpeg:size=${CW}x${CH}" "${PHOTOS[@]}" -tile ${COLS}x${ROWS} \
    -geometry "${CW}x${CH}!+${PADX}+${PADY}" -background white "$WORK/out/im.jpg"
}

# median seconds and the peak resident set (kB) of RUNS runs
measure() {
  local t m times=() mems=()
  for _ in $(seq "$RUNS"); do
    if ! /usr/bin/time -v -o "$WORK/time.txt" bash -c "$(declare -f "$1"); $(declare -p PHOTOS WORK MOKU DPI COLS CW CH SHIMX PADX PADY MONTAGE PROFILE 2>/dev/null); $1" >/dev/null 2>"$WORK/err.txt"; then
      echo "NA NA"; sed 's/^/  /' "$WORK/err.txt" >&2; return
    fi
    t=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, a, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + a[i]; print s }' "$WORK/time.txt")
    m=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$WORK/time.txt")
    times+=("$t"); mems+=("$m")
  done
  local mt mm
  mt=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END { print a[int((NR+1)/2)] }')
  mm=$(printf '%s\n' "${mems[@]}" | sort -g | tail -1)
  echo "$mt $mm"
}

echo "sheet ${PW}x${PH} px at $DPI dpi, 20 photos 6000x4000, cell ${CW}x${CH} px, median of $RUNS runs"
read -r OT OM < <(measure ours)
read -r PT PM < <(measure ours_profile)
read -r VT VM < <(measure vips_pipeline)
IT=NA; IMEM=NA
[ -n "$MONTAGE" ] && read -r IT IMEM < <(measure im_montage)
printf '%-10s %9s %12s\n' tool wall_s peak_rss_MB
for row in "mokuranta $OT $OM" "+profile $PT $PM" "vips $VT $VM" "montage $IT $IMEM"; do
  set -- $row
  awk -v n="$1" -v t="$2" -v m="$3" 'BEGIN { printf "%-10s %9s %12s\n", n, t, (m == "NA") ? "NA" : sprintf("%.0f", m / 1024) }'
done
awk -v o="$OT" -v p="$PT" -v pm="$PM" -v om="$OM" -v prof="$PROFILE" 'BEGIN {
  printf "profile/plain time %s  memory %s  (%s)\n", (p == "NA" || o == "NA") ? "NA" : sprintf("%.3f", p / o), (pm == "NA" || om == "NA") ? "NA" : sprintf("%.2f", pm / om), prof }'
awk -v o="$OT" -v om="$OM" -v v="$VT" -v vm="$VM" -v i="$IT" -v im="$IMEM" 'BEGIN {
  printf "ours/vips    time %s  memory %s\n", (v == "NA" || o == "NA") ? "NA" : sprintf("%.2f", o / v), (vm == "NA" || om == "NA") ? "NA" : sprintf("%.2f", om / vm)
  printf "ours/montage time %s  memory %s\n", (i == "NA" || o == "NA") ? "NA" : sprintf("%.2f", o / i), (im == "NA" || om == "NA") ? "NA" : sprintf("%.2f", om / im) }'
