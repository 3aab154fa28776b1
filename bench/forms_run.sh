#!/bin/sh
# Whole-run cost of the printed forms, on generated valid presentations of one declaration, with the
# administration copy (every barcode symbol printed) and one interested-party copy into a folder:
#  - 100,000 perceptor records with the forms against the same file without them: at most 5x (each the
#    shortest of three runs);
#  - 1,000,000 records with the forms against 100,000 with the forms: at most 12x;
#  - peak memory of the 1,000,000-record run with the forms: at most 64 MiB.
# Every run must close with "098" and exit status 0, leaving no temporary file, before its figures
# count. Times are wall-clock seconds, peak memory the maximum resident size. Build with
# -DCMAKE_BUILD_TYPE=Release.
# Usage: bench/forms_run.sh [build folder] [large records, 1000000 unless given]
# (not part of the test suite)
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$raiz/build}" && pwd)
grande=${2:-1000000}
pequeno=$((grande / 10))
. "$raiz/bench/comun.sh"

# The machine may be shared: the 100,000-record runs without and with the forms are made three times,
# one after the other, and the shortest of each counts.
generar "$pequeno" "$pequeno"
t_sin= t_con=
for vuelta in 1 2 3; do
  parametros 0 0
  r=$(correr)
  set -- $r
  t_sin=$(python3 -c "print(min(float(x) for x in '$t_sin $1'.split()))")
  parametros 1 1
  r=$(correr)
  set -- $r
  t_con=$(python3 -c "print(min(float(x) for x in '$t_con $1'.split()))")
done
pdf=$(du -sk "$trabajo/impresos" | cut -f1)
echo "$pequeno records, one declaration: without forms ${t_sin} s, with forms ${t_con} s (${pdf} kB of PDF)" >&2

generar "$grande" "$grande"
r=$(correr)
set -- $r
t_grande=$1
kb_grande=$2
echo "$grande records, one declaration, with forms: ${t_grande} s, peak ${kb_grande} kB" >&2

python3 - "$t_sin" "$t_con" "$t_grande" "$kb_grande" <<'PY'
import sys
sin, con, grande = (float(x) for x in sys.argv[1:4])
kb = int(sys.argv[4])
r1 = con / max(sin, 1e-3)
r2 = grande / max(con, 1e-3)
ok = [r1 <= 5, r2 <= 12, kb <= 65536]
print(f"forms / no forms: {r1:.1f}x: {'within' if ok[0] else 'NOT within'} 5x")
print(f"ten times the records, with forms: {r2:.1f}x: {'within' if ok[1] else 'NOT within'} 12x")
print(f"peak memory with forms: {kb / 1024:.1f} MiB: {'within' if ok[2] else 'NOT within'} 64 MiB")
sys.exit(0 if all(ok) else 1)
PY
