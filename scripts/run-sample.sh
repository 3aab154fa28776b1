#!/usr/bin/env bash
# Builds valdrun and runs it on the bundled sample presentation (samples/presentacion.ini).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" || exit 1
build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALDRUN_TESTS=OFF >/dev/null || exit 1
cmake --build "$build" -j "$(nproc)" --target valdrun || exit 1
# The sample writes under samples/salida/ (see samples/presentacion.ini).
mkdir -p "$root/samples/salida/impresos" "$root/samples/salida/disco"
"$build/valdrun" "$root/samples/presentacion.ini"
status=$?
echo "valdrun exit status: $status (0: no grave finding, 1: grave findings or cancelled, 2: start-up failed)"
echo "error file:       $root/samples/salida/errores.txt"
echo "printed forms:    $root/samples/salida/impresos/"
echo "diskette volumes: $root/samples/salida/disco/"
echo "copies:           $build/KVRPAR.TXT, $build/KVRDAT.TXT, $build/KVRERR.TXT"
exit $status
