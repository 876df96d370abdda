#!/usr/bin/env bash
# Frame times of every real screen of the app, from the launcher's frame-time recorder over a whole
# robot run of the demo content (headless, software renderer), as a table per screen: drawn frames,
# median, 99th percentile and maximum of tick + draw + present in milliseconds.
#
#   bench/screens.sh BUILD_DIR [SIZE] [BEFORE_BUILD_DIR]
#
# SIZE defaults to 1080x1920. With BEFORE_BUILD_DIR (an older build with --frame-times) both runs
# go side by side, at the same time, so they share the machine's load, and each figure is given
# as before -> after. The screens: onboarding, mood, intake, map (still), map scrolling, map new
# segment, block round, assessment, quiz, waves, toolbox, memory, result view, message, message
# with scale, menu, language menu, tutorial. Goals: every median at most 2 ms, every frame after
# loading at most 16.7 ms, the 99th percentile at most 4 ms. Only loopback traffic.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
size="${2:-1080x1920}"
before="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() { # BUILD NAME
  "$1/desktop/qz_desktop" --headless --fast --autoplay --seed 7 --size "$size" --data-dir "$work/data-$2" \
    --frame-times "$work/$2.csv" > "$work/$2.log" 2>&1 || { echo "screens.sh: the robot failed ($1)" >&2; tail -3 "$work/$2.log" >&2; exit 1; }
}
if [ -n "$before" ]; then
  before="$(cd "$before" && pwd)"
  run "$before" before & b=$!
  run "$build" after & a=$!
  wait $b; wait $a
  "$here/frame_table.py" "$work/after.csv" "$work/before.csv"
else
  run "$build" after
  "$here/frame_table.py" "$work/after.csv"
fi
