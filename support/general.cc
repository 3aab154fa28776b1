/*
 * Supplies small helpers for padding, splitting and replacing text, rounding, INI files, paths,
 * and process and window lookup, first as free functions and then again through General. Apart
 * from booBetween, which computes its own answer, the General methods forward to the free function
 * of the same name. The five public aligners share two private functions that hold the padding and
 * cutting rules, and INI section names pass through intTrocear to become a vector. Many of the
 * calls to the system run inside plat::Quietly, so a failure leaves the default result set just
 * before. No data is kept between calls.
 */
#include "support/general.h"

#include <cmath>

#include "platform/checked.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/no_linux_meaning.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "fichero_ini.h"

namespace brindolf {
namespace {

// Number alignment: the sign kept apart, the digits padded with the filler or cut to their width.
// A step that cannot run (negative width, empty filler) is left undone.
std::string AlinearNumero(const std::string& s, int16_t w, const std::string& f, bool derecha) {
  std::string signo, digitos = s;
  // Held in 32 bits so that giving up one place for the sign cannot wrap at the lowest 16-bit
  // width.
  int32_t ancho = w;
  // The sign uses one place of the width: "-5" in width 3 leaves two places for digits and gives
  // "-05", not "0-5".
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    signo = s.substr(0, 1);
    digitos = s.substr(1);
    ancho = w - 1;
  }
  const auto largo = static_cast<int32_t>(digitos.size());
  if (largo < ancho) {
    if (!f.empty()) {
      // Only the first character of the filler counts, so "xy" pads with x alone.
      std::string relleno(static_cast<size_t>(ancho - largo), f[0]);
      // Filling on the right changes the number read back: "5" in width 3 becomes "500" when
      // aligned left, but "005" when aligned right.
      digitos = derecha ? relleno + digitos : digitos + relleno;
    }
  } else if (ancho >= 0) {
    // Right alignment keeps the last digits and left alignment the first: "1234" in width 3 gives
    // "234" or "123". At width 0 an unsigned text is cut to nothing, while a signed one has a
    // digit width of -1 and comes back whole.
    digitos = derecha ? plat::Right(digitos, ancho) : plat::Left(digitos, ancho);
  }
  return signo + digitos;
}

enum class Alineacion { Izquierda, Centro, Derecha };

// Fits text to exactly w characters, with no special place for a sign. A negative width, or an
// empty filler when padding is needed, returns the text as it came.
std::string AlinearCadena(const std::string& s, int16_t w, const std::string& f, Alineacion a) {
  const auto largo = static_cast<int32_t>(s.size());
  if (w < 0) return s;
  // Tested before the filler, so cutting works with an empty filler too. Centred text is cut like
  // left-aligned text, keeping its start.
  if (largo >= w) return a == Alineacion::Derecha ? plat::Right(s, w) : plat::Left(s, w);
  if (f.empty()) return s;
  const int32_t hueco = w - largo;
  switch (a) {
    case Alineacion::Izquierda: return s + std::string(static_cast<size_t>(hueco), f[0]);
    case Alineacion::Derecha: return std::string(static_cast<size_t>(hueco), f[0]) + s;
    case Alineacion::Centro: {
      // The right-hand share is half the gap with ties going to the even number, so the odd
      // character changes sides: a gap of 5 gives 3 on the left and 2 on the right, a gap of 3
      // gives 1 and 2.
      const int32_t r = plat::RoundToEven<int32_t>(hueco / 2.0);
      return std::string(static_cast<size_t>(hueco - r), f[0]) + s + std::string(static_cast<size_t>(r), f[0]);
    }
  }
  return s;
}

}  // namespace

void Parar(int32_t p_lngMilliseconds) {
  plat::Quietly([&] { plat::SleepMilliseconds(p_lngMilliseconds); });
}

// Returns the temporary folder ending in "/", so a file name can be appended directly; "" if it
// cannot be found.
std::string strGetTempPath() {
  std::string r;
  plat::Quietly([&] { r = strAddBS(plat::TempFolder()); });
  return r;
}

