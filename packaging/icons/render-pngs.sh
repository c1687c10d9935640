#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from its SVG (committed, so
# that a build needs no SVG renderer). Run after changing the SVG; needs
# rsvg-convert (Debian librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" jp.ironharvester.IronHarvester.svg -o "${size}.png"
done
