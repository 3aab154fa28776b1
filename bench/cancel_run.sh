#!/bin/sh
# How fast valdrun honours SIGTERM once its output routes have begun, on generated valid
# presentations in declarations of 10,000 perceptor records: on the paper route with its volumes
# (1,000,000 records: its route is short, and a SIGTERM that comes after its last volume is written
# lets the finished run close), the same with the administration and interested copies printed into
# a folder, and on the Internet route (200,000 records each). The run stops itself when its routes
# begin (the scripted port's "stop-at routes"); it is let go, and SIGTERM follows at several moments
# of the route: at once, and at a quarter, half and three quarters of the time the route takes
# uncancelled (the shortest of three runs measured first, each checked to close with "098" and exit
# status 0). Every cancelled run must close with "111", exit status 1, and leave no temporary file,
# no volume, no printed form and no submission file; the figure is the longest time from SIGTERM to
# the end of the run, at most 2 s. Build with -DCMAKE_BUILD_TYPE=Release.
# Usage: bench/cancel_run.sh [build folder] [perceptor records of the routes with forms or on the
# Internet, 200000 unless given; five times as many on the paper route without forms]
# (not part of the test suite; a few minutes, most of them the uncancelled runs with the forms)
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$raiz/build}" && pwd)
registros=${2:-200000}
. "$raiz/bench/comun.sh"
printf 'stop-at routes\n' > "$trabajo/guion.txt"

ahora() { date +%s.%N; }
resta() { python3 -c "print(f'{$1 - $2:.3f}')"; }

# lanzar: starts valdrun on the scripted port and waits until it has stopped itself where its routes
# begin; leaves its process id in `pid` and the moment the routes began in `rutas`.
lanzar() {
  rm -rf "$trabajo/tmp" "$trabajo/disco" "$trabajo/impresos" "$trabajo/errores.txt" "$trabajo/envio.193"
  mkdir "$trabajo/tmp" "$trabajo/disco" "$trabajo/impresos"
  (cd "$trabajo" && TMPDIR="$trabajo/tmp" VALDRUN_SCRIPT="$trabajo/guion.txt" exec "$build/valdrun" parametros.ini \
    > /dev/null 2> salida.txt) &
  pid=$!
  while ! grep -q '^State:[[:space:]]*T' "/proc/$pid/status" 2> /dev/null; do
    kill -0 "$pid" 2> /dev/null || { echo "the run ended before its routes began" >&2; exit 1; }
    sleep 0.01
  done
  rutas=$(ahora)
  kill -CONT "$pid"
}

# sin_cancelar: the seconds the routes of an uncancelled run take; the run must close "098", exit 0.
sin_cancelar() {
  lanzar
  estado=0
  wait "$pid" || estado=$?
  fin=$(ahora)
  if [ "$estado" -ne 0 ] || ! tail -n 1 "$trabajo/errores.txt" | grep -q ';098 ;MEN;'; then
    echo "the uncancelled run did not close with 098 and exit 0 (exit $estado)" >&2
    exit 1
  fi
  resta "$fin" "$rutas"
}

# cancelada DEMORA: SIGTERM DEMORA seconds after the routes began; prints the seconds from SIGTERM
# to the end of the run, or stops the benchmark when the run did not end as a cancelled one.
cancelada() {
  lanzar
  sleep "$1"
  senal=$(ahora)
  kill -TERM "$pid" 2> /dev/null || {
    echo "SIGTERM $1 s into the routes: the run had already ended (the uncancelled runs it was timed by were slower: a busy machine): measure again on a quieter one" >&2
    exit 1
  }
  estado=0
  wait "$pid" || estado=$?
  fin=$(ahora)
  if [ "$estado" -ne 1 ] || ! tail -n 1 "$trabajo/errores.txt" | grep -q ';111 ;MEN;'; then
    echo "SIGTERM $1 s into the routes: the run did not close with 111 and exit 1 (exit $estado):" >&2
    tail -n 2 "$trabajo/errores.txt" >&2 || true
    exit 1
  fi
  [ -z "$(ls "$trabajo/tmp")" ] || { echo "SIGTERM $1 s into the routes: temporary files left" >&2; exit 1; }
  [ -z "$(ls "$trabajo/disco")" ] || { echo "SIGTERM $1 s into the routes: a volume left" >&2; exit 1; }
  [ -z "$(ls "$trabajo/impresos")" ] || { echo "SIGTERM $1 s into the routes: a printed form left" >&2; exit 1; }
  [ ! -e "$trabajo/envio.193" ] || { echo "SIGTERM $1 s into the routes: a submission file left" >&2; exit 1; }
  resta "$fin" "$senal"
}

peor=0
generados=""
for ruta in paper paper+forms Internet; do
  case "$ruta" in
    paper) n=$((registros * 5)); parametros 0 0 ;;
    paper+forms) n=$registros; parametros 1 1 ;;
    Internet) n=$registros; parametros 0 0 "F_INTERNET=envio.193" ;;
  esac
  [ "$n" = "$generados" ] || { generar "$n" 10000; generados=$n; }
  # The shortest of three uncancelled runs: a slow one would put the later signals past the end.
  d1=$(sin_cancelar)
  d2=$(sin_cancelar)
  d3=$(sin_cancelar)
  duracion=$(python3 -c "print(min($d1, $d2, $d3))")
  tiempos=""
  for parte in 0 0.25 0.5 0.75; do
    demora=$(python3 -c "print(f'{$duracion * $parte:.3f}')")
    t=$(cancelada "$demora")
    tiempos="$tiempos ${demora}s:${t}s"
    peor=$(python3 -c "print(max($peor, $t))")
  done
  echo "$ruta route, $n records: routes take ${duracion} s uncancelled; SIGTERM at (delay:time to end)$tiempos" >&2
done
python3 - "$peor" <<'PY'
import sys
peor = float(sys.argv[1])
ok = peor <= 2.0
print(f"longest time from SIGTERM to the end of a cancelled run: {peor:.3f} s: {'within' if ok else 'NOT within'} 2 s")
sys.exit(0 if ok else 1)
PY
