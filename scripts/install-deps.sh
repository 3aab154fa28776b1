#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need (with sudo when not root).
# With --fuzz, also clang and its libFuzzer runtime for the fuzz target; those are optional: when
# they cannot be installed the script still succeeds and the caller goes without them.
set -euo pipefail
packages=(
  build-essential cmake pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libcups2-dev libzint-dev libzip-dev libssl-dev fonts-dejavu-core
  unzip libxml2-utils poppler-utils cups-daemon cups-client
)
optional=()
if [ "${1:-}" = "--fuzz" ]; then optional=(clang libclang-rt-14-dev); fi
missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t needed < <(missing "${packages[@]}")
mapfile -t wanted < <(missing "${optional[@]}")
if [ ${#needed[@]} -eq 0 ] && [ ${#wanted[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#needed[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${needed[@]}"
fi
if [ ${#wanted[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${wanted[@]}" || echo "install-deps: could not install ${wanted[*]}"
fi
