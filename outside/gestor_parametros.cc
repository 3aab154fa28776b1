/*
 * Loads the list of keys a run accepts, then a KEY=value parameter file, and answers lookups and a
 * final validation from the two. The order is fixed: the configuration must load before a
 * parameter file will, and validation works on the values last loaded. Both loads fill local
 * variables and move them into the members only at the end, so a malformed file never leaves half
 * its contents behind. Loading checks only the form of the lines; unknown keys, missing values and
 * unusable paths are left to validation, which stops at the first problem and names its key.
 */
#include "outside/gestor_parametros.h"

#include <filesystem>
#include <set>

#include "outside/lector_definiciones.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/text.h"

namespace outside {
namespace {

// These kinds hold paths: strParametro resolves their relative values against the parameter file's
// folder.
bool EsTipoFichero(const std::string& tipo) {
  return tipo == "FICHERO" || tipo == "FICHERO_NUEVO" || tipo == "CARPETA";
}

// An absolute, lexically normal form of a path, for comparing two names of one file.
std::string RutaNormal(const std::string& ruta) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(ruta, ec);
  // If the absolute form cannot be obtained, the path is still normalised as given, so the caller
  // gets a name instead of an exception.
  if (ec) p = ruta;
  return p.lexically_normal().string();
}

// A parameter file that cannot be loaded (none named, unreadable, malformed): its problem is told
// and the load answers False.
bool FalloDeCarga(const std::string& fichero, int64_t linea, const std::string& problema) {
  InformarErrorCarga(fichero, linea, problema);
  return false;
}

// Only a capital S or N is accepted. Otherwise valor keeps what it had and the caller must report
// the line.
bool LeerSN(const std::string& texto, bool& valor) {
  if (texto == "S") { valor = true; return true; }
  if (texto == "N") { valor = false; return true; }
  return false;
}

}  // namespace

bool clsGestorParametros::booCargarConfiguracion(const std::string& ruta) {
  // Cleared first, so that after a failed reload booCargarParametros refuses to run, even though
  // the earlier section and keys are still held.
  configurado_ = false;
  LectorDefiniciones lector(ruta);
  if (!lector.Abrir()) return false;
  // The section name that applies when the configuration has no SECCION line.
  std::string seccion = "PARAMETROS";
  std::vector<Clave> claves;
  bool origen = false, kvr = false;
  std::set<std::string> vistas;  // SECCION and BANDERA lines already given
  std::vector<std::string> c;
  while (lector.Siguiente(c)) {
    const std::string tipo = c[0];
    if (tipo == "SECCION") {
      if (c.size() != 2) return lector.Fallo("SECCION takes 1 field");
      if (c[1].empty()) return lector.Fallo("empty section name");
      if (!vistas.insert("SECCION").second) return lector.Fallo("SECCION given twice");
      seccion = c[1];
    } else if (tipo == "CLAVE") {
      if (c.size() != 5) return lector.Fallo("CLAVE takes 4 fields");
      Clave k;
      // Names are stored in upper case, the form that parameter lines and lookups are also brought
      // to; without it, f_datos and F_DATOS would be two keys.
      k.nombre = plat::UCase(c[1]);
      // A parameter line is cut at its first '=', and one starting with '[', ';' or '#' is read as
      // a header or comment, so a key named with these could not be given reliably.
      if (k.nombre.empty() || k.nombre.find_first_of(" =[];#") != std::string::npos)
        return lector.Fallo("bad key name '" + c[1] + "'");
      if (!LeerSN(c[2], k.obligatoria)) return lector.Fallo("mandatory flag must be S or N");
      k.defecto = c[3];
      k.tipo = c[4];
      if (!EsTipoFichero(k.tipo) && k.tipo != "ENTERO" && k.tipo != "TEXTO")
        return lector.Fallo("unknown kind '" + c[4] + "'");
      // An empty default means there is none, so it is allowed even for a number.
      if (k.tipo == "ENTERO" && !k.defecto.empty() && !plat::ParseLong(k.defecto))
        return lector.Fallo("default of " + k.nombre + " is not a whole number");
      for (const Clave& otra : claves)
        if (otra.nombre == k.nombre) return lector.Fallo("key " + k.nombre + " given twice");
      claves.push_back(std::move(k));
    } else if (tipo == "BANDERA") {
      if (c.size() != 3) return lector.Fallo("BANDERA takes 2 fields");
      bool valor = false;
      if (!LeerSN(c[2], valor)) return lector.Fallo("flag value must be S or N");
      if (c[1] == "ORIGEN_FICHERO") origen = valor;
      else if (c[1] == "KVR") kvr = valor;
      else return lector.Fallo("unknown flag '" + c[1] + "'");
      // The prefix keeps flag names apart from the SECCION entry in the same set. The value is
      // already assigned here, but to a local that the failure discards.
      if (!vistas.insert("BANDERA|" + c[1]).second) return lector.Fallo("flag " + c[1] + " given twice");
    } else {
      return lector.Fallo("unknown line kind '" + tipo + "'");
    }
  }
  // Running out of lines is not enough for success: a reader error or a configuration without
  // entries also fails.
  if (lector.error() || lector.SinEntradas()) return false;
  seccion_ = std::move(seccion);
  claves_ = std::move(claves);
  origen_fichero_ = origen;
  kvr_ = kvr;
  configurado_ = true;
  return true;
}

