#!/usr/bin/env bash
# Runs mutated layouts (mutate.py) through the program's readers and the
# print path: --dump-layout and --render of each.  Each run must end with
# exit 0 or 1 (a refusal with a message), within its time, and without a
# sanitizer report; any other end is a finding, copied with its log to
# OUTDIR/findings/.
#
#   fuzz/layout/run-mutants.sh BIN OUTDIR [--seed N] [--count K]
# e.g. fuzz/layout/run-mutants.sh build-asan/mokuranta build-asan/layout-mutants --count 60
set -uo pipefail
BIN="$1"; OUT="$2"; shift 2
HERE="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$OUT" && mkdir -p "$OUT/mutants" "$OUT/findings" "$OUT/home"
python3 "$HERE/mutate.py" "$@" "$OUT/mutants" "$HERE/../corpus/layout/"* || exit 2
# The program's own files (settings, catalogue) go to a scratch home.
export XDG_CONFIG_HOME="$OUT/home" XDG_DATA_HOME="$OUT/home" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
runs=0; refused=0; findings=0
for m in "$OUT"/mutants/*.cp2; do
  for cmd in dump render; do
    log="$OUT/last.log"
    if [ "$cmd" = dump ]; then
      timeout 60 "$BIN" --dump-layout "$m" >/dev/null 2>"$log"; rc=$?
    else
      timeout 60 "$BIN" --render "$m" --output "$OUT/page.png" --dpi 20 >/dev/null 2>"$log"; rc=$?
    fi
    runs=$((runs + 1))
    [ "$rc" -eq 1 ] && refused=$((refused + 1))
    if { [ "$rc" -ne 0 ] && [ "$rc" -ne 1 ]; } || grep -qE "runtime error:|Sanitizer|SUMMARY:" "$log"; then
      findings=$((findings + 1))
      cp "$m" "$OUT/findings/"
      cp "$log" "$OUT/findings/$(basename "$m").$cmd.log"
      echo "finding: $cmd $(basename "$m") (exit $rc)"
      head -n 5 "$log"
    fi
  done
done
echo "layout mutants: $runs runs, $refused refused with a message, $findings findings"
[ "$findings" -eq 0 ]
