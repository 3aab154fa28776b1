// Perceptor amounts: the seven amounts of a record "2" scaled from hundredths and stored back, their
// sub-rules, the retention table, the person classes, and the expenses of a record "9".
#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "porcentaje_retencion.h"
#include "reglas_comunes.h"
#include "rules/validaciones193.h"
#include "support/val_nif.h"

using namespace reglas;
namespace p = reglas::perceptor;

namespace {

// Bound as a reference, so no copy is made and the text need not have been built yet when this
// line is initialised.
const std::string& kPerceptor = reglas::perceptor::kObjeto;
const std::string kImportes = "Validar Importes del Perceptor";
// The escape gives the accented letter as one byte, whatever the encoding of this source. It ends
// at the n because n is not a hexadecimal digit; a letter from a to f in that place would be taken
// into the escape.
const std::string kImportePercepcion = "Validar Importe Percepci\xF3n";
const std::string kMultiplicador = "Validar Multiplicador";
const std::string kNoIntegrada = "Validar Cantidad No Integrada";
const std::string kBase = "Validar Base Ret. Ing. Cta.";
const std::string kPorcentaje = "Validar % Retenci\xF3n";
const std::string kRetencion = "Validar Retenci\xF3n e Ingresos a Cuenta";
const std::string kIngEjAnt = "Validar Ing. Ej. Ant. por Periodificaci\xF3n";
const std::string kGastos = "Validar Gastos";
const std::string kTipoPersona = "Tipo Persona Especial";

// Default-built and used throughout as the zero amount, so tests for "no amount" compare amounts
// and not floating-point numbers.
const plat::Currency kCero;

// Blanks around the letter are dropped but its case counts. An empty letter, which natural persons
// and other companies have, gives false.
bool LetraGEH(const std::string& letra) {
  const std::string l = plat::Trim(letra);
  return l == "G" || l == "H" || l == "E";
}

// a > factor_num / factor_den * b, exactly on the fixed-point amounts.
bool MayorQueFraccion(plat::Currency a, int64_t num, int64_t den, plat::Currency b) {
  // Cross-multiplying avoids the rounding of a division, and the 128-bit products cannot overflow
  // for 64-bit raws. den must be positive or the comparison turns round. Example for 6/10: 0.90
  // against 1.50 is 9000 * 10 > 15000 * 6, that is 90000 > 90000, so false: the exact limit is not
  // "greater".
  return static_cast<__int128>(a.raw()) * den > static_cast<__int128>(b.raw()) * num;
}

// Cualquiera sets no condition, so such a row also applies to a record whose person class could
// not be worked out.
enum class Clase { Especial, NoEspecial, Cualquiera };
// Tells apart an accrual year of zero from any other value; the year itself plays no part in
// choosing a row.
enum class Devengo { Cero, NoCero, Cualquiera };
enum class CasoG { Ignorar, Exigir, Excluir };  // key A, nature 2, an entity of kind G

// A row of the retention table, prepared once: its perception keys (a letter each) with the natures
// of each as bits, and the retention percentages it allows as amounts (the comparison of the
// allowed-values rule: a percentage equals an allowed whole number or decimal by its amount).
struct Fila {
  struct Clave {
    char letra;
    // Natures must lie between 0 and 31 to fit here: {1, 2, 3} is stored as 0b1110.
    uint32_t naturalezas;  // bit n: nature n
  };
  std::vector<Clave> claves;
  Clase clase;
  Devengo devengo;
  std::vector<plat::Currency> permitidos;
  // Held as a bare pointer, so it must point to text that outlives the table, as the string
  // literals below do.
  const char* codigo;
  CasoG casoG = CasoG::Ignorar;

