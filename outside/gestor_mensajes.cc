/*
 * Loads message texts in two languages from a definition file and finds them by code and kind.
 * Both lookups read textos_, so they find nothing until a load succeeds.
 */
#include "outside/gestor_mensajes.h"

#include "outside/lector_definiciones.h"
#include "platform/text.h"

namespace outside {

bool clsGestorMensajes::booCargarMensajes() {
  // Emptied before reading, so a failed reload leaves no texts at all, not the earlier ones.
  textos_.clear();
  LectorDefiniciones lector(fichero_);
  if (!lector.Abrir()) return false;
  decltype(textos_) textos;
  std::vector<std::string> c;
  while (lector.Siguiente(c, 4)) {
    if (c.size() != 4) return lector.Fallo("a message line takes 4 fields: code|kind|Spanish|Basque");
    if (c[0].empty() || c[0].find(' ') != std::string::npos) return lector.Fallo("bad message code '" + c[0] + "'");
    if (c[1] != "GRV" && c[1] != "AVI" && c[1] != "MEN") return lector.Fallo("unknown kind '" + c[1] + "'");
    // The key is code and kind together: 050 may appear once as GRV and once as AVI.
    if (!textos.emplace(std::make_pair(c[0], c[1]), std::make_pair(c[2], c[3])).second)
      return lector.Fallo("message " + c[0] + " " + c[1] + " given twice");
  }
  if (lector.error() || lector.SinEntradas()) return false;
  textos_ = std::move(textos);
  return true;
}

bool clsGestorMensajes::booExisteMensaje(const std::string& codigo, const std::string& tipo) const {
  return textos_.count({plat::Trim(codigo), plat::UCase(plat::Trim(tipo))}) != 0;
}

std::string clsGestorMensajes::strMensaje(const std::string& codigo, const std::string& tipo,
                                          const std::string& idioma) const {
  // Only the kind is upper-cased; the code must match in case.
  auto it = textos_.find({plat::Trim(codigo), plat::UCase(plat::Trim(tipo))});
  if (it == textos_.end()) {
    InformarErrorCarga(fichero_, 0, "no text for message " + codigo + " " + tipo);
    return "[" + codigo + " " + tipo + "]";
  }
  // Any language other than "C", even an empty one, gets the second text.
  return plat::UCase(plat::Trim(idioma)) == "C" ? it->second.first : it->second.second;
}

}  // namespace outside
