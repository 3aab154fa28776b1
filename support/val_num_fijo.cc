/*
 * Validates a number made of an optional leading character, seven digits and a check letter. An
 * assigned text is trimmed, put in upper case, padded with zeros if auto-format is on, and stored
 * in objValidacion, which also holds the flags and the error code. When that state reports a
 * changed, non-empty text, the analysis works out the expected letter from the digits, and a
 * second step compares it with the last character.
 */
#include "support/val_num_fijo.h"

#include <string_view>

#include "platform/text.h"
#include "platform/trap.h"

namespace brindolf {
namespace {
// Indexed with k % 23, so both the length of 23 and the order matter.
constexpr std::string_view kLetras = "ABCDEFGHYJKLMNXPQRSTUVW";
}  // namespace

clsValNumFijo::clsValNumFijo() { Iniciar_Propiedades(); }

int16_t clsValNumFijo::intError() const { return objValidacion.intError(); }
std::string clsValNumFijo::strValor() const { return objValidacion.strValor(); }
bool clsValNumFijo::booValCorrecto() const { return objValidacion.booValor_Correcto(); }
bool clsValNumFijo::booAutoFormato() const { return booAutoFormato_; }
void clsValNumFijo::booAutoFormato(bool v) { booAutoFormato_ = v; }
bool clsValNumFijo::booFmtCorrecto() const { return objValidacion.booFormato_Correcto(); }

std::string clsValNumFijo::strLetraControl() const {
  return booFmtCorrecto() ? strLetraControl_ : std::string();
}

void clsValNumFijo::strValor(const std::string& v) {
  plat::Quietly([&] { Asignar_Valor(v); });
}

std::string clsValNumFijo::strTipo() const { return strTipo_; }

bool clsValNumFijo::booValor_Iniciado() const { return objValidacion.booValor_Iniciado(); }
bool clsValNumFijo::booValor_Cambiado() const { return objValidacion.booValor_Cambiado(); }
void clsValNumFijo::intError(int16_t v) { objValidacion.intError(v); }

void clsValNumFijo::Iniciar_Propiedades() {
  strTipo_.clear();
  strLetraControl_.clear();
}

// Padding comes before storing, so strValor() gives back the padded text. An empty text is not
// analysed and leaves strTipo_ as it was.
void clsValNumFijo::Asignar_Valor(const std::string& t) {
  std::string v = plat::UCase(plat::Trim(t));
  if (booAutoFormato_ && !v.empty() && v.size() <= 7) {
    bool primero_digito = plat::IsAsciiDigit(v.front());
    if (primero_digito && plat::IsAsciiDigit(v.back()))
      v.insert(0, 7 - v.size(), '0');
    else if (primero_digito)
      v.insert(0, 8 - v.size(), '0');
    else
      v.insert(1, 9 - v.size(), '0');
  }
  objValidacion.strValor(v);
  if (booValor_Cambiado() && booValor_Iniciado()) {
    Iniciar_Propiedades();
    plat::Quietly([&] {
      if (Analizar()) Validar_Letra_Control();
    });
    objValidacion.booValor_Cambiado(false);
  }
}

// Needs a non-empty text, since v[0] is read at once. The eighth character is not examined here:
// 12345678 has a correct format and expects E.
bool clsValNumFijo::Analizar() {
  const std::string& v = objValidacion.Valor();
  size_t s = plat::IsAsciiDigit(v[0]) ? 0 : 1;  // 0-based start of the digits
  size_t resto = v.size() - s;
  if (resto > 8) {
    intError(1);
    return false;
  }
  if (resto < 8) {
    intError(2);
    return false;
  }
  int a = 5, b = 8;  // the digits of "1048" in front of the seven
  for (size_t i = 0; i < 7; ++i) {
    char c = v[s + i];
    if (!plat::IsAsciiDigit(c)) {
      intError(5);
      return false;
    }
    if (i % 2 == 0)
      a += c - '0';
    else
      b += c - '0';
  }
  // The digits of A followed by those of B, read as one number.
  int k = a * (b >= 10 ? 100 : 10) + b;
  // For 1234567, a = 5+1+3+5+7 = 21 and b = 8+2+4+6 = 20, so k = 2120, 2120 % 23 = 4 and the
  // letter is E.
  strLetraControl_ = std::string(1, kLetras[k % 23]);
  strTipo_ = s == 1 ? std::string(1, v[0]) : std::string();
  objValidacion.booFormato_Correcto(true);
  return true;
}

bool clsValNumFijo::Validar_Letra_Control() {
  if (!booValor_Iniciado() || !booFmtCorrecto()) return false;
  if (strLetraControl_.size() == 1 && strLetraControl_[0] == objValidacion.Valor().back())
    objValidacion.booValor_Correcto(true);
  return objValidacion.booValor_Correcto();
}

}  // namespace brindolf
