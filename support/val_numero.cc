/*
 * Splits a decimal text into sign, leading zeros, integer digits, separator and decimals, and
 * derives its numeric values. Assigning a text, or changing the accepted separators while a text
 * is present, resets the parts and runs one left-to-right analysis. The getters for the parts give
 * them out only while objValidacion reports a correct format, so what a failed analysis had
 * already stored stays hidden. Failures inside the guarded members are turned into an empty result
 * and an error code.
 */
#include "support/val_numero.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/checked.h"
#include "platform/failure.h"
#include "platform/text.h"

namespace brindolf {
namespace {

// A text of decimal digits read as a double, exactly rounded and without any locale; a number
// beyond the double range is an overflow.
double LeerDigitos(const std::string& digitos) {
  // The text must not be empty: from_chars would then find no number and the call would end as a
  // type mismatch. Callers test for that first.
  double v = 0;
  auto [ptr, ec] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), v);
  if (ec == std::errc::result_out_of_range || !std::isfinite(v)) plat::RaiseOverflow();
  if (ec != std::errc() || ptr != digitos.data() + digitos.size()) plat::RaiseTypeMismatch();
  return v;
}

// 10 to the power n; beyond the double range is an overflow.
double PotenciaDeDiez(int16_t n) {
  double p = std::pow(10.0, n);
  if (!std::isfinite(p)) plat::RaiseOverflow();
  return p;
}

}  // namespace

// Runs fn under the shared guard and records kCodigoFallo if it fails. The format flag and the
// parts are left alone, so a getter that failed once can still give its value later.
template <typename R, typename Fn>
R clsValNumero::Protegido(std::string_view label, R vacio, Fn&& fn) {
  return detail::Guardado(label, std::move(vacio), std::forward<Fn>(fn),
                          [&](const std::exception&) { intError(detail::kCodigoFallo); });
}

clsValNumero::clsValNumero() { Iniciar_Propiedades(); }

// Groups the integer digits in threes from the right, without sign or leading zeros. Just the
// first character of the given separator counts, and an empty one gives plain digits.
std::string clsValNumero::strEntero_con_miles(const std::optional<plat::Value>& p_strSeparador_de_miles) {
  return Protegido<std::string>("[ValNumero]strEntero_con_miles", "", [&]() -> std::string {
    if (!Formato_Correcto()) return "";
    std::string s = ".";
    if (p_strSeparador_de_miles) s = p_strSeparador_de_miles->ToText().substr(0, 1);
    std::string r;
    int colocados = 0;
    for (auto it = strValor_Entero_.rbegin(); it != strValor_Entero_.rend(); ++it) {
      // The separator goes in only when a fourth digit is about to follow, so 123456 becomes
      // 123.456 with nothing in front, and 1234567 becomes 1.234.567.
      if (colocados == 3) {
        r.insert(0, s);
        colocados = 0;
      }
      r.insert(r.begin(), *it);
      ++colocados;
    }
    if (!s.empty() && r.compare(0, s.size(), s) == 0) r.erase(0, s.size());
    return r;
  });
}

int16_t clsValNumero::intError() const { return objValidacion.intError(); }
bool clsValNumero::booVal_Correcto() const { return objValidacion.booValor_Correcto(); }
bool clsValNumero::booFmt_Correcto() const { return objValidacion.booFormato_Correcto(); }
std::string clsValNumero::strValor() const { return objValidacion.strValor(); }

