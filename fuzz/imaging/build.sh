#!/usr/bin/env bash
# Builds the imaging fuzz target with clang's libFuzzer, ASan and UBSan.
#   fuzz/imaging/build.sh [OUT_DIR]     (default: build-imaging/fuzz)
# Run:  OUT/fuzz_imaging_load -max_len=300000 -timeout=20 fuzz-out-imaging/ 
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
OUT="${1:-$ROOT/build-imaging/fuzz}"
mkdir -p "$OUT"
FLAGS=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -fPIC -I"$ROOT")
# shellcheck disable=SC2207
QT=($(pkg-config --cflags --libs Qt6Gui))
clang++ "${FLAGS[@]}" \
  "$HERE/FuzzLoad.cpp" \
  "$ROOT"/imaging/*.cpp "$ROOT/platform/Units.cpp" \
  "${QT[@]}" -ljpeg -ltiff -llcms2 \
  -o "$OUT/fuzz_imaging_load"
echo "$OUT/fuzz_imaging_load"
