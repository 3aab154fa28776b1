#!/bin/sh
# Maximum resident size of valdrun on generated valid presentations, paper route without forms:
#  - 100,000 against 400,000 perceptor records (declarations of 10,000): the run streams its records
#    into the declarations' temporary files, so the two must stay within 10% of each other;
#  - 10,000 against 40,000 declarations of 2 perceptors: each held declaration may cost at most 2 KB.
# Every run must close with "098" and exit status 0 before its figure counts.
# Usage: bench/memory_run.sh [build folder]   (not part of the test suite)
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$raiz/build}" && pwd)
. "$raiz/bench/comun.sh"
parametros 0 0

# medir N POR_DECLARACION: prints the maximum resident size in kB of one whole run.
medir() {
  generar "$1" "$2"
  r=$(correr)
  echo "$1 perceptor records in declarations of $2: max RSS ${r#* } kB, wall ${r% *} s" >&2
  echo "${r#* }"
}

pequeno=$(medir 100000 10000)
grande=$(medir 400000 10000)
pocas=$(medir 20000 2)
muchas=$(medir 80000 2)
python3 - "$pequeno" "$grande" "$pocas" "$muchas" <<'PY'
import sys
a, b, c, d = (int(x) for x in sys.argv[1:])
flat = abs(b - a) / a
por = (d - c) * 1024 / 30000
ok_flat, ok_por = flat <= 0.10, por <= 2048
print(f"records: 100,000: {a} kB  400,000: {b} kB  difference {flat:.1%}: {'within' if ok_flat else 'NOT within'} 10%")
print(f"declarations: 10,000: {c} kB  40,000: {d} kB  {por:.0f} bytes per declaration: "
      f"{'within' if ok_por else 'NOT within'} 2 KB")
sys.exit(0 if ok_flat and ok_por else 1)
PY
