#!/usr/bin/env bash
# Resident memory of the launcher standing on the map after a first start (headless, software
# renderer, every frame drawn), the median of RUNS fresh runs, against the goal of 40 MB.
#
#   bench/map_memory.sh BUILD_DIR [SIZE] [RUNS]
#
# SIZE defaults to 1080x1920, RUNS to 3. As in the launcher's headless run, no sound device is
# opened unless SDL_AUDIODRIVER is set (then the decoded effects and SDL_mixer count too). Only
# loopback traffic (the embedded demo content server).
set -euo pipefail
build="$(cd "$1" && pwd)"
size="${2:-1080x1920}"
runs="${3:-3}"
program="$build/bench/bench_map_memory"
[ -x "$program" ] || { echo "map_memory.sh: no $program (build the bench_map_memory target)" >&2; exit 1; }
rss=() peak=()
for _ in $(seq "$runs"); do
  out="$("$program" "$size" 2>/dev/null)" || { echo "map_memory.sh: the run failed" >&2; "$program" "$size" 2>&1 >/dev/null | tail -3 >&2; exit 1; }
  rss+=("$(awk '/^map_rss_mb/ { print $2 }' <<<"$out")")
  peak+=("$(awk '/^peak_rss_mb/ { print $2 }' <<<"$out")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m="$(median "${rss[@]}")"
echo "map at $size: resident $m MB (runs: ${rss[*]}), peak $(median "${peak[@]}") MB; goal: at most 40 MB"
