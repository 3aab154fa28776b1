/*
 * Splits a date text into day, month and year and then judges it as a calendar date. A changed
 * text, or a changed setting once a text is set, clears the parts, scans them in the order of the
 * format, adds the century and checks the ranges. objValidacion holds the text, its flags and the
 * error number. Format and value are judged apart: 31/04/2003 has a correct format but not a
 * correct value, and its parts can still be read.
 */
#include "support/val_fecha.h"

#include "platform/text.h"

namespace brindolf {
namespace {

// Months of 31 days, one letter per month from January.
constexpr std::string_view kMeses31 = "SNSNSNSSNSNS";

// Folds the digits from the left: "203" goes 2, 20, 203. Four digits give at most 9999, which fits
// in int16_t; an empty text gives 0.
int16_t ValorDeDigitos(const std::string& digitos) {
  int16_t v = 0;
  for (char c : digitos) v = static_cast<int16_t>(v * 10 + (c - '0'));  // at most 4 digits
  return v;
}

std::string DosDigitos(const std::string& s) { return s.size() == 1 ? "0" + s : s; }

}  // namespace

// Runs fn and returns its result. If fn throws, the handler records detail::kCodigoFallo as the
// error and the caller gets vacio. Guards nest: a scan step that fails returns 0 to Analizar,
// which takes that as the end of the analysis.
template <typename R, typename Fn>
R clsValFecha::Protegido(std::string_view label, R vacio, Fn&& fn) {
  return detail::Guardado(label, std::move(vacio), std::forward<Fn>(fn),
                          [&](const std::exception&) { intError(detail::kCodigoFallo); });
}

clsValFecha::clsValFecha() { Iniciar_Propiedades(); }

// ---- parts ---------------------------------------------------------------------------------

int16_t clsValFecha::intDia() {
  // The scan fills the fields as it goes, so they may hold a day even though the month failed
  // later. That is why the readers ask for a correct format first and do not rely on the fields
  // being empty.
  return Protegido<int16_t>("Get_intDia", 0, [&] { return Formato_Correcto() ? intDia_ : int16_t{0}; });
}

std::string clsValFecha::Dd() const { return DosDigitos(strDia_); }
std::string clsValFecha::Mm() const { return DosDigitos(strMes_); }
// Taken from the year with its century, so a year typed as "3" gives "03".
std::string clsValFecha::Aa() const { return plat::Right(strAno_con_Siglo_, 2); }

// Picks the first character of the argument; if that is missing, empty or a blank, the separator
// found in the text; and if there was none, "/". So ".x" gives ".". ToText can throw, for example
// on Null, so this must run inside the caller's guard.
std::string clsValFecha::Separador(const std::optional<plat::Value>& arg) const {
  std::string s = " ";
  if (arg) {
    std::string t = arg->ToText();
    if (!t.empty()) s = t.substr(0, 1);
  }
  if (s == " ") s = booHay_Separador_ ? std::string(1, strSeparador_) : std::string("/");
  return s;
}

// orden 0 and 1 put the day first, 2 and 3 the year; 0 and 2 use the two-digit year. For 1/2/3
// they give 01/02/03, 01/02/2003, 03/02/01 and 2003/02/01.
std::string clsValFecha::FechaS(std::string_view label, const std::optional<plat::Value>& arg, int orden) {
  return Protegido<std::string>(label, "", [&]() -> std::string {
    if (!Formato_Correcto()) return "";
    std::string s = Separador(arg);
    switch (orden) {
      case 0: return Dd() + s + Mm() + s + Aa();
      case 1: return Dd() + s + Mm() + s + strAno_con_Siglo_;
      case 2: return Aa() + s + Mm() + s + Dd();
      default: return strAno_con_Siglo_ + s + Mm() + s + Dd();
    }
  });
}

std::string clsValFecha::strFechaS_ddmmaa(const std::optional<plat::Value>& p) {
  return FechaS("Get_strFechaS_ddmmaa", p, 0);
}
std::string clsValFecha::strFechaS_ddmmaaaa(const std::optional<plat::Value>& p) {
  return FechaS("Get_strFechaS_ddmmaaaa", p, 1);
}
std::string clsValFecha::strFechaS_aammdd(const std::optional<plat::Value>& p) {
  return FechaS("Get_strFechaS_aammdd", p, 2);
}
std::string clsValFecha::strFechaS_aaaammdd(const std::optional<plat::Value>& p) {
  return FechaS("Get_strFechaS_aaaammdd", p, 3);
}

std::string clsValFecha::strFecha_ddmmaa() {
  return Protegido<std::string>("Get_strFecha_ddmmaa", "",
                                [&] { return Formato_Correcto() ? Dd() + Mm() + Aa() : std::string(); });
}

std::string clsValFecha::strFecha_ddmmaaaa() {
  return Protegido<std::string>("Get_strFecha_ddmmaaaa", "", [&] {
    return Formato_Correcto() ? Dd() + Mm() + strAno_con_Siglo_ : std::string();
  });
}

// Follows the order of the format in force. A format outside the two tested here gives an empty
// text.
std::string clsValFecha::strFecha() {
  return Protegido<std::string>("Get_strFecha", "", [&]() -> std::string {
    if (!Formato_Correcto()) return "";
    if (Formato_ == tipffDDMMAAAA) return strFecha_ddmmaaaa();
    if (Formato_ == tipffaaaammdd) return strFecha_aaaammdd();
    return "";
  });
}

std::string clsValFecha::strFechaS() {
  return Protegido<std::string>("Get_strFechaS", "", [&]() -> std::string {
    if (!Formato_Correcto()) return "";
    if (Formato_ == tipffDDMMAAAA) return strFechaS_ddmmaaaa();
    if (Formato_ == tipffaaaammdd) return strFechaS_aaaammdd();
    return "";
  });
}

// Unlike its siblings, it reports an incorrect format as nullopt, not as an empty text, so a
// caller must test the result before using it.
std::optional<std::string> clsValFecha::strFecha_aammdd() const {
  if (!Formato_Correcto()) return std::nullopt;
  return Aa() + Mm() + Dd();
}

std::string clsValFecha::strFecha_aaaammdd() {
  return Protegido<std::string>("Get_strFecha_aaaammdd", "", [&] {
    return Formato_Correcto() ? strAno_con_Siglo_ + Mm() + Dd() : std::string();
  });
}

int16_t clsValFecha::intNum_Digitos_Dia() {
  return Protegido<int16_t>("Get_intNum_Digitos_Dia", 0,
                            [&] { return Formato_Correcto() ? intNum_Digitos_Dia_ : int16_t{0}; });
}
int16_t clsValFecha::intNum_Digitos_Mes() {
  return Protegido<int16_t>("Get_intNum_Digitos_Mes", 0,
                            [&] { return Formato_Correcto() ? intNum_Digitos_Mes_ : int16_t{0}; });
}
int16_t clsValFecha::intNum_Digitos_Ano() {
  return Protegido<int16_t>("Get_intNum_Digitos_Ano", 0,
                            [&] { return Formato_Correcto() ? intNum_Digitos_Ano_ : int16_t{0}; });
}
int16_t clsValFecha::intMes() {
  return Protegido<int16_t>("Get_intMes", 0, [&] { return Formato_Correcto() ? intMes_ : int16_t{0}; });
}
int16_t clsValFecha::intAno() {
  return Protegido<int16_t>("Get_intAno", 0, [&] { return Formato_Correcto() ? intAno_ : int16_t{0}; });
}
int16_t clsValFecha::intAno_con_siglo() {
  return Protegido<int16_t>("Get_intAno_con_Siglo", 0,
                            [&] { return Formato_Correcto() ? intAno_con_siglo_ : int16_t{0}; });
}

// ---- settings ------------------------------------------------------------------------------

void clsValFecha::Reanalizar() {
  // strValor skips a text that is not marked as changed, so the mark is set first to send the
  // stored text through the analysis again under the new setting. With no value set there is
  // nothing to repeat.
  if (booValor_Iniciado()) {
    objValidacion.booValor_Cambiado(true);
    strValor(objValidacion.strValor());
  }
}

void clsValFecha::strSeparadores_Validos(const std::string& v) {
  Protegido<int>("Let_strSeparadores_Validos", 0, [&] {
    if (v == strSeparadores_Validos_) return 0;
    strSeparadores_Validos_ = v;
    Reanalizar();
    return 0;
  });
}

void clsValFecha::Formato(tipFormatoFecha v) {
  Protegido<int>("Let_Formato", 0, [&] {
    if (v == Formato_) return 0;
    // Any value is stored, even one outside the enumeration; Analizar then accepts no text.
    Formato_ = v;
    Reanalizar();
    return 0;
  });
}

std::string clsValFecha::strSeparadores_Validos() {
  return Protegido<std::string>("Get_strSeparadores_Validos", "", [&] { return strSeparadores_Validos_; });
}
tipFormatoFecha clsValFecha::Formato() {
  return Protegido<tipFormatoFecha>("Get_Formato", tipffDDMMAAAA, [&] { return Formato_; });
}
int16_t clsValFecha::intAno_Menor_Valido() {
  return Protegido<int16_t>("Get_intAno_Menor_Valido", 0, [&] { return intAno_Menor_Valido_; });
}
int16_t clsValFecha::intAno_Mayor_Valido() {
  return Protegido<int16_t>("Get_intAno_Mayor_Valido", 0, [&] { return intAno_Mayor_Valido_; });
}

void clsValFecha::intAno_Mayor_Valido(int16_t y) {
  Protegido<int>("Let_intAno_Mayor_Valido", 0, [&] {
    // A year that is out of range, unchanged or not above the lower bound is ignored without an
    // error, so the lower bound stays strictly below the upper one.
    if (y < 1500 || y > 2500 || y == intAno_Mayor_Valido_ || y <= intAno_Menor_Valido_) return 0;
    intAno_Mayor_Valido_ = y;
    Reanalizar();
    return 0;
  });
}

void clsValFecha::intAno_Menor_Valido(int16_t y) {
  Protegido<int>("Let_intAno_Menor_Valido", 0, [&] {
    // Because each bound is tested against the other, the order of two calls matters: to move from
    // 1500-2000 to 2100-2200 the upper bound must be set first, since 2100 is refused while the
    // upper bound is 2000.
    if (y < 1500 || y > 2500 || y == intAno_Menor_Valido_ || y >= intAno_Mayor_Valido_) return 0;
    intAno_Menor_Valido_ = y;
    Reanalizar();
    return 0;
  });
}

// ---- texts of the parts --------------------------------------------------------------------

std::string clsValFecha::strDia() {
  return Protegido<std::string>("Get_strDia", "", [&] { return Formato_Correcto() ? strDia_ : std::string(); });
}
bool clsValFecha::booFmt_Correcto() {
  return Protegido<bool>("Get_booFmt_Correcto", false, [&] { return Formato_Correcto(); });
}
bool clsValFecha::booVal_Correcto() {
  return Protegido<bool>("Get_booVal_Correcto", false, [&] { return objValidacion.booValor_Correcto(); });
}
bool clsValFecha::booHay_Separador() {
  return Protegido<bool>("Get_booHay_Separador", false, [&] { return Formato_Correcto() && booHay_Separador_; });
}
std::string clsValFecha::strMes() {
  return Protegido<std::string>("Get_strMes", "", [&] { return Formato_Correcto() ? strMes_ : std::string(); });
}
std::string clsValFecha::strSeparador() {
  // Without a separator this gives "0", the reset value; booHay_Separador tells whether one was
  // found.
  return Protegido<std::string>("Get_strSeparador", "",
                                [&] { return Formato_Correcto() ? std::string(1, strSeparador_) : std::string(); });
}
std::string clsValFecha::strAno() {
  return Protegido<std::string>("Get_strAno", "", [&] { return Formato_Correcto() ? strAno_ : std::string(); });
}
std::string clsValFecha::strMes_mm() {
  return Protegido<std::string>("Get_strMes_mm", "", [&] { return Formato_Correcto() ? Mm() : std::string(); });
}
std::string clsValFecha::strDia_dd() {
  return Protegido<std::string>("Get_strDia_dd", "", [&] { return Formato_Correcto() ? Dd() : std::string(); });
}
std::string clsValFecha::strAno_aaaa() const { return Formato_Correcto() ? strAno_con_Siglo_ : std::string(); }
std::string clsValFecha::strAno_aa() const { return Formato_Correcto() ? Aa() : std::string(); }
std::string clsValFecha::strAno_con_Siglo() {
  return Protegido<std::string>("Get_strAno_con_Siglo", "",
                                [&] { return Formato_Correcto() ? strAno_con_Siglo_ : std::string(); });
}

// ---- value ---------------------------------------------------------------------------------

void clsValFecha::strValor(const std::string& v) {
  Protegido<int>("Let_strValor", 0, [&] {
    objValidacion.strValor(v);
    // objValidacion decides whether the text counts as set and changed. The parts must be cleared
    // before the scan, which appends to them, and the ranges are checked once the whole text has
    // been split.
    if (objValidacion.booValor_Cambiado() && objValidacion.booValor_Iniciado()) {
      Iniciar_Propiedades();
      if (Analizar()) Validar_Fecha();
      objValidacion.booValor_Cambiado(false);
    }
    return 0;
  });
}

std::string clsValFecha::strValor() const {
  // This member is const, so it cannot use Protegido, which writes the error number; Silencioso is
  // given no such handler.
  return detail::Silencioso<std::string>("Get_strValor", "", [&] { return objValidacion.strValor(); });
}

int16_t clsValFecha::intError() const { return objValidacion.intError(); }

// ---- analysis ------------------------------------------------------------------------------

// The year with its century: a year divisible by 100 is a leap year when the year divided by 100
// is divisible by 4; any other year when it is divisible by 4; year 0 is not a leap year.
bool clsValFecha::booBisiesto(int32_t ano) {
  if (ano == 0) return false;
  if (ano % 100 != 0) return ano % 4 == 0;
  // 2000 / 100 = 20 is divisible by 4, so 2000 is a leap year; 1900 / 100 = 19 is not, so 1900 is
  // none.
  return (ano / 100) % 4 == 0;
}

bool clsValFecha::booValor_Iniciado() const { return objValidacion.booValor_Iniciado(); }
void clsValFecha::intError(int16_t v) { objValidacion.intError(v); }

void clsValFecha::Asignar_Siglo_Ano() {
  Protegido<int>("Asignar_Siglo_Ano", 0, [&] {
    if (!booValor_Iniciado() || !Formato_Correcto()) return 0;
    // The number of digits typed picks the century, not the value: "0", "00" and "000" all become
    // 2000, while "0000" stays year 0. Each case sets the number and the text together, and the
    // two must agree.
    switch (intNum_Digitos_Ano_) {
      case 1:
        intAno_con_siglo_ = static_cast<int16_t>(intAno_ + 2000);
        strAno_con_Siglo_ = "200" + strAno_;
        break;
      case 2:
        // Two digits turn at 3: "03" is 2003 and "04" is 1904.
        if (intAno_ <= 3) {
          intAno_con_siglo_ = static_cast<int16_t>(intAno_ + 2000);
          strAno_con_Siglo_ = "20" + strAno_;
        } else {
          intAno_con_siglo_ = static_cast<int16_t>(intAno_ + 1900);
          strAno_con_Siglo_ = "19" + strAno_;
        }
        break;
      case 3:
        // Three digits turn at 500: "499" is 2499 and "500" is 1500, so the results run from 1500
        // to 2499.
        if (intAno_ < 500) {
          intAno_con_siglo_ = static_cast<int16_t>(intAno_ + 2000);
          strAno_con_Siglo_ = "2" + strAno_;
        } else {
          intAno_con_siglo_ = static_cast<int16_t>(intAno_ + 1000);
          strAno_con_Siglo_ = "1" + strAno_;
        }
        break;
      default:
        intAno_con_siglo_ = intAno_;
        strAno_con_Siglo_ = strAno_;
        break;
    }
    return 0;
  });
}

bool clsValFecha::Validar_Fecha() {
  return detail::Silencioso("Validar_Fecha", false, [&] {
    if (!booValor_Iniciado() || !Formato_Correcto()) return false;
    int16_t codigo = 0;
    bool valida = false;
    // The first test that fails sets the code, so the order decides what is reported: 32/13/2003
    // gives 10, not 11, and 31/02/2003 gives 14 because the test for months of 31 days comes
    // before those for February.
    if (intDia_ > 31) {
      codigo = 10;
    } else if (intMes_ > 12) {
      codigo = 11;
    } else if (intAno_con_siglo_ > intAno_Mayor_Valido_) {
      codigo = 12;
    } else if (intAno_con_siglo_ < intAno_Menor_Valido_) {
      codigo = 13;
    } else if (intDia_ == 0 || intMes_ == 0) {
      // not a date, and no code of its own
    } else if (intDia_ == 31 && kMeses31[intMes_ - 1] != 'S') {
      // The index is within 0 to 11 here, because months above 12 and month 0 were caught by
      // earlier branches.
      codigo = 14;
    } else if (intDia_ <= 28 || intMes_ != 2) {
      // Day 31 is settled above, so what remains is a day up to 28 in any month, or 29 or 30
      // outside February.
      valida = true;
    } else if (intDia_ > 29) {
      codigo = 15;
    } else if (booBisiesto(intAno_con_siglo_)) {
      valida = true;
    } else {
      codigo = 16;
    }
    // A day or month of 0 leaves codigo at 0: the value is not correct, yet no error is recorded.
    if (codigo) intError(codigo);
    if (valida) objValidacion.booValor_Correcto(true);
    return objValidacion.booValor_Correcto();
  });
}

// Clears the parts and the state of the scan, but leaves the format, the separators and the year
// bounds as they are.
void clsValFecha::Iniciar_Propiedades() {
  Protegido<int>("Iniciar_Propiedades", 0, [&] {
    booError_Analisis_ = false;
    intNum_Digitos_Dia_ = 0;
    intDia_ = 0;
    strDia_.clear();
    intNum_Digitos_Mes_ = 0;
    intMes_ = 0;
    strMes_.clear();
    intNum_Digitos_Ano_ = 0;
    intAno_ = 0;
    strAno_.clear();
    booHay_Separador_ = false;
    // A digit is never taken as a separator, so '0' can stand for none found.
    strSeparador_ = '0';
    intAno_con_siglo_ = 0;
    strAno_con_Siglo_.clear();
    return 0;
  });
}

bool clsValFecha::Analizar() {
  return Protegido("[ValFecha]Analizar", false, [&] {
    if (!booValor_Iniciado()) return false;
    // Position of the next unread character, counted from 1. Each step returns the position after
    // its part, or 0 when it fails.
    int32_t p = 1;
    // The error test also stops the analysis after a failure in Iniciar_Propiedades, whose outcome
    // strValor does not look at.
    auto fallo = [&] { return intError() > 0 || p == 0; };
    if (Formato_ == tipffDDMMAAAA) {
      // The first part may bring in a separator, the month must repeat it, and the last part
      // accepts none, so "01/01/2003/" fails.
      p = Analizar_Dia(p, true);
      if (fallo()) return false;
      p = Analizar_Mes(p);
      if (fallo()) return false;
      p = Analizar_Ano(p, false);
      if (fallo()) return false;
    } else if (Formato_ == tipffaaaammdd) {
      p = Analizar_Ano(p, true);
      if (fallo()) return false;
      p = Analizar_Mes(p);
      if (fallo()) return false;
      p = Analizar_Dia(p, false);
      if (fallo()) return false;
    } else {
      return false;
    }
    // Characters remain after a full last part: in "01/01/20031" the year stops at four digits
    // with p = 11, and the text has 11 characters.
    if (p <= static_cast<int32_t>(objValidacion.Valor().size())) {
      intError(4);
      return false;
    }
    // Must come before Asignar_Siglo_Ano, which does nothing until the format is marked correct.
    objValidacion.booFormato_Correcto(true);
    Asignar_Siglo_Ano();
    return true;
  });
}

// Reads one part from position p and returns the position after it and its separator, or 0 with
// codigo recorded as the error. texto and num_digitos must come in empty and 0, because the loop
// adds to them.
int32_t clsValFecha::Analizar_Parte(int32_t p, int16_t max_digitos, bool es_mes, bool separador_permitido,
                                    std::string& texto, int16_t& num_digitos, int16_t& valor,
                                    int16_t codigo) {
  const std::string& v = objValidacion.Valor();
  const int32_t n = static_cast<int32_t>(v.size());
  while (p <= n) {
    char c = v[p - 1];
    if (plat::IsAsciiDigit(c)) {
      // Lets texts without separators be split: "05032003" gives 05, 03 and 2003. The limit
      // applies to digits alone, so a separator after a full part is still read and consumed.
      if (num_digitos == max_digitos) break;  // c starts the next part
      texto.push_back(c);
      ++num_digitos;
      ++p;
      continue;
    }
    bool termina;
    if (es_mes) {
      // The month ends with the same character as the first part: "01/01-2003" fails. If the first
      // part had no separator, the month accepts none either, so "0101x2003" fails too.
      termina = booHay_Separador_ && c == strSeparador_;
    } else {
      // An empty list of separators admits any character that is not a digit.
      termina = separador_permitido &&
                (strSeparadores_Validos_.empty() || strSeparadores_Validos_.find(c) != std::string::npos);
      if (termina) {
        booHay_Separador_ = true;
        strSeparador_ = c;
      }
    }
    if (termina)
      ++p;
    else
      booError_Analisis_ = true;
    break;
  }
  // A part without digits is an error even when a valid separator follows, as in "01//2003", or
  // when the text has run out, as in "01/01/".
  if (num_digitos == 0) booError_Analisis_ = true;
  if (booError_Analisis_) {
    intError(codigo);
    return 0;
  }
  valor = ValorDeDigitos(texto);
  return p;
}

// The last argument is the error code of the part, not of its place in the text: a bad year gives
// 3 in both formats.
int32_t clsValFecha::Analizar_Ano(int32_t p, bool separador_permitido) {
  return Protegido<int32_t>("[ValFecha]Analizar_Ano", 0, [&] {
    return Analizar_Parte(p, 4, false, separador_permitido, strAno_, intNum_Digitos_Ano_, intAno_, 3);
  });
}

// With es_mes true the separator flag is not consulted, so the false passed here has no effect.
int32_t clsValFecha::Analizar_Mes(int32_t p) {
  return Protegido<int32_t>("[ValFecha]Analizar_Mes", 0, [&] {
    return Analizar_Parte(p, 2, true, false, strMes_, intNum_Digitos_Mes_, intMes_, 2);
  });
}

int32_t clsValFecha::Analizar_Dia(int32_t p, bool separador_permitido) {
  return Protegido<int32_t>("[ValFecha]Analizar_Dia", 0, [&] {
    return Analizar_Parte(p, 2, false, separador_permitido, strDia_, intNum_Digitos_Dia_, intDia_, 1);
  });
}

}  // namespace brindolf
