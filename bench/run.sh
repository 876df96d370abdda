#!/usr/bin/env bash
# Builds the benchmarks in Release and runs each with repetitions, printing the medians.
#   bench/run.sh [repetitions] [extra benchmark flags...]      (QZ_JOBS caps the compile jobs)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
reps="${1:-10}"
shift || true
dir="$here/build-bench"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_BENCHMARKS=ON > "$dir.configure.log" 2>&1 \
  || { cat "$dir.configure.log" >&2; exit 1; }
mapfile -t targets < <(sed -n 's/^qz_add_benchmark(\([A-Za-z0-9_]*\).*/\1/p' "$here/bench/CMakeLists.txt")
cmake --build "$dir" -j "${QZ_JOBS:-$(nproc)}" --target "${targets[@]}" >&2
for name in "${targets[@]}"; do
  echo "== $name"
  "$dir/bench/$name" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true "$@" 2>/dev/null \
    | grep -E "_median|ERROR" || true
done
