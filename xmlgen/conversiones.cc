/*
 * Converts amounts, whole numbers, dates and times between the values the program holds and the
 * text it shows or reads. Amounts go out in one chain: curRedondear rounds, SepararNumeroEnPartes
 * splits the four-decimal text and strPonerSeparadoresMiles groups the integer part;
 * curFormarCurrency goes back from parts to an amount. Dates and times are broken into digit
 * groups, checked for range and written again with fixed widths. No state is kept between calls.
 * Conversions run inside plat::Trap start from an empty or zero result, which is what the caller
 * gets when something inside fails.
 */
#include "xmlgen/conversiones.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/checked.h"
#include "platform/failure.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "platform/user_port.h"

namespace FuncConversionYColecciones {
namespace {

// An amount as "#0.0000" with "," as decimal separator: "-1234,5000".
std::string FormatoCuatroDecimales(plat::Currency v) {
  int64_t raw = v.raw();
  // raw() counts ten-thousandths. The magnitude is taken in unsigned arithmetic because the lowest
  // int64_t has no positive counterpart, so negating it as a signed number would overflow.
  unsigned long long mag = raw < 0 ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
  // Adding 10000 and dropping the leading 1 keeps the zeros of the fraction: 5 becomes 10005 and
  // then "0005".
  std::string frac = std::to_string(mag % 10000 + 10000).substr(1);
  return (raw < 0 ? "-" : "") + std::to_string(mag / 10000) + "," + frac;
}

int16_t Limitar(int16_t d, int16_t lo, int16_t hi) { return d < lo ? lo : (d > hi ? hi : d); }

// The digits of a group read as a whole number; too many digits keep what fits (failures ignored).
int32_t LeerGrupo(const std::string& digitos) {
  int64_t n = 0;
  for (char c : digitos) {
    // Stopping here keeps n far inside int64_t however long the group is; a longer group is read
    // from its leading digits.
    if (n > std::numeric_limits<int32_t>::max() / 10) break;
    n = n * 10 + (c - '0');
  }
  // The last digit taken can still overshoot: "2147483649" passes the loop and comes out as
  // 2147483647.
  return n > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(n);
}

std::string DosDigitos(int32_t n) { return plat::PadLeft(std::to_string(n), 2, '0'); }

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool EsBisiesto(int32_t a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }
// The month must be 1 to 12, since it indexes the table directly; callers check it first.
int32_t DiasDelMes(int32_t m, int32_t a) {
  static const int32_t dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && EsBisiesto(a) ? 29 : dias[m - 1];
}

// The number at the start of a text, as the format file and the forms write it (see lngPanMemLong).
double LeerNumeroInicial(const std::string& texto) {
  std::string t;
  // Blanks, tabs and line feeds are dropped everywhere, not just at the ends, so "1 2" reads as
  // 12.
  for (char c : texto)
    if (c != ' ' && c != '\t' && c != '\n') t += c;
  size_t i = 0;
  if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    const bool hex = t[1] == 'H' || t[1] == 'h';
    uint64_t v = 0;
    for (i = 2; i < t.size(); ++i) {
      char c = t[i];
      int d;
      if (c >= '0' && c <= '7') d = c - '0';
      else if (hex && (c == '8' || c == '9')) d = c - '0';
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else break;
      v = v * (hex ? 16 : 8) + static_cast<uint64_t>(d);
      // Checked after each digit, so the next multiplication starts from at most 32 bits and
      // cannot wrap the 64-bit accumulator.
      if (v > 0xFFFFFFFFULL) plat::RaiseOverflow();
    }
    // Hexadecimal and octal texts are 16-bit or 32-bit two's complement numbers.
    if (v <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(v));
    // The width follows from the value, not from the digits written: &HFFFF was already returned
    // as -1, while &H10000 gets here and gives 65536.
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  std::string num;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    // A plus sign is skipped without being copied, because std::from_chars does not accept a
    // leading "+".
    if (t[i] == '-') num += '-';
    ++i;
  }
  std::string entero, decimales;
  while (i < t.size() && plat::IsAsciiDigit(t[i])) entero += t[i++];
  // Only a point opens the decimals, whatever strSeparadorDecimal says: "1,5" stops at the comma
  // and reads as 1.
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && plat::IsAsciiDigit(t[i])) decimales += t[i++];
  }
  // Text that does not start with a number counts as 0 and is no failure.
  if (entero.empty() && decimales.empty()) return 0;
  std::string exponente;
  bool exponente_negativo = false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    // Looks ahead with its own index: the exponent counts only if digits follow the letter and its
    // sign, so "1E" is plain 1. D is taken like E, as in "1D2" for 100.
    size_t j = i + 1;
    std::string signo;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) signo = t[j++] == '-' ? "-" : "";
    std::string digitos;
    while (j < t.size() && plat::IsAsciiDigit(t[j])) digitos += t[j++];
    if (!digitos.empty()) {
      exponente = "e" + signo + digitos;
      exponente_negativo = !signo.empty();
    }
  }
  // Both sides of the point are filled in, so ".5" is handed over as "0.5".
  num += (entero.empty() ? "0" : entero) + "." + (decimales.empty() ? "0" : decimales) + exponente;
  double v = 0;
  auto r = std::from_chars(num.data(), num.data() + num.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range is too large, or too close to 0 for a double: then the number is 0. The order of
    // magnitude tells which: the place of the first significant digit plus the exponent.
    int64_t orden = 0;
    const size_t primera = entero.find_first_not_of('0');
    if (primera != std::string::npos) {
      orden = static_cast<int64_t>(entero.size() - primera) - 1;
    } else {
      const size_t d = decimales.find_first_not_of('0');
      if (d == std::string::npos) return 0;
      // With no significant integer digit the order is negative: "0.0001" has three zeros first,
      // which gives -4.
      orden = -static_cast<int64_t>(d) - 1;
    }
    int64_t e = 0;
    // Starts past the "e" and a minus sign. The value stops growing once it reaches 100000, which
    // keeps endless exponents from overflowing yet leaves the sign of the sum below right for
    // ordinary texts.
    for (size_t k = 1 + (exponente.size() > 1 && exponente[1] == '-'); k < exponente.size(); ++k)
      if (e < 100000) e = e * 10 + (exponente[k] - '0');
    if (exponente_negativo) e = -e;
    // "0.0001E-400" gives -4 - 400, so 0; a 1 with 400 zeros and E-10 gives 400 - 10, so an
    // overflow.
    if (orden + e < 0) return 0;
    plat::RaiseOverflow();
  }
  return v;
}

}  // namespace