  Fila(std::initializer_list<std::pair<char, std::initializer_list<int>>> c, Clase cl, Devengo d,
       std::initializer_list<plat::Value> p, const char* cod, CasoG g = CasoG::Ignorar)
      : clase(cl), devengo(d), codigo(cod), casoG(g) {
    for (const auto& [letra, naturalezas] : c) {
      uint32_t bits = 0;
      // A nature of 32 or more would make this shift undefined, so wider natures need a wider mask
      // here, in Aplica and in FilasPorClave.
      for (int n : naturalezas) bits |= uint32_t{1} << n;
      claves.push_back({letra, bits});
    }
    for (const plat::Value& v : p) permitidos.push_back(v.ToCurrency());
  }
};

// Built on the first call and constant from then on, which lets the bit index keep row numbers.
// Order matters: when several failing rows apply, the last one gives the code. As the rows stand,
// a record that is not both special and non-special meets at most one. A key and nature that no
// row names, such as B with 4, accept any percentage.
const std::vector<Fila>& TablaRetenciones() {
  auto i = [](int n) { return plat::Value(static_cast<int16_t>(n)); };
  auto d = [](double n) { return plat::Value(n); };
  static const std::vector<Fila> tabla = {
      {{{'A', {2}}}, Clase::Especial, Devengo::Cero, {i(0), i(15)}, "996", CasoG::Exigir},
      {{{'A', {1, 2, 3, 4, 5}}, {'B', {2, 3, 5, 6}}}, Clase::Especial, Devengo::Cero, {d(7.5), i(15)}, "960",
       CasoG::Excluir},
      {{{'A', {1, 2, 3, 4, 5}}, {'B', {2, 3, 5, 6}}}, Clase::Especial, Devengo::NoCero, {i(9), d(12.5), i(18), i(25)},
       "965"},
      {{{'A', {1, 2, 3, 4, 5}}, {'B', {2, 3, 5, 6}}}, Clase::NoEspecial, Devengo::NoCero, {i(18), i(25)}, "964"},
      {{{'A', {1, 3, 4, 5}}, {'B', {2, 3, 5, 6}}}, Clase::NoEspecial, Devengo::Cero, {i(15)}, "999"},
      {{{'A', {2}}}, Clase::NoEspecial, Devengo::Cero, {i(0), i(15)}, "996"},
      {{{'A', {6}}, {'B', {7}}}, Clase::Cualquiera, Devengo::Cualquiera, {i(0)}, "959"},
      {{{'B', {1}}}, Clase::Especial, Devengo::Cualquiera, {d(1.2), d(7.5), i(15)}, "997"},
      {{{'B', {1}}}, Clase::NoEspecial, Devengo::Cualquiera, {d(1.2), i(15)}, "998"},
      {{{'C', {1, 2, 3}}}, Clase::Especial, Devengo::Cualquiera, {i(15)}, "999"},
      {{{'C', {4}}}, Clase::Especial, Devengo::Cualquiera, {d(7.5), i(15)}, "960"},
      {{{'C', {1, 2, 3, 4}}}, Clase::NoEspecial, Devengo::Cualquiera, {i(15)}, "999"},
      {{{'C', {8}}}, Clase::Cualquiera, Devengo::Cualquiera, {i(20)}, "963"},
      {{{'C', {5, 9, 10}}}, Clase::Cualquiera, Devengo::Cualquiera, {i(15)}, "999"},
      {{{'C', {6}}}, Clase::Especial, Devengo::Cualquiera, {i(20)}, "963"},
      {{{'C', {7}}}, Clase::Especial, Devengo::Cualquiera, {d(7.5), i(15)}, "960"},
      {{{'C', {11}}}, Clase::Cualquiera, Devengo::Cualquiera, {i(0)}, "959"},
      {{{'C', {12}}}, Clase::Especial, Devengo::Cualquiera, {d(7.5), i(15)}, "960"},
      {{{'C', {12}}}, Clase::NoEspecial, Devengo::Cualquiera, {i(15)}, "999"},
  };
  return tabla;
}

// The rows of the table that name each key letter with each nature, as bits in table order (row
// i is bit i; rows past the 64th are looked at for every record), worked out once.
class FilasPorClave {
 public:
  // Turns the table on its side: from "row to keys" into "key and nature to rows", plus one mask
  // per condition. Row 6 (A with 6, B with 7) sets bit 6, value 64, under both pairs.
  explicit FilasPorClave(const std::vector<Fila>& tabla) {
    // Stops at 64 because a row's bit must fit in the 64-bit mask; the percentage rule walks later
    // rows itself.
    for (size_t i = 0; i < tabla.size() && i < 64; ++i) {
      const uint64_t bit = uint64_t{1} << i;
      for (const Fila::Clave& k : tabla[i].claves) {
        // The reference is good just until the next DeLaLetra call, which may grow the vector and
        // move its elements, so it is fetched again for each key.
        std::array<uint64_t, 32>& filas = DeLaLetra(k.letra);
        for (int n = 0; n < 32; ++n)
          if ((k.naturalezas >> n & 1u) != 0) filas[static_cast<size_t>(n)] |= bit;
      }
      const Fila& f = tabla[i];
      // Rows with Cualquiera or Ignorar enter none of these masks, and so Cumplidas can never drop
      // them on that condition.
      if (f.clase == Clase::Especial) especiales_ |= bit;
      if (f.clase == Clase::NoEspecial) noEspeciales_ |= bit;
      if (f.devengo == Devengo::Cero) devengoCero_ |= bit;
      if (f.devengo == Devengo::NoCero) devengoNoCero_ |= bit;
      if (f.casoG == CasoG::Exigir) exigenG_ |= bit;
      if (f.casoG == CasoG::Excluir) excluyenG_ |= bit;
    }
  }
  // The rows a key letter and a nature (0 to 31) may apply to.
  uint64_t Filas(char letra, int32_t naturaleza) const {
    // The nature is used as an index unchecked; the caller must have made sure that it is between
    // 0 and 31.
    for (const auto& [l, filas] : letras_)
      if (l == letra) return filas[static_cast<size_t>(naturaleza)];
    // A letter that no row names has no candidates, which means no percentage check for it.
    return 0;
  }
  // Of those rows, the ones whose class, accrual year and kind-G conditions the record meets (what
  // Aplica asks of them besides the key and the nature).
  uint64_t Cumplidas(uint64_t filas, bool especial, bool noEspecial, bool devengoCero, bool casoG) const {
    // Conditions are applied by removing the rows that demand what the record lacks. For A with 1,
    // rows 1 to 4 give 0b11110; a natural person without accrual year loses 3 and 4 (non-special)
    // and 2 and 3 (accrued), leaving 0b00010, row 1.
    if (!especial) filas &= ~especiales_;
    if (!noEspecial) filas &= ~noEspeciales_;
    filas &= ~(devengoCero ? devengoNoCero_ : devengoCero_);
    filas &= ~(casoG ? excluyenG_ : exigenG_);
    return filas;
  }

