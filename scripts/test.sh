#!/usr/bin/env bash
# Installs everything, starts CUPS with a PDF queue, builds and runs the tests;
# then builds them again with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/, with the fuzz targets), runs the
# whole suite there, runs each fuzz target briefly over its seeds and a fixed
# set of mutated layouts through the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/start-cups.sh
bash scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)"

# Any finding stops the program at once; leaks at exit fail the test too.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOKU_BUILD_FUZZ=ON
cmake --build build-asan --parallel "$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure --timeout 1200 -j "$(nproc)"

# New inputs and any crashing input go to build-asan/fuzz-smoke/, so the
# checked-in seeds stay as they are.
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
for bin in build-asan/fuzz/*/fuzz_*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  name="${bin##*/fuzz_}"
  out="build-asan/fuzz-smoke/$name"
  rm -rf "$out" && mkdir -p "$out/new"
  if ! "$bin" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$out/" "$out/new" "fuzz/corpus/$name" >"$out/log" 2>&1; then
    tail -n 60 "$out/log"
    echo "fuzz_$name failed; the input is in $out/" >&2
    exit 1
  fi
  echo "fuzz_$name: $(grep -E '^#[0-9]+' "$out/log" | tail -n 1)"
done

# Mutated layouts (byte flips, cuts, numbers at the ends of int, sections
# repeated, dropped or re-parented) through --dump-layout and --render of the
# sanitizer build: a small fixed set, so a finding comes back the same.
bash fuzz/layout/run-mutants.sh build-asan/mokuranta build-asan/layout-mutants --seed 32 --count 60