// The module's decimal separator: nothing sets another one, so it is always ",".
std::string strSeparadorDecimal() { return ","; }

// Derived from the decimal separator so that the two can never be the same character.
std::string strSeparadorMiles() { return strSeparadorDecimal() != "." ? "." : ","; }

std::string strMemPanCurrency(plat::Currency p_curValor, bool p_booSeparadores, int16_t p_intDecimales,
                              bool p_booMostrarCero) {
  std::string resultado;
  plat::Trap("MEM->PAN (currency)", [&] {
    const int16_t d = Limitar(p_intDecimales, 0, 4);
    // The test sees the amount before rounding: 0.001 with two decimals is not zero here and shows
    // as "0,00".
    if (p_curValor.raw() == 0 && !p_booMostrarCero) return;
    // Rounding must come before the split, because the split and the Left below only cut digits.
    // It may also carry into a new integer digit, as 999999.995 does, so grouping has to wait too.
    plat::Currency v = curRedondear(p_curValor, d);
    std::string signo, entero, decimales;
    SepararNumeroEnPartes(FormatoCuatroDecimales(v), ",", signo, entero, decimales, 4);
    // Only the unsigned integer part is grouped; the sign is put in front afterwards, since
    // strPonerSeparadoresMiles would move it to the end.
    if (p_booSeparadores) entero = strPonerSeparadoresMiles(entero);
    resultado = signo + entero;
    if (d > 0) resultado += strSeparadorDecimal() + plat::Left(decimales, d);
  });
  return resultado;
}

