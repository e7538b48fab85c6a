#!/usr/bin/env bash
# Builds the Debian package of the program (build-deb/mokuranta_*.deb) from a
# release build without the tests.  Install it with
#   sudo apt install ./build-deb/mokuranta_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-deb}
# An existing build folder (BUILD=build) is packed as it is configured.
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOKU_BUILD_TESTS=OFF \
        ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
fi
cmake --build "$BUILD" --target mokuranta -j"${JOBS:-2}"
(cd "$BUILD" && cpack -G DEB)
ls -1 "$BUILD"/mokuranta_*.deb
