/*
 * Claims a numbered file name for one owner at a time. strCrear stores the settings it is given,
 * then tries prefix, code and extension as a name, counting the code up until plat::ExclusiveFile
 * opens one. The file stays held until booCerrar, which gives up the claim without deleting, or
 * booBorrar, which deletes; the destructor calls booBorrar. Code, name and settings outlive the
 * claim, and a new claim needs the earlier one ended.
 */
#include "support/fichero_unico.h"

#include "platform/checked.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "support/general.h"

namespace brindolf {

clsFicheroUnico::~clsFicheroUnico() { booBorrar(); }

void clsFicheroUnico::strFileExt(const std::string& p_strFileExt) {
  // "txt" becomes ".txt" and ".dat" is taken as it is; ".tar.gz" has a second dot after the
  // leading one, so the stored extension stays.
  const std::string& e = p_strFileExt;
  if (booStrVacio(e) || e == ".") return;
  if (e[0] != '.') {
    strFileExt_ = "." + e;
  } else if (e.find('.', 1) == std::string::npos) {
    strFileExt_ = e;
  }
}

void clsFicheroUnico::strPath(const std::string& p_strPath) {
  if (booStrVacio(p_strPath)) return;
  strPath_ = strAddBS(p_strPath);
}

std::string clsFicheroUnico::strCrear(const std::optional<plat::Value>& p_strPath,
                                      const std::optional<plat::Value>& p_strPrefijo,
                                      const std::optional<plat::Value>& p_intLongitud,
                                      const std::optional<plat::Value>& p_strFileExt,
                                      const std::optional<plat::Value>& p_intCodigoInicio) {
  if (booAbierto_) return "";
  std::string resultado;
  plat::Quietly([&] {
    // Each argument is stored as soon as it is converted, so a bad one leaves those before it
    // changed.
    if (p_strPath) strPath(p_strPath->ToText());
    if (p_strPrefijo) strPrefijo_ = p_strPrefijo->ToText();
    if (p_intLongitud) intLongitud_ = p_intLongitud->ToInt();
    if (p_strFileExt) strFileExt(p_strFileExt->ToText());
    int32_t codigo = p_intCodigoInicio ? p_intCodigoInicio->ToLong() : 0;

    if (booStrVacio(strPath_) || !plat::IsDirectory(strPath_) || intLongitud_ == 0) return;
    // intLongitud_ counts prefix and digits without the extension: 4 with prefix "L" leaves 3
    // digits, codes 000 to 999.
    const int32_t ancho = intLongitud_ - static_cast<int32_t>(strPrefijo_.size());
    if (ancho < 1) return;
    // The largest code, 10^ancho - 1; past the 32-bit range the code itself overflows first.
    int64_t maximo = INT64_MAX;
    if (ancho < 19) {
      maximo = 1;
      for (int32_t i = 0; i < ancho; ++i) maximo *= 10;
      maximo -= 1;
    }
    while (true) {
      const std::string texto = strAlinNumeroDer(std::to_string(codigo), plat::CheckedNarrow<int16_t>(ancho), "0");
      const std::string nombre = strPrefijo_ + texto + strFileExt_;
      const std::string ruta = strPath_ + nombre;
      switch (fichero_.Open(ruta)) {
        case plat::ExclusiveFile::Result::Ok:
          strCodigo_ = texto;
          strFileName_ = nombre;
          booAbierto_ = true;
          resultado = ruta;
          return;
        case plat::ExclusiveFile::Result::HeldByOther:
        case plat::ExclusiveFile::Result::NameUnusable:
          break;  // another owner holds this code, or its name cannot serve: try the next one
        case plat::ExclusiveFile::Result::Failed:
          return;  // the folder itself fails (missing, read-only, full): no other code would do better
      }
      codigo = plat::AddI32(codigo, 1);
      // Checked after the attempt, so a start code above the maximum still gets one try.
      if (codigo > maximo) return;
    }
  });
  return resultado;
}

bool clsFicheroUnico::booCerrar() {
  if (!booAbierto_) return false;
  plat::Quietly([this] { fichero_.Close(); });
  booAbierto_ = false;
  return true;
}

bool clsFicheroUnico::booBorrar() {
  if (!booAbierto_) return false;
  bool borrado = false;
  plat::Quietly([&] { borrado = fichero_.DeleteAndClose(); });
  // Kept apart from the deletion, so that the file is also closed when DeleteAndClose raises.
  plat::Quietly([this] { fichero_.Close(); });
  booAbierto_ = false;
  return borrado;
}

}  // namespace brindolf
