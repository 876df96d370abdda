#!/usr/bin/env bash
# Installs every build, test and preview dependency from Debian's packages.
# Idempotent: does nothing when all packages are present.
set -euo pipefail
packages=(
  cmake g++ make ninja-build pkg-config ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev
  libcurl4-openssl-dev libpugixml-dev nlohmann-json3-dev
  # OpenSSL: the tests' TLS peer with an untrusted certificate
  libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # bench/compare_csv.sh measures the table reader beside libcsv
  libcsv-dev
  fonts-dejavu-core sox libsox-fmt-mp3 lame python3
  xvfb xdotool imagemagick x11-utils
  # the fuzz targets (scripts/fuzz.sh): clang and its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >&2
fi