// The result and correctos always agree. Earlier values are dropped before anything is checked, so
// a failed load leaves no values from the previous file.
bool clsGestorParametros::booCargarParametros(const std::string& linea_comandos, bool& correctos) {
  correctos = false;
  fichero_.clear();
  valores_.clear();
  if (!configurado_) return FalloDeCarga(linea_comandos, 0, "the parameters configuration is not loaded");
  if (linea_comandos.empty()) return FalloDeCarga("(command line)", 0, "no parameter file named");
  const std::string ruta = RutaNormal(linea_comandos);
  // Set before the file is read, so strFicheroParametros also names a file whose load then failed.
  fichero_ = ruta;
  std::map<std::string, std::string> valores;
  try {
    if (!plat::IsRegularFile(ruta))
      return FalloDeCarga(ruta, 0, "the parameter file does not exist or is not a regular file");
    plat::LineReader lector(ruta);
    std::string linea;
    bool seccion_vista = false;
    while (lector.Next(linea)) {
      const int64_t n = lector.LineNumber();
      std::string t = plat::Trim(linea);
      if (t.empty() || t[0] == ';' || t[0] == '#') continue;
      if (t[0] == '[') {
        if (t.back() != ']') return FalloDeCarga(ruta, n, "bad section header");
        // A lone '[' was refused above because its last character is not ']', so t has at least
        // two characters and size() - 2 cannot wrap around.
        std::string nombre = plat::Trim(std::string_view(t).substr(1, t.size() - 2));
        if (!plat::EqualsNoCase(nombre, seccion_))
          return FalloDeCarga(ruta, n, "section [" + nombre + "] is not [" + seccion_ + "]");
        // The header is optional, but a second one, or one after a key, is refused.
        if (seccion_vista || !valores.empty())
          return FalloDeCarga(ruta, n, "the section header must come once, before the keys");
        seccion_vista = true;
        continue;
      }
      // Only the first '=' separates: F_ERRORES=salida=x.txt splits at index 9 and gives the value
      // salida=x.txt.
      size_t igual = t.find('=');
      if (igual == std::string::npos) return FalloDeCarga(ruta, n, "line is not KEY=value");
      std::string clave = plat::UCase(plat::Trim(std::string_view(t).substr(0, igual)));
      if (clave.empty()) return FalloDeCarga(ruta, n, "empty key");
      std::string valor = plat::Trim(std::string_view(t).substr(igual + 1));
      // A path is cut at a NUL byte by the system: the run would use another file than the one named.
      if (t.find('\0') != std::string::npos)
        return FalloDeCarga(ruta, n, "the line of key " + plat::Replace(clave, std::string(1, '\0'), "?") +
                                         " holds a NUL byte");
      // emplace keeps the first value and reports the repeat. Keys are in upper case by now, so
      // F_DATOS and f_datos collide.
      if (!valores.emplace(clave, std::move(valor)).second)
        return FalloDeCarga(ruta, n, "key " + clave + " given twice");
    }
  } catch (const std::exception& e) {
    // Exceptions from reading end as an ordinary failed load; 0 is passed because the problem is
    // tied to no line.
    return FalloDeCarga(ruta, 0, e.what());
  }
  valores_ = std::move(valores);
  correctos = true;
  return true;
}

// The pointer refers into claves_, so it must not be kept across another booCargarConfiguracion.
// Null means the key is not configured.
const clsGestorParametros::Clave* clsGestorParametros::BuscarClave(const std::string& clave) const {
  const std::string k = plat::UCase(plat::Trim(clave));
  for (const Clave& c : claves_)
    if (c.nombre == k) return &c;
  return nullptr;
}

std::string clsGestorParametros::strFicheroParametros() const { return fichero_; }

