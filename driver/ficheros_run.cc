#include "ficheros_run.h"

#include <filesystem>
#include <vector>

#include "outside/gestor_parametros.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

struct Fichero {
  std::string nombre;  // the key, or what the file is, for the message
  std::string ruta;
};

// The definition files and form images: every regular file under _PRN and _WMF.
void AgregarFicherosDe(const std::string& carpeta, std::vector<Fichero>& ficheros) {
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(carpeta, ec), fin;
  for (; !ec && it != fin; it.increment(ec)) {
    std::error_code e;
    if (it->is_regular_file(e)) ficheros.push_back({"", it->path().string()});
  }
}

// The names the output-media writer writes and deletes in "UNIDAD": "RC" and the fiscal year,
// with or without a volume number.
bool EsNombreDeVolumen(const std::string& nombre) {
  if (nombre.size() < 3 || plat::UCase(nombre.substr(0, 2)) != "RC") return false;
  const size_t punto = nombre.find('.');
  const std::string base = nombre.substr(2, punto == std::string::npos ? std::string::npos : punto - 2);
  if (base.empty() || !plat::AllDigits(base)) return false;
  return punto == std::string::npos || plat::AllDigits(nombre.substr(punto + 1));
}

}  // namespace

std::string RutaImpresora(const std::string& impresora, const std::string& fichero_parametros) {
  if (impresora.find('/') == std::string::npos || impresora[0] == '/') return impresora;
  return plat::JoinPath(plat::ParentFolder(fichero_parametros), impresora);
}

bool booComprobarFicherosRun(const outside::clsGestorParametros& parametros, const std::string& carpeta_programa,
                             std::string& mensaje) {
  mensaje.clear();
  // `quien` is a key, or the parameter file itself.
  auto rechazar = [&](const std::string& quien, const std::string& problema) {
    mensaje = (quien.empty() ? std::string("El fichero de par\xE1metros") : "Par\xE1metro " + quien) + ": " + problema;
    return false;
  };
  const std::string internet = parametros.strParametro("F_INTERNET");
  const bool ruta_papel = internet.empty();
  const std::string unidad = ruta_papel ? parametros.strParametro("UNIDAD") : "";
  const std::string impresora =
      RutaImpresora(parametros.strParametro("IMPRESORA"), parametros.strFicheroParametros());

  const std::vector<Fichero> entradas = {{"el fichero de par\xE1metros", parametros.strFicheroParametros()},
                                         {"F_DATOS", parametros.strParametro("F_DATOS")}};
  std::vector<Fichero> salidas = {{"F_ERRORES", parametros.strParametro("F_ERRORES")}};
  if (!internet.empty()) salidas.push_back({"F_INTERNET", internet});

  std::vector<Fichero> copias;
  for (const char* nombre : kCopiasCarpetaPrograma)
    copias.push_back({std::string("la copia ") + nombre + " de la carpeta del programa",
                      plat::JoinPath(carpeta_programa, nombre)});
  std::vector<Fichero> programa;
  for (const std::string& ruta : plat::LoadedProgramFiles()) programa.push_back({"", ruta});
  AgregarFicherosDe(plat::JoinPath(carpeta_programa, "_PRN"), programa);
  AgregarFicherosDe(plat::JoinPath(carpeta_programa, "_WMF"), programa);

  for (const Fichero& copia : copias) {
    // The uncompressed copy of the Internet file is a by-product: when it cannot be written the
    // user is told and the filing goes on, so it does not stop the run here.
    if (plat::FileNameOf(copia.ruta) == "KVRNET.TXT") continue;
    if (plat::IsNonRegularEntry(copia.ruta)) {
      mensaje = "La carpeta del programa: '" + copia.ruta + "' no es un fichero normal";
      return false;
    }
  }

  for (const Fichero& entrada : entradas) {
    const std::string clave = entrada.nombre == "F_DATOS" ? "F_DATOS" : "";
    for (const Fichero& copia : copias)
      if (plat::NamesSameFile(entrada.ruta, copia.ruta))
        return rechazar(clave, "nombra el mismo fichero que " + copia.nombre);
    if (!unidad.empty() && plat::ParentFolder(plat::ResolvedPath(entrada.ruta)) == plat::ResolvedPath(unidad) &&
        EsNombreDeVolumen(plat::FileNameOf(entrada.ruta)))
      return rechazar(clave, "nombra un fichero de soporte de la carpeta de UNIDAD, que la ejecuci\xF3n reescribe");
  }
  for (const Fichero& salida : salidas) {
    for (const Fichero& copia : copias)
      if (plat::NamesSameFile(salida.ruta, copia.ruta))
        return rechazar(salida.nombre, "nombra el mismo fichero que " + copia.nombre);
    const auto identidad = plat::IdentityOf(salida.ruta);
    if (identidad) {
      for (const Fichero& propio : programa)
        if (plat::IdentityOf(propio.ruta) == identidad)
          return rechazar(salida.nombre, "nombra el fichero del programa '" + propio.ruta + "'");
    }
  }
  // The error file is written last: it would replace a volume or a document made by the run.
  const std::string errores = parametros.strParametro("F_ERRORES");
  if (!unidad.empty() && plat::IsInsideFolder(errores, unidad))
    return rechazar("F_ERRORES", "est\xE1 en la carpeta de UNIDAD, donde la ejecuci\xF3n escribe los soportes");
  if (impresora.find('/') != std::string::npos && plat::IsInsideFolder(errores, impresora))
    return rechazar("F_ERRORES", "est\xE1 en la carpeta de IMPRESORA, donde la ejecuci\xF3n escribe los impresos");
  return true;
}
