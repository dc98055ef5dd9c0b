#!/usr/bin/env bash
# Renders the hand-drawn SVG sources in assets/art into the pictures the
# interface and the desktop entry use (assets/images, assets/root). The rendered
# files are committed, so a build needs neither renderer; run this only after
# changing a drawing. Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
art=$(cd "$(dirname "$0")" && pwd)
img=$art/../images
root=$art/../root
mkdir -p "$img/hero" "$img/mobs" "$img/tiles/floor" "$img/tiles/wall" "$root/icons"

# png SOURCE SIZE OUTPUT: a square transparent PNG without time stamps.
png() {
  rsvg-convert -w "$2" -h "$2" "$art/$1.svg" |
    convert png:- -strip -define png:exclude-chunks=date,time -define png:compression-level=9 "$3"
}
# jpg SOURCE WIDTHxHEIGHT OUTPUT: an opaque JPG, quality 82.
jpg() {
  rsvg-convert -w "${2%x*}" -h "${2#*x}" "$art/$1.svg" |
    convert png:- -background '#0f1729' -flatten -strip -quality 82 -sampling-factor 4:2:0 "$3"
}

# The crest: logo and application icons.
png logo 256 "$img/Kelvaro-Logo.png"
for s in 16 32 48 256; do png logo "$s" "$root/icons/kelvaro-$s.png"; done

# Backgrounds and the castle emblem.
jpg backgrounds/login-bg 960x540 "$root/login-bg.jpg"
jpg backgrounds/hero-bg 960x540 "$img/hero-bg.jpg"
jpg backgrounds/combat-bg 960x540 "$img/combat-bg.jpg"
jpg backgrounds/castle-icon 256x256 "$img/castle-icon.jpg"

# Buildings.
for b in archer barracks castle farm iron-mine lumber mage market mine quarry-mine stable storage temple wall watchtower workshop; do
  jpg "buildings/$b" 384x256 "$img/building-$b.jpg"
done

for u in archer healer knight mage; do
  jpg "units/$u" 384x256 "$img/unit-$u.jpg"
done

# Heroes and enemies: a full picture and a 64 px token each.
for h in mystic shadowexile stormblade vanguard; do
  png "hero/$h" 256 "$img/hero/$h.png"
  png "hero/$h" 64 "$img/hero/$h-icon.png"
done
for m in ember_wretch granite_colossus obsidian_ravager rune_acolyte; do
  png "mobs/$m" 256 "$img/mobs/$m.png"
  png "mobs/$m" 64 "$img/mobs/$m-icon.png"
done

# Map tiles; the wall set is the same pictures as the floor set.
for f in 1 2 3 4 5 6 7 8 9 11; do
  png "tiles/floor$f" 32 "$img/tiles/floor/floor$f.png"
  cp "$img/tiles/floor/floor$f.png" "$img/tiles/wall/floor$f.png"
done