std::string clsGestorParametros::strParametro(const std::string& clave) const {
  const std::string k = plat::UCase(plat::Trim(clave));
  const Clave* def = BuscarClave(k);
  std::string valor;
  auto it = valores_.find(k);
  // A key present with an empty value counts as given: "IDIOMA=" yields an empty text, not the
  // default.
  if (it != valores_.end()) valor = it->second;
  else if (def) valor = def->defecto;
  // With /a/param.ini loaded, datos.txt becomes /a/datos.txt whatever the working directory. Empty
  // values are left alone, since joining them would turn an absent file into the folder itself.
  if (def && EsTipoFichero(def->tipo) && !valor.empty() && valor[0] != '/' && !fichero_.empty())
    valor = plat::JoinPath(plat::ParentFolder(fichero_), valor);
  return valor;
}

bool clsGestorParametros::booValidarParametros(std::string& mensaje) {
  mensaje.clear();
  auto rechazar = [&](const std::string& clave, const std::string& problema) {
    // Accented letters are written as single-byte hex escapes. Such an escape takes in every hex
    // digit after it, so a literal must be split where a letter from a to f or a digit follows.
    mensaje = "Par\xE1metro " + clave + ": " + problema;
    return false;
  };
  // Walks a sorted map, so with several unknown keys the first by name is reported, not the first
  // in the file.
  for (const auto& [clave, valor] : valores_)
    if (!BuscarClave(clave)) return rechazar(clave, "clave desconocida");
  for (const Clave& c : claves_) {
    const std::string valor = strParametro(c.nombre);
    // The value already includes the default, so a mandatory key that has one may be left out. A
    // blank optional key skips the checks of its kind.
    if (plat::IsBlank(valor)) {
      if (c.obligatoria) return rechazar(c.nombre, "es obligatorio y falta o est\xE1 vac\xEDo");
      continue;
    }
    if (c.tipo == "FICHERO") {
      if (!plat::PathExists(valor)) return rechazar(c.nombre, "el fichero '" + valor + "' no existe");
      if (!plat::IsRegularFile(valor)) return rechazar(c.nombre, "'" + valor + "' no es un fichero normal");
    } else if (c.tipo == "FICHERO_NUEVO") {
      if (plat::IsDirectory(valor)) return rechazar(c.nombre, "'" + valor + "' es una carpeta");
      // The file is replaced by a rename: only a regular file may stand under its name.
      if (plat::IsNonRegularEntry(valor)) return rechazar(c.nombre, "'" + valor + "' no es un fichero normal");
      std::string carpeta = plat::ParentFolder(valor);
      // A path without a folder part is checked against the current directory.
      if (!plat::IsDirectory(carpeta.empty() ? "." : carpeta))
        return rechazar(c.nombre, "la carpeta de '" + valor + "' no existe");
    } else if (c.tipo == "CARPETA") {
      if (!plat::IsDirectory(valor)) return rechazar(c.nombre, "la carpeta '" + valor + "' no existe");
    } else if (c.tipo == "ENTERO") {
      if (!plat::ParseLong(valor)) return rechazar(c.nombre, "'" + valor + "' no es un n\xFAmero entero");
    }
  }
  // A file the run writes (a FICHERO_NUEVO key) must never name one of its inputs (the parameter file,
  // a FICHERO key) or another file it writes: by resolved path, and by identity through links.
  struct Fichero {
    std::string nombre;
    std::string ruta;
  };
  // The parameter file heads the inputs, so no output may replace it.
  std::vector<Fichero> entradas = {{"el fichero de par\xE1metros", fichero_}}, salidas;
  for (const Clave& c : claves_) {
    const std::string valor = strParametro(c.nombre);
    if (valor.empty()) continue;
    if (c.tipo == "FICHERO") entradas.push_back({c.nombre, valor});
    if (c.tipo == "FICHERO_NUEVO") salidas.push_back({c.nombre, valor});
  }
  for (const Fichero& salida : salidas) {
    for (const Fichero& otro : entradas)
      if (plat::NamesSameFile(salida.ruta, otro.ruta))
        return rechazar(salida.nombre, "nombra el mismo fichero que " + otro.nombre);
    // Comparing addresses skips only the entry itself. A clash is reported under whichever output
    // is configured first, naming the other.
    for (const Fichero& otro : salidas)
      if (&otro != &salida && plat::NamesSameFile(salida.ruta, otro.ruta))
        return rechazar(salida.nombre, "nombra el mismo fichero que " + otro.nombre);
  }
  return true;
}

}  // namespace outside
