#!/usr/bin/env bash
# Installs everything, builds and starts Mokuranta (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/start-cups.sh || echo "CUPS is not running: the built-in PDF printer is still there" >&2
bash scripts/build.sh
bash scripts/install-desktop.sh
exec ./build/mokuranta "$@"
