#include "driver/lineas_contadas.h"

#include <cstring>

void LineasContadas::Anotar(plat::TempSpool::Range antes, plat::TempSpool::Range despues, std::string_view linea) {
  // A saved line seldom holds a line feed of its own: memchr skips the whole line at once.
  int64_t lineas = 1;
  const char* p = linea.data();
  const char* const fin = p + linea.size();
  while (p < fin && (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(fin - p))))) {
    ++lineas;
    ++p;
  }
  Anotar(antes, despues, lineas);
}

void LineasContadas::Anotar(plat::TempSpool::Range antes, plat::TempSpool::Range despues, int64_t lineas) {
  if (antes.length == 0) {  // the range's first line
    tramo_ = despues;
    lineas_ = 0;
  } else if (lineas_ < 0 || antes.offset != tramo_.offset || antes.length != tramo_.length) {
    lineas_ = -1;  // bytes came in that were not counted here
    return;
  }
  tramo_ = despues;
  lineas_ += lineas;
}

int64_t LineasContadas::De(plat::TempSpool::Range tramo) const {
  return lineas_ >= 0 && tramo.offset == tramo_.offset && tramo.length == tramo_.length ? lineas_ : -1;
}
