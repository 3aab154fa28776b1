// Helpers shared by the program's tests: a temporary folder removed at the end of the test.
#pragma once

#include <string>

class CarpetaTemporal {
 public:
  CarpetaTemporal();
  ~CarpetaTemporal();
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
  const std::string& ruta() const { return ruta_; }
  std::string Ruta(const std::string& nombre) const { return ruta_ + "/" + nombre; }

 private:
  std::string ruta_;
};