// A blank name gives an empty Value rather than an empty text, so callers can tell the two apart.
// Nothing is caught here: a failure while looking up the name goes on to the caller.
plat::Value strGetShortFileName(const std::string& p_strFileName) {
  if (booStrVacio(p_strFileName)) return plat::Value();
  return plat::Value(plat::ShortPathName(p_strFileName));
}

bool booStrVacio(const std::string& p_strString) { return plat::IsBlank(p_strString); }

std::string strAddBS(const std::string& p_strPath) {
  // Blanks at both ends are dropped, so the result can differ from the input by more than its last
  // character. Separators inside the path are left alone: "c:\temp\" becomes "c:\temp/".
  std::string t = plat::Trim(p_strPath);
  // The return also protects the calls to back() below, which need at least one character.
  if (t.empty()) return t;  // a blank folder stays blank, it never becomes the root
  // "\" and "/" both separate folders; the folder ends in "/".
  if (t.back() == '\\') t.back() = '/';
  else if (t.back() != '/') t += '/';
  return t;
}

std::string strAlinNumeroDer(const std::string& p_strNumero, int16_t p_intLong, const std::string& p_strCarRelleno) {
  return AlinearNumero(p_strNumero, p_intLong, p_strCarRelleno, true);
}
std::string strAlinNumeroIzq(const std::string& p_strNumero, int16_t p_intLong, const std::string& p_strCarRelleno) {
  return AlinearNumero(p_strNumero, p_intLong, p_strCarRelleno, false);
}
std::string strAlinCadenaIzq(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno) {
  return AlinearCadena(p_strCadena, p_longitud, p_strCarRelleno, Alineacion::Izquierda);
}
std::string strAlinCadenaCen(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno) {
  return AlinearCadena(p_strCadena, p_longitud, p_strCarRelleno, Alineacion::Centro);
}
std::string strAlinCadenaDer(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno) {
  return AlinearCadena(p_strCadena, p_longitud, p_strCarRelleno, Alineacion::Derecha);
}

// With equal arguments both functions return the first. If either argument is not a number the
// comparison is false, so dblMax gives the second argument and dblMin the first.
double dblMax(double p_dblNumero1, double p_dblNumero2) { return p_dblNumero1 >= p_dblNumero2 ? p_dblNumero1 : p_dblNumero2; }
double dblMin(double p_dblNumero1, double p_dblNumero2) { return p_dblNumero1 > p_dblNumero2 ? p_dblNumero2 : p_dblNumero1; }

// Rounds halves upward, toward positive infinity: 2.5 gives 3 and -2.5 gives -2. Negative decimals
// round to tens, hundreds and so on. An empty Value means that no finite result could be computed.
plat::Value dblRound(double p_dblNumero, int16_t p_intDecimales) {
  const double x = p_dblNumero;
  if (!std::isfinite(x)) return plat::Value();
  // A whole number has no decimals to round, and leaving before the scaling keeps a large one such
  // as 1e300 with 100 decimals from overflowing.
  if (std::trunc(x) == x && p_intDecimales >= 0) return plat::Value(x);
  const double f = std::pow(10.0, p_intDecimales);
  const double y = x * f;
  // A large negative count of decimals makes the factor underflow to 0, which would make the
  // division below meaningless; a large positive one makes the product infinite.
  if (!std::isfinite(y) || f == 0) return plat::Value();  // overflow
  // For 1250 with -2 decimals the factor is 0.01 and y is 12.5; the floor is 12, the remainder of
  // 0.5 raises it to 13, and the division gives 1300.
  double n = std::floor(y);
  if (y - n >= 0.5) n += 1;
  const double r = n / f;
  // Scaling back can overflow even when y was finite: 1.7e308 with -308 decimals rounds 1.7 up to
  // 2, and 2e308 does not fit a double.
  if (!std::isfinite(r)) return plat::Value();
  return plat::Value(r);
}

// Folders count as existing too. A failed check is reported as false, the same as a missing path.
bool booExisteFile(const std::string& p_strFile) {
  if (booStrVacio(p_strFile)) return false;
  bool existe = false;
  plat::Quietly([&] { existe = plat::PathExists(p_strFile); });
  return existe;
}

