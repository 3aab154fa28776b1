// Parameters manager: the configuration of accepted keys (PAR_ENTRADA.TXT) and the parameter file
// named on the command line (INI style).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace outside {

class clsGestorParametros {
 public:
  // Loads PAR_ENTRADA.TXT. False (after one line on standard error) when it is missing or malformed.
  [[nodiscard]] bool booCargarConfiguracion(const std::string& ruta);
  // Loads the parameter file. The command line is the program's argument: the parameter file path.
  // `correctos` tells whether the file could be read and is well formed (a key twice, without regard
  // to case, or a line that is not a comment, the section header or KEY=value makes it malformed).
  // False, with `correctos` False, when the configuration is not loaded, no path is given, or the
  // file cannot be read or is malformed; each problem is told in one line through the user port.
  [[nodiscard]] bool booCargarParametros(const std::string& linea_comandos, bool& correctos);
  // Every key of the file a configured one, mandatory keys present and not blank, kinds (a FICHERO
  // a regular file; under a FICHERO_NUEVO name nothing, or a regular file), and no FICHERO_NUEVO
  // key naming the parameter file, a FICHERO key or another FICHERO_NUEVO key (by resolved path,
  // and by device and inode through links). False puts the message (naming the key and the
  // problem, and the other key of a clash) in `mensaje`.
  [[nodiscard]] bool booValidarParametros(std::string& mensaje);
  // Full path of the parameter file that was loaded.
  std::string strFicheroParametros() const;
  // The value of the key in the file, else its configured default, else "". A relative path in a
  // file-valued key (kinds FICHERO, FICHERO_NUEVO, CARPETA) is taken relative to the folder of the
  // parameter file; an empty value stays empty.
  std::string strParametro(const std::string& clave) const;
  bool booOrigenFichero() const { return origen_fichero_; }
  bool BooKvr() const { return kvr_; }

 private:
  struct Clave {
    std::string nombre;
    bool obligatoria = false;
    std::string defecto;
    std::string tipo;  // FICHERO, FICHERO_NUEVO, CARPETA, ENTERO, TEXTO
  };
  const Clave* BuscarClave(const std::string& clave) const;

  std::string seccion_ = "PARAMETROS";
  std::vector<Clave> claves_;
  bool origen_fichero_ = false;
  bool kvr_ = false;
  bool configurado_ = false;
  std::string fichero_;
  std::map<std::string, std::string> valores_;  // upper-case key -> value
};

}  // namespace outside
