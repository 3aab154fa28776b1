// Declarant, declaration-total and presenter rules: identifiers and names of the declarant and of the
// presenter, the declaration marks, the monthly amounts and the declared totals (scaled in place).
#include "reglas_comunes.h"
#include "rules/validaciones193.h"
#include "support/val_nif.h"

using namespace reglas;

namespace {

const std::string kDeclarante = "Validar Datos del Declarante";
const std::string kPresentador = "Validar Datos del Presentador";
const std::string kRetenedor = "RETENEDOR";
const std::string kPresentadorObjeto = "PRESENTADOR";
const std::string kDec193 = "DEC_193";
const plat::Currency kCero;

}  // namespace

namespace {

// The name test of a declarant or presenter: a natural person needs 3 words ("012"), a foreign one 2
// ("013"); an entity has no name test.
template <typename Registrar, typename Palabras>
void PruebaNombre(brindolf::clsValNIF& nif, const std::string& nombre, const std::string& titulo, bool& ok,
                  Registrar&& registrar, Palabras&& palabras) {
  bool personaFisica = false, extranjero = false;
  std::string valor;
  plat::TrapInto(titulo, ok, [&] {
    personaFisica = nif.booPF();
    extranjero = Extranjero(nif);
    valor = nif.strValor();
  });
  if (!personaFisica) return;
  const int16_t n = palabras(nombre);
  if (extranjero && n < 2) registrar("013", "NIF: " + valor);
  if (!extranjero && n < 3) registrar("012", "NIF: " + valor);
}

// The opening of the declarant and presenter rules: a finding recorded through it also marks that
// the identifiers had one ("833" and "811" are tested only when none had).
struct PasoIdentidad {
  PasoIdentidad(clsValidaciones193& reglas, outside::clsGestorObjetos* objetos, plat::ColeccionObjetos& datos,
                Nombre objeto, Nombre titulo, outside::ColeccionErrores& errores)
      : paso(reglas, objetos, datos, objeto, titulo, errores), titulo(titulo) {}
  void Registrar(const std::string& codigo, const std::string& detalle) {
    hallazgo = true;
    paso.registrar(codigo, detalle);
  }
  // Reads the identifier of `clave`; when it is set the validator takes it and `validar` checks it
  // (recording its own finding): a refused identifier fails the rule. Gives the value read.
  template <typename Validar>
  std::string LeerNIF(brindolf::clsValNIF& nif, const std::string& clave, Validar&& validar) {
    const std::string valor = paso.v.Texto(clave);
    if (Set(valor)) {
      plat::TrapInto(titulo, paso.ok, [&] { nif.strValor(valor); });
      if (!validar(nif)) {
        hallazgo = true;
        paso.ok = false;
      }
    }
    return valor;
  }

  Paso paso;
  const std::string& titulo;
  bool hallazgo = false;
};

}  // namespace

bool clsValidaciones193::booValidarDatosDeclarante(plat::ColeccionObjetos& p_Declaracion,
                                                   outside::ColeccionErrores& p_Errores) {
  // References rather than a structured binding: the lambdas below capture them, which not every
  // compiler allows for a binding.
  PasoIdentidad paso(*this, Objetos(), p_Declaracion, kRetenedor, kDeclarante, p_Errores);
  bool& ok = paso.paso.ok;
  Valores& v = paso.paso.v;
  auto registrar = [&](const std::string& c, const std::string& d) { paso.Registrar(c, d); };
  auto palabras = [&](const std::string& t) { return intObtenerNumeroPalabras(t, ok); };
  auto validar = [&](brindolf::clsValNIF& nif) { return booValidarNIF(nif, p_Errores, 1); };
  std::string nif1;
  {
    brindolf::clsValNIF primero;
    nif1 = paso.LeerNIF(primero, "NIF_RET_1", validar);
    PruebaNombre(primero, v.Texto("NOMBRE_RET_1"), kDeclarante, ok, registrar, palabras);
  }
  brindolf::clsValNIF segundo;
  const std::string nif8 = paso.LeerNIF(segundo, "NIF_RET_8", validar);
  std::string valor8;
  plat::TrapInto(kDeclarante, ok, [&] { valor8 = segundo.strValor(); });
  if (!paso.hallazgo && nif8 != nif1) registrar("833", valor8);
  PruebaNombre(segundo, v.Texto("NOMBRE_RET_8"), kDeclarante, ok, registrar, palabras);
  if (intObtenerNumeroPalabras(v.Texto("NOM_CONTACTO"), ok) < 2) registrar("014", "NIF: " + valor8);
  return ok;
}