 private:
  // Finds the letter's entry or adds one with all masks empty, so each letter has a single entry
  // however many rows name it.
  std::array<uint64_t, 32>& DeLaLetra(char letra) {
    for (auto& [l, filas] : letras_)
      if (l == letra) return filas;
    return letras_.emplace_back(letra, std::array<uint64_t, 32>{}).second;
  }
  // A plain list searched from the start: the table uses three key letters, so there is little to
  // search.
  std::vector<std::pair<char, std::array<uint64_t, 32>>> letras_;
  uint64_t especiales_ = 0, noEspeciales_ = 0, devengoCero_ = 0, devengoNoCero_ = 0, exigenG_ = 0, excluyenG_ = 0;
};

// What a record brings to the table's rows, worked out once for all of them.
struct CasoRetencion {
  bool unaLetra;  // the key in capitals without blanks around is one letter...
  char letra;     // ...this one
  int32_t naturaleza, devengo;
  // Both class flags are false when asking for the kinds failed; rows that demand a class then do
  // not apply.
  bool especial, noEspecial, casoG;
};

// The full test of one row against one record, and the reference for what the bit index may skip:
// a row accepted here must also survive Filas and Cumplidas, or it would not be looked at.
bool Aplica(const Fila& fila, const CasoRetencion& c) {
  // Has to come before the shift below, which is undefined for a nature outside 0 to 31.
  if (!c.unaLetra || c.naturaleza < 0 || c.naturaleza > 31) return false;
  bool enClaves = false;
  for (const Fila::Clave& k : fila.claves)
    if (k.letra == c.letra && (k.naturalezas >> c.naturaleza & 1u) != 0) enClaves = true;
  if (!enClaves) return false;
  if (fila.clase == Clase::Especial && !c.especial) return false;
  if (fila.clase == Clase::NoEspecial && !c.noEspecial) return false;
  if (fila.devengo == Devengo::Cero && c.devengo != 0) return false;
  if (fila.devengo == Devengo::NoCero && c.devengo == 0) return false;
  if (fila.casoG == CasoG::Exigir && !c.casoG) return false;
  if (fila.casoG == CasoG::Excluir && c.casoG) return false;
  return true;
}

}  // namespace

