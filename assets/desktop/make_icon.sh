#!/usr/bin/env bash
# Draws the player's icon, the shore crystal of its demo, with ImageMagick: a blue crystal over
# the sea and the sand on a rounded square. Writes torvel-SIZE.png for each SIZE into OUT.
#   make_icon.sh OUT [SIZE...]   (default sizes 16 32 48 64 128 256)
set -euo pipefail
out=$1
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(16 32 48 64 128 256)
mkdir -p "$out"
big=$out/torvel-master.png
convert -size 256x256 xc:none \
  -fill '#1d2b53' -draw 'roundrectangle 8,8 247,247 40,40' \
  -fill '#29adff' -draw 'path "M 8,150 L 247,150 L 247,207 Q 247,247 207,247 L 48,247 Q 8,247 8,207 Z"' \
  -fill '#ffccaa' -draw 'path "M 8,196 Q 128,176 247,196 L 247,207 Q 247,247 207,247 L 48,247 Q 8,247 8,207 Z"' \
  -fill '#c2f0ff' -stroke '#0a3a6b' -strokewidth 6 -draw 'polygon 128,30 186,104 128,214 70,104' \
  -stroke none -fill '#7fdbff' -draw 'polygon 128,30 186,104 128,214' \
  -fill '#ffffff' -draw 'polygon 112,70 128,44 124,96' \
  "$big"
for size in "${sizes[@]}"; do
  convert "$big" -resize "${size}x${size}" "$out/torvel-$size.png"
done
rm -f "$big"
