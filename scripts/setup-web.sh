#!/usr/bin/env bash
# Installs what the browser build and its tests need, from Debian's packages and the npm
# registry: Emscripten, Chromium, the tools that unpack source packages, a deb-src entry for the
# archive the binary packages come from, and playwright-core (tests/web/package-lock.json).
# Idempotent: does nothing when everything is present.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
packages=(emscripten node-acorn nodejs npm chromium dpkg-dev binaryen)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with nodejs on machines that install Node from another Debian-format repository.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/npm}"); missing=("${missing[@]/nodejs}")
  read -r -a missing <<< "${missing[*]}"
fi

# `apt-get source` needs a deb-src entry for the same archive and suites as the binary packages.
src_list=/etc/apt/sources.list.d/qz-deb-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  main=/etc/apt/sources.list.d/debian.sources
  if [ -f "$main" ]; then
    # The same stanzas with Types: deb-src.
    sed -e 's/^Types: .*/Types: deb-src/' "$main" | $SUDO tee "$src_list" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | grep -v '^deb \[\?[^]]*\]\? *https\?://[^ ]*\(google\|nodesource\)' \
      | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/qz-deb-src.list >/dev/null
  fi
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  [ ${#missing[@]} -gt 0 ] && echo "setup-web: installing ${missing[*]}" >&2
  $SUDO apt-get update -qq
  [ ${#missing[@]} -gt 0 ] && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >&2
fi

# playwright-core only: it drives the Debian Chromium and never downloads a browser of its own.
if [ -f "$here/tests/web/package-lock.json" ] && [ ! -d "$here/tests/web/node_modules/playwright-core" ]; then
  (cd "$here/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent) >&2
fi