// Reads all values first, classifies the perceptor, then goes amount by amount: scale, store,
// check. The order of the amounts is fixed by their use: the base check needs income and
// non-integrated amount already scaled, and the retention check needs base, percentage and
// non-integrated amount. Swapping steps would compare hundredths with units.
bool clsValidaciones193::booValidarImportes(plat::ColeccionObjetos& p_Declaracion,
                                            outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  // Kept apart from ok, which collects failures of this method's own steps; the result needs both.
  bool subreglas = true;
  Valores v(Objetos(), p_Declaracion, kPerceptor, kImportes, ok);
  // 1. The values of the record.
  // The amounts with the places of their values, where each is stored back (nothing else writes
  // the values while the rule runs).
  plat::Value *enImporte, *enNoIntegrada, *enBase, *enRet, *enRetIC, *enIngEjAnt;
  plat::Currency importe = v.Importe(p::kImpPer, enImporte);
  const int32_t multiplicador = v.Entero(p::kMultiplicador);
  plat::Currency noIntegrada = v.Importe(p::kImpNoInt, enNoIntegrada);
  plat::Currency base = v.Importe(p::kBaseRetIC, enBase);
  plat::Currency ret = v.Importe(p::kRet, enRet);
  plat::Currency retIC = v.Importe(p::kRetIC, enRetIC);
  plat::Currency ingEjAnt = v.Importe(p::kIngEjAnt, enIngEjAnt);
  const std::string clavePer = v.Texto(p::kClavePer);
  const std::string nifPer = v.Texto(p::kNifPer.dos());
  const std::string nifRep = v.Texto(p::kNifRep.dos());
  const int32_t ejDevengo = v.Entero(p::kEjDevengo);
  const int32_t naturaleza = v.Entero(p::kNaturaleza);
  const std::string nDeclarante = v.Texto(p::kNDeclarante);

  // 2. The perceptor's person class.
  const bool representado = Blank(nifPer) && Set(nifRep);
  // These values stand if the block below is cut short before setting them: not a natural person,
  // no entity letter, and class non-special.
  bool personaFisica = false, especial = false, noEspecial = true;
  std::string letra;
  plat::TrapInto(kImportes, ok, [&] {
    // Takes the place of an analysed identifier when the record has neither the perceptor's nor
    // the representative's.
    static const brindolf::clsValNIF kSinAnalizar;
    // The perceptor's own identifier goes first. When just the representative's is given, the kind
    // and letter found here are the representative's, which is why the sub-rules look at the
    // represented case before they use them.
    const brindolf::clsValNIF& nif = Set(nifPer)   ? nif_perceptor_.Analizar(nifPer)
                                     : Set(nifRep) ? nif_perceptor_.Analizar(nifRep)
                                                   : kSinAnalizar;
    personaFisica = nif.booPF();
    if (!personaFisica) {
      // Other kinds of company leave the letter empty, and LetraGEH then refuses them.
      if (nif.booPJAsociacion())
        letra = "G";
      else if (nif.booPJComunidadDePropietarios())
        letra = "H";
      else if (nif.booPJComunidadDeBienes())
        letra = "E";
    }
    // A represented perceptor counts as special whatever the representative is. With key C, nature
    // 4 and a company as representative, 7.5 % is accepted through row 10; as non-special it would
    // fall under row 11, which allows just 15 %.
    if (representado) {
      especial = true;
      noEspecial = false;
    } else if (!TipoPersonaEspecial(nif, especial, noEspecial)) {
      ok = false;
    }
  });

  // 3 to 9. Each amount scaled and stored back before the sub-rule that uses it.
  // (A division by a positive divisor cannot fail: it needs no trap. Inline, so that the division
  // is by the constant and the write in place makes no call.)
  auto escalar = [&](const outside::Propiedad& clave, plat::Currency& importeLeido, plat::Value* sitio)
                     __attribute__((always_inline)) {
    // 1234567 hundredths become 12,345.67. A whole number of hundredths divides exactly, because
    // the amount holds four decimals.
    importeLeido = importeLeido / int64_t{100};
    // Written whether or not a sub-rule then finds an error. The rule is therefore not repeatable:
    // a second run over the same record would divide the stored amounts again.
    v.EscribirEn(sitio, clave, importeLeido);
  };
  escalar(p::kImpPer, importe, enImporte);
  // With &= the call on the right runs even when an earlier sub-rule failed, so one pass reports
  // the errors of all of them; && would skip the rest.
  subreglas &= booValidarImportePercepcion(importe, p_Errores);
  subreglas &= booValidarMultiplicador(multiplicador, p_Errores, nifPer, nifRep, personaFisica, letra, clavePer);
  escalar(p::kImpNoInt, noIntegrada, enNoIntegrada);
  subreglas &= booValidarCantidadNoIntegrada(noIntegrada, p_Errores, personaFisica, letra, importe, representado);
  escalar(p::kBaseRetIC, base, enBase);
  subreglas &= booValidarBaseRetIngCta(base, p_Errores, importe, noIntegrada);
  escalar(p::kRet, ret, enRet);
  subreglas &= booValidarPorcentajeRetencion(ret, p_Errores, clavePer, naturaleza, ejDevengo, especial, noEspecial, letra);
  escalar(p::kRetIC, retIC, enRetIC);
  subreglas &= booValidarRetencionIngresosCuenta(retIC, p_Errores, base, ret, noIntegrada);
  escalar(p::kIngEjAnt, ingEjAnt, enIngEjAnt);
  subreglas &= booValidarIngEjAntPeriodificacion(ingEjAnt, p_Errores, clavePer, nDeclarante);
  return ok && subreglas;
}

