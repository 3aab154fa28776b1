// Perceptor payment, account and pending values: securities-account code, payment code, kind of
// account code, pending-value flag, accrual year, perception type, and the declarant-nature flag.
#include "reglas_comunes.h"
#include "rules/validaciones193.h"

using namespace reglas;
namespace p = reglas::perceptor;

namespace {

const std::string& kPerceptor = reglas::perceptor::kObjeto;
// The literal is split because d is a hexadecimal digit: "\xF3digo" in one piece would read as the
// escape \xF3d and not compile as intended. The titles with \xF3n need no split, as n is no such
// digit.
const std::string kCodCtaValores = "Validar C\xF3" "digo Cuenta Valores";
const std::string kPago = "Validar Pago";
const std::string kTipoCodigo = "Validar Tipo de C\xF3" "digo";
const std::string kPendiente = "Validar Percepci\xF3n Pendiente";
const std::string kEjDevengo = "Validar Ejercicio de Devengo";
const std::string kTipoPer = "Validar Tipo de Percepci\xF3n";
const std::string kNaturalezaDec = "Validar Naturaleza del Perceptor";
// Both tax identifiers of a pending record must hold exactly this text; booValidarPendiente
// compares them with it.
const std::string kPendientes = "999999999";
const std::string kDec193 = "DEC_193";
// The declarant's mark, read through a handle (from any other object it reads by its key).
const outside::Propiedad kNaturalezaRetenedor("RETENEDOR", "NATURALEZA");

}  // namespace

// Records at most one code: the four conditions exclude one another, first by the declarant or
// pending mark, then by the key, then by whether the account is empty. A new condition must keep
// them apart, or a later one would overwrite codigo.
bool clsValidaciones193::booValidarCodCtaValores(plat::ColeccionObjetos& p_Declaracion,
                                                 outside::ColeccionErrores& p_Errores) {
  // registrar sets ok to false before it records, so the rule fails even when recording does. A
  // read that fails also turns ok false and shows a box under this title, and the rule then goes
  // on.
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, kPerceptor, kCodCtaValores, p_Errores);
  const std::string& codCV = v.Mayusculas(p::kCodCV);
  const std::string& clavePer = v.Mayusculas(p::kClavePer);
  const std::string& nDeclarante = v.Mayusculas(p::kNDeclarante);
  const std::string& pendiente = v.Mayusculas(p::kPendiente);
  const std::string& tipoCod = v.Mayusculas(p::kTipoCod);

  const bool declaranteOPendiente = nDeclarante == "S" || pendiente == "X";
  const bool ab = clavePer == "A" || clavePer == "B";
  const char* codigo = nullptr;  // the finding's code, once there is one (no text made otherwise)
  if (declaranteOPendiente && !codCV.empty()) codigo = "922";
  if (!declaranteOPendiente && !ab && !codCV.empty()) codigo = "923";
  if (!declaranteOPendiente && ab && tipoCod == "C" && codCV.empty()) codigo = "981";
  // The account is cut by 1-based positions: 0049150006123456A890 gives 0049, 1500, 06 and
  // 123456A890. An empty account never gets here, so it yields 981 and not 820 as well.
  if (!declaranteOPendiente && ab && tipoCod == "C" && !codCV.empty() &&
      !booValidarCuentaBancaria(plat::Mid(codCV, 1, 4), plat::Mid(codCV, 5, 4), plat::Mid(codCV, 9, 2),
                                plat::Right(codCV, 10)))
    codigo = "820";
  if (codigo != nullptr) registrar(codigo);
  return ok;
}

