// Perceptor identity and classification: identifiers, placeholder identity of pending values, names,
// intermediary flag, province, key code, issuer code, perception key and nature.
#include "reglas_comunes.h"
#include "rules/validaciones193.h"
#include "support/val_nif.h"

using namespace reglas;
namespace p = reglas::perceptor;

namespace {

const std::string& kPerceptor = reglas::perceptor::kObjeto;
const std::string kDatosPerceptor = "Validar Datos del Perceptor";
const std::string kMediador = "Validar Medidador";
const std::string kClaveCodigo = "Validar Clave C\xF3" "digo";
const std::string kCodigoEmisor = "Validar C\xF3" "digo Emisor";
const std::string kClavePercepcion = "Validar Clave de Percepci\xF3n";
const std::string kNaturaleza = "Validar Naturaleza del Perceptor";
const std::string kPendientes = "999999999";
const std::string kNombrePendientes = "VALORES PENDIENTES DE ABONO";

bool PersonaOEntidadGEH(const brindolf::clsValNIF& nif) {
  return nif.booPF() || nif.booPJAsociacion() || nif.booPJComunidadDeBienes() || nif.booPJComunidadDePropietarios();
}

// One perceptor line under the perceptor-data rule: its identity, read once, and the findings so far.
struct AnalisisPerceptor {
  // Records one finding of the rule through the rules (their own recording, which marks the result).
  using Hallazgo = void (*)(clsValidaciones193& reglas, bool& ok, outside::ColeccionErrores&, const std::string& codigo,
                            const std::string& detalle);

  AnalisisPerceptor(clsValidaciones193& reglas, Hallazgo hallazgo, outside::ColeccionErrores& errores, bool& ok,
                    const std::string& tipoReg, reglas::NIFGuardado& guardado)
      : reglas(reglas), hallazgo(hallazgo), errores(errores), ok(ok), tipoReg(tipoReg), guardado(guardado) {}

  clsValidaciones193& reglas;
  Hallazgo hallazgo;
  outside::ColeccionErrores& errores;
  bool& ok;
  const std::string& tipoReg;
  // The line's texts as the reads give them (valid while the rule runs: it writes nothing); "" for
  // those a record "9" has not.
  const std::string *pendiente = &kVacio, *clavePer = &kVacio, *nifRep = &kVacio, *nifPer = &kVacio, *enUso = &kVacio;
  int32_t naturaleza = 0;
  bool representado = false;
  int registradas = 0;  // findings of this rule, also those of the identifier checks
  reglas::NIFGuardado& guardado;
  const brindolf::clsValNIF* nif = &kSinAnalizar;  // the identifier analysed last
  static inline const brindolf::clsValNIF kSinAnalizar;
  static inline const std::string kVacio;

  void Registrar(const std::string& codigo, const std::string& detalle = "") {
    ++registradas;
    hallazgo(reglas, ok, errores, codigo, detalle);
  }
  void Analizar(const std::string& identificador) { nif = &guardado.Analizar(identificador); }
  // Whether the identifier in use is neither a natural person nor an entity of kind E, G or H; a
  // failure counts as not.
  bool NiPersonaNiEntidadGEH() {
    return Si(kDatosPerceptor, ok, [&] {
      Analizar(*enUso);
      return !PersonaOEntidadGEH(*nif);
    });
  }
};

// 1. Identifiers: "813" when one is missing or wrong; the identifier checks record their own findings.
template <typename ValidarNIF>
void ComprobarIdentificadores(AnalisisPerceptor& a, ValidarNIF&& validar) {
  bool errorNif = false;
  auto comprobar = [&](const std::string& identificador, int16_t tipo) {
    const int antes = a.errores.Count();
    plat::TrapInto(kDatosPerceptor, a.ok, [&] { a.Analizar(identificador); });
    if (!validar(*a.nif, tipo)) errorNif = true;
    a.registradas += a.errores.Count() - antes;
  };
  if (*a.pendiente != "X") {
    if (Blank(*a.nifPer) && Blank(*a.nifRep)) errorNif = true;
    if (Set(*a.nifRep)) comprobar(*a.nifRep, 3);
    if (Set(*a.nifPer) && !(a.tipoReg == "9" && *a.nifPer == kPendientes)) comprobar(*a.nifPer, 2);
  } else if (!(*a.nifPer == kPendientes && *a.nifRep == kPendientes)) {
    errorNif = true;
  }
  if (errorNif) a.Registrar("813");
}

// 2. Key C; 3. an expenses record of the perceptor itself.
void ComprobarClaveCYGastos(AnalisisPerceptor& a) {
  if (RecortadoEnCapitalesEs(*a.clavePer, 'C')) {
    if (plat::TrimView(*a.enUso) == kPendientes) a.Registrar("973");
    if ((a.naturaleza == 6 || a.naturaleza == 7) && a.NiPersonaNiEntidadGEH()) a.Registrar("974");
  }
  if (!a.representado && a.tipoReg == "9" && a.NiPersonaNiEntidadGEH()) a.Registrar("975");
}

// 5. Words of a natural person's name: at least three, or two for a foreigner.
template <typename ContarPalabras>
void ComprobarPalabrasDelNombre(AnalisisPerceptor& a, const std::string& nombre, ContarPalabras&& contar) {
  bool personaFisica = false, extranjero = false;
  plat::TrapInto(kDatosPerceptor, a.ok, [&] {
    a.Analizar(*a.enUso);
    personaFisica = a.nif->booPF();
    extranjero = Extranjero(*a.nif);
  });
  if (!personaFisica) return;
  const int16_t palabras = contar(nombre);
  const bool pocas = extranjero ? palabras < 2 : palabras < 3;
  if (!pocas) return;
  // The identifier's text names the finding: taken (it cannot fail) only when there is one.
  std::string valor;
  plat::TrapInto(kDatosPerceptor, a.ok, [&] { valor = a.nif->strValor(); });
  a.Registrar(extranjero ? "013" : "012", valor);
}

}  // namespace

