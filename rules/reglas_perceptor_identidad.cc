// Perceptor identity and classification: identifiers, placeholder identity of pending values, names,
// intermediary flag, province, key code, issuer code, perception key and nature.
#include "driver/presentacion.h"
#include "rules/reglas_comunes.h"
#include "rules/validaciones193.h"
#include "support/val_nif.h"

using namespace reglas;

namespace {

const std::string kPerceptor = "PERCEPTOR";
const std::string kDatosPerceptor = "Validar Datos del Perceptor";
const std::string kMediador = "Validar Medidador";
const std::string kClaveCodigo = "Validar Clave C\xF3" "digo";
const std::string kCodigoEmisor = "Validar C\xF3" "digo Emisor";
const std::string kClavePercepcion = "Validar Clave de Percepci\xF3n";
const std::string kNaturaleza = "Validar Naturaleza del Perceptor";
const std::string kPendientes = "999999999";
const std::string kNombrePendientes = "VALORES PENDIENTES DE ABONO";

bool PersonaOEntidadGEH(brindolf::clsValNIF& nif) {
  return nif.booPF() || nif.booPJAsociacion() || nif.booPJComunidadDeBienes() || nif.booPJComunidadDePropietarios();
}

}  // namespace

bool clsValidaciones193::booValidarDatosPerceptor(plat::ColeccionObjetos& p_Declaracion,
                                                  outside::ColeccionErrores& p_Errores,
                                                  const std::string& p_strTipoReg) {
  bool ok = true;
  int registradas = 0;
  auto registrar = [&](const std::string& codigo, const std::string& detalle = "") {
    ++registradas;
    Hallazgo(kDatosPerceptor, ok, p_Errores, codigo, detalle);
  };
  Valores v(Objetos(), p_Declaracion, kPerceptor, kDatosPerceptor, ok);
  std::string pendiente, clavePer;
  int32_t naturaleza = 0;
  if (p_strTipoReg == "2") {
    pendiente = v.Texto("PENDIENTE");
    clavePer = v.Texto("CLAVE_PER");
    naturaleza = v.Entero("NATURALEZA");
  }
  const std::string nifRep = v.Texto("NIF_REP_" + p_strTipoReg);
  const std::string nifPer = v.Texto("NIF_PER_" + p_strTipoReg);
  const std::string enUso = Set(nifPer) ? nifPer : nifRep;
  const bool representado = Blank(nifPer) && Set(nifRep);
  brindolf::clsValNIF nif;
  auto analizar = [&](const std::string& identificador) { nif.strValor(identificador); };

  // 1. Identifiers.
  bool errorNif = false;
  if (pendiente != "X") {
    if (Blank(nifPer) && Blank(nifRep)) errorNif = true;
    if (Set(nifRep)) {
      const int antes = p_Errores.Count();
      Paso(kDatosPerceptor, ok, [&] { analizar(nifRep); });
      if (!booValidarNIF(nif, p_Errores, 3)) errorNif = true;
      registradas += p_Errores.Count() - antes;
    }
    if (Set(nifPer) && !(p_strTipoReg == "9" && nifPer == kPendientes)) {
      const int antes = p_Errores.Count();
      Paso(kDatosPerceptor, ok, [&] { analizar(nifPer); });
      if (!booValidarNIF(nif, p_Errores, 2)) errorNif = true;
      registradas += p_Errores.Count() - antes;
    }
  } else if (!(nifPer == kPendientes && nifRep == kPendientes)) {
    errorNif = true;
  }
  if (errorNif) registrar("813");

  // 2. Key C.
  if (UT(clavePer) == "C") {
    if (T(enUso) == kPendientes) registrar("973");
    if ((naturaleza == 6 || naturaleza == 7) && Si(kDatosPerceptor, ok, [&] {
          analizar(enUso);
          return !PersonaOEntidadGEH(nif);
        }))
      registrar("974");
  }

  // 3. An expenses record of the perceptor itself.
  if (!representado && p_strTipoReg == "9" && Si(kDatosPerceptor, ok, [&] {
        analizar(enUso);
        return !PersonaOEntidadGEH(nif);
      }))
    registrar("975");

  // 4. The placeholder name of pending values.
  if (pendiente == "X") {
    const std::string nombre = v.Texto("NOM_PER_2");
    if (T(nombre) != kNombrePendientes) registrar("826");
  }

  // 5. Words of a natural person's name, only when nothing else was found.
  if (registradas == 0) {
    const std::string nombre = v.Texto("NOM_PER_" + p_strTipoReg);
    bool personaFisica = false, extranjero = false;
    std::string valor;
    Paso(kDatosPerceptor, ok, [&] {
      analizar(enUso);
      personaFisica = nif.booPF();
      extranjero = Extranjero(nif);
      valor = nif.strValor();
    });
    if (personaFisica) {
      const int16_t palabras = intObtenerNumeroPalabras(nombre, ok);
      if (extranjero && palabras < 2) registrar("013", valor);
      if (!extranjero && palabras < 3) registrar("012", valor);
    }
  }
  return ok;
}

