#!/usr/bin/env bash
# Renders the interface's stand-in pictures and the application icon into
# assets/images, assets/root and assets/icons. The rendered files are committed,
# so a build needs no ImageMagick; run this only to change the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
img=images
mkdir -p "$img/hero" "$img/mobs" "$img/tiles/floor" "$img/tiles/wall" root/icons

# A picture: size, two colours of a diagonal gradient, output.
picture() { convert -size "$1" "gradient:$2-$3" -rotate 45 -gravity center -extent "$1" -strip -quality 82 "$4"; }

# The crest: an amber shield with a crown on the dark theme colour.
crest() {
  local size=$1 out=$2
  convert -size 256x256 xc:'#0f1729' \
    -fill '#f59e0b' -draw 'polygon 48,40 208,40 208,140 128,228 48,140' \
    -fill '#0f1729' -draw 'polygon 84,92 104,68 128,92 152,68 172,92 164,132 92,132' \
    -fill '#fbbf24' -draw 'circle 128,160 128,176' \
    -resize "${size}x${size}" -strip "$out"
}

crest 256 "$img/Kelvaro-Logo.png"
for s in 16 32 48 256; do crest "$s" "root/icons/kelvaro-$s.png"; done
picture 640x400 '#1a2333' '#0f1729' root/login-bg.jpg
picture 256x256 '#92400e' '#1e293b' "$img/castle-icon.jpg"
picture 640x360 '#7f1d1d' '#0f1729' "$img/combat-bg.jpg"
picture 640x360 '#1e3a8a' '#0f1729' "$img/hero-bg.jpg"

i=0
colours=('#b45309' '#15803d' '#57534e' '#a16207' '#475569' '#166534' '#6d28d9' '#0e7490' '#78716c' '#78350f' '#374151' '#9d174d' '#1d4ed8' '#334155' '#0f766e')
for b in archer barracks castle farm iron-mine lumber mage market mine quarry-mine stable storage temple wall watchtower; do
  picture 320x200 "${colours[$((i % ${#colours[@]}))]}" '#0f1729' "$img/building-$b.jpg"
  i=$((i + 1))
done
cp "$img/building-market.jpg" "$img/building-workshop.jpg"

for u in archer:'#15803d' healer:'#0e7490' knight:'#475569' mage:'#6d28d9'; do
  picture 256x256 "${u#*:}" '#0f1729' "$img/unit-${u%%:*}.jpg"
done

for h in mystic:'#7c3aed' shadowexile:'#334155' stormblade:'#0284c7' vanguard:'#b45309'; do
  name=${h%%:*}; colour=${h#*:}
  convert -size 256x256 xc:none -fill "$colour" -draw 'circle 128,80 128,130' \
    -draw 'polygon 60,250 196,250 170,140 86,140' -strip "$img/hero/$name.png"
  convert "$img/hero/$name.png" -resize 64x64 -strip "$img/hero/$name-icon.png"
done

for m in ember_wretch:'#ea580c' granite_colossus:'#78716c' obsidian_ravager:'#1f2937' rune_acolyte:'#9333ea'; do
  name=${m%%:*}; colour=${m#*:}
  convert -size 256x256 xc:none -fill "$colour" -draw 'ellipse 128,150 90,80 0,360' \
    -fill '#fde047' -draw 'circle 100,130 100,140' -draw 'circle 156,130 156,140' \
    -strip "$img/mobs/$name.png"
  convert "$img/mobs/$name.png" -resize 64x64 -strip "$img/mobs/$name-icon.png"
done

n=0
tiles=('#3f6212' '#4d7c0f' '#65a30d' '#a8a29e' '#e7e5e4' '#ca8a04' '#1e40af' '#57534e' '#166534' '#78716c')
for f in 1 2 3 4 5 6 7 8 9 11; do
  convert -size 32x32 "plasma:${tiles[$n]}-${tiles[$n]}" -seed "$f" -strip "$img/tiles/floor/floor$f.png" 2>/dev/null \
    || convert -size 32x32 "xc:${tiles[$n]}" -strip "$img/tiles/floor/floor$f.png"
  cp "$img/tiles/floor/floor$f.png" "$img/tiles/wall/floor$f.png"
  n=$((n + 1))
done