bool clsValidaciones193::booValidarDatosDeclaracion(plat::ColeccionObjetos& p_Declaracion,
                                                    outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores v(Objetos(), p_Declaracion, kRetenedor, kDeclarante, ok);
  const std::string complementaria = v.Texto("COMPLEMENTARIA");
  const std::string sustitutiva = v.Texto("SUSTITUTIVA");
  const int32_t telefono = v.Entero("TEL_CONTACTO");
  // These two are recorded with the declaration's own number and reference, and with the message
  // text as the messages manager gives it (not trimmed).
  auto directo = [&](const char* codigo) {
    ok = false;
    plat::TrapInto(kDeclarante, ok,
         [&] { Directo(codigo, strTextoMensaje(codigo, strIdioma(), false), strReferencia, p_Errores); });
  };
  if (complementaria != "C" && Set(complementaria)) directo("837");
  if (sustitutiva != "S" && Set(sustitutiva)) directo("838");
  v.Escribir("TEL_CONTACTO", plat::Value(telefono));
  return ok;
}

bool clsValidaciones193::booValidarDatosAuxiliares(plat::ColeccionObjetos& p_Declaracion,
                                                   outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores dec(Objetos(), p_Declaracion, kDec193, kDeclarante, ok);
  dec.Retipar("FIRMA_DIA_1");
  dec.Retipar("FIRMA_ANO_1");
  for (const std::string& mes : ClavesMeses())
    if (dec.Escalar(mes) > kLimiteMes) Hallazgo(kDeclarante, ok, p_Errores, "983", mes);
  if (dec.Escalar("TOTAL") > kLimiteMes) Hallazgo(kDeclarante, ok, p_Errores, "984");
  Valores(Objetos(), p_Declaracion, kRetenedor, kDeclarante, ok).Retipar("CP");
  return ok;
}

bool clsValidaciones193::booValidarImportesDeclarante(plat::ColeccionObjetos& p_Declaracion,
                                                      outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores dec(Objetos(), p_Declaracion, kDec193, kDeclarante, ok);
  const bool marcaS = UT(Valores(Objetos(), p_Declaracion, kRetenedor, kDeclarante, ok).Texto("NATURALEZA")) == "S";
  dec.Retipar("TOT_PER");
  struct Total {
    const char* clave;
    const char* codigo;
    const char* codigoS;  // not 0 while the declarant's S mark is set
  };
  static const Total totales[] = {
      {"BASE_RET_IC", "958", nullptr}, {"RET_IC", "967", nullptr},           {"RET_IC_ING", "985", nullptr},
      {"ING_EJ_ANT", "969", "989"},    {"PERIODIF_RIC_ING", "986", nullptr}, {"GASTOS", "986", "991"},
  };
  for (const Total& t : totales) {
    const plat::Currency importe = dec.Escalar(t.clave);
    if (importe > kLimite1E12) Hallazgo(kDeclarante, ok, p_Errores, t.codigo);
    if (t.codigoS != nullptr && importe != kCero && marcaS) Hallazgo(kDeclarante, ok, p_Errores, t.codigoS);
  }
  return ok;
}

bool clsValidaciones193::booValidarDatosPresentador(plat::ColeccionObjetos& p_Declaracion,
                                                    outside::ColeccionErrores& p_Errores) {
  PasoIdentidad paso(*this, Objetos(), p_Declaracion, kPresentadorObjeto, kPresentador, p_Errores);
  bool& ok = paso.paso.ok;
  Valores& v = paso.paso.v;
  auto registrar = [&](const std::string& c, const std::string& d) { paso.Registrar(c, d); };
  auto palabras = [&](const std::string& t) { return intObtenerNumeroPalabras(t, ok); };
  brindolf::clsValNIF nif;
  const std::string nif0 =
      paso.LeerNIF(nif, "NIF_PRE_0", [&](brindolf::clsValNIF& n) { return booValidarNIF(n, p_Errores, 0); });
  PruebaNombre(nif, v.Texto("NOMBRE_PRE"), kPresentador, ok, registrar, palabras);
  const std::string nif6 = v.Texto("NIF_PRE_6");
  std::string valor;
  plat::TrapInto(kPresentador, ok, [&] { valor = nif.strValor(); });
  if (!paso.hallazgo && nif6 != nif0) registrar("811", valor);
  if (intObtenerNumeroPalabras(v.Texto("NOM_CONTACTO"), ok) < 2) registrar("014", "NIF: " + valor);
  return ok;
}
