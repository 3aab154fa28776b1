#include "driver/campos_de_linea.h"

#include <string>

#include "driver/valores_objeto.h"
#include "outside/procesador_ficheros.h"

std::string_view CamposDeLinea::Texto(const Campo& c, std::string_view linea) {
  return SinBlancos(outside::TextoTramo(linea, c.inicio, c.ancho));
}

plat::Value CamposDeLinea::Valor(const Campo& c, std::string_view linea) {
  if (c.texto) return plat::Value(std::string(Texto(c, linea)));
  // As CopiaTipada::CopiarLinea reads a whole number: its digits between blanks, else the
  // general reading of the field's text.
  namespace fc = FuncConversionYColecciones;
  if (const auto n = fc::lngCifrasLong(linea.substr(c.inicio, c.ancho))) return plat::Value(*n);
  return plat::Value(fc::lngBasMemLong(std::string(outside::TextoTramo(linea, c.inicio, c.ancho))));
}
