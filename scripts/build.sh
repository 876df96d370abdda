#!/usr/bin/env bash
# Configures and builds one build directory: scripts/build.sh DIR [cmake options...]
# With QZ_BUILD_TARGET set, only that target (and what it needs) is built; QZ_JOBS caps the
# parallel compile jobs (default: one a core). The jobs are also capped by the memory free now:
# a compile of the sanitizer build takes up to about 1.5 GB, of the others about 1 GB
# (QZ_JOB_MEMORY_MB overrides), and on a machine without swap too many at once get killed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # Keyed by absolute paths: a cache shared between clones through relative paths once gave an
  # object built against another clone's headers.
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$here/$dir" -G Ninja "${launcher[@]}" "$@" > "$here/$dir.configure.log" 2>&1 || { cat "$here/$dir.configure.log" >&2; exit 1; }
jobs="${QZ_JOBS:-$(nproc)}"
per_job_mb=1024
[[ " $* " == *"QZ_SANITIZE=ON"* ]] && per_job_mb=1536
per_job_mb="${QZ_JOB_MEMORY_MB:-$per_job_mb}"
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
if [ -n "$available_kb" ]; then
  fit=$(( available_kb / 1024 / per_job_mb ))
  [ "$fit" -lt 1 ] && fit=1
  if [ "$fit" -lt "$jobs" ]; then
    echo "build: $fit parallel jobs, not $jobs: $(( available_kb / 1024 )) MB free at ${per_job_mb} MB a job" >&2
    jobs=$fit
  fi
fi
cmake --build "$here/$dir" -j "$jobs" ${QZ_BUILD_TARGET:+--target "$QZ_BUILD_TARGET"}