bool clsValidaciones193::booValidarDatosPerceptor(plat::ColeccionObjetos& p_Declaracion,
                                                  outside::ColeccionErrores& p_Errores,
                                                  const std::string& p_strTipoReg) {
  bool ok = true;
  AnalisisPerceptor a(
      *this,
      [](clsValidaciones193& reglas, bool& r, outside::ColeccionErrores& e, const std::string& c, const std::string& d) {
        reglas.Hallazgo(kDatosPerceptor, r, e, c, d);
      },
      p_Errores, ok, p_strTipoReg, nif_perceptor_);
  Valores v(Objetos(), p_Declaracion, kPerceptor, kDatosPerceptor, ok);
  if (p_strTipoReg == "2") {
    a.pendiente = &v.Texto(p::kPendiente);
    a.clavePer = &v.Texto(p::kClavePer);
    a.naturaleza = v.Entero(p::kNaturaleza);
  }
  a.nifRep = &v.Texto(p::kNifRep, p_strTipoReg);
  a.nifPer = &v.Texto(p::kNifPer, p_strTipoReg);
  a.enUso = Set(*a.nifPer) ? a.nifPer : a.nifRep;
  a.representado = Blank(*a.nifPer) && Set(*a.nifRep);

  ComprobarIdentificadores(a, [&](const brindolf::clsValNIF& nif, int16_t tipo) {
    return booValidarNIF(nif, p_Errores, tipo);
  });
  ComprobarClaveCYGastos(a);
  // 4. The placeholder name of pending values.
  if (*a.pendiente == "X" && v.Recortado(p::kNomPer.dos()) != kNombrePendientes) a.Registrar("826");
  // 5. Only when nothing else was found.
  if (a.registradas == 0)
    ComprobarPalabrasDelNombre(a, v.Texto(p::kNomPer, p_strTipoReg),
                               [&](const std::string& nombre) { return intObtenerNumeroPalabras(nombre, ok); });
  return ok;
}

bool clsValidaciones193::booValidarMediador(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores) {
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, kPerceptor, kMediador, p_Errores);
  const std::string& mediador = v.Texto(p::kMediador);
  const std::string& clavePer = v.Capitales(p::kClavePer);
  const std::string& pendiente = v.Capitales(p::kPendiente);
  const std::string& nDeclarante = v.Capitales(p::kNDeclarante);
  const std::string& nifPer = v.Texto(p::kNifPer.dos());
  const std::string& nifRep = v.Texto(p::kNifRep.dos());

  const bool declaranteOPendiente = nDeclarante == "S" || pendiente == "X";
  const bool mediadorX = EnCapitalesEs(mediador, 'X');
  if (declaranteOPendiente && Set(mediador))
    registrar("915");
  else if (!declaranteOPendiente && mediadorX && clavePer == "C")
    registrar("815");
  else if (!declaranteOPendiente && !mediadorX && Set(mediador))
    registrar("815");

  if (Set(mediador) && Blank(nifPer) && Set(nifRep)) registrar("976");
  if (Set(mediador) && Set(nifPer) && Blank(nifRep) && Si(kMediador, ok, [&] { return nif_perceptor_.Analizar(nifPer).booPF(); }))
    registrar("976");
  return ok;
}

