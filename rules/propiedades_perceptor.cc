#include "rules/propiedades_perceptor.h"

namespace reglas {

PropiedadDelTipo::PropiedadDelTipo(const std::string& prefijo)
    : prefijo_(prefijo), dos_(perceptor::kObjeto, prefijo + "2"), nueve_(perceptor::kObjeto, prefijo + "9") {}

namespace perceptor {

const std::string kObjeto = "PERCEPTOR";
// The handles below share this text of the name, so that the rules, which name the object by it,
// compare the handles' object by address.
namespace {
[[maybe_unused]] const std::string& kObjetoCompartido = outside::Propiedad::Compartido(kObjeto);
}  // namespace

const outside::Propiedad kPendiente(kObjeto, "PENDIENTE"), kClavePer(kObjeto, "CLAVE_PER"),
    kNaturaleza(kObjeto, "NATURALEZA"), kMediador(kObjeto, "MEDIADOR"), kNDeclarante(kObjeto, "N_DECLARANTE"),
    kCodPro(kObjeto, "COD_PRO"), kClave(kObjeto, "CLAVE"), kPago(kObjeto, "PAGO"), kCodEmisor(kObjeto, "COD_EMISOR"),
    kCodCV(kObjeto, "COD_CV"), kTipoCod(kObjeto, "TIPO_COD"), kEjDevengo(kObjeto, "EJ_DEVENGO"),
    kTipoPer(kObjeto, "TIPO_PER"), kImpPer(kObjeto, "IMP_PER"), kMultiplicador(kObjeto, "MULTIPLICADOR"),
    kImpNoInt(kObjeto, "IMP_NOINT"), kBaseRetIC(kObjeto, "BASE_RET_IC"), kRet(kObjeto, "RET"),
    kRetIC(kObjeto, "RET_IC"), kIngEjAnt(kObjeto, "ING_EJ_ANT"), kGastos(kObjeto, "GASTOS");
const PropiedadDelTipo kNifPer("NIF_PER_"), kNifRep("NIF_REP_"), kNomPer("NOM_PER_"), kNifRet("NIF_RET_"),
    kEjercicio("EJERCICIO_");

}  // namespace perceptor
}  // namespace reglas
