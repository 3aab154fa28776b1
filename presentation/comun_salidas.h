// Small pieces that the output routes share: progress steps, postcodes as printed, and the result
// bookkeeping of a procedure that traps each of its steps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/checked.h"
#include "platform/trap.h"

namespace salidas {

// 100 divided by the count, rounded to a whole number (an exact half to the even neighbour); 0
// when there is nothing to count.
inline int32_t lngPaso(int64_t p_lngCuenta) {
  if (p_lngCuenta <= 0) return 0;
  return plat::RoundToEven<int32_t>(100.0 / static_cast<double>(p_lngCuenta));
}

// A postcode as five digits with leading zeros; "" for 0.
inline std::string strCodigoPostal(int32_t p_lngCP) {
  if (p_lngCP == 0) return "";
  std::string texto = std::to_string(p_lngCP);
  if (p_lngCP > 0 && texto.size() < 5) texto.insert(0, 5 - texto.size(), '0');
  return texto;
}

// The barcode images of a declaration's first barcode page: "PDF_BMP_" and the image number as at
// least two digits; a barcode page prints eight images in its boxes 451 to 458.
inline std::string ClaveImagen(int32_t numero) {
  std::string digitos = std::to_string(numero);
  if (digitos.size() < 2) digitos.insert(0, 1, '0');
  return "PDF_BMP_" + digitos;
}
constexpr int32_t kImagenesPorPagina = 8;
constexpr int32_t kPrimeraCasillaImagen = 451;

// The result of a procedure: each step runs under the procedure's trap; a step that raises or a
// called procedure that answers False marks the result as failed, and the procedure goes on.
class Resultado {
 public:
  explicit Resultado(std::string p_strTitulo) : titulo_(std::move(p_strTitulo)) {}
  template <typename Paso>
  bool Paso_(Paso&& paso) {
    if (plat::Trap(titulo_, std::forward<Paso>(paso))) return true;
    correcto_ = false;
    return false;
  }
  template <typename Paso>
  bool operator()(Paso&& paso) { return Paso_(std::forward<Paso>(paso)); }
  // A called procedure's answer.
  void Anotar(bool p_booResultado) {
    if (!p_booResultado) correcto_ = false;
  }
  bool booCorrecto() const { return correcto_; }

 private:
  std::string titulo_;
  bool correcto_ = true;
};

}  // namespace salidas