bool clsValNumero::booEs_Cero() {
  return Protegido<bool>("Get_booEs_Cero", false, [&] { return Formato_Correcto() && booEs_Cero_; });
}
bool clsValNumero::booEs_Decimal() {
  return Protegido<bool>("Get_booEs_Decimal", false, [&] { return Formato_Correcto() && booEs_Decimal_; });
}
// A correct number without decimals gives one space, the reset value of chrSeparador_; a wrong
// format gives an empty text.
std::string clsValNumero::strSeparador_Decimal() {
  return Protegido<std::string>("Get_strSeparador_Decimal", "", [&] {
    return Formato_Correcto() ? std::string(1, chrSeparador_) : std::string();
  });
}
double clsValNumero::dblValor_Entero() {
  return Protegido<double>("Get_dblValor_Entero", 0, [&] { return Formato_Correcto() ? dblValor_Entero_ : 0.0; });
}
double clsValNumero::dblValor_Numerico() {
  return Protegido<double>("Get_dblValor_Numerico", 0,
                           [&] { return Formato_Correcto() ? dblValor_Numerico_ : 0.0; });
}
double clsValNumero::dblValor_Decimal() {
  return Protegido<double>("Get_dblValor_Decimal", 0,
                           [&] { return Formato_Correcto() ? dblValor_Decimal_ : 0.0; });
}
std::string clsValNumero::strValor_Entero() {
  return Protegido<std::string>("Get_strValor_Entero", "",
                                [&] { return Formato_Correcto() ? strValor_Entero_ : std::string(); });
}
std::string clsValNumero::strValor_Decimal() {
  return Protegido<std::string>("Get_strValor_Decimal", "", [&] {
    return Formato_Correcto() && booEs_Decimal_ ? strValor_Decimal_ : std::string();
  });
}
int16_t clsValNumero::intNum_Enteros() {
  return Protegido<int16_t>("Get_intNum_Enteros", 0,
                            [&] { return Formato_Correcto() ? intNum_Enteros_ : int16_t{0}; });
}
int16_t clsValNumero::intNum_Decimales() {
  return Protegido<int16_t>("Get_intNum_Decimales", 0,
                            [&] { return Formato_Correcto() ? intNum_Decimales_ : int16_t{0}; });
}
// The flag is needed because chrSigno_ rests at a space, which is also an accepted sign: without
// it, 3 and a 3 after a space would read alike.
std::string clsValNumero::strSigno() {
  return Protegido<std::string>("Get_strSigno", "", [&] {
    return Formato_Correcto() && booTiene_Signo_ ? std::string(1, chrSigno_) : std::string();
  });
}
bool clsValNumero::booNegativo() {
  return Protegido<bool>("Get_booNegativo", false, [&] { return Formato_Correcto() && booNegativo_; });
}
bool clsValNumero::booPositivo() {
  return Protegido<bool>("Get_booPositivo", false, [&] { return Formato_Correcto() && booPositivo_; });
}
int16_t clsValNumero::intNum_Ceros_Izquierda() {
  return Protegido<int16_t>("Get_intNum_Ceros_Izquierda", 0,
                            [&] { return Formato_Correcto() ? intNum_Ceros_Izquierda_ : int16_t{0}; });
}
bool clsValNumero::booTiene_Signo() {
  return Protegido<bool>("Get_booTiene_Signo", false, [&] { return Formato_Correcto() && booTiene_Signo_; });
}

// The reset must come before the analysis, which adds to the counters and appends to the texts.
// Clearing the changed flag last makes a repeated assignment of the same text a no-op, which also
// keeps its error code.
void clsValNumero::strValor(const std::string& v) {
  Protegido<int>("Let_strValor", 0, [&] {
    objValidacion.strValor(v);
    if (objValidacion.booValor_Cambiado() && objValidacion.booValor_Iniciado()) {
      Iniciar_Propiedades();
      Analizar();
      objValidacion.booValor_Cambiado(false);
    }
    return 0;
  });
}

void clsValNumero::strSeparadores_Decimales_Validos(const std::string& v) {
  Protegido<int>("Let_strSeparadores_Decimales_Validos", 0, [&] {
    if (v == strSeparadores_Decimales_Validos_) return 0;
    strSeparadores_Decimales_Validos_ = v;
    if (booValor_Iniciado()) {
      // The text itself is the same, so objValidacion would skip it; raising the flag forces a new
      // analysis under the new separators.
      objValidacion.booValor_Cambiado(true);
      strValor(objValidacion.strValor());
    }
    return 0;
  });
}

std::string clsValNumero::strSeparadores_Decimales_Validos() {
  return Protegido<std::string>("Get_strSeparadores_Decimales_Validos", "",
                                [&] { return strSeparadores_Decimales_Validos_; });
}

bool clsValNumero::booValor_Iniciado() const { return objValidacion.booValor_Iniciado(); }
void clsValNumero::intError(int16_t v) { objValidacion.intError(v); }

