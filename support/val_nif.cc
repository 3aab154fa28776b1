/*
 * Checks Spanish tax identifiers of nine characters, a person's or an entity's, by working out the
 * control character from the digits and comparing it with the last one. Each write ends in
 * Asignar_Valor, which normalises the text, hands it to objValidacion and, if that marks it as
 * changed, runs Analizar and then Validar. Analizar settles the kind and the expected control that
 * Validar compares, so the order is fixed. Code, format and verdict live in objValidacion; kind
 * flags and control characters live in this class and are cleared before each analysis.
 */
#include "support/val_nif.h"

#include <utility>

#include "platform/context.h"
#include "platform/text.h"

namespace brindolf {
namespace {

constexpr std::string_view kControlPF = "RWAGMYFPDXBNJZSQVHLCKET";  // indexed 1..23
constexpr std::string_view kControlPJ = "JABCDEFGHI";               // control digit + 1
// The digit sum of the double of each digit (2 * 7 = 14: 1 + 4 = 5).
constexpr int kDobleSumado[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};

constexpr std::string_view kTituloAsignar = "[ValNif] Asignar_Valor";
constexpr std::string_view kTituloAnalizar = "[ValNif] Analizar";
constexpr std::string_view kTituloValidar = "[ValNif] Validar";
constexpr std::string_view kTituloNif = "[ValNif] AnalizarComoNif";
constexpr std::string_view kTituloCif = "[ValNif] AnalizarComoCif";

// The validator's own codes are 1..5; a failure never records one of them.
constexpr int16_t kUltimoCodigoPropio = 5;

}  // namespace

clsValNIF::clsValNIF() { Iniciar_Propiedades(); }

// ---- kinds ---------------------------------------------------------------------------------

bool clsValNIF::booPJOrganismoEstatalLocal() const {
  // The kinds for which Validar refuses a matching control digit, though strDigito_Control still
  // reports it.
  return booPJCorporacionLocal() || booPJOrganismoAutonomo() || booPJOrganoDeLaAdministracion();
}

// ---- settings and results ------------------------------------------------------------------

bool clsValNIF::booDesconocido() const { return booDesconocido_; }

// Changing the mode judges the stored text again. The text itself is the same, so the changed mark
// is set by hand, or Asignar_Valor would skip the analysis. The call names no type, so a text
// first given through strValorCIF is now read as a person or an entity.
void clsValNIF::booDesconocido(bool v) {
  if (v == booDesconocido_) return;
  booDesconocido_ = v;
  if (booValor_Iniciado()) {
    objValidacion.booValor_Cambiado(true);
    Asignar_Valor(objValidacion.strValor());
  }
}

int16_t clsValNIF::intError() const { return objValidacion.intError(); }
std::string clsValNIF::strValor() const { return objValidacion.strValor(); }
bool clsValNIF::booVal_Correcto() const { return objValidacion.booValor_Correcto(); }
bool clsValNIF::booAutoFormato() const { return booAutoFormato_; }
void clsValNIF::booAutoFormato(bool v) { booAutoFormato_ = v; }

// Zero in strLetra_Control_ means that no letter was derived, as for person number 1; the caller
// then gets an empty string, not one holding a null character.
std::string clsValNIF::strLetra_Control() const {
  if (!booFmt_Correcto() || !strLetra_Control_) return std::string();
  return std::string(1, strLetra_Control_);
}

std::string clsValNIF::strDigito_Control() const {
  if (!booFmt_Correcto() || !strDigito_Control_) return std::string();
  return std::string(1, strDigito_Control_);
}

// The second argument picks the reading: 0 tries a person and then an entity, 1 a person only, 2
// an entity only.
void clsValNIF::strValor(const std::string& v) { Asignar_Valor(v, 0); }
void clsValNIF::strValorNIF(const std::string& v) { Asignar_Valor(v, 1); }
void clsValNIF::strValorCIF(const std::string& v) { Asignar_Valor(v, 2); }

// ---- kind tables ---------------------------------------------------------------------------

int16_t clsValNIF::intMarcarTipo(std::string_view letras, char letra) {
  // Places count from 1, so that 0 can stand for a letter missing from the table. Both tables
  // share intMarca_, and Iniciar_Propiedades leaves it alone, so the mark means something only
  // together with booPF_ or booPJ_.
  const size_t p = letras.find(letra);
  intMarca_ = p == std::string_view::npos ? 0 : static_cast<int16_t>(p + 1);
  return intMarca_;
}

// ---- analysis ------------------------------------------------------------------------------

bool clsValNIF::booValor_Iniciado() const { return objValidacion.booValor_Iniciado(); }
bool clsValNIF::booValor_Cambiado() const { return objValidacion.booValor_Cambiado(); }
void clsValNIF::intError(int16_t v) { objValidacion.intError(v); }

void clsValNIF::AnotarFallo(const std::exception& e) {
  intError(detail::CodigoDeFallo(e, kUltimoCodigoPropio));
}

void clsValNIF::Iniciar_Propiedades() {
  booPJ_ = false;
  booPF_ = false;
  strLetra_Control_ = 0;
  strDigito_Control_ = 0;
}

// The steps of an analysis. Under a step probe (the tests', which may fail any step) each runs
// guarded: a failure is reported with the step's title and its code recorded, and the analysis
// goes on. Else they run directly, under the one guard of the assignment: they neither allocate
// nor call out, so that nothing in them can fail, and they end as their guarded runs do.
template <typename Fn>
bool clsValNIF::Paso(std::string_view titulo, bool guardado, Fn&& fn) {
  // Code added to a step that can throw would, on this path, end the whole assignment under
  // Asignar_Valor's title, not the step's own.
  if (!guardado) return fn();
  return detail::Guardado(titulo, false, std::forward<Fn>(fn), [&](const std::exception& e) { AnotarFallo(e); });
}

bool clsValNIF::Asignar_Valor(const std::string& texto, int16_t intTipo) {
  const bool guardados = plat::CurrentContext().step_probe() != nullptr;
  return detail::Guardado(
      kTituloAsignar, false,
      [&] {
        // Blanks removed at both ends, letters in upper case (in the working copy's own storage).
        s_.assign(plat::TrimView(texto));
        for (char& c : s_) c = plat::UpperChar(c);

        // Zero filling takes one to eight characters, so no count below goes under zero. Digits
        // alone grow to eight, as their letter is still missing (1234567 becomes 01234567); with
        // the letter they grow to nine (1234567L becomes 01234567L); after a leading letter the
        // zeros go second (X123P becomes X0000123P).
        if (!booDesconocido_ && booAutoFormato_ && !s_.empty() && s_.size() <= 8) {
          bool primero_digito = plat::IsAsciiDigit(s_.front());
          if (primero_digito && plat::IsAsciiDigit(s_.back()))
            s_.insert(0, 8 - s_.size(), '0');
          else if (primero_digito)
            s_.insert(0, 9 - s_.size(), '0');
          else
            s_.insert(1, 9 - s_.size(), '0');
        }

        objValidacion.strValor(s_);
        // The same normalised text again leaves the earlier results standing, even when it comes
        // with another intTipo.
        if (booValor_Cambiado() && booValor_Iniciado()) {
          Iniciar_Propiedades();
          if (Analizar(intTipo, guardados)) Validar(intTipo, guardados);
          objValidacion.booValor_Cambiado(false);
        }
        return true;
      },
      [&](const std::exception& e) { AnotarFallo(e); });
}

bool clsValNIF::Analizar(int16_t intTipo, bool guardados) {
  return Paso(
      kTituloAnalizar, guardados,
      [&] {
        if (!booValor_Iniciado()) return false;
        // The person reading comes first, which decides for W, a letter of both tables. If it
        // fails, its code stays unless the entity reading records another. Other values of intTipo
        // match no branch.
        if (intTipo == 0) {
          if (AnalizarComoNif(guardados)) {
            objValidacion.booFormato_Correcto(true);
            booPF_ = true;
          } else if (AnalizarComoCif(guardados)) {
            objValidacion.booFormato_Correcto(true);
            booPJ_ = true;
          }
        } else if (intTipo == 1) {
          if (AnalizarComoNif(guardados)) {
            objValidacion.booFormato_Correcto(true);
            booPF_ = true;
          }
        } else if (intTipo == 2) {
          if (AnalizarComoCif(guardados)) {
            objValidacion.booFormato_Correcto(true);
            booPJ_ = true;
          }
        }
        // Free mode comes after the readings, so a text that fits one still gets its kind and
        // control.
        if (booDesconocido_) objValidacion.booFormato_Correcto(true);
        return objValidacion.booFormato_Correcto();
      });
}

// Identifiers have nine characters: longer is code 1, shorter code 2.
bool clsValNIF::LongitudDeNueve(const std::string& s) {
  if (s.size() != 9) {
    intError(static_cast<int16_t>(s.size() > 9 ? 1 : 2));
    return false;
  }
  return true;
}

bool clsValNIF::AnalizarComoNif(bool guardado) {
  return Paso(
      kTituloNif, guardado,
      [&] {
        const std::string& s = objValidacion.Valor();
        if (!LongitudDeNueve(s)) return false;
        bool primero_digito = plat::IsAsciiDigit(s[0]);
        char letra = primero_digito ? '0' : s[0];
        if (intMarcarTipo(kLetrasPF, letra) == 0) {
          intError(4);
          return false;
        }
        size_t p = primero_digito ? 0 : 1;  // 0-based start of the number part
        int32_t n = 0;
        for (size_t i = p; i < 8; ++i) {
          if (!plat::IsAsciiDigit(s[i])) {
            intError(5);
            return false;
          }
          n = n * 10 + (s[i] - '0');
        }
        // The remainder by 23 picks the letter, with 23 in place of 0: 12345678 leaves 14 and
        // gives Z, 0 gives T. A kind letter doesn't count: X1234567 leaves 19 and gives L. Number
        // 1 keeps no letter, so Validar finds nothing to match.
        int32_t r = n % 23;
        if (r == 0) r = 23;
        if (n != 1) strLetra_Control_ = kControlPF[r - 1];
        return true;
      });
}

bool clsValNIF::AnalizarComoCif(bool guardado) {
  return Paso(
      kTituloCif, guardado,
      [&] {
        const std::string& s = objValidacion.Valor();
        if (!LongitudDeNueve(s)) return false;
        if (plat::IsAsciiDigit(s[0])) {
          intError(3);
          return false;
        }
        if (intMarcarTipo(kLetrasPJ, s[0]) == 0) {
          intError(4);
          return false;
        }
        // For 1234567 the sum is 2+2+6+4+1+6+5 = 26, so the control is 10 - 6 = 4, or D as a
        // letter. A sum ending in 0 gives 10, which becomes 0, or J.
        int suma = 0;
        for (size_t i = 1; i < 8; ++i) {
          if (!plat::IsAsciiDigit(s[i])) {
            intError(5);
            return false;
          }
          const int d = s[i] - '0';
          suma += i % 2 == 1 ? kDobleSumado[d] : d;  // d1, d3, d5, d7: digit sum of the double
        }
        int c = 10 - suma % 10;
        if (c == 10) c = 0;
        if (s[0] != 'N') strDigito_Control_ = static_cast<char>('0' + c);
        strLetra_Control_ = kControlPJ[c];
        return true;
      });
}

bool clsValNIF::Validar(int16_t intTipo, bool guardado) {
  return Paso(
      kTituloValidar, guardado,
      [&] {
        if (!booValor_Iniciado() || !objValidacion.booFormato_Correcto()) return false;
        char ultimo = objValidacion.Valor().back();
        if ((intTipo == 0 || intTipo == 1) && booPF() && strLetra_Control_ && strLetra_Control_ == ultimo)
          objValidacion.booValor_Correcto(true);
        if ((intTipo == 0 || intTipo == 2) && booPJ()) {
          // The last character may be the digit or the letter: B12345674 and B1234567D both pass.
          // A zero control character means that none was derived and must not match.
          bool por_digito = strDigito_Control_ && strDigito_Control_ == ultimo && !booPJOrganismoEstatalLocal();
          bool por_letra = strLetra_Control_ && strLetra_Control_ == ultimo;
          if (por_digito || por_letra) objValidacion.booValor_Correcto(true);
        }
        if (booDesconocido_) objValidacion.booValor_Correcto(true);
        return objValidacion.booValor_Correcto();
      });
}

}  // namespace brindolf
