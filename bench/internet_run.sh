#!/bin/sh
# Peak memory of valdrun on the Internet route: a generated valid presentation of 500,000 perceptor
# records in declarations of 25,000 (20 declarations, the most the route takes; the compressed
# submission file stays within its size limit). The record lines go through temporary files, so the
# peak resident size must stay at most 64 MiB. The run must close with "098" and exit status 0,
# leave no temporary file and make its submission file before its figure counts.
# Build with -DCMAKE_BUILD_TYPE=Release.
# Usage: bench/internet_run.sh [build folder] [perceptor records, 500000 unless given]
#        [records per declaration, 25000 unless given]   (not part of the test suite)
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$raiz/build}" && pwd)
registros=${2:-500000}
por_declaracion=${3:-25000}
. "$raiz/bench/comun.sh"

generar "$registros" "$por_declaracion"
parametros 0 0 "F_INTERNET=envio.193"
set -- $(correr)
segundos=$1
kb=$2
[ "$(head -c 2 "$trabajo/envio.193")" = "PK" ] || { echo "no submission file was made" >&2; exit 1; }
envio=$(wc -c < "$trabajo/envio.193")
python3 - "$registros" "$segundos" "$kb" "$envio" <<'PY'
import sys
registros, segundos, kb, envio = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
ok = kb <= 64 * 1024
print(f"Internet route, {registros:,} perceptor records: {segundos:.1f} s, submission file {envio:,} bytes, "
      f"peak RSS {kb / 1024:.1f} MiB: {'within' if ok else 'NOT within'} 64 MiB")
sys.exit(0 if ok else 1)
PY