bool clsValidaciones193::booValidarImportePercepcion(plat::Currency p_curImporte, outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  // Exactly 1E10 passes; 0.01 more gives "950".
  if (p_curImporte > kLimite1E10) Hallazgo(kImportePercepcion, ok, p_Errores, "950");
  return ok;
}

bool clsValidaciones193::booValidarMultiplicador(int32_t p_lngMultiplicador, outside::ColeccionErrores& p_Errores,
                                                 const std::string& p_strNifPer, const std::string& p_strNifRep,
                                                 bool p_booPersonaFisica, const std::string& p_strLetraEntidad,
                                                 const std::string& p_strClavePer) {
  // Decides in steps and reports at most one code: multiplier without key A (952), value not
  // allowed (951), then what the kind of perceptor requires (953, 954) or forbids (955).
  bool ok = true;
  // U(key) == "A" without a copy.
  const bool claveA = p_strClavePer.size() == 1 && plat::UpperChar(p_strClavePer[0]) == 'A';
  if (p_lngMultiplicador != 0 && !claveA) {
    Hallazgo(kMultiplicador, ok, p_Errores, "952");
    return ok;
  }
  if (!claveA) return ok;
  // Zero means that no multiplier was given and gets through here; whether that is acceptable
  // depends on the perceptor, checked next.
  if (p_lngMultiplicador != 0 && p_lngMultiplicador != 100 && p_lngMultiplicador != 125 && p_lngMultiplicador != 140) {
    Hallazgo(kMultiplicador, ok, p_Errores, "951");
    return ok;
  }
  const bool representado = Blank(p_strNifPer) && Set(p_strNifRep);
  // Must precede the checks on the person's kind, which in this case would judge the
  // representative.
  if (representado) {
    if (p_lngMultiplicador == 0) Hallazgo(kMultiplicador, ok, p_Errores, "953");
    return ok;
  }
  // A natural person must have a multiplier. Entities with letter G, H or E may have one or not,
  // and other companies may not have one.
  if (p_booPersonaFisica && p_lngMultiplicador == 0) Hallazgo(kMultiplicador, ok, p_Errores, "954");
  if (!p_booPersonaFisica && p_lngMultiplicador != 0 && !LetraGEH(p_strLetraEntidad))
    Hallazgo(kMultiplicador, ok, p_Errores, "955");
  return ok;
}

