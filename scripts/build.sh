#!/usr/bin/env bash
# Configures and builds one build directory: scripts/build.sh DIR [cmake options...]
# With QZ_BUILD_TARGET set, only that target (and what it needs) is built; QZ_JOBS caps the
# parallel compile jobs (default: one a core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # Paths relative to the clone, so another clone or worktree on this machine hits the same cache.
  export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$here/$dir" -G Ninja "${launcher[@]}" "$@" > "$here/$dir.configure.log" 2>&1 || { cat "$here/$dir.configure.log" >&2; exit 1; }
cmake --build "$here/$dir" -j "${QZ_JOBS:-$(nproc)}" ${QZ_BUILD_TARGET:+--target "$QZ_BUILD_TARGET"}
