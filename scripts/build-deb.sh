#!/usr/bin/env bash
# Builds the Debian package of the program (build-deb/mokuranta_*.deb) from a
# release build without the tests, with Debian's hardening flags, and checks
# it with lintian, appstreamcli and desktop-file-validate.  Install it with
#   sudo apt install ./build-deb/mokuranta_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-deb}
# An existing build folder (BUILD=build) is packed as it is configured.
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOKU_BUILD_TESTS=OFF \
        ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
fi
cmake --build "$BUILD" -j"${JOBS:-2}"
(cd "$BUILD" && cpack -G DEB)
deb=$(ls -1t "$BUILD"/mokuranta_*.deb | head -n 1)
echo "$deb"

# The checks a distribution runs; a missing tool is named, not fatal.
rc=0
if command -v lintian >/dev/null; then
  lintian --display-info --fail-on error,warning "$deb" || rc=1
else
  echo "lintian is not installed: not checked" >&2
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$BUILD"/packaging/*.metainfo.xml || rc=1
fi
desktop-file-validate "$BUILD/packaging/mokuranta.desktop" || rc=1
exit $rc
