// A data-file line as the reader thread leaves it: converted from its code page and checked, with
// what the check found kept for the run, which reports it at the line's turn (lectura_datos.cc).
// Nothing here writes a finding, shows progress or asks for a cancel: that is the run's alone.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "grupo_perceptor.h"
#include "platform/collection.h"
#include "platform/lines_ahead.h"

namespace outside {
class clsProcesadorFicheros;
struct CampoRegistro;
}  // namespace outside

struct LineaComprobada {
  bool convertida = true;  // booConvertir_Cadena_HOST's answer
  bool blanca = false;     // a blank line, passed over unchecked
  // The record type as the line read before the check (a perceptor line of a key that is no
  // whole number is then typed "9" in its text, its type staying "2").
  std::string tipo;
  bool valida = true;   // booValidarRegistro's answer
  bool cifras = false;  // and whether the line's number fields are plain
  std::vector<std::string> problemas;  // the check's problems, when it failed
  PartidoAdelantado partido;  // a perceptor or expenses line that passed, split
  // What a step raised, to be raised again in its place: the code-page change, the type and key,
  // the check.
  std::exception_ptr fallo_oem, fallo_tipo, fallo_validar;
};

using LineasAdelantadas = plat::LinesAhead<LineaComprobada>;

// The work on every line, on the reader thread. The layouts are only read.
class ComprobadorLineas {
 public:
  ComprobadorLineas(const outside::clsProcesadorFicheros& procesador, bool ascii)
      : procesador_(&procesador), ascii_(ascii) {}
  void operator()(LineasAdelantadas::Line& linea);

 private:
  const outside::clsProcesadorFicheros* procesador_;
  bool ascii_;  // the file is in the OEM code page
  const outside::CampoRegistro* campo_clave_ = nullptr;  // "CLAVE" of a perceptor line
  plat::ColeccionTextos problemas_;  // emptied before each line's check
};
