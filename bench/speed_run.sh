#!/bin/sh
# Whole-run speed of valdrun on generated valid presentations, paper route without forms
# (COP_ADM=0, COP_INT=0, the diskette file into a folder):
#  - 1,000,000 perceptor records against `cp` of the same data file, both timed here: at most 20x;
#  - 10,000 declarations of 2 perceptors against one declaration of 20,000: at most 1.5x.
# Every run must close with "098" and exit status 0 before its time counts. Times are wall-clock
# seconds, the best of RONDAS runs (3 unless set). Build with -DCMAKE_BUILD_TYPE=Release.
# Usage: bench/speed_run.sh [build folder] [perceptor records, 1000000 unless given]
# (not part of the test suite)
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$raiz/build}" && pwd)
registros=${2:-1000000}
rondas=${RONDAS:-3}
. "$raiz/bench/comun.sh"
parametros 0 0

ahora() { date +%s.%N; }

# una_vez: the seconds of one whole run of valdrun (the benchmark stops when the run failed).
una_vez() {
  r=$(correr)
  echo "${r% *}"
}

# mejor ORDEN...: the best of the rounds of a command that prints seconds.
mejor() {
  m=""
  i=0
  while [ "$i" -lt "$rondas" ]; do
    t=$("$@")
    m=$(python3 -c "print(min(float(x) for x in '$m $t'.split()))")
    i=$((i + 1))
  done
  echo "$m"
}

copia() {
  rm -f "$trabajo/copia.txt"
  inicio=$(ahora)
  cp "$trabajo/datos.txt" "$trabajo/copia.txt"
  fin=$(ahora)
  python3 -c "print(f'{$fin - $inicio:.3f}')"
}

generar "$registros" 10000
t_run=$(mejor una_vez)
t_cp=$(mejor copia)
rm -f "$trabajo/copia.txt"
echo "$registros perceptor records: valdrun ${t_run} s, cp ${t_cp} s" >&2

generar 20000 2
t_muchas=$(mejor una_vez)
generar 20000 20000
t_una=$(mejor una_vez)
echo "20,000 perceptors: 10,000 declarations ${t_muchas} s, one declaration ${t_una} s" >&2

python3 - "$t_run" "$t_cp" "$t_muchas" "$t_una" <<'PY'
import sys
run, cp, muchas, una = (float(x) for x in sys.argv[1:])
r1 = run / max(cp, 1e-3)
r2 = muchas / max(una, 1e-3)
print(f"whole run / cp: {r1:.1f}x: {'within' if r1 <= 20 else 'NOT within'} 20x")
print(f"10,000 declarations / one declaration: {r2:.2f}x: {'within' if r2 <= 1.5 else 'NOT within'} 1.5x")
sys.exit(0 if r1 <= 20 and r2 <= 1.5 else 1)
PY
