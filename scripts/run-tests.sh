#!/usr/bin/env bash
# Builds everything and runs every test: once as a normal build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer; warnings are errors in both.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"
for variant in release sanitize; do
  build="$root/build-tests-$variant"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALDRUN_WERROR=ON)
  if [ "$variant" = sanitize ]; then flags+=(-DVALDRUN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug); fi
  echo "== $variant build"
  cmake -S "$root" -B "$build" "${flags[@]}" >/dev/null
  cmake --build "$build" -j "$jobs"
  echo "== $variant tests"
  # The build gives the tests their environment (the sanitizers' suppressions among it).
  (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600)
done
