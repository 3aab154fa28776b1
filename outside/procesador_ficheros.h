// Record-layout processor: fixed-width record layouts (F_ENT.TXT for data-file records, F_PDF.TXT for
// PDF-data records), reading and writing named fields of a line, checking a line, splitting a line
// into objects, and composing a PDF-data line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/collection.h"

namespace outside {

struct CampoRegistro {
  std::string tipo_registro, campo, origen;  // origen: the object (F_ENT) or the value source (F_PDF)
  int32_t inicio = 0, ancho = 0;             // inicio counts from 1
  char clase = 'A';                          // A text, N number
};

class clsProcesadorFicheros {
 public:
  // False (after one line on standard error naming file, line and problem) when missing or malformed;
  // the processor is then left empty.
  bool booCargarFormatoRegistros(const std::string& ruta);
  // For a record type with a layout: the length and every class N field (blank, or an optional sign
  // and digits once trimmed); one problem text per field in `problemas`. An unknown record type passes.
  bool booValidarRegistro(const std::string& linea, plat::ColeccionTextos& problemas);
  // The text of the named field of the line, trailing blanks removed. "TIPO_REG" reads from any line.
  // On an unknown field or a line too short, "" and `error` says why.
  std::string strObtenerCampo(const std::string& linea, const std::string& campo, const std::string& seccion,
                              int32_t indice, std::string& error);
  // Writes the value into the field's place (class A left-aligned blank-filled, class N right-aligned
  // zero-filled); False with `error` when the field is unknown or the value does not fit.
  bool booAsignarCampo(std::string& linea, const std::string& valor, const std::string& campo,
                       const std::string& seccion, int32_t indice, std::string& error);
  // Splits the line by the layout of its record type into one ValoresObjeto per object of the layout
  // (each property key -> the field's text, trailing blanks removed, leading characters kept) and
  // returns the record type in `tipo`. False when the record type has no layout.
  bool booLeerRegistro(const std::string& linea, plat::ColeccionObjetos& objetos, std::string& tipo);
  // The PDF-data line of a record type from values keyed "<OBJECT>.<PROPERTY>" or "K_<n>". Raises when
  // a source has no value or a value does not fit its field.
  std::string strComponerRegistro(const std::string& tipo, const plat::ValoresObjeto& valores);

  // The layout, for the loader test and the documentation.
  const std::vector<CampoRegistro>& Campos() const { return campos_; }
  int32_t LongitudRegistro(const std::string& tipo) const;  // 0 when the type has no layout

 private:
  const CampoRegistro* BuscarCampo(const std::string& tipo, const std::string& campo) const;
  std::map<std::string, int32_t> longitudes_;
  std::vector<CampoRegistro> campos_;
};

}  // namespace outside