// Sets error 1 for a bad first character, 2 for one in the integer part and 3 for one among the
// decimals. An overflow is caught by this method's own guard, so the calling setter goes on
// normally and reports nothing more.
bool clsValNumero::Analizar() {
  return Protegido("Analizar", false, [&] {
    if (!booValor_Iniciado()) return false;
    const std::string& v = objValidacion.Valor();
    const size_t n = v.size();
    booPositivo_ = true;
    booNegativo_ = false;

    size_t p = 0;  // 0-based
    char c = v[0];
    if (plat::IsAsciiDigit(c)) {
      p = 0;
    } else if (c == '+' || c == '-' || c == ' ') {
      booTiene_Signo_ = true;
      chrSigno_ = c;
      if (c == '-') {
        booPositivo_ = false;
        booNegativo_ = true;
      }
      p = 1;
    } else {
      intError(1);
      return false;
    }

    bool visto_no_cero = false;
    // Without a separator the decimals start at the end of the text and their loop does not run.
    // The same happens with "5.", which is accepted with zero decimals.
    size_t inicio_decimales = n;
    for (; p < n; ++p) {
      c = v[p];
      // Zeros count as leading only until the first other digit, so 1020 keeps all four digits.
      if (c == '0' && !visto_no_cero) {
        intNum_Ceros_Izquierda_ = plat::AddI16(intNum_Ceros_Izquierda_, 1);
      } else if (plat::IsAsciiDigit(c)) {
        visto_no_cero = true;
        intNum_Enteros_ = plat::AddI16(intNum_Enteros_, 1);
        strValor_Entero_.push_back(c);
      } else if (strSeparadores_Decimales_Validos_.empty() ||
                 strSeparadores_Decimales_Validos_.find(c) != std::string::npos) {
        booEs_Decimal_ = true;
        chrSeparador_ = c;
        inicio_decimales = p + 1;
        break;
      } else {
        intError(2);
        return false;
      }
    }

    // With zeros alone, one of them becomes the integer part: 000 ends with the text 0, one
    // integer digit and two leading zeros.
    if (intNum_Ceros_Izquierda_ > 0 && intNum_Enteros_ == 0) {
      strValor_Entero_.assign(1, '0');
      intNum_Enteros_ = 1;
      --intNum_Ceros_Izquierda_;
    }
    // The integer text is empty for inputs such as "-" or "-,5"; both are accepted with an integer
    // value of 0.
    dblValor_Entero_ = plat::IsBlank(strValor_Entero_) ? 0.0 : LeerDigitos(strValor_Entero_);

    for (p = inicio_decimales; p < n; ++p) {
      c = v[p];
      if (!plat::IsAsciiDigit(c)) {
        intError(3);
        return false;
      }
      intNum_Decimales_ = plat::AddI16(intNum_Decimales_, 1);
      strValor_Decimal_.push_back(c);
    }
    dblValor_Decimal_ = strValor_Decimal_.empty() ? 0.0 : LeerDigitos(strValor_Decimal_);

    booEs_Cero_ = dblValor_Entero_ == 0 && dblValor_Decimal_ == 0;
    // For -0012,050 the decimals read as 50 with a count of 3, so 50 / 1000 + 12 = 12.05, negated
    // below. More than 308 decimals overflow here, however small the number is.
    dblValor_Numerico_ = dblValor_Decimal_ / PotenciaDeDiez(intNum_Decimales_) + dblValor_Entero_;
    if (booNegativo_) dblValor_Numerico_ *= -1;

    // Set after the last step that can raise, so an overflow leaves the format incorrect and the
    // getters empty.
    objValidacion.booFormato_Correcto(true);
    objValidacion.booValor_Correcto(true);
    return true;
  });
}

// Restores the parts but not the accepted separators, which must survive from one text to the
// next.
void clsValNumero::Iniciar_Propiedades() {
  Protegido<int>("Iniciar_Propiedades", 0, [&] {
    booTiene_Signo_ = false;
    chrSigno_ = ' ';
    booPositivo_ = false;
    booNegativo_ = false;
    intNum_Ceros_Izquierda_ = 0;
    intNum_Enteros_ = 0;
    dblValor_Entero_ = 0;
    strValor_Entero_.clear();
    booEs_Decimal_ = false;
    chrSeparador_ = ' ';
    intNum_Decimales_ = 0;
    dblValor_Decimal_ = 0;
    strValor_Decimal_.clear();
    booEs_Cero_ = false;
    dblValor_Numerico_ = 0;
    return 0;
  });
}

}  // namespace brindolf
