/*
 * Reads definition files line by line into trimmed fields split at "|", and reports problems
 * through the user port. Abrir must succeed before Siguiente yields anything. Each entry read
 * updates the line number and entry count that Fallo and SinEntradas rely on.
 */
#include "outside/lector_definiciones.h"

#include "platform/failure.h"
#include "platform/text.h"
#include "platform/user_port.h"

namespace outside {

// With max_fields above 0 the last field keeps the rest of the line, separators included: "a|b|c"
// with 2 gives "a" and "b|c". Zero sets no limit, and an empty line still gives one empty field.
std::vector<std::string> SepararCampos(std::string_view linea, size_t max_fields) {
  std::vector<std::string> campos;
  size_t inicio = 0;
  while (true) {
    size_t sep = (max_fields > 0 && campos.size() + 1 >= max_fields) ? std::string_view::npos
                                                                      : linea.find('|', inicio);
    if (sep == std::string_view::npos) {
      campos.push_back(plat::Trim(linea.substr(inicio)));
      return campos;
    }
    campos.push_back(plat::Trim(linea.substr(inicio, sep - inicio)));
    inicio = sep + 1;
  }
}

void InformarErrorCarga(const std::string& fichero, int64_t linea, const std::string& problema) {
  std::string texto = fichero;
  if (linea > 0) texto += ":" + std::to_string(linea);
  texto += ": " + problema;
  plat::Port().Tell(texto);
}

bool LectorDefiniciones::Abrir() {
  try {
    if (!plat::IsRegularFile(ruta_)) {
      error_ = true;
      InformarErrorCarga(ruta_, 0, "the file does not exist or is not a regular file");
      return false;
    }
    lector_ = std::make_unique<plat::LineReader>(ruta_);
    return true;
  } catch (const std::exception& e) {
    error_ = true;
    InformarErrorCarga(ruta_, 0, e.what());
    return false;
  }
}

// False means the end of the file or a read failure; only the failure sets error_, which stops
// later calls.
bool LectorDefiniciones::Siguiente(std::vector<std::string>& campos, size_t max_fields) {
  if (!lector_ || error_) return false;
  std::string linea;
  try {
    while (lector_->Next(linea)) {
      linea_ = lector_->LineNumber();
      size_t p = linea.find_first_not_of(' ');
      if (p == std::string::npos || linea[p] == '#') continue;
      campos = SepararCampos(linea, max_fields);
      ++entradas_;
      return true;
    }
  } catch (const std::exception& e) {
    error_ = true;
    InformarErrorCarga(ruta_, linea_, e.what());
  }
  return false;
}

// Always false, so a caller can report and return in one statement; reading may still continue.
bool LectorDefiniciones::Fallo(const std::string& problema) const {
  InformarErrorCarga(ruta_, linea_, problema);
  return false;
}

bool LectorDefiniciones::SinEntradas() const {
  if (entradas_ > 0) return false;
  InformarErrorCarga(ruta_, 0, "the file holds no entries");
  return true;
}

}  // namespace outside
