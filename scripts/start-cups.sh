#!/usr/bin/env bash
# Starts CUPS (without systemd if need be) and makes sure a cups-pdf queue
# named "PDF" exists, so tests can print to a real queue.  Idempotent.
set -uo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  if command -v systemctl >/dev/null 2>&1 && systemctl is-system-running >/dev/null 2>&1; then
    $SUDO systemctl start cups || true
  fi
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  $SUDO /usr/sbin/cupsd || true
fi
for _ in $(seq 1 50); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  sleep 0.2
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "start-cups: the CUPS scheduler did not start" >&2
  exit 1
fi

if ! lpstat -p PDF >/dev/null 2>&1; then
  PPD=""
  for p in /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd; do
    [ -f "$p" ] && PPD="$p" && break
  done
  if [ -n "$PPD" ]; then
    $SUDO lpadmin -p PDF -v cups-pdf:/ -P "$PPD" -E
  else
    $SUDO lpadmin -p PDF -v cups-pdf:/ -m everywhere -E 2>/dev/null || \
      $SUDO lpadmin -p PDF -v cups-pdf:/ -E
  fi
fi
$SUDO cupsenable PDF 2>/dev/null || true
$SUDO cupsaccept PDF 2>/dev/null || true
lpstat -p PDF
