#!/bin/sh
# Maximum resident size of valdrun on a presentation of 100,000 and of 400,000 perceptor records:
# the run streams its records into the declarations' temporary files, so the two must stay within
# 10% of each other. Usage: bench/memory_run.sh [build folder]   (not part of the test suite)
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$raiz/build}" && pwd)
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
mkdir "$trabajo/tmp"
printf '[PARAMETROS]\nF_DATOS=datos.txt\nF_ERRORES=errores.txt\nIDIOMA=C\nIMPRESORA=impresos/\n' > "$trabajo/parametros.ini"

medir() {
  python3 "$raiz/bench/generar_presentacion.py" "$1" > "$trabajo/datos.txt"
  (cd "$trabajo" && TMPDIR="$trabajo/tmp" /usr/bin/time -v "$build/valdrun" parametros.ini 2> tiempo.txt > /dev/null) || true
  kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$trabajo/tiempo.txt")
  segundos=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$trabajo/tiempo.txt")
  entradas=$(wc -l < "$trabajo/errores.txt")
  quedan=$(ls "$trabajo/tmp" | wc -l)
  echo "$1 perceptor records: max RSS ${kb} kB, wall ${segundos}, ${entradas} error entries, ${quedan} temporary files left" >&2
  echo "$kb"
}

pequeno=$(medir 100000)
grande=$(medir 400000)
python3 - "$pequeno" "$grande" <<'PY'
import sys
a, b = int(sys.argv[1]), int(sys.argv[2])
d = abs(b - a) / a
print(f"100,000: {a} kB  400,000: {b} kB  difference {d:.1%}: {'within' if d <= 0.10 else 'NOT within'} 10%")
sys.exit(0 if d <= 0.10 else 1)
PY
