// Messages manager: message texts by code, kind and language, from MENSAJES.TXT.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace outside {

class clsGestorMensajes {
 public:
  void strFicheroMensajes(const std::string& ruta) { fichero_ = ruta; }
  // Loads the file. False (after one line on standard error) when it is missing or malformed.
  [[nodiscard]] bool booCargarMensajes();
  // The text of (code, kind) in the language: "C" (trimmed, any case) the Spanish column, anything
  // else the Basque one. A missing (code, kind) gives "[code kind]" and one line on standard error.
  std::string strMensaje(const std::string& codigo, const std::string& tipo, const std::string& idioma) const;
  bool booExisteMensaje(const std::string& codigo, const std::string& tipo) const;

 private:
  std::string fichero_;
  std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> textos_;
};

}  // namespace outside
