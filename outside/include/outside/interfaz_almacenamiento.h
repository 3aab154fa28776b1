// Storage interface of the objects store: where the object and property definitions live.
#pragma once

#include <string>

namespace outside {

class clsInterfazAlmacenamiento {
 public:
  void strFicheroObjetos(const std::string& ruta) { objetos_ = ruta; }
  const std::string& strFicheroObjetos() const { return objetos_; }
  void strFicheroPropiedades(const std::string& ruta) { propiedades_ = ruta; }
  const std::string& strFicheroPropiedades() const { return propiedades_; }

 private:
  std::string objetos_, propiedades_;
};

}  // namespace outside