// Returns how many key names were read. A section without keys gives 0 and a vector holding one
// empty text; if reading the keys fails, the count is 0 and the vector keeps its earlier contents.
int16_t INI_intLeerSeccion(const std::string& p_strFichero, const std::string& p_strSeccion,
                           std::vector<std::string>& p_strEntradas) {
  int16_t n = 0;
  plat::Quietly([&] {
    // The names as the profile service reports them: each followed by a zero character, within a
    // buffer of 4096 characters (at most 4094 of them reported, the last name possibly cut).
    std::string lista;
    // The last name gets its zero as well. That adds no extra entry, since intTrocear makes no
    // piece after a final separator.
    for (const auto& c : IniLeerClaves(p_strFichero, p_strSeccion)) lista += c + '\0';
    if (lista.size() > 4094) lista.resize(4094);
    // The separator is built by length because a plain "\0" literal would convert to an empty
    // string, and an empty separator leaves the list in one piece.
    n = intTrocear(lista, std::string(1, '\0'), p_strEntradas);
  });
  return n;
}

// The default is used for a value that is not found. The limit of 254 characters applies to the
// default as well, and a failure while reading gives "", not the default.
std::string INI_strLeerString(const std::string& p_strFichero, const std::string& p_strSeccion,
                              const std::string& p_strEntrada, const std::string& p_strDefecto) {
  std::string r;
  plat::Quietly([&] {
    r = IniLeerValor(p_strFichero, p_strSeccion, p_strEntrada).value_or(p_strDefecto);
    if (r.size() > 254) r.resize(254);
  });
  return r;
}

// Returns 1 when the write went through and 0 when it failed; the reason for a failure is not
// passed on.
int16_t INI_intEscribirString(const std::string& p_strFichero, const std::string& p_strSeccion,
                              const std::string& p_strEntrada, const std::string& p_strValor) {
  return plat::Quietly([&] { IniEscribirValor(p_strFichero, p_strSeccion, p_strEntrada, p_strValor); }) ? 1 : 0;
}

int16_t intTrocear(const std::string& p_strLinea, const std::string& p_strSeparador,
                   std::vector<std::string>& p_strDestino) {
  // Earlier contents are dropped and one empty element is left, so element 0 exists even when the
  // returned count is 0.
  p_strDestino.assign(1, "");
  int16_t cuenta = 0;
  const std::string& s = p_strLinea;
  const std::string& p = p_strSeparador;
  if (s.empty()) return 0;
  if (p.empty()) {
    // An empty separator splits nothing: the line comes back whole, as the one element.
    p_strDestino[0] = s;
    return 1;
  }
  const auto largo = static_cast<int64_t>(s.size());
  // q counts from 0 while InStr and Mid count from 1, hence the q + 1 in the calls below.
  int64_t q = 0;
  while (q < largo) {
    int64_t k = plat::InStr(s, p, q + 1);
    // With no separator left, one is imagined just past the end, so the last piece takes the rest
    // of the line and the loop then ends.
    if (k == 0) k = largo + 1;
    // The text beyond piece 32767 is dropped without any signal other than the count itself.
    if (cuenta == INT16_MAX) break;  // the count is a 16-bit number
    std::string pieza = plat::Mid(s, q + 1, k - q - 1);
    ++cuenta;
    if (cuenta == 1) p_strDestino[0] = std::move(pieza);
    else p_strDestino.push_back(std::move(pieza));
    // Moves to the character after the separator: in "a||b" k is 2 and the separator has 2
    // characters, so q becomes 3, the index of "b". After a final separator q equals the length,
    // so "a,b," gives two pieces.
    q = k + static_cast<int64_t>(p.size()) - 1;
  }
  return cuenta;
}

std::string strGetWindowsDirectory() { return plat::WindowsFolder(); }
std::string strGetSystemDirectory() { return plat::SystemFolder(); }

std::string strOemToAnsi(const std::string& p_strOEM) { return plat::OemToAnsi(p_strOEM); }
std::string strAnsiToOem(const std::string& p_strANSI) { return plat::AnsiToOem(p_strANSI); }

std::string strGetComputerName() {
  std::string r;
  if (!plat::Quietly([&] { r = plat::ComputerName(); })) return "";
  return r;
}

