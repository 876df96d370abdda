#!/usr/bin/env bash
# Builds one fuzz target of tests/fuzz with clang (libFuzzer, ASan, UBSan) and runs it for a time.
#
#   scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]    fuzz for SECONDS (default 600)
#   scripts/fuzz.sh TARGET merge                               fold new finds into the committed corpus
#
# TARGET is one of: table userdata toolbox html content layout screens. The build directory is build-fuzz (or
# $QZ_FUZZ_DIR). New inputs collect in DIR/corpus-TARGET; the committed corpus in
# tests/fuzz/corpus/TARGET is read, never written, until `merge` adds to it only the inputs that
# reach code it does not reach yet. A finding is saved as DIR/finding-TARGET-*: add it to the committed corpus
# (named repro-<what it shows>) once it is mended, so the corpus replay under CTest keeps it found.
# Several targets may run at once (one core each); their builds take turns.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
targets=(table userdata toolbox html content layout screens)
target="${1:-}"
if [[ ! " ${targets[*]} " == *" $target "* ]]; then
  echo "usage: $0 TARGET [SECONDS|merge] [libFuzzer options...]; TARGET is one of: ${targets[*]}" >&2
  exit 2
fi
shift
mode="${1:-600}"
[ $# -gt 0 ] && shift
dir="$here/${QZ_FUZZ_DIR:-build-fuzz}"
mkdir -p "$dir"
(
  flock 9
  if [ ! -f "$dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DQZ_FUZZ=ON -DQZ_BENCHMARKS=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; exit 1; }
  fi
  cmake --build "$dir" --target "fuzz_$target" -j "${QZ_JOBS:-$(nproc)}"
) 9> "$dir/.build-lock"

binary="$dir/tests/fuzz/fuzz_$target"
committed="$here/tests/fuzz/corpus/$target"
found="$dir/corpus-$target"
mkdir -p "$found"
# No sound device: opening and closing even the dummy one costs more than a whole input of the
# screens target, and no target listens.
export SDL_AUDIODRIVER=none SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software QZ_ASSETS_DIR="$dir/assets"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# Inputs stay small: the formats' faults show in a few KB, and small inputs keep the runs fast.
common=(-max_len=4096 -timeout=10 -rss_limit_mb=2048)
if [ "$mode" = merge ]; then
  # New edges only, not new hit counts: that keeps the committed corpus to a few dozen KB.
  exec "$binary" "${common[@]}" -merge=1 -use_counters=0 "$@" "$committed" "$found"
fi
exec "$binary" "${common[@]}" -max_total_time="$mode" -print_final_stats=1 \
  -artifact_prefix="$dir/finding-$target-" "$@" "$found" "$committed"
