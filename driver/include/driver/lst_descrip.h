// A list of coded descriptions loaded from a separated text file (provinces, countries), read back
// by position among the file's non-blank lines.
#pragma once

#include <cstdint>
#include <string>

#include "platform/collection.h"

class clsLstDescrip {
 public:
  std::string strSeparador;
  int16_t intNumeroCampos = 0;
  int16_t intPosicionClave = 0;
  int16_t intPosicionDescripcion = 0;

  // (Re)loads the list. False, after a message box titled "Cargar Fichero Descripciones", when the
  // file cannot be read, a key repeats or a line lacks the key or description field.
  [[nodiscard]] bool booCargar_FicDescripciones(const std::string& p_strFichero);
  // The description of the p_lngClave-th entry (from 1); False, leaving the text as it was, when none.
  bool booObtenerDescripcion(int32_t p_lngClave, std::string& p_strDescripcion) const;
  int32_t lngCount() const { return lista_.Count(); }

 private:
  bool booTrocearLinea(const std::string& linea, plat::ColeccionTextos& campos) const;
  plat::ColeccionTextos lista_;
};