// Takes a whole number as text. A minus sign ends up behind the digits ("-1234" gives "1.234-")
// and a plus sign disappears.
std::string strPonerSeparadoresMiles(const std::string& p_strTexto) {
  std::string resultado;
  plat::Trap("Poner Separadores Miles", [&] {
    std::string t = plat::Trim(p_strTexto);
    bool negativo = false;
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    else if (!t.empty() && t[0] == '-') {
      t.erase(0, 1);
      negativo = true;
    }
    t = plat::Trim(t);
    const std::string miles = strSeparadorMiles();
    int n = 0;
    // Walks from the right and puts a separator before the 4th, 7th and so on: "1234567" grows as
    // "567", ".567", "4.567" up to "1.234.567". Every character counts as a digit here, so the
    // text must hold nothing else.
    for (size_t k = t.size(); k-- > 0;) {
      if (n > 0 && n % 3 == 0) resultado = miles + resultado;
      resultado = t[k] + resultado;
      ++n;
    }
    if (!resultado.empty() && negativo) resultado += "-";
  });
  return resultado;
}

// Keeps digits only, so thousands separators vanish: "-1.234,5678" with two decimals gives "-",
// "1234" and "56". The three outputs are cleared before the text is read, so none of them may be
// the same string as an input.
void SepararNumeroEnPartes(const std::string& p_strTexto, const std::string& p_strSeparador, std::string& p_strSigno,
                           std::string& p_strEntero, std::string& p_strDecimales, int16_t p_intDecimales) {
  p_strSigno.clear();
  p_strEntero.clear();
  p_strDecimales.clear();
  plat::Trap("Separar Numero en Partes", [&] {
    std::string t = plat::Trim(p_strTexto);
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
      p_strSigno = std::string(1, t[0]);
      // The sign is blanked so that it cannot also match the separator.
      t[0] = ' ';
    }
    const char sep = p_strSeparador.empty() ? '\0' : p_strSeparador[0];
    bool enDecimales = false;
    for (char c : t) {
      // Later separators change nothing, so "12,5,7" gives the decimals "57".
      if (plat::IsAsciiDigit(c)) (enDecimales ? p_strDecimales : p_strEntero) += c;
      else if (!p_strSeparador.empty() && c == sep) enDecimales = true;
    }
    if (p_strSigno == "+") p_strSigno.clear();
    if (p_strEntero.empty()) p_strEntero = "0";
    if (p_strDecimales.empty()) p_strDecimales = "0";
    // Cuts without rounding; 0 or less means no limit.
    if (p_intDecimales > 0 && p_strDecimales.size() > static_cast<size_t>(p_intDecimales))
      p_strDecimales.resize(static_cast<size_t>(p_intDecimales));
  });
}

plat::Currency curRedondear(plat::Currency p_curValor, int16_t p_intDecimales) {
  plat::Currency resultado;
  plat::Trap("Redondear", [&] {
    if (p_curValor.raw() == 0) return;
    resultado = p_curValor.RoundHalfAwayFromZero(Limitar(p_intDecimales, 0, 4));
  });
  return resultado;
}

// Builds the amount from its parts, the reverse of SepararNumeroEnPartes. Empty parts count as 0,
// and any sign other than "-" means positive.
plat::Currency curFormarCurrency(const std::string& p_strSigno, const std::string& p_strEntero,
                                 const std::string& p_strDecimales) {
  plat::Currency resultado;
  plat::Trap("Formar Currency", [&] {
    const std::string g = plat::Trim(p_strSigno), e = plat::Trim(p_strEntero), f = plat::Trim(p_strDecimales);
    plat::Currency entero, decimal;
    auto parte = [](const std::string& digitos) -> plat::Currency {
      if (digitos.empty()) return plat::Currency();
      auto c = plat::Currency::Parse(digitos);
      if (!c) {
        // A text made only of digits can fail to parse only for its size, hence overflow; anything
        // else is a type mismatch, which leaves the whole result at zero.
        if (plat::AllDigits(digitos)) plat::RaiseOverflow();
        plat::RaiseTypeMismatch();
      }
      return *c;
    };
    // A part too large for an amount is reported and counts as 0.
    auto leer = [&](const std::string& digitos, plat::Currency& destino) {
      try {
        destino = parte(digitos);
      } catch (const plat::Failure& fallo) {
        if (fallo.number() != plat::kErrOverflow) throw;
        plat::ShowMessage("Importe demasiado grande", "", plat::BoxIcon::Information);
        destino = plat::Currency();
      }
    };
    leer(e, entero);
    if (!f.empty()) {
      // The decimal digits beyond the fourth do not change a four-decimal amount.
      std::string cuatro = plat::Left(f, 4);
      leer(cuatro, decimal);
      // One division per digit places the fraction: "05" is 5, then 0.5, then 0.05. With at most
      // four digits each step is exact.
      for (size_t k = 0; k < cuatro.size(); ++k) decimal = decimal / 10;
    }
    resultado = entero + decimal;
    // The sign goes on the sum, not on the integer part, or "-", "0", "5" would lose it.
    if (g == "-") resultado = -resultado;
  });
  return resultado;
}