bool clsValidaciones193::booValidarCantidadNoIntegrada(plat::Currency p_curNoIntegrada,
                                                       outside::ColeccionErrores& p_Errores, bool p_booPersonaFisica,
                                                       const std::string& p_strLetraEntidad,
                                                       plat::Currency p_curImporte, bool p_booRepresentado) {
  bool ok = true;
  // For these companies any amount other than zero is an error, and the early return keeps "957"
  // from being added to "956".
  if (!p_booRepresentado && !p_booPersonaFisica && !LetraGEH(p_strLetraEntidad) && p_curNoIntegrada != kCero) {
    Hallazgo(kNoIntegrada, ok, p_Errores, "956");
    return ok;
  }
  // At most 0.6 times the income amount, compared exactly.
  if (p_curNoIntegrada > kLimite1E10 || MayorQueFraccion(p_curNoIntegrada, 6, 10, p_curImporte))
    Hallazgo(kNoIntegrada, ok, p_Errores, "957");
  return ok;
}

bool clsValidaciones193::booValidarBaseRetIngCta(plat::Currency p_curBase, outside::ColeccionErrores& p_Errores,
                                                 plat::Currency p_curImporte, plat::Currency p_curNoIntegrada) {
  bool ok = true;
  // Starts as true so that, if the calculation fails, the base is reported as not matching instead
  // of being accepted.
  bool fuera = true;
  // The expected base is income minus the non-integrated amount, with a window of 10 either way,
  // ends included: for 1,000.00 expected, 990.00 and 1,010.00 pass and 1,010.01 gives "829".
  plat::TrapInto(kBase, ok, [&] { fuera = !EnTolerancia(p_curBase, p_curImporte - p_curNoIntegrada); });
  if (fuera)
    Hallazgo(kBase, ok, p_Errores, "829");
  else if (p_curBase > kLimite1E10)
    Hallazgo(kBase, ok, p_Errores, "958");
  return ok;
}

bool clsValidaciones193::booValidarPorcentajeRetencion(plat::Currency p_curRet, outside::ColeccionErrores& p_Errores,
                                                       const std::string& p_strClavePer, int32_t p_lngNaturaleza,
                                                       int32_t p_lngEjDevengo, bool p_booEspecial,
                                                       bool p_booNoEspecial, const std::string& p_strLetraEntidad) {
  bool ok = true;
  // Stays null when no row applies or the percentage is among those allowed; no error is then
  // reported.
  const char* codigo = nullptr;
  const std::string_view clave = plat::TrimView(p_strClavePer);
  CasoRetencion caso{clave.size() == 1, clave.size() == 1 ? plat::UpperChar(clave[0]) : '\0', p_lngNaturaleza,
                     p_lngEjDevengo, p_booEspecial, p_booNoEspecial, false};
  // The special treatment of G needs all three: key A, nature 2 and letter G. It moves the record
  // from row 1 (7.5 or 15) to row 0 (0 or 15) when there is no accrual year.
  caso.casoG = caso.unaLetra && caso.letra == 'A' && p_lngNaturaleza == 2 && plat::TrimView(p_strLetraEntidad) == "G";
  const std::vector<Fila>& tabla = TablaRetenciones();
  // Built once from the static table; its bits are row positions in that same table.
  static const FilasPorClave kFilasPorClave(tabla);
  // Only the rows of the record's key and nature whose other conditions it meets can apply; each
  // is still asked in full.
  const uint64_t candidatas =
      caso.unaLetra && caso.naturaleza >= 0 && caso.naturaleza <= 31
          ? kFilasPorClave.Cumplidas(kFilasPorClave.Filas(caso.letra, caso.naturaleza), caso.especial,
                                     caso.noEspecial, caso.devengo == 0, caso.casoG)
          : 0;
  auto fila = [&](const Fila& f) {
    // The index just narrows the search and this call decides, so a new condition added to Aplica
    // alone still gives right results.
    if (!Aplica(f, caso)) return;
    bool permitido = false;
    for (const plat::Currency& p : f.permitidos)
      if (p_curRet == p) permitido = true;
    // Overwrites the code of an earlier failing row, so rows must be visited in table order.
    if (!permitido) codigo = f.codigo;
  };
  // Visits the set bits from lowest to highest: countr_zero gives the row number and quedan - 1
  // clears that bit. With 0b00010 it looks at row 1 and stops.
  for (uint64_t quedan = candidatas; quedan != 0; quedan &= quedan - 1) fila(tabla[std::countr_zero(quedan)]);
  for (size_t i = 64; i < tabla.size(); ++i) fila(tabla[i]);
  if (codigo != nullptr) Hallazgo(kPorcentaje, ok, p_Errores, codigo);
  return ok;
}