std::string strSustituirString(const std::string& p_strDonde, const std::string& p_strOrigen,
                               const std::string& p_strDestino, bool p_booCaseSensitive, int16_t p_intVeces) {
  std::string t = p_strDonde;
  if (t.empty()) return "";
  const std::string& o = p_strOrigen;
  // The zero test must come before the loop, which subtracts first: a count of 0 would become -1
  // and replace without a limit.
  if (o.empty() || p_intVeces == 0) return t;
  const std::string o_cmp = p_booCaseSensitive ? o : plat::UCase(o);
  int16_t v = p_intVeces;
  int64_t inicio = 1;
  while (true) {
    // The text is folded again on each pass because the replacement has changed it. The position
    // found in the folded copy is used in t itself, so this relies on UCase keeping the length.
    const int64_t k = plat::InStr(p_booCaseSensitive ? t : plat::UCase(t), o_cmp, inicio);
    v = plat::SubI16(v, 1);  // a count that passes below the 16-bit range reaches the caller
    if (k > 0) {
      t = plat::Left(t, k - 1) + p_strDestino + plat::Mid(t, k + static_cast<int64_t>(o.size()));
      // The search resumes at the start of the inserted text, so a replacement that contains the
      // searched text matches again: "abc" with "b" to "bb" three times goes through "abbc" and
      // "abbbc" to "abbbbc".
      inicio = k;
    }
    // A negative count never reaches 0 by subtraction, so it goes on until nothing matches.
    if (v == 0 || k == 0) break;
  }
  return t;
}

int32_t lngIdProcesoVentana(plat::WindowHandle p_hWnd) {
  int32_t r = 0;
  plat::Quietly([&] { r = plat::WindowProcessId(p_hWnd); });
  return r;
}

// Walks the windows and returns the first one without a parent that belongs to the given process.
// The argument is compared with process ids, and 0 means that no such window was found.
int32_t lngGetWinHandle(int32_t p_hInstanceShell) {
  int32_t r = 0;
  plat::Quietly([&] {
    for (plat::WindowHandle h = plat::FindWindowHandle("", ""); h != 0; h = plat::NextWindow(h)) {
      if (plat::ParentWindow(h) == 0 && lngIdProcesoVentana(h) == p_hInstanceShell) {
        r = static_cast<int32_t>(h);
        // Leaves only the lambda; r carries the handle out to the caller.
        return;
      }
    }
  });
  return r;
}

// Takes a process id, like lngGetWinHandle. A failed query counts as not running.
bool booIsAppRunning(int32_t p_hInstanceShell) {
  // Without windows to find, the question is whether the process runs.
  bool r = false;
  plat::Quietly([&] { r = plat::ProcessRuns(p_hInstanceShell); });
  return r;
}

// --- General ----------------------------------------------------------------------------------------

