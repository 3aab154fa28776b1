// Test fixture folder: a fresh temporary folder, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"

namespace outside::prueba {

class CarpetaPrueba {
 public:
  CarpetaPrueba() {
    std::string plantilla = plat::TempFolder() + "/outside_testXXXXXX";
    ruta_ = ::mkdtemp(plantilla.data()) ? plantilla : "";
  }
  ~CarpetaPrueba() {
    std::error_code ec;
    if (!ruta_.empty()) std::filesystem::remove_all(ruta_, ec);
  }
  const std::string& ruta() const { return ruta_; }
  std::string Ruta(const std::string& nombre) const { return ruta_ + "/" + nombre; }
  // Writes a file (folders made as needed) and returns its path.
  std::string Escribir(const std::string& nombre, const std::string& contenido) const {
    std::filesystem::create_directories(std::filesystem::path(Ruta(nombre)).parent_path());
    plat::WriteWholeFile(Ruta(nombre), contenido);
    return Ruta(nombre);
  }

 private:
  std::string ruta_;
};

}  // namespace outside::prueba
