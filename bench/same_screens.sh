#!/usr/bin/env bash
# Screenshots of a robot run of the demo content from two builds, compared pixel for pixel: a
# renderer change must leave every frame as it was.
#
#   bench/same_screens.sh BUILD_DIR BEFORE_BUILD_DIR [SIZE] [FRAME...]
#
# Each FRAME (default: a spread over the whole run, every screen of it) is shot by both builds
# (headless, --fast, same seed) and compared with ImageMagick: the number of pixels that differ
# and the largest difference of a channel (0..255). Exits 1 when any frame differs. Only loopback
# traffic. With QZ_DRAW_EVERY_FRAME=1 every frame before the shot is drawn too (through the
# frame-time recorder), so what earlier frames leave in the renderer's caches is covered.
set -euo pipefail
build="$(cd "$1" && pwd)"
before="$(cd "$2" && pwd)"
size="${3:-1080x1920}"
shift $(( $# < 3 ? $# : 3 ))
frames=("$@")
[ ${#frames[@]} -eq 0 ] && frames=(1 10 30 60 200 400 1000 1300 2000 2170 3000 4000 4400 6000 7000 8810 10000 12000 13923 \
  14367 15279 15641 16768 17730 19345 19881 20919 21453 22928 24250 24650 24810 25008 25552 25898)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shot() { # BUILD NAME FRAME
  "$1/desktop/qz_desktop" --headless --fast --autoplay --seed 7 --size "$size" --data-dir "$work/data-$2-$3" \
    --frames "$3" --screenshot "$work/$2-$3.png" ${QZ_DRAW_EVERY_FRAME:+--frame-times "$work/$2-$3.csv"} \
    > "$work/$2-$3.log" 2>&1 || true
}
differ=0
for f in "${frames[@]}"; do
  shot "$before" before "$f" & b=$!
  shot "$build" after "$f" & a=$!
  wait $b $a
  if [ ! -f "$work/before-$f.png" ] || [ ! -f "$work/after-$f.png" ]; then
    echo "frame $f: no screenshot"; differ=1; continue
  fi
  pixels=$(compare -metric AE "$work/before-$f.png" "$work/after-$f.png" null: 2>&1 || true)
  peak=$(compare -metric PAE "$work/before-$f.png" "$work/after-$f.png" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/' || true)
  peak=$(awk -v p="$peak" 'BEGIN { printf "%d", p * 255 + 0.5 }')
  echo "frame $f: $pixels pixels differ, by at most $peak"
  [ "$pixels" != "0" ] && differ=1
done
exit $differ
