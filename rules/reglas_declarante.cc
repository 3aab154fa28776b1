// Declarant, declaration-total and presenter rules: identifiers and names of the declarant and of the
// presenter, the declaration marks, the monthly amounts and the declared totals (scaled in place).
#include "reglas_comunes.h"
#include "rules/validaciones193.h"
#include "support/val_nif.h"

using namespace reglas;

namespace {

const std::string kDeclarante = "Validar Datos del Declarante";
const std::string kPresentador = "Validar Datos del Presentador";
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

}  // namespace

bool clsValidaciones193::booValidarDatosDeclarante(plat::ColeccionObjetos& p_Declaracion,
                                                   outside::ColeccionErrores& p_Errores) {
  // References rather than a structured binding: the lambdas below capture them, which not every
  // compiler allows for a binding.
  Paso paso(*this, Objetos(), p_Declaracion, "RETENEDOR", kDeclarante, p_Errores);
  bool& ok = paso.ok;
  Valores& v = paso.v;
  bool hallazgo = false;
  auto registrar = [&](const std::string& c, const std::string& d) {
    hallazgo = true;
    paso.registrar(c, d);
  };
  auto palabras = [&](const std::string& t) { return intObtenerNumeroPalabras(t, ok); };
  std::string nif1, nif8;
  {
    brindolf::clsValNIF primero;
    nif1 = v.Texto("NIF_RET_1");
    if (Set(nif1)) {
      plat::TrapInto(kDeclarante, ok, [&] { primero.strValor(nif1); });
      if (!booValidarNIF(primero, p_Errores, 1)) {
        hallazgo = true;
        ok = false;
      }
    }
    PruebaNombre(primero, v.Texto("NOMBRE_RET_1"), kDeclarante, ok, registrar, palabras);
  }
  brindolf::clsValNIF segundo;
  nif8 = v.Texto("NIF_RET_8");
  if (Set(nif8)) {
    plat::TrapInto(kDeclarante, ok, [&] { segundo.strValor(nif8); });
    if (!booValidarNIF(segundo, p_Errores, 1)) {
      hallazgo = true;
      ok = false;
    }
  }
  std::string valor8;
  plat::TrapInto(kDeclarante, ok, [&] { valor8 = segundo.strValor(); });
  if (!hallazgo && nif8 != nif1) registrar("833", valor8);
  PruebaNombre(segundo, v.Texto("NOMBRE_RET_8"), kDeclarante, ok, registrar, palabras);
  if (intObtenerNumeroPalabras(v.Texto("NOM_CONTACTO"), ok) < 2) registrar("014", "NIF: " + valor8);
  return ok;
}

bool clsValidaciones193::booValidarDatosDeclaracion(plat::ColeccionObjetos& p_Declaracion,
                                                    outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores v(Objetos(), p_Declaracion, "RETENEDOR", kDeclarante, ok);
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
  Valores dec(Objetos(), p_Declaracion, "DEC_193", kDeclarante, ok);
  dec.Retipar("FIRMA_DIA_1");
  dec.Retipar("FIRMA_ANO_1");
  for (const std::string& mes : ClavesMeses())
    if (dec.Escalar(mes) > kLimiteMes) Hallazgo(kDeclarante, ok, p_Errores, "983", mes);
  if (dec.Escalar("TOTAL") > kLimiteMes) Hallazgo(kDeclarante, ok, p_Errores, "984");
  Valores(Objetos(), p_Declaracion, "RETENEDOR", kDeclarante, ok).Retipar("CP");
  return ok;
}

bool clsValidaciones193::booValidarImportesDeclarante(plat::ColeccionObjetos& p_Declaracion,
                                                      outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores dec(Objetos(), p_Declaracion, "DEC_193", kDeclarante, ok);
  const bool marcaS = UT(Valores(Objetos(), p_Declaracion, "RETENEDOR", kDeclarante, ok).Texto("NATURALEZA")) == "S";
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
  // References rather than a structured binding: the lambdas below capture them, which not every
  // compiler allows for a binding.
  Paso paso(*this, Objetos(), p_Declaracion, "PRESENTADOR", kPresentador, p_Errores);
  bool& ok = paso.ok;
  Valores& v = paso.v;
  bool hallazgo = false;
  auto registrar = [&](const std::string& c, const std::string& d) {
    hallazgo = true;
    paso.registrar(c, d);
  };
  auto palabras = [&](const std::string& t) { return intObtenerNumeroPalabras(t, ok); };
  brindolf::clsValNIF nif;
  const std::string nif0 = v.Texto("NIF_PRE_0");
  if (Set(nif0)) {
    plat::TrapInto(kPresentador, ok, [&] { nif.strValor(nif0); });
    if (!booValidarNIF(nif, p_Errores, 0)) {
      hallazgo = true;
      ok = false;
    }
  }
  PruebaNombre(nif, v.Texto("NOMBRE_PRE"), kPresentador, ok, registrar, palabras);
  const std::string nif6 = v.Texto("NIF_PRE_6");
  std::string valor;
  plat::TrapInto(kPresentador, ok, [&] { valor = nif.strValor(); });
  if (!hallazgo && nif6 != nif0) registrar("811", valor);
  if (intObtenerNumeroPalabras(v.Texto("NOM_CONTACTO"), ok) < 2) registrar("014", "NIF: " + valor);
  return ok;
}
