#include "driver/lineas_contadas.h"

#include <algorithm>

void LineasContadas::Anotar(plat::TempSpool::Range antes, plat::TempSpool::Range despues, std::string_view linea) {
  if (antes.length == 0) {  // the range's first line
    tramo_ = despues;
    lineas_ = 0;
  } else if (lineas_ < 0 || antes.offset != tramo_.offset || antes.length != tramo_.length) {
    lineas_ = -1;  // bytes came in that were not counted here
    return;
  }
  tramo_ = despues;
  lineas_ += 1 + static_cast<int64_t>(std::count(linea.begin(), linea.end(), '\n'));
}

int64_t LineasContadas::De(plat::TempSpool::Range tramo) const {
  return lineas_ >= 0 && tramo.offset == tramo_.offset && tramo.length == tramo_.length ? lineas_ : -1;
}