bool clsValidaciones193::booValidarMediador(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  auto registrar = [&](const std::string& c) { Hallazgo(kMediador, ok, p_Errores, c); };
  Valores v(Objetos(), p_Declaracion, kPerceptor, kMediador, ok);
  const std::string mediador = v.Texto("MEDIADOR");
  const std::string clavePer = v.Texto("CLAVE_PER");
  const std::string pendiente = v.Texto("PENDIENTE");
  const std::string nDeclarante = v.Texto("N_DECLARANTE");
  const std::string nifPer = v.Texto("NIF_PER_2");
  const std::string nifRep = v.Texto("NIF_REP_2");

  const bool declaranteOPendiente = U(nDeclarante) == "S" || U(pendiente) == "X";
  if (declaranteOPendiente && Set(mediador))
    registrar("915");
  else if (!declaranteOPendiente && U(mediador) == "X" && U(clavePer) == "C")
    registrar("815");
  else if (!declaranteOPendiente && U(mediador) != "X" && Set(mediador))
    registrar("815");

  if (Set(mediador) && Blank(nifPer) && Set(nifRep)) registrar("976");
  if (Set(mediador) && Set(nifPer) && Blank(nifRep) && Si(kMediador, ok, [&] {
        brindolf::clsValNIF nif;
        nif.strValor(nifPer);
        return nif.booPF();
      }))
    registrar("976");
  return ok;
}

bool clsValidaciones193::booValidarCodProv(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores v(Objetos(), p_Declaracion, kPerceptor, kMediador, ok);
  const int32_t codPro = v.Entero("COD_PRO");
  const std::string pendiente = v.Texto("PENDIENTE");
  if (codPro > 0 && U(pendiente) == "X") {
    Hallazgo(kMediador, ok, p_Errores, "831");
  }
  if (codPro == 0 && Blank(pendiente)) {
    Hallazgo(kMediador, ok, p_Errores, "971");
  }
  return ok;
}

bool clsValidaciones193::booValidarClaveCodigo(plat::ColeccionObjetos& p_Declaracion,
                                               outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  auto registrar = [&](const std::string& c) { Hallazgo(kClaveCodigo, ok, p_Errores, c); };
  Valores v(Objetos(), p_Declaracion, kPerceptor, kClaveCodigo, ok);
  const int32_t clave = v.Entero("CLAVE");
  const std::string k = UT(v.Texto("CLAVE_PER"));
  const std::string nDeclarante = v.Texto("N_DECLARANTE");
  const int32_t pago = v.Entero("PAGO");

  if (UT(nDeclarante) == "S") {
    if (clave != 0) registrar("916");
    return ok;
  }
  std::vector<plat::Value> permitidos;
  if (k == "A" || k == "B")
    permitidos = {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{3}};
  else if (k == "C")
    permitidos = {int16_t{0}};
  if (!booCumpleCondicion(plat::Value(clave), permitidos)) registrar("816");
  if ((k == "A" || k == "B") && clave == 0 && pago == 2) registrar("992");
  return ok;
}

bool clsValidaciones193::booValidarCodigoEmisor(plat::ColeccionObjetos& p_Declaracion,
                                                outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  auto registrar = [&](const std::string& c) { Hallazgo(kCodigoEmisor, ok, p_Errores, c); };
  Valores v(Objetos(), p_Declaracion, kPerceptor, kCodigoEmisor, ok);
  const std::string emisor = v.Texto("COD_EMISOR");
  const std::string k = UT(v.Texto("CLAVE_PER"));
  const int32_t clave = v.Entero("CLAVE");
  const std::string nDeclarante = v.Texto("N_DECLARANTE");
  const int32_t pago = v.Entero("PAGO");
  const bool ab = k == "A" || k == "B";
  const std::string emisorT = T(emisor);
  const std::string inicial = U(plat::Left(emisor, 1));

  if (k == "C" && Set(emisor)) registrar("817");
  if (ab && Set(emisor) && T(nDeclarante) == "S") registrar("977");
  if (ab && !Set(emisor) && Blank(nDeclarante) && pago == 2) registrar("978");

  // Format of the issuer code by key code: one code for the group.
  std::string formato;
  if (ab && clave == 1 && emisorT.size() != 9) formato = "917";
  if (ab && clave == 1 && emisorT.size() == 9 && Si(kCodigoEmisor, ok, [&] {
        brindolf::clsValNIF nif;
        nif.strValor(emisorT);
        return !booValidarNIF(nif, p_Errores, 9);
      }))
    formato = "917";
  if (ab && clave == 2 && emisorT.size() != 12) formato = "918";
  if (ab && clave == 3 && inicial != "Z" && emisorT.size() != 4) formato = "919";
  // After the "Z" a country code is three digits: any other text is no country, never a number
  // read loosely ("4.4") nor a failed conversion.
  const std::string pais = plat::Mid(emisor, 2, 3);
  if (ab && clave == 3 && inicial == "Z" && pais != "999" &&
      (pais.size() != 3 || !plat::AllDigits(pais) || !booValidarCodigoPais(pais)))
    formato = "919";
  if (!formato.empty()) registrar(formato);
  return ok;
}

bool clsValidaciones193::booValidarClavePercepcion(plat::ColeccionObjetos& p_Declaracion,
                                                   outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores v(Objetos(), p_Declaracion, kPerceptor, kClavePercepcion, ok);
  const std::string clavePer = U(v.Texto("CLAVE_PER"));
  if (!In(clavePer, {"A", "B", "C"})) {
    Hallazgo(kClavePercepcion, ok, p_Errores, "818");
  }
  return ok;
}

bool clsValidaciones193::booValidarNaturaleza(plat::ColeccionObjetos& p_Declaracion,
                                              outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores v(Objetos(), p_Declaracion, kPerceptor, kNaturaleza, ok);
  const int32_t naturaleza = v.Entero("NATURALEZA");
  const std::string clavePer = U(v.Texto("CLAVE_PER"));
  int32_t maxima = 0;
  if (clavePer == "A") maxima = 6;
  if (clavePer == "B") maxima = 7;
  if (clavePer == "C") maxima = 12;
  if (maxima > 0 && (naturaleza < 1 || naturaleza > maxima)) {
    Hallazgo(kNaturaleza, ok, p_Errores, "819");
  }
  return ok;
}
