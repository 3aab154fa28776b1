# Shell helpers of the whole-run benchmarks, sourced by them after setting `raiz` (the source tree)
# and `build` (the build folder holding valdrun). Every run works in one temporary folder, removed
# at exit: its data file is datos.txt, its parameters parametros.ini, its error file errores.txt.

trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT

# parametros ADM INT [LINE...]: the parameter file of a paper-route run with ADM administration and
# INT interested-party copies printed into a folder, the diskette file into another; further lines
# are added as given.
parametros() {
  printf '[PARAMETROS]\nF_DATOS=datos.txt\nF_ERRORES=errores.txt\nIDIOMA=C\nIMPRESORA=impresos/\nUNIDAD=disco\n' \
    > "$trabajo/parametros.ini"
  printf 'COP_ADM=%s\nCOP_INT=%s\n' "$1" "$2" >> "$trabajo/parametros.ini"
  shift 2
  for l in "$@"; do printf '%s\n' "$l" >> "$trabajo/parametros.ini"; done
}

# generar N [POR_DECLARACION]: a valid presentation of N perceptor records as the data file.
generar() {
  python3 "$raiz/bench/generar_presentacion.py" "$@" > "$trabajo/datos.txt"
}

# correr: one whole run of valdrun; prints "seconds peak-kB" (wall-clock seconds, maximum resident
# size), or stops the benchmark when the run did not close with "098" and exit status 0, or left a
# temporary file behind.
correr() {
  rm -rf "$trabajo/tmp" "$trabajo/disco" "$trabajo/impresos" "$trabajo/errores.txt"
  mkdir "$trabajo/tmp" "$trabajo/disco" "$trabajo/impresos"
  estado=0
  inicio=$(date +%s.%N)
  (cd "$trabajo" && TMPDIR="$trabajo/tmp" /usr/bin/time -f '%M' -o memoria.txt "$build/valdrun" parametros.ini \
    > /dev/null 2> salida.txt) || estado=$?
  fin=$(date +%s.%N)
  if [ "$estado" -ne 0 ] || ! tail -n 1 "$trabajo/errores.txt" | grep -q ';098 ;MEN;'; then
    echo "the run did not close with 098 and exit 0 (exit $estado):" >&2
    tail -n 3 "$trabajo/errores.txt" >&2 || true
    exit 1
  fi
  [ -z "$(ls "$trabajo/tmp")" ] || { echo "temporary files left behind" >&2; exit 1; }
  python3 -c "print(f'{$fin - $inicio:.3f}', $(tail -n 1 "$trabajo/memoria.txt"))"
}
