#!/usr/bin/env bash
# Builds the EXIF reader fuzz target with clang (libFuzzer + ASan/UBSan) and,
# with "run", fuzzes it seeded by the shared test photos.
#   fuzz/exif/build.sh            -> build only
#   fuzz/exif/build.sh run [SECS] -> build, then fuzz for SECS seconds (default 1800)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
OUT="${MOKU_FUZZ_OUT:-$ROOT/fuzz-out-exif}"
mkdir -p "$OUT/corpus" "$OUT/artifacts"

QT_INC=/usr/include/x86_64-linux-gnu/qt6
SRC=("$HERE/fuzz_exif.cpp" "$ROOT"/exif/*.cpp "$ROOT/platform/IniFile.cpp" "$ROOT/platform/Cp932.cpp"
     "$ROOT/platform/SafeFile.cpp")
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$ROOT" -isystem "$QT_INC" -isystem "$QT_INC/QtCore" -isystem "$QT_INC/QtGui" \
  "${SRC[@]}" -lQt6Gui -lQt6Core -o "$OUT/fuzz_exif"
echo "built $OUT/fuzz_exif"

if [ "${1:-}" = "run" ]; then
  SECS="${2:-1800}"
  SHARED="${MOKU_SHARED_DIR:-$ROOT/../shared}"
  find "$SHARED/testdata/photos" -type f \( -iname '*.jp*g' -o -iname '*.tif*' \) -exec cp -n {} "$OUT/corpus/" \;
  cd "$OUT"
  ./fuzz_exif -max_total_time="$SECS" -max_len=262144 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$OUT/artifacts/" "$OUT/corpus" 2>&1 | tee "$OUT/fuzz.log" | grep -E 'DONE|ERROR|SUMMARY|crash|#[0-9]+ *(pulse|DONE)' || true
fi