void General::Parar(int32_t p_lngMilliseconds) const { brindolf::Parar(p_lngMilliseconds); }
// The namespace prefix in these methods is essential: without it the name would find the member
// itself, and the call would recurse without end.
std::string General::strGetTempPath() const { return brindolf::strGetTempPath(); }
plat::Value General::strGetShortFileName(const std::string& p_strFileName) const { return brindolf::strGetShortFileName(p_strFileName); }
bool General::booStrVacio(const std::string& p_strString) const { return brindolf::booStrVacio(p_strString); }
std::string General::strAddBS(const std::string& p_strPath) const { return brindolf::strAddBS(p_strPath); }
std::string General::strAlinNumeroDer(const std::string& p_strNumero, int16_t p_intLong, const std::string& p_strCarRelleno) const {
  return brindolf::strAlinNumeroDer(p_strNumero, p_intLong, p_strCarRelleno);
}
std::string General::strAlinNumeroIzq(const std::string& p_strNumero, int16_t p_intLong, const std::string& p_strCarRelleno) const {
  return brindolf::strAlinNumeroIzq(p_strNumero, p_intLong, p_strCarRelleno);
}
std::string General::strAlinCadenaIzq(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno) const {
  return brindolf::strAlinCadenaIzq(p_strCadena, p_longitud, p_strCarRelleno);
}
std::string General::strAlinCadenaCen(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno) const {
  return brindolf::strAlinCadenaCen(p_strCadena, p_longitud, p_strCarRelleno);
}
std::string General::strAlinCadenaDer(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno) const {
  return brindolf::strAlinCadenaDer(p_strCadena, p_longitud, p_strCarRelleno);
}
double General::dblMax(double p_dblNumero1, double p_dblNumero2) const { return brindolf::dblMax(p_dblNumero1, p_dblNumero2); }
double General::dblMin(double p_dblNumero1, double p_dblNumero2) const { return brindolf::dblMin(p_dblNumero1, p_dblNumero2); }
plat::Value General::dblRound(double p_dblNumero, int16_t p_intDecimales) const { return brindolf::dblRound(p_dblNumero, p_intDecimales); }
bool General::booExisteFile(const std::string& p_strFile) const { return brindolf::booExisteFile(p_strFile); }
int16_t General::INI_intLeerSeccion(const std::string& p_strFichero, const std::string& p_strSeccion,
                                    std::vector<std::string>& p_strEntradas) const {
  return brindolf::INI_intLeerSeccion(p_strFichero, p_strSeccion, p_strEntradas);
}
std::string General::INI_strLeerString(const std::string& p_strFichero, const std::string& p_strSeccion,
                                       const std::string& p_strEntrada, const std::string& p_strDefecto) const {
  return brindolf::INI_strLeerString(p_strFichero, p_strSeccion, p_strEntrada, p_strDefecto);
}
int16_t General::INI_intEscribirString(const std::string& p_strFichero, const std::string& p_strSeccion,
                                       const std::string& p_strEntrada, const std::string& p_strValor) const {
  return brindolf::INI_intEscribirString(p_strFichero, p_strSeccion, p_strEntrada, p_strValor);
}
int16_t General::intTrocear(const std::string& p_strLinea, const std::string& p_strSeparador,
                            std::vector<std::string>& p_strDestino) const {
  return brindolf::intTrocear(p_strLinea, p_strSeparador, p_strDestino);
}
std::string General::strGetWindowsDirectory() const { return brindolf::strGetWindowsDirectory(); }
std::string General::strGetSystemDirectory() const { return brindolf::strGetSystemDirectory(); }
// Takes the owning pointer by reference, so the collection can be released and the caller's
// pointer left null; lngClearColeccion gets a plain pointer and can only empty it.
int32_t General::lngBorrarColeccion(std::unique_ptr<plat::Collection<plat::Value>>& p_col) const {
  return brindolf::lngBorrarColeccion(p_col);
}
int32_t General::lngClearColeccion(plat::Collection<plat::Value>* p_col) const { return brindolf::lngClearColeccion(p_col); }
std::string General::strOemToAnsi(const std::string& p_strOEM) const { return brindolf::strOemToAnsi(p_strOEM); }
std::string General::strAnsiToOem(const std::string& p_strANSI) const { return brindolf::strAnsiToOem(p_strANSI); }
std::string General::strGetComputerName() const { return brindolf::strGetComputerName(); }
bool General::booIsAppRunning(int32_t p_hInstanceShell) const { return brindolf::booIsAppRunning(p_hInstanceShell); }
int32_t General::lngGetWinHandle(int32_t p_hInstanceShell) const { return brindolf::lngGetWinHandle(p_hInstanceShell); }
std::string General::strSustituirString(const std::string& p_strDonde, const std::string& p_strOrigen,
                                        const std::string& p_strDestino, bool p_booCaseSensitive, int16_t p_intVeces) const {
  return brindolf::strSustituirString(p_strDonde, p_strOrigen, p_strDestino, p_booCaseSensitive, p_intVeces);
}
// Both ends belong to the range, and a reversed range such as 6 to 4 contains nothing.
bool General::booBetween(int16_t p_intValor, int16_t p_intInicio, int16_t p_intFinal) const {
  return p_intInicio <= p_intValor && p_intValor <= p_intFinal;
}

// The instance is built on the first call and shared by later ones; it is const, so callers can
// use only its const methods.
const General& GeneralGlobal() {
  static const General instancia;
  return instancia;
}

}  // namespace brindolf
