// Helpers shared by the program's tests: a temporary folder removed at the end of the test.
#pragma once

#include <string>
#include <vector>

class CarpetaTemporal {
 public:
  // A fresh private folder in the temporary folder ($TMPDIR, else /tmp); raises with the system's
  // reason when it cannot be made, so the test fails there instead of writing elsewhere.
  CarpetaTemporal();
  ~CarpetaTemporal();  // removes the folder with everything in it
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
  const std::string& ruta() const { return ruta_; }
  std::string Ruta(const std::string& nombre) const { return ruta_ + "/" + nombre; }
  // Writes a file of the folder (its folders made as needed) and returns its path.
  std::string Escribir(const std::string& nombre, const std::string& contenido) const;
  // The names in the folder itself, sorted (empty when it cannot be read).
  std::vector<std::string> Nombres() const;

 private:
  std::string ruta_;
};