// Can record two codes: one of 920, 821 and 822 for the payment against the mark and key, then 979
// on its own.
bool clsValidaciones193::booValidarPago(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores) {
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, kPerceptor, kPago, p_Errores);
  const std::string& nDeclarante = v.Capitales(p::kNDeclarante);
  const std::string& clavePer = v.Capitales(p::kClavePer);
  const int32_t pago = v.Entero(p::kPago);
  const int32_t clave = v.Entero(p::kClave);

  const char* codigo = nullptr;  // the finding's code, once there is one (no text made otherwise)
  if (nDeclarante == "S" && pago != 0) codigo = "920";
  // Keys A and B demand payment 1 or 2. With a blank key no payment is demanded, so 0 passes.
  const bool sinPago = nDeclarante != "S" && pago != 1 && pago != 2 && (clavePer == "A" || clavePer == "B");
  if (sinPago) codigo = "821";
  if (nDeclarante != "S" && !sinPago && pago != 0 && clavePer == "C") codigo = "822";
  if (codigo != nullptr) registrar(codigo);
  // Kept out of codigo so that it adds to the payment's code instead of replacing it: mark S with
  // payment 2 and key code 3 records 920, then 979.
  if (clave == 3 && pago == 2) registrar("979");
  return ok;
}

// Decides which kinds of code a record may carry. The kind matters to booValidarCodCtaValores too:
// there C requires a valid account for keys A and B, while O leaves the account unchecked.
bool clsValidaciones193::booValidarTipoCodigo(plat::ColeccionObjetos& p_Declaracion,
                                              outside::ColeccionErrores& p_Errores) {
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, kPerceptor, kTipoCodigo, p_Errores);
  const std::string& tipoCod = v.Mayusculas(p::kTipoCod);
  const std::string& clavePer = v.Mayusculas(p::kClavePer);
  const std::string& nDeclarante = v.Mayusculas(p::kNDeclarante);
  const std::string& pendiente = v.Mayusculas(p::kPendiente);
  const int32_t pago = v.Entero(p::kPago);

  const bool declaranteOPendiente = nDeclarante == "S" || pendiente == "X";
  const bool ab = clavePer == "A" || clavePer == "B";
  const char* codigo = nullptr;  // the finding's code, once there is one (no text made otherwise)
  if (declaranteOPendiente && !tipoCod.empty()) codigo = "921";
  // The empty kind is let through here because the check for 980 decides it: with key A it passes
  // for payment 1 and fails for payment 2.
  if (!declaranteOPendiente && ab && !In(tipoCod, {"C", "O", ""})) codigo = "823";
  if (!declaranteOPendiente && clavePer == "C" && !tipoCod.empty()) codigo = "824";
  if (!declaranteOPendiente && ab && tipoCod.empty() && pago == 2) codigo = "980";
  if (codigo != nullptr) registrar(codigo);
  return ok;
}

// Works in two stages: first the mark itself against the key, then, for an X that passed, the
// placeholder values the rest of the record must hold.
bool clsValidaciones193::booValidarPendiente(plat::ColeccionObjetos& p_Declaracion,
                                             outside::ColeccionErrores& p_Errores) {
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, kPerceptor, kPendiente, p_Errores);
  const std::string& pendiente = v.Texto(p::kPendiente);
  const std::string& clavePer = v.Capitales(p::kClavePer);

  const char* codigo = nullptr;  // the finding's code, once there is one (no text made otherwise)
  if (Set(pendiente) && !EnCapitalesEs(pendiente, 'X') && (clavePer == "A" || clavePer == "B"))
    codigo = "924";
  else if (Set(pendiente) && clavePer == "C")
    codigo = "825";
  // Leaving here keeps a wrong mark to one finding. An X with key C gets 825 alone, and the
  // identity fields are not even read, so a failing read there is not reported.
  if (codigo != nullptr) {
    registrar(codigo);
    return ok;
  }
  if (pendiente == "X") {
    const std::string& nifPer = v.Texto(p::kNifPer.dos());
    const std::string& nifRep = v.Texto(p::kNifRep.dos());
    // Read in capitals and without outer blanks, so " valores pendientes de abono " matches the
    // fixed text.
    const std::string& nombre = v.Mayusculas(p::kNomPer.dos());
    const std::string& mediador = v.Texto(p::kMediador);
    const int32_t codPro = v.Entero(p::kCodPro);
    const std::string& tipoCod = v.Texto(p::kTipoCod);
    const std::string& codCV = v.Texto(p::kCodCV);
    const int32_t ejDevengo = v.Entero(p::kEjDevengo);
    // One code covers all eight conditions, however many fail. Other rules look at some of the
    // same fields: a pending record with kind C gets 826 here and 921 from booValidarTipoCodigo.
    if (nifPer != kPendientes || nifRep != kPendientes || nombre != "VALORES PENDIENTES DE ABONO" ||
        Set(mediador) || codPro != 0 || Set(tipoCod) || Set(codCV) || ejDevengo != 0)
      registrar("826");
  }
  return ok;
}

