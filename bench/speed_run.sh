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
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
printf '[PARAMETROS]\nF_DATOS=datos.txt\nF_ERRORES=errores.txt\nIDIOMA=C\nIMPRESORA=impresos/\nCOP_ADM=0\nCOP_INT=0\nUNIDAD=disco\n' \
  > "$trabajo/parametros.ini"

ahora() { date +%s.%N; }

# una_vez: one whole run of valdrun; prints its seconds, or stops the benchmark when the run failed.
una_vez() {
  rm -rf "$trabajo/tmp" "$trabajo/disco" "$trabajo/impresos" "$trabajo/errores.txt"
  mkdir "$trabajo/tmp" "$trabajo/disco" "$trabajo/impresos"
  estado=0
  inicio=$(ahora)
  (cd "$trabajo" && TMPDIR="$trabajo/tmp" "$build/valdrun" parametros.ini > /dev/null 2> salida.txt) || estado=$?
  fin=$(ahora)
  if [ "$estado" -ne 0 ] || ! tail -n 1 "$trabajo/errores.txt" | grep -q ';098 ;MEN;'; then
    echo "the run did not close with 098 and exit 0 (exit $estado):" >&2
    tail -n 3 "$trabajo/errores.txt" >&2 || true
    exit 1
  fi
  [ -z "$(ls "$trabajo/tmp")" ] || { echo "temporary files left behind" >&2; exit 1; }
  python3 -c "print(f'{$fin - $inicio:.3f}')"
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

python3 "$raiz/bench/generar_presentacion.py" "$registros" 10000 > "$trabajo/datos.txt"
t_run=$(mejor una_vez)
t_cp=$(mejor copia)
rm -f "$trabajo/copia.txt"
echo "$registros perceptor records: valdrun ${t_run} s, cp ${t_cp} s" >&2

python3 "$raiz/bench/generar_presentacion.py" 20000 2 > "$trabajo/datos.txt"
t_muchas=$(mejor una_vez)
python3 "$raiz/bench/generar_presentacion.py" 20000 20000 > "$trabajo/datos.txt"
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
