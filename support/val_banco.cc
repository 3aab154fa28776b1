#include "support/val_banco.h"

#include <cstdint>

#include "platform/text.h"
#include "platform/trap.h"

namespace brindolf {
namespace {

constexpr uint8_t kPesos[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};

// The text to store for a part of the given width. Only a plain whole number written in ASCII
// digits, with at most one leading "-", is rewritten (leading zeros to the width, more digits
// kept); everything else is kept as given, so that no outside notation becomes digits.
std::string FormatearParte(const std::string& v, size_t ancho) {
  bool negativo = !v.empty() && v[0] == '-';
  std::string_view digitos = std::string_view(v).substr(negativo ? 1 : 0);
  if (!plat::AllDigits(digitos)) return v;
  size_t primero = digitos.find_first_not_of('0');
  if (primero == std::string_view::npos) return std::string(ancho, '0');  // zero has no sign
  digitos.remove_prefix(primero);
  std::string r = negativo ? "-" : "";
  if (digitos.size() < ancho) r.append(ancho - digitos.size(), '0');
  r.append(digitos);
  return r;
}

// Control digit of a weighted sum: 11 - (sum mod 11), with 10 giving 1 and 11 giving 0.
int DigitoDeSuma(int suma) {
  int d = 11 - suma % 11;
  if (d == 10) return 1;
  if (d == 11) return 0;
  return d;
}

bool TieneDigitoNoCero(const std::string& s) { return s.find_first_of("123456789") != std::string::npos; }

}  // namespace

clsValBanco::clsValBanco() {
  strEntidad("0");
  strSucursal("0");
  strDC("0");
  strCuenta("0");
}

void clsValBanco::strEntidad(const std::string& v) {
  plat::Quietly([&] { strEntidad_ = FormatearParte(v, 4); });
}
void clsValBanco::strSucursal(const std::string& v) {
  plat::Quietly([&] { strSucursal_ = FormatearParte(v, 4); });
}
void clsValBanco::strDC(const std::string& v) {
  plat::Quietly([&] { strDC_ = FormatearParte(v, 2); });
}
void clsValBanco::strCuenta(const std::string& v) {
  plat::Quietly([&] { strCuenta_ = FormatearParte(v, 10); });
}

std::string clsValBanco::strEntidad() const { return strEntidad_; }
std::string clsValBanco::strSucursal() const { return strSucursal_; }
std::string clsValBanco::strDC() const { return strDC_; }
std::string clsValBanco::strCuenta() const { return strCuenta_; }

bool clsValBanco::booCalcularDC(std::string& dc) const {
  dc.clear();
  // Every character of the parts must be a digit, also beyond the positions that are weighted.
  if (!plat::AllDigits(strEntidad_) || !plat::AllDigits(strSucursal_) || !plat::AllDigits(strCuenta_))
    return false;
  std::string oficina = strEntidad_ + strSucursal_;
  if (oficina.size() < 8 || strCuenta_.size() < 10) return false;
  int suma = 0;
  for (int i = 0; i < 8; ++i) suma += (oficina[i] - '0') * kPesos[i + 2];
  int d1 = DigitoDeSuma(suma);
  suma = 0;
  for (int i = 0; i < 10; ++i) suma += (strCuenta_[i] - '0') * kPesos[i];
  int d2 = DigitoDeSuma(suma);
  dc = {static_cast<char>('0' + d1), static_cast<char>('0' + d2)};
  return true;
}

bool clsValBanco::booValidar() const {
  bool resultado = false;
  plat::Quietly([&] {
    // An all-zero entity or account is never valid (a part that is not all digits fails below).
    if (plat::AllDigits(strEntidad_) && !TieneDigitoNoCero(strEntidad_)) return;
    if (plat::AllDigits(strCuenta_) && !TieneDigitoNoCero(strCuenta_)) return;
    std::string dc;
    if (!booCalcularDC(dc)) return;
    resultado = dc == strDC_;
  });
  return resultado;
}

}  // namespace brindolf
