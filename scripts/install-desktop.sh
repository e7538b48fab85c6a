#!/usr/bin/env bash
# Registers the built program with the desktop: a menu entry and the layout
# file type (*.cp2), for the current user.  Harmless without a desktop.
set -uo pipefail
cd "$(dirname "$0")/.."
exe="$(pwd)/build/mokuranta"
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
sed "s|@EXEC@|$exe|" packaging/mokuranta.desktop.in > "$apps/mokuranta.desktop"
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime install --novendor packaging/mokuranta-layout.xml >/dev/null 2>&1 || true
  xdg-mime default mokuranta.desktop application/x-mokuranta-layout >/dev/null 2>&1 || true
fi
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database "$apps" >/dev/null 2>&1
exit 0
