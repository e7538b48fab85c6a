#!/usr/bin/env bash
# Our --exif dump beside "exiv2 -pt" and "exiftool -fast" over the same photos
# (every JPEG/TIFF under the shared test photos).  Each tool reads the whole
# list in one run; the list is given REPEAT times so that start-up weighs
# little against the per-file work.  Best of ROUNDS; wall and CPU time per file.
#   bench/exif/run_bench.sh [BENCH_EXIF_DUMP] [REPEAT] [ROUNDS]
set -uo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
DUMP="${1:-$ROOT/build/bench/exif/bench_exif_dump}"
REPEAT="${2:-10}"
ROUNDS="${3:-5}"
PHOTOS="${MOKU_SHARED_DIR:-$ROOT/../shared}/testdata/photos"
[ -x "$DUMP" ] || { echo "no bench driver at $DUMP (build target bench_exif_dump)" >&2; exit 1; }
mapfile -d '' ONE < <(find "$PHOTOS" -type f \( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.tif' -o -iname '*.tiff' \) -print0 | sort -z)
FILES=()
for _ in $(seq "$REPEAT"); do FILES+=("${ONE[@]}"); done
N=${#FILES[@]}
TMP=$(mktemp); trap 'rm -f "$TMP"' EXIT

# best wall and CPU (user+sys) seconds over ROUNDS runs of the command
measure() {
  local bw="" bc=""
  for _ in $(seq "$ROUNDS"); do
    /usr/bin/time -f "%e %U %S" -o "$TMP" "$@" >/dev/null 2>&1
    read -r w u s < "$TMP"
    local c; c=$(echo "$u + $s" | bc -l)
    if [ -z "$bw" ] || (( $(echo "$w < $bw" | bc -l) )); then bw=$w; fi
    if [ -z "$bc" ] || (( $(echo "$c < $bc" | bc -l) )); then bc=$c; fi
  done
  echo "$bw $bc"
}

read -r ow oc < <(measure "$DUMP" "${FILES[@]}")
per() { echo "scale=4; $1 * 1000 / $N" | bc -l; }
printf '%-18s wall %7.3f ms/file   cpu %7.3f ms/file\n' "mokuranta --exif" "$(per "$ow")" "$(per "$oc")"
for tool in exiv2 exiftool; do
  if ! command -v "$tool" >/dev/null; then echo "$tool: not installed"; continue; fi
  if [ "$tool" = exiv2 ]; then read -r w c < <(measure exiv2 -pt "${FILES[@]}")
  else read -r w c < <(measure exiftool -fast "${FILES[@]}"); fi
  printf '%-18s wall %7.3f ms/file   cpu %7.3f ms/file   ours faster: wall %.1fx, cpu %.1fx\n' "$tool" \
    "$(per "$w")" "$(per "$c")" "$(echo "$w / ($ow + 0.0001)" | bc -l)" "$(echo "$c / ($oc + 0.0001)" | bc -l)"
done
echo "files per run: $N (${#ONE[@]} photos x $REPEAT), best of $ROUNDS"
