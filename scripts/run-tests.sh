#!/usr/bin/env bash
# Builds everything and runs every test: once as a normal build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer; warnings are errors in both. Then checks the definition files, and,
# when clang is there, builds the fuzz target of the validators and runs it on a fixed number of
# inputs from a fixed seed, so that a crash fails the run and the same inputs find it again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --fuzz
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

echo "== definition files"
python3 "$root/tools/check_definitions.py"

echo "== fuzz target"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: the fuzz target is neither built nor run"
  exit 0
fi
build="$root/build-tests-fuzz"
CXX=clang++ cmake -S "$root" -B "$build" -DVALDRUN_FUZZ=ON -DVALDRUN_TESTS=OFF -DVALDRUN_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target validators_fuzz
# New inputs go to a scratch corpus (the first folder), never into the seeds of the repository.
rm -rf "$build/corpus" && mkdir -p "$build/corpus"
"$build/validators_fuzz" -runs=200000 -seed=193 -artifact_prefix="$build/" "$build/corpus" "$root/fuzz/corpus"
