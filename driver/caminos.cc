/*
 * Takes path strings apart, joins them and shortens them for display, working on the text alone
 * and never asking the file system. Both '/' and '\' count as separators, and a separator added
 * here is '/'. The extension is taken from the result of the file-name function, so the two agree
 * on where the name begins.
 */
#include "driver/caminos.h"

#include "platform/failure.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace {

bool EsSeparador(char c) { return c == '/' || c == '\\'; }

size_t UltimoSeparador(const std::string& s) { return s.find_last_of("/\\"); }

const char kFicheros[] = "Funciones generales de ficheros";

}  // namespace

std::string strAbreviarRuta(const std::string& ruta, int32_t n) {
  if (n < 0) plat::Raise(plat::kErrInvalidCall, "Invalid procedure call or argument");
  const size_t primero = ruta.find_first_of("/\\");
  const size_t ultimo = UltimoSeparador(ruta);
  const std::string nombre = ultimo == std::string::npos ? ruta : ruta.substr(ultimo + 1);
  const std::string cabeza = (primero == std::string::npos ? ruta : ruta.substr(0, primero)) + "/...";
  const size_t max = static_cast<size_t>(n);
  // With no separator nombre is the whole path, so one of the first two tests returns.
  if (max < nombre.size()) return std::string(max, '#');
  if (ruta.size() <= max) return ruta;
  if (max < cabeza.size() + nombre.size()) return nombre;
  // The tests above keep this in range: max is at least head plus name, and the path is longer
  // than max. For 27 characters, a head of 6 and n = 26, the last 20 are kept.
  return cabeza + ruta.substr(ruta.size() - (max - cabeza.size()));
}

// Counts from 1, with 0 for not found, and looks only for the first character of caracter.
int32_t strBurcarCaracterDesdeElFinal(const std::string& texto, const std::string& caracter) {
  int32_t posicion = 0;
  plat::Trap("Funciones generales de cadenas de caracteres:strBurcarCaracterDesdeElFinal", [&] {
    if (caracter.empty()) return;
    const size_t p = texto.rfind(caracter[0]);
    posicion = p == std::string::npos ? 0 : static_cast<int32_t>(p + 1);
  });
  return posicion;
}

std::string strExtraerNombreFichero(const std::string& ruta) {
  std::string nombre;
  plat::Trap(std::string(kFicheros) + ":strExtraerRuta", [&] {
    const std::string r = plat::Trim(ruta);
    const size_t p = UltimoSeparador(r);
    if (p == std::string::npos) nombre = r;
    else if (p + 1 == r.size()) nombre = "";
    else nombre = plat::Trim(r.substr(p + 1));
  });
  return nombre;
}

// Folders are cut off first, so a dot in one is not taken for the extension: "/a.b/c" gives "c".
std::string strExtraerExtension(const std::string& ruta) {
  std::string extension;
  plat::Trap(std::string(kFicheros) + ":strExtraerRuta", [&] {
    const std::string nombre = strExtraerNombreFichero(plat::Trim(ruta));
    const size_t p = nombre.rfind('.');
    extension = p == std::string::npos ? nombre : nombre.substr(p + 1);
  });
  return extension;
}

std::string strComponerRuta(const std::string& carpeta, const std::string& fichero) {
  std::string ruta;
  plat::Trap(std::string(kFicheros) + ":strComponerRuta", [&] {
    std::string c = plat::Trim(carpeta);
    std::string f = plat::Trim(fichero);
    // Without a folder the file is returned as it stands, its leading separator included.
    if (c.empty()) {
      ruta = f;
      return;
    }
    if (!EsSeparador(c.back())) c += "/";
    if (!f.empty() && EsSeparador(f[0])) f = plat::Trim(f.substr(1));
    ruta = c + f;
  });
  return ruta;
}
