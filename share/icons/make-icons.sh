#!/bin/sh
# Draws the program's icons for the hicolor theme from korimbo.svg, at every
# size a desktop asks for. Run it again after changing the drawing:
#   share/icons/make-icons.sh        (needs rsvg-convert, from librsvg2-bin)
set -eu
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" korimbo.svg \
        --output "hicolor/${size}x${size}/apps/korimbo.png"
done
