#!/usr/bin/env bash
# Installs every Debian 12 package Mokuranta needs to build, run, test and benchmark.
# Safe to run again; needs root (or sudo).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  # tool chain
  build-essential g++ cmake ninja-build pkg-config git
  # Qt 6: core, gui, widgets, print support, platform plugins
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libqt6opengl6-dev qt6-qpa-plugins
  # Qt's own Japanese texts (stock dialogs and buttons) and SVG icons
  qt6-translations-l10n libqt6svg6
  # icons: a dependable theme beside the desktop's own
  adwaita-icon-theme hicolor-icon-theme
  libgl-dev libxkbcommon-dev
  # imaging and text
  libjpeg62-turbo-dev libtiff-dev liblcms2-dev libharfbuzz-dev libfreetype-dev libfontconfig-dev
  # photo formats beyond JPEG and TIFF; the encoders make the tests' fixtures
  libheif-dev libwebp-dev libpng-dev zlib1g-dev libheif-examples webp
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core fontconfig
  # printing: CUPS with a PDF queue, and pixels from the PDFs it writes
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils libcups2-dev
  # colour management: lcms2's transicc (test references), ICC profiles
  # (icc-profiles-free, ghostscript's ICC folder in libgs-common), ipptool
  # for the job attributes a print was sent with
  liblcms2-utils icc-profiles-free libgs-common cups-ipp-utils
  # tests, fuzzing, benchmarks, headless display
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  libvips-tools imagemagick time python3
  xvfb xauth x11-utils
  # helpers the program uses at run time
  xdg-utils
  # packaging: the .deb and its desktop entry and MIME type; the package's
  # checks (lintian, AppStream metadata, the manual page)
  dpkg-dev fakeroot file desktop-file-utils shared-mime-info
  lintian appstream man-db
  exiv2 libimage-exiftool-perl
)

$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${PACKAGES[@]}"