// Halves round to the even neighbour: "2.5" gives 2 and "3.5" gives 4. A number outside int32_t is
// reported and gives 0.
int32_t lngPanMemLong(const std::string& p_strTexto) {
  int32_t resultado = 0;
  plat::Trap("PAN->MEM (long)", [&] { resultado = plat::RoundToEven<int32_t>(LeerNumeroInicial(p_strTexto)); });
  return resultado;
}

bool booPanMemBoolean(const std::string& p_strTexto) {
  bool resultado = false;
  plat::Trap("PAN->MEM (boolean)", [&] { resultado = plat::UCase(plat::Trim(p_strTexto)) == "S"; });
  return resultado;
}

std::string strMemPanString(const std::string& p_strTexto, int32_t p_lngLongitud, const std::string& p_strTipo) {
  std::string resultado;
  plat::Trap("MEM->PAN (string)", [&] {
    std::string t = plat::Trim(p_strTexto);
    // Without a positive length the type is ignored too, and the text is only trimmed.
    if (p_lngLongitud > 0) {
      const std::string tipo = plat::UCase(plat::Trim(p_strTipo));
      // Dates and times keep their full formatted width whatever the length; one that does not
      // hold is shown empty.
      if (tipo == "FECHA") t = strFormatearFecha(t);
      else if (tipo == "HORA") t = strFormatearHora(t);
      else if (t.size() > static_cast<size_t>(p_lngLongitud)) t = plat::Trim(plat::Left(t, p_lngLongitud));
    }
    resultado = t;
  });
  return resultado;
}

// Filling needs a positive length. It drops the sign and, when the number is too long, keeps its
// leading digits: 123456 in 3 places gives "123".
std::string strLngPanLong(int32_t p_lngNumero, int32_t p_lngLongitud, bool p_booMostrarCero, bool p_booSeparadores,
                          bool p_booRellenar) {
  std::string resultado;
  plat::Trap("LNG->PAN (long)", [&] {
    const int32_t n = p_lngLongitud < 0 ? 0 : p_lngLongitud;
    if (p_lngNumero == 0 && !p_booMostrarCero) return;
    std::string t = std::to_string(p_lngNumero);
    if (p_booRellenar && n > 0) {
      // Widened to 64 bits first, because the lowest int32_t cannot be negated in 32 bits.
      t = std::to_string(p_lngNumero < 0 ? -int64_t{p_lngNumero} : int64_t{p_lngNumero});
      if (t.size() > static_cast<size_t>(n)) t.resize(static_cast<size_t>(n));
      else t = plat::PadLeft(t, static_cast<size_t>(n), '0');
    }
    // Runs after filling, so the added zeros are grouped as well: 42 in 5 places becomes "00042"
    // and then "00.042".
    if (p_booSeparadores) t = strPonerSeparadoresMiles(t);
    resultado = t;
  });
  return resultado;
}

// Lenient split that checks no ranges: other characters are skipped and missing groups become 0.
// "31/12" therefore gets the year 2000.
void DescomponerFecha(const std::string& p_strFecha, int32_t& p_lngDia, int32_t& p_lngMes, int32_t& p_lngAnio) {
  std::string t = p_strFecha;
  // Six or eight bare digits get their separators here, "150203" becoming "15-02-03". The length
  // must match exactly, so callers trim first.
  if ((t.size() == 6 || t.size() == 8) && plat::AllDigits(t)) t = t.substr(0, 2) + "-" + t.substr(2, 2) + "-" + t.substr(4);
  std::string grupos[3];
  int g = 0;
  for (char c : t) {
    if (plat::IsAsciiDigit(c)) grupos[g] += c;
    else if ((c == '-' || c == '/' || c == '.') && g < 2) ++g;
  }
  p_lngDia = LeerGrupo(grupos[0]);
  p_lngMes = LeerGrupo(grupos[1]);
  p_lngAnio = LeerGrupo(grupos[2]);
  // The century follows from the value: 0 to 50 go to 2000 and up, 51 to 99 to 1900 and up.
  if (p_lngAnio >= 0 && p_lngAnio <= 50) p_lngAnio += 2000;
  else if (p_lngAnio >= 51 && p_lngAnio <= 99) p_lngAnio += 1900;
}