bool clsValidaciones193::booValidarCodProv(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores v(Objetos(), p_Declaracion, kPerceptor, kMediador, ok);
  const int32_t codPro = v.Entero(p::kCodPro);
  const std::string& pendiente = v.Texto(p::kPendiente);
  if (codPro > 0 && EnCapitalesEs(pendiente, 'X')) {
    Hallazgo(kMediador, ok, p_Errores, "831");
  }
  if (codPro == 0 && Blank(pendiente)) {
    Hallazgo(kMediador, ok, p_Errores, "971");
  }
  return ok;
}

bool clsValidaciones193::booValidarClaveCodigo(plat::ColeccionObjetos& p_Declaracion,
                                               outside::ColeccionErrores& p_Errores) {
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, kPerceptor, kClaveCodigo, p_Errores);
  const int32_t clave = v.Entero(p::kClave);
  const std::string& k = v.Mayusculas(p::kClavePer);
  const std::string& nDeclarante = v.Mayusculas(p::kNDeclarante);
  const int32_t pago = v.Entero(p::kPago);

  if (nDeclarante == "S") {
    if (clave != 0) registrar("916");
    return ok;
  }
  // The key codes each perception key allows: 0 to 3 for A and B, 0 for C, none for any other.
  const bool ab = k == "A" || k == "B";
  const bool permitido = ab ? clave >= 0 && clave <= 3 : k == "C" && clave == 0;
  if (!permitido) registrar("816");
  if (ab && clave == 0 && pago == 2) registrar("992");
  return ok;
}

bool clsValidaciones193::booValidarCodigoEmisor(plat::ColeccionObjetos& p_Declaracion,
                                                outside::ColeccionErrores& p_Errores) {
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, kPerceptor, kCodigoEmisor, p_Errores);
  const std::string& emisor = v.Texto(p::kCodEmisor);
  const std::string& k = v.Mayusculas(p::kClavePer);
  const int32_t clave = v.Entero(p::kClave);
  const std::string& nDeclarante = v.Recortado(p::kNDeclarante);
  const int32_t pago = v.Entero(p::kPago);
  const bool ab = k == "A" || k == "B";
  const std::string_view emisorT = plat::TrimView(emisor);
  const bool inicialZ = !emisor.empty() && plat::UpperChar(emisor[0]) == 'Z';

  if (k == "C" && Set(emisor)) registrar("817");
  if (ab && Set(emisor) && nDeclarante == "S") registrar("977");
  if (ab && !Set(emisor) && nDeclarante.empty() && pago == 2) registrar("978");

  // Format of the issuer code by key code: one code for the group.
  const char* formato = nullptr;
  if (ab && clave == 1 && emisorT.size() != 9) formato = "917";
  if (ab && clave == 1 && emisorT.size() == 9 &&
      Si(kCodigoEmisor, ok, [&] {
        // The code without blanks around: mostly the text itself, not copied.
        const brindolf::clsValNIF& nif =
            emisorT.size() == emisor.size() ? nif_emisor_.Analizar(emisor) : nif_emisor_.Analizar(std::string(emisorT));
        return !booValidarNIF(nif, p_Errores, 9);
      }))
    formato = "917";
  if (ab && clave == 2 && emisorT.size() != 12) formato = "918";
  if (ab && clave == 3 && !inicialZ && emisorT.size() != 4) formato = "919";
  // After the "Z" a country code is three digits: any other text is no country, never a number
  // read loosely ("4.4") nor a failed conversion.
  if (ab && clave == 3 && inicialZ) {
    const std::string pais = plat::Mid(emisor, 2, 3);
    if (pais != "999" && (pais.size() != 3 || !plat::AllDigits(pais) || !booValidarCodigoPais(pais))) formato = "919";
  }
  if (formato != nullptr) registrar(formato);
  return ok;
}

bool clsValidaciones193::booValidarClavePercepcion(plat::ColeccionObjetos& p_Declaracion,
                                                   outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores v(Objetos(), p_Declaracion, kPerceptor, kClavePercepcion, ok);
  const std::string& clavePer = v.Capitales(p::kClavePer);
  if (!In(clavePer, {"A", "B", "C"})) {
    Hallazgo(kClavePercepcion, ok, p_Errores, "818");
  }
  return ok;
}

bool clsValidaciones193::booValidarNaturaleza(plat::ColeccionObjetos& p_Declaracion,
                                              outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores v(Objetos(), p_Declaracion, kPerceptor, kNaturaleza, ok);
  const int32_t naturaleza = v.Entero(p::kNaturaleza);
  const std::string& clavePer = v.Capitales(p::kClavePer);
  int32_t maxima = 0;
  if (clavePer == "A") maxima = 6;
  if (clavePer == "B") maxima = 7;
  if (clavePer == "C") maxima = 12;
  if (maxima > 0 && (naturaleza < 1 || naturaleza > maxima)) {
    Hallazgo(kNaturaleza, ok, p_Errores, "819");
  }
  return ok;
}
