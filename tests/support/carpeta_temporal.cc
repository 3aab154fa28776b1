/*
 * Gives a test a uniquely named folder that lives as long as its object: the constructor makes it,
 * the other methods work below the stored path, and the destructor deletes the tree.
 */
#include "tests/support/carpeta_temporal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <algorithm>
#include <vector>

#include "platform/files.h"

CarpetaTemporal::CarpetaTemporal() {
  const std::string plantilla = plat::TempFolder() + "/valdrun-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated buffer rather than
  // the constant string.
  std::vector<char> nombre(plantilla.begin(), plantilla.end());
  nombre.push_back('\0');
  if (::mkdtemp(nombre.data()) == nullptr)
    throw std::runtime_error("cannot make the test folder " + plantilla + ": " + std::strerror(errno));
  ruta_ = nombre.data();
}

CarpetaTemporal::~CarpetaTemporal() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(ruta_, ec);
}

std::string CarpetaTemporal::Escribir(const std::string& nombre, const std::string& contenido) const {
  const std::string ruta = Ruta(nombre);
  std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
  // Written past the file-system seam, so that a test's injected faults never touch its fixtures.
  std::ofstream fichero(ruta, std::ios::binary | std::ios::trunc);
  fichero << contenido;
  // Closing flushes the buffer, so a late write error shows in the stream state tested next.
  fichero.close();
  if (!fichero) throw std::runtime_error("cannot write the test file " + ruta);
  return ruta;
}

std::vector<std::string> CarpetaTemporal::Nombres() const {
  std::vector<std::string> nombres;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(ruta_, ec)) nombres.push_back(e.path().filename().string());
  std::sort(nombres.begin(), nombres.end());
  return nombres;
}
