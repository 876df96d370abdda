#!/usr/bin/env bash
# Builds the browser build's libraries (SDL2, freetype, SDL2_ttf, SDL2_image, SDL2_mixer,
# pugixml) as static WebAssembly libraries from Debian's own source packages, once, into a
# cache folder outside the clone. The folder's name is a hash of the source versions, the
# compiler's version and this script, so every clone and CI run on the machine reuses it and a
# new version builds beside the old one. Prints the prefix (the folder with include/ and lib/).
#   QZ_WEB_CACHE  where the cache lives (default ~/.cache/qz-web)
#   QZ_JOBS       parallel compile jobs (default: one a core)
set -euo pipefail
export NODE_PATH=/usr/share/nodejs   # Debian's emcc finds acorn there
sources=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer pugixml)
jobs="${QZ_JOBS:-$(nproc)}"
cache_root="${QZ_WEB_CACHE:-$HOME/.cache/qz-web}"

versions=""
for s in "${sources[@]}"; do
  v="$(apt-cache showsrc --only-source "$s" 2>/dev/null | awk '/^Version:/{print $2; exit}')"
  [ -n "$v" ] || { echo "build-web-deps: no source package $s (is there a deb-src entry? run scripts/setup-web.sh)" >&2; exit 1; }
  versions+="$s=$v;"
done
key="$( { echo "$versions"; emcc --version | head -1; cat "$0"; } | sha256sum | cut -c1-16)"
dir="$cache_root/$key"
prefix="$dir/prefix"
if [ -f "$dir/done" ]; then echo "$prefix"; exit 0; fi

# One builder at a time per key: a second clone waits for the first instead of building twice.
mkdir -p "$cache_root"
exec 9>"$cache_root/$key.lock"
flock 9
if [ -f "$dir/done" ]; then echo "$prefix"; exit 0; fi
rm -rf "$dir"
mkdir -p "$dir/src" "$prefix"
echo "build-web-deps: building $versions into $dir (once per machine)" >&2
start=$SECONDS
log="$dir/build.log"

(cd "$dir/src" && for s in "${sources[@]}"; do apt-get source -qq --only-source "$s" >>"$log" 2>&1; done) \
  || { tail -20 "$log" >&2; exit 1; }
srcdir() { find "$dir/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2)
build() {  # build NAME SOURCE-DIR [cmake options...]
  local name="$1" src="$2"; shift 2
  echo "build-web-deps: $name" >&2
  { emcmake cmake -S "$src" -B "$dir/build/$name" "${common[@]}" "$@" &&
    cmake --build "$dir/build/$name" -j "$jobs" &&
    cmake --install "$dir/build/$name"; } >>"$log" 2>&1 || { tail -30 "$log" >&2; exit 1; }
}

build SDL2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build SDL2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
build SDL2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build SDL2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
build pugixml "$(srcdir pugixml)" -DPUGIXML_BUILD_TESTS=OFF

rm -rf "$dir/src" "$dir/build"
echo "$versions" > "$dir/versions"
touch "$dir/done"
echo "build-web-deps: done in $((SECONDS - start)) s" >&2
echo "$prefix"