bool clsValidaciones193::booValidarRetencionIngresosCuenta(plat::Currency p_curRetIC,
                                                           outside::ColeccionErrores& p_Errores,
                                                           plat::Currency p_curBase, plat::Currency p_curRet,
                                                           plat::Currency p_curNoIntegrada) {
  // A non-integrated amount other than zero switches the method: the retention is then checked for
  // being above the base or missing, and not against the percentage.
  bool ok = true;
  bool registrado = false;
  auto registrar = [&](const char* c) {
    registrado = true;
    Hallazgo(kRetencion, ok, p_Errores, c);
  };
  plat::Currency calculado;
  // 15 % of a base of 1,000.00 is 150.00, so a retention from 140.00 to 160.00 passes below and
  // 139.99 gives "966".
  plat::TrapInto(kRetencion, ok, [&] { calculado = PorcentajeDe(p_curRet, p_curBase); });
  if (p_curNoIntegrada != kCero) {
    // This and the next code can come out together just with a negative base, since the next one
    // needs a retention of zero.
    if (p_curRetIC > p_curBase) registrar("1002");
    if (p_curRet != kCero && p_curRetIC == kCero) registrar("1000");
  } else if (Si(kRetencion, ok, [&] { return !EnTolerancia(p_curRetIC, calculado); })) {
    registrar("966");
  }
  // The limit is reported when nothing else was, so a retention that already has a code does not
  // get "967" as well.
  if (!registrado && p_curRetIC > kLimite25E8) registrar("967");
  return ok;
}

bool clsValidaciones193::booValidarIngEjAntPeriodificacion(plat::Currency p_curIngEjAnt,
                                                           outside::ColeccionErrores& p_Errores,
                                                           const std::string& p_strClavePer,
                                                           const std::string& p_strNDeclarante) {
  bool ok = true;
  // The key must be exactly a capital B: "b" with any amount gives "830". The chain stops at the
  // first match, so one code at most is reported.
  if (p_strClavePer != "B" && p_curIngEjAnt != kCero)
    Hallazgo(kIngEjAnt, ok, p_Errores, "830");
  else if (p_strNDeclarante == "S" && p_curIngEjAnt != kCero)
    Hallazgo(kIngEjAnt, ok, p_Errores, "968");
  else if (p_curIngEjAnt > kLimite1E10)
    Hallazgo(kIngEjAnt, ok, p_Errores, "969");
  return ok;
}

bool clsValidaciones193::TipoPersonaEspecial(const brindolf::clsValNIF& p_objNIF, bool& p_booEspecial,
                                             bool& p_booNoEspecial) {
  // Cleared before the trapped block so that a failure in it leaves the perceptor in neither
  // class.
  p_booEspecial = false;
  p_booNoEspecial = false;
  return plat::Trap(kTipoPersona, [&] {
    // A natural person first: most perceptors are, and the kinds are asked without side effects.
    const bool especial = p_objNIF.booPF() || p_objNIF.booPJAsociacion() || p_objNIF.booPJComunidadDeBienes() ||
                          p_objNIF.booPJComunidadDePropietarios();
    p_booEspecial = especial;
    p_booNoEspecial = !especial;
  });
}

bool clsValidaciones193::booValidarGastos(plat::Currency p_curValor, outside::ColeccionErrores& p_Errores,
                                          const std::string& p_strNifPer, bool p_booRepresentante) {
  // The amount must arrive already scaled, as nothing is divided here. The two checks are
  // independent, so a company with expenses above 1E10 gets "982" and then "970".
  bool ok = true;
  if (!p_booRepresentante && Si(kGastos, ok, [&] {
        // Uses the same nif_perceptor_ as booValidarImportes. The identifier is not analysed for a
        // represented perceptor, because the condition before it ends the test.
        const brindolf::clsValNIF& nif = nif_perceptor_.Analizar(p_strNifPer);
        return p_curValor != kCero && !(nif.booPF() || nif.booPJAsociacion() || nif.booPJComunidadDeBienes() ||
                                        nif.booPJComunidadDePropietarios());
      }))
    Hallazgo(kGastos, ok, p_Errores, "982");
  if (p_curValor > kLimite1E10) Hallazgo(kGastos, ok, p_Errores, "970");
  return ok;
}
