// Helpers around the objects store that the declaration model and the outputs share: adding a new
// object's values, copying a split data-file line into typed values, the "K_" flattening of boxed
// amounts, the label street line; and the text/value conversions that the copy applies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/collection.h"
#include "platform/currency.h"
#include "platform/text.h"

namespace outside {
class clsGestorObjetos;
}
class clsPresentacion;

namespace FuncionesEspecialesObjetos {

// Adds the empty values of the object (name upper-cased and trimmed) to the collection under that
// name. False when the store refuses the object or the collection already holds it ("Agregar Objeto").
bool booAgregarObjeto(outside::clsGestorObjetos& p_Gestor, const std::string& p_strObjeto,
                      plat::ColeccionObjetos& p_colObjetos);
// Copies the raw field texts of the object from a split line into typed values of the destination;
// properties the split does not carry keep their value. False after a failure ("MAO->MEM"), the
// remaining properties still copied.
bool booMaoMem(outside::clsGestorObjetos& p_Gestor, plat::ColeccionObjetos& p_colOrigen,
               plat::ColeccionObjetos& p_colDestino, const std::string& p_strObjeto);
// True when the collection holds the object and the object holds the key.
bool booExistePropiedad(const std::string& p_strObjeto, const std::string& p_strClave,
                        const plat::ColeccionObjetos& p_colObjetos);
// Adds every boxed property of the object, read as an amount and written as a whole number of its
// unit, under "K_<box>". False after a failure (a key already present counts as one).
bool booObtenerValoresClave(outside::clsGestorObjetos& p_Gestor, plat::ColeccionObjetos& p_colObjetos,
                            const std::string& p_strObjeto, plat::ValoresCasillas& p_colCasillas);
// The street line of the diskette labels (at most 25 characters): the presenter's when
// p_booPresentador, else the first declarant's. "" after a failure.
std::string strCalcularDireccionEtiquetas(clsPresentacion& p_Presentacion, bool p_booPresentador);

}  // namespace FuncionesEspecialesObjetos

namespace FuncConversionYColecciones {

// A text with "," (or ".") as decimal separator to an amount rounded to p_lngDecimales; "" is 0.
// An amount too large for the currency type raises kErrOverflow to the caller: it never becomes 0.
plat::Currency curPanMemCurrency(const std::string& p_strTexto, int32_t p_lngDecimales);
// A data-file amount text ("." and "," both decimal separators) with 2 decimals.
plat::Currency curBasMemCurrency(const std::string& p_strTexto);
// The common case of curBasMemCurrency and lngBasMemLong on its own: a text of plain digits
// between blanks that always fits (at most 14 or 9 digits after its leading zeros), or for an
// amount a blank text, as they read it; nothing for any other text.
std::optional<plat::Currency> curCifrasCurrency(std::string_view p_strTexto);
std::optional<int32_t> lngCifrasLong(std::string_view p_strTexto);
// The most digits after the leading zeros of those texts, and the number just past them.
inline constexpr size_t kCifrasImporte = 14, kCifrasEntero = 9;
constexpr int64_t Potencia10(size_t p_Cifras) { return p_Cifras == 0 ? 1 : 10 * Potencia10(p_Cifras - 1); }
inline constexpr int64_t kTopeImporte = Potencia10(kCifrasImporte), kTopeEntero = Potencia10(kCifrasEntero);
// The same readings of the field [p_Inicio, p_Inicio + p_Ancho) of a line that holds it whole,
// into p_Importe or p_Numero (false: nothing read): a field that is all blanks or all digits
// (the left-out and the zero-filled ones) is read in place, without a call; any other as its
// text is. (A flag and a place to read into, not an optional: read for every number field, the
// result stays in registers.)
inline bool booCifrasCurrency(std::string_view p_Linea, size_t p_Inicio, size_t p_Ancho, plat::Currency& p_Importe) {
  if (p_Ancho != 0 && plat::FieldAllBlank(p_Linea, p_Inicio, p_Ancho)) {
    p_Importe = plat::Currency();
    return true;
  }
  if (int64_t n; plat::PlainDigits(p_Linea.substr(p_Inicio, p_Ancho), 18, n)) {
    if (n >= kTopeImporte) return false;
    // (Below the bound, its ten-thousandths fit: no checked product.)
    p_Importe = plat::Currency::FromRaw(n * plat::Currency::kScale);
    return true;
  }
  const auto importe = curCifrasCurrency(p_Linea.substr(p_Inicio, p_Ancho));
  if (importe) p_Importe = *importe;
  return importe.has_value();
}
inline bool booCifrasLong(std::string_view p_Linea, size_t p_Inicio, size_t p_Ancho, int32_t& p_Numero) {
  if (int64_t n; plat::PlainDigits(p_Linea.substr(p_Inicio, p_Ancho), 18, n)) {
    if (n >= kTopeEntero) return false;
    p_Numero = static_cast<int32_t>(n);
    return true;
  }
  const auto numero = lngCifrasLong(p_Linea.substr(p_Inicio, p_Ancho));
  if (numero) p_Numero = *numero;
  return numero.has_value();
}
// True for "S" or "X" (trimmed, any case).
bool booBasMemBoolean(const std::string& p_strTexto);
int32_t lngBasMemLong(const std::string& p_strTexto);
std::string strBasMemString(const std::string& p_strTexto);
// An amount as a plain text: optional "-", digits, and "." with the decimals when above 0; "" for 0.
std::string strMemBasCurrency(plat::Currency p_curValor, int32_t p_lngDecimales);
std::string strMemFicCurrency(plat::Currency p_curValor, int32_t p_lngDecimales);

}  // namespace FuncConversionYColecciones
