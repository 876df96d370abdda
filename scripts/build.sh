#!/usr/bin/env bash
# Configures and builds one build directory: scripts/build.sh DIR [cmake options...]
# With QZ_BUILD_TARGET set, only that target (and what it needs) is built.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
cmake -S "$here" -B "$here/$dir" -G Ninja "$@" > "$here/$dir.configure.log" 2>&1 || { cat "$here/$dir.configure.log" >&2; exit 1; }
cmake --build "$here/$dir" -j "$(nproc)" ${QZ_BUILD_TARGET:+--target "$QZ_BUILD_TARGET"}
