#!/usr/bin/env bash
# Builds the browser version into build-web/site/, a folder of static files that any static
# server can serve as it is (index.html, qz-page.js, qz-config.js, qz.js, qz.wasm, qz.data, demo/).
# Installs Emscripten and the rest as root (scripts/setup-web.sh) and builds the libraries from
# Debian's source packages once per machine (scripts/build-web-deps.sh, cached under
# ~/.cache/qz-web). QZ_JOBS caps the parallel compile jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup-web.sh"
export NODE_PATH=/usr/share/nodejs # Debian's emcc finds acorn there
prefix="$("$here/scripts/build-web-deps.sh")"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
dir="$here/build-web"
emcmake cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_WEB_PREFIX="$prefix" \
  -DQZ_BENCHMARKS=OFF "${launcher[@]}" "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; exit 1; }
cmake --build "$dir" -j "${QZ_JOBS:-$(nproc)}" --target qz_site
echo "build-web: $dir/site" >&2
