#include "tests/support/carpeta_temporal.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/files.h"

CarpetaTemporal::CarpetaTemporal() {
  std::string plantilla = plat::TempFolder() + "/valdrun-test-XXXXXX";
  std::vector<char> nombre(plantilla.begin(), plantilla.end());
  nombre.push_back('\0');
  if (::mkdtemp(nombre.data()) == nullptr) std::abort();
  ruta_ = nombre.data();
}

CarpetaTemporal::~CarpetaTemporal() {
  std::error_code ec;
  std::filesystem::remove_all(ruta_, ec);
}