std::string strFormatoFecha(const std::string& p_strTexto) {
  // The date reading of the program: day, month and year separated by "/", "-" or ".", a real
  // calendar date.
  std::string grupos[3];
  // Unlike DescomponerFecha, this rejects any other character and needs exactly three filled
  // groups.
  int g = 0;
  for (char c : plat::Trim(p_strTexto)) {
    if (plat::IsAsciiDigit(c)) grupos[g] += c;
    else if ((c == '-' || c == '/' || c == '.') && g < 2) ++g;
    else return "";
  }
  if (g != 2 || grupos[0].empty() || grupos[1].empty() || grupos[2].empty()) return "";
  if (grupos[0].size() > 2 || grupos[1].size() > 2 || grupos[2].size() > 4) return "";
  const int32_t d = LeerGrupo(grupos[0]), m = LeerGrupo(grupos[1]);
  int32_t a = LeerGrupo(grupos[2]);
  // Here the number of digits decides, not the value: "50" is 2050 but "0050" stays year 50.
  if (grupos[2].size() <= 2) a += a <= 50 ? 2000 : 1900;
  // The month is tested before DiasDelMes runs, which keeps its table index in range.
  if (a < 1 || a > 9999 || m < 1 || m > 12 || d < 1 || d > DiasDelMes(m, a)) return "";
  return DosDigitos(d) + "-" + DosDigitos(m) + "-" + plat::PadLeft(std::to_string(a), 4, '0');
}

std::string strFormatearFecha(const std::string& p_strFecha) {
  const std::string t = plat::Trim(p_strFecha);
  if (t.empty()) return "";
  int32_t d = 0, m = 0, a = 0;
  // The lenient reading comes first; its numbers are then written out in full and passed through
  // the strict one, which knows the calendar.
  DescomponerFecha(t, d, m, a);
  if (d < 1 || d > 31 || m < 1 || m > 12 || a < 1 || a > 9999) return "";
  const std::string formada =
      strFormatoFecha(DosDigitos(d) + "/" + DosDigitos(m) + "/" + plat::PadLeft(std::to_string(a), 4, '0'));
  int32_t d2 = 0, m2 = 0, a2 = 0;
  DescomponerFecha(formada, d2, m2, a2);
  // A date refused by strFormatoFecha comes back empty and splits into day 0, so 29/02/2003 fails
  // the comparison and gives "".
  return (d2 == d && m2 == m && a2 == a) ? formada : "";
}

// Only ":" separates groups and other characters are skipped, so "9h:5m:59s" reads as 9, 5 and 59.
// Missing groups are 0.
void DescomponerHora(const std::string& p_strHora, int32_t& p_lngHoras, int32_t& p_lngMinutos, int32_t& p_lngSegundos) {
  std::string grupos[3];
  int g = 0;
  for (char c : p_strHora) {
    if (plat::IsAsciiDigit(c)) grupos[g] += c;
    else if (c == ':' && g < 2) ++g;
  }
  p_lngHoras = LeerGrupo(grupos[0]);
  p_lngMinutos = LeerGrupo(grupos[1]);
  p_lngSegundos = LeerGrupo(grupos[2]);
}

std::string strFormatearHora(const std::string& p_strHora) {
  const std::string t = plat::Trim(p_strHora);
  if (t.empty()) return "";
  int32_t h = 0, m = 0, s = 0;
  DescomponerHora(t, h, m, s);
  // 24:00:00 is refused; the day ends at 23:59:59.
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return "";
  return DosDigitos(h) + ":" + DosDigitos(m) + ":" + DosDigitos(s);
}

}  // namespace FuncConversionYColecciones
