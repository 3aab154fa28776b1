#include "medios_extraibles.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace delvasto {
namespace {

// The mount table writes blanks, tabs, new lines and backslashes of a path as octal escapes.
std::string SinEscapes(const std::string& campo) {
  std::string r;
  for (size_t i = 0; i < campo.size(); ++i) {
    if (campo[i] == '\\' && i + 3 < campo.size()) {
      const char a = campo[i + 1], b = campo[i + 2], c = campo[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        r.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
        i += 3;
        continue;
      }
    }
    r.push_back(campo[i]);
  }
  return r;
}

bool DebajoDe(const std::string& ruta, const std::string& carpeta) {
  return ruta.size() > carpeta.size() && ruta.compare(0, carpeta.size(), carpeta) == 0 && ruta[carpeta.size()] == '/';
}

bool MarcaExtraible(const std::string& fichero) {
  bool si = false;
  plat::Quietly([&] { si = plat::Trim(plat::Replace(plat::ReadWholeFile(fichero), "\n", "")) == "1"; });
  return si;
}

// Whether the block device of a mount source is removable: a whole disk has the mark in
// /sys/block/<disk>/removable, a partition in the folder of its disk, one level up.
bool DispositivoExtraible(const std::string& origen, const std::string& raiz_sys) {
  if (origen.rfind("/dev/", 0) != 0) return false;
  std::string dispositivo = origen;
  char real[PATH_MAX];
  if (::realpath(origen.c_str(), real)) dispositivo = real;  // /dev/disk/by-label/... and the like
  std::string nombre = plat::FileNameOf(dispositivo);
  if (nombre.empty()) return false;
  return MarcaExtraible(plat::JoinPath(raiz_sys, "block/" + nombre + "/removable")) ||
         MarcaExtraible(plat::JoinPath(raiz_sys, "class/block/" + nombre + "/../removable"));
}

}  // namespace

std::vector<std::string> MediosExtraibles(const std::string& tabla_montajes, const std::string& raiz_sys) {
  std::vector<std::string> medios;
  for (const std::string& linea : plat::Split(plat::Replace(tabla_montajes, "\r", ""), '\n')) {
    std::vector<std::string> campos;
    for (const std::string& c : plat::Split(linea, ' '))
      if (!c.empty()) campos.push_back(c);
    if (campos.size() < 2) continue;
    std::string origen = SinEscapes(campos[0]), punto = SinEscapes(campos[1]);
    bool extraible = DebajoDe(punto, "/media") || DebajoDe(punto, "/run/media") || DispositivoExtraible(origen, raiz_sys);
    if (extraible && std::find(medios.begin(), medios.end(), punto) == medios.end()) medios.push_back(punto);
  }
  return medios;
}

std::vector<std::string> MediosExtraiblesDelSistema() {
  std::string tabla;
  if (!plat::Quietly([&] { tabla = plat::ReadWholeFile("/proc/self/mounts"); })) return {};
  return MediosExtraibles(tabla, "/sys");
}

}  // namespace delvasto