// Year 0 means no accrual year and passes under any mark or key. Otherwise the mark is checked
// first, then the key, then the range, and the first that fails gives the only code.
bool clsValidaciones193::booValidarEjDevengo(plat::ColeccionObjetos& p_Declaracion,
                                             outside::ColeccionErrores& p_Errores) {
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, kPerceptor, kEjDevengo, p_Errores);
  const std::string& pendiente = v.Capitales(p::kPendiente);
  const std::string& clavePer = v.Capitales(p::kClavePer);
  const int32_t ejDevengo = v.Entero(p::kEjDevengo);

  const char* codigo = nullptr;  // the finding's code, once there is one (no text made otherwise)
  if (pendiente == "X" && ejDevengo != 0)
    codigo = "925";
  else if (pendiente != "X" && ejDevengo != 0 && clavePer != "A" && clavePer != "B")
    codigo = "827";
  // The range is tested only once the mark and key admit a year, so 1900 in a pending record gives
  // 925 and not 926. Both ends are included: with a fiscal year of 2003, 1993 and 2003 pass while
  // 1992 and 2004 fail. The upper limit needs a presentation, since Entorno() raises without one.
  if (codigo != nullptr) {
    registrar(codigo);
  } else if (ejDevengo != 0 && (ejDevengo < 1993 || ejDevengo > Entorno().intEjercicio())) {
    registrar("926");
  }
  return ok;
}

bool clsValidaciones193::booValidarTipoPer(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores) {
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, kPerceptor, kTipoPer, p_Errores);
  const int32_t tipoPer = v.Entero(p::kTipoPer);
  // There is no empty value here: 0 is refused like 3. A read that fails leaves 0, so it shows its
  // box and records 828 too.
  if (tipoPer != 1 && tipoPer != 2) registrar("828");
  return ok;
}

// Serves two objects through p_strObjeto: the perceptor's mark and the declarant's, each with its
// own code. Only for the declarant does an S lead on to the amounts of the declaration.
bool clsValidaciones193::booValidarNaturaleza_Dec(plat::ColeccionObjetos& p_Declaracion,
                                                  outside::ColeccionErrores& p_Errores,
                                                  const std::string& p_strObjeto) {
  auto&& [ok, v, registrar] = Paso(*this, Objetos(), p_Declaracion, p_strObjeto, kNaturalezaDec, p_Errores);
  const bool perceptor = plat::SameText(p_strObjeto, kPerceptor);
  // Holds the declarant's text that valor may refer to, so it must be declared before valor and
  // outlive it.
  std::string naturaleza;
  const std::string& valor = perceptor ? v.Texto(p::kNDeclarante) : (naturaleza = v.Texto(kNaturalezaRetenedor));
  const bool declarante = EnCapitalesEs(valor, 'S');
  // A blank mark is accepted; once filled, it must be the single letter S in either case.
  if (Set(valor) && !declarante) registrar(perceptor ? "832" : "839");
  if (declarante && p_strObjeto == "RETENEDOR") {
    // A second reader over another object, given the same ok, so a failed read of an amount fails
    // the whole rule.
    Valores dec(Objetos(), p_Declaracion, kDec193, kNaturalezaDec, ok);
    const plat::Currency ingEjAnt = dec.Importe("ING_EJ_ANT");
    const plat::Currency gastos = dec.Importe("GASTOS");
    // The two amounts are checked independently and against zero, not for sign: 5 and 7 record 849
    // and then 850, and a negative amount is refused too.
    if (ingEjAnt != plat::Currency()) registrar("849");
    if (gastos != plat::Currency()) registrar("850");
  }
  return ok;
}

