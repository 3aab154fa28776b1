// The Model 193 rules: every field and cross-field check of the return, in one class. The
// presentation creates the run's single instance (`clsPresentacion::objValidaciones`) and points its
// `objPresentacion` back at itself; the presenter, declarant and perceptor-group loaders call the
// rules that belong to each record type.
//
// What a caller must provide:
// - `objPresentacion`: the run the rules check (reglas::EntornoReglas), set once after creation.
//   Through it the rules reach the lent managers: `clsGestorParametros` (the language, parameter
//   "IDIOMA"), `clsGestorMensajes` (message texts), `clsGestorErrores` (recording entries) and
//   `clsGestorObjetos` (typed reads and writes of the record's values); the fiscal year, the shared
//   grave-entry procedure and the countries list.
// - `intNumeroDeclaracionProceso` and `strReferencia`: the number and reference of the declaration
//   whose record is being loaded or validated. The declaration model sets them (with
//   `EstablecerDeclaracion`) at the start of each record load of records "1", "8", "2" and "9", so
//   that the entries the rules record themselves (mandatory fields "095", fiscal year "834",
//   declaration marks "837"/"838") carry the declaration the record belongs to.
// - `p_Declaracion` / `p_colDatos`: the record holder's `ColeccionObjetos` ("PERCEPTOR";
//   "RETENEDOR" and "DEC_193"; "PRESENTADOR"), and `p_Errores` the run's `colErrores`.
//
// Every public rule returns True when it recorded nothing and met no run-time failure. Each finding
// is one "GRV" entry; a rule records every finding it makes and goes on with its remaining checks.
// A run-time failure (a failing read or write of a value, a conversion, an overflow) is reported in
// a message box through the user port, titled with the procedure's title, and the rule goes on with
// its next step, its result False.
//
// Amounts arrive in hundredths (as loaded from the data file). `booValidarImportes`,
// `booValidarDatosAuxiliares` and `booValidarImportesDeclarante` divide them by 100 and store the
// scaled currency back, and store the integers they read back as 32-bit integers: each of those
// rules must run once per record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/gestor_errores.h"
#include "platform/collection.h"
#include "platform/currency.h"
#include "platform/text.h"
#include "platform/value.h"
#include "rules/entorno_reglas.h"
#include "rules/nif_guardado.h"

namespace outside {
class clsGestorObjetos;
class clsGestorParametros;
}
namespace brindolf {
class clsValNIF;
}
namespace reglas {
class Registrar;
}

class clsValidaciones193 {
 public:
  // Number of the declaration under validation (0 before the first).
  int64_t intNumeroDeclaracionProceso = 0;
  // Reference of the declaration under validation.
  std::string strReferencia;
  // The run the rules check; not owned.
  reglas::EntornoReglas* objPresentacion = nullptr;

  // Sets the number and reference that the rules' own entries carry.
  void EstablecerDeclaracion(int64_t numero, const std::string& referencia) {
    intNumeroDeclaracionProceso = numero;
    if (!plat::SameText(strReferencia, referencia)) strReferencia = referencia;  // mostly the same, record after record
  }
  // The run's language: parameter "IDIOMA", as the parameters manager gives it.
  std::string strIdioma() const;

  // --- General rules ----------------------------------------------------------------------------
  // Mandatory properties of one object for one record type: one "095" per missing property.
  // p_Faltan: the positions missing as clsGestorObjetos::FaltasObligatorias gives them, when the
  // caller found them already (else the store finds them).
  [[nodiscard]] bool booValidarDatosObligatorios(outside::clsGestorObjetos& p_GestorObjetos, const plat::ValoresObjeto& p_Objeto,
                                   outside::ColeccionErrores& p_Errores, const std::string& p_strObjeto,
                                   const std::string& p_strReferenciaDeclaracion, const std::string& p_strTipoReg,
                                   const std::vector<size_t>* p_Faltan = nullptr);
  // "EJERCICIO_" + record type of the object differs from the fiscal year: "834".
  [[nodiscard]] bool booValidarModeloEjercicio(int16_t p_intEjercicio, plat::ColeccionObjetos& p_colDatos,
                                 outside::ColeccionErrores& p_colErrores, const std::string& p_strObjeto,
                                 const std::string& p_strTipoReg);

  // --- Perceptor identity and classification ----------------------------------------------------
  [[nodiscard]] bool booValidarDatosPerceptor(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores,
                                const std::string& p_strTipoReg);
  [[nodiscard]] bool booValidarMediador(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarCodProv(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarClaveCodigo(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarCodigoEmisor(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarClavePercepcion(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarNaturaleza(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);

  // --- Perceptor payment, account and pending values --------------------------------------------
  [[nodiscard]] bool booValidarCodCtaValores(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarPago(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarTipoCodigo(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarPendiente(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarEjDevengo(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarTipoPer(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);

  // --- Perceptor amounts (scales the seven amounts of a record "2" in place) ---------------------
  [[nodiscard]] bool booValidarImportes(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);

  // Declarant-nature flag of a perceptor ("PERCEPTOR") or of a declarant ("RETENEDOR").
  [[nodiscard]] bool booValidarNaturaleza_Dec(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores,
                                const std::string& p_strObjeto);

  // --- Declarant, declaration totals and presenter ----------------------------------------------
  [[nodiscard]] bool booValidarDatosDeclarante(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarDatosDeclaracion(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  // Scales the declared totals in place.
  [[nodiscard]] bool booValidarImportesDeclarante(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  // Scales the monthly amounts and their total in place.
  [[nodiscard]] bool booValidarDatosAuxiliares(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarDatosPresentador(plat::ColeccionObjetos& p_Declaracion, outside::ColeccionErrores& p_Errores);

  // Expenses of a record "9": `p_curValor` already in units; `p_strNifPer` the perceptor's NIF, or
  // the representative's when `p_booRepresentante`.
  [[nodiscard]] bool booValidarGastos(plat::Currency p_curValor, outside::ColeccionErrores& p_Errores,
                        const std::string& p_strNifPer, bool p_booRepresentante);

  // Keys of the twelve monthly amounts of "DEC_193", January first.
  static const std::vector<std::string>& ClavesMeses();

  // While it lives, the rules take the objects store the run lends them at its start, without
  // asking the run again at every rule: for the rules of one record, while the run keeps its store.
  class AlmacenDelRegistro {
   public:
    explicit AlmacenDelRegistro(clsValidaciones193& reglas) : reglas_(reglas), previo_(reglas.objetos_del_registro_) {
      reglas.objetos_del_registro_ = reglas.Objetos();
    }
    ~AlmacenDelRegistro() { reglas_.objetos_del_registro_ = previo_; }
    AlmacenDelRegistro(const AlmacenDelRegistro&) = delete;
    AlmacenDelRegistro& operator=(const AlmacenDelRegistro&) = delete;

   private:
    clsValidaciones193& reglas_;
    outside::clsGestorObjetos* previo_;
  };

  friend class PruebaReglas;  // the rules' tests reach the private helpers
  friend class reglas::Registrar;  // records a rule's findings through Hallazgo

 private:
  bool booImporteEnRango(plat::Currency p_curImporte, plat::Currency p_curMinimo, plat::Currency p_curMaximo);
  [[nodiscard]] bool booValidarCuentaBancaria(const std::string& p_strEntidad, const std::string& p_strSucursal,
                                const std::string& p_strDC, const std::string& p_strCuenta);
  int16_t intObtenerNumeroPalabras(const std::string& p_strTexto);
  // The same count for a rule: a failure while counting makes the rule's result False.
  int16_t intObtenerNumeroPalabras(const std::string& p_strTexto, bool& p_booCorrecto);
  [[nodiscard]] bool booValidarNIF(const brindolf::clsValNIF& p_objNIF, outside::ColeccionErrores& p_Errores,
                                   int16_t p_intTipo);
  [[nodiscard]] bool booValidarImportePercepcion(plat::Currency p_curImporte, outside::ColeccionErrores& p_Errores);
  [[nodiscard]] bool booValidarMultiplicador(int32_t p_lngMultiplicador, outside::ColeccionErrores& p_Errores,
                               const std::string& p_strNifPer, const std::string& p_strNifRep, bool p_booPersonaFisica,
                               const std::string& p_strLetraEntidad, const std::string& p_strClavePer);
  [[nodiscard]] bool booValidarCantidadNoIntegrada(plat::Currency p_curNoIntegrada, outside::ColeccionErrores& p_Errores,
                                     bool p_booPersonaFisica, const std::string& p_strLetraEntidad,
                                     plat::Currency p_curImporte, bool p_booRepresentado);
  [[nodiscard]] bool booValidarBaseRetIngCta(plat::Currency p_curBase, outside::ColeccionErrores& p_Errores,
                               plat::Currency p_curImporte, plat::Currency p_curNoIntegrada);
  [[nodiscard]] bool booValidarPorcentajeRetencion(plat::Currency p_curRet, outside::ColeccionErrores& p_Errores,
                                     const std::string& p_strClavePer, int32_t p_lngNaturaleza, int32_t p_lngEjDevengo,
                                     bool p_booEspecial, bool p_booNoEspecial, const std::string& p_strLetraEntidad);
  bool booCumpleCondicion(const plat::Value& p_varValor, const std::vector<plat::Value>& p_arrValores);
  [[nodiscard]] bool booValidarRetencionIngresosCuenta(plat::Currency p_curRetIC, outside::ColeccionErrores& p_Errores,
                                         plat::Currency p_curBase, plat::Currency p_curRet,
                                         plat::Currency p_curNoIntegrada);
  [[nodiscard]] bool booValidarIngEjAntPeriodificacion(plat::Currency p_curIngEjAnt, outside::ColeccionErrores& p_Errores,
                                         const std::string& p_strClavePer, const std::string& p_strNDeclarante);
  // Sorts the validator's identifier into the two person classes. False when a failure interrupted
  // it (the calling rule then counts as failed).
  bool TipoPersonaEspecial(const brindolf::clsValNIF& p_objNIF, bool& p_booEspecial, bool& p_booNoEspecial);
  [[nodiscard]] bool booValidarCodigoPais(const std::string& p_strCodigo);

  // The parameters manager the rules read the language from (raises when there is none).
  outside::clsGestorParametros& GestorParametrosDeReglas() const;
  // One finding of a rule: marks the rule failed and records the code (under the rule's trap).
  void Hallazgo(const std::string& titulo, bool& ok, outside::ColeccionErrores& errores, const std::string& codigo,
                const std::string& detalle = "");
  // Records a grave finding through the shared driver procedure; an empty code records nothing.
  void Grave(const std::string& codigo, outside::ColeccionErrores& errores, const std::string& detalle = "");
  // Records an entry directly through the errors manager with the given number and reference.
  void Directo(const std::string& codigo, const std::string& texto, const std::string& referencia,
               outside::ColeccionErrores& errores);
  // The text of a grave message in the language; trimmed of blanks unless `recortado` is false.
  std::string strTextoMensaje(const std::string& codigo, const std::string& idioma, bool recortado = true) const;
  // The objects store that the presentation lends (nullptr when none).
  outside::clsGestorObjetos* Objetos() const {
    if (objetos_del_registro_ != nullptr) return objetos_del_registro_;
    return objPresentacion == nullptr ? nullptr : objPresentacion->GestorObjetos();
  }
  outside::clsGestorObjetos* objetos_del_registro_ = nullptr;  // see AlmacenDelRegistro
  // The run the rules check; raises when none was given.
  reglas::EntornoReglas& Entorno() const;

  // The perceptor's identifier, analysed by the rules of its record (the perceptor data first, then
  // the intermediary, the amounts and the expenses rules ask the same of the same text), and the
  // issuer code, often the same from record to record.
  reglas::NIFGuardado nif_perceptor_, nif_emisor_;

 public:
  // The slots, in the key table of one of the declarant's objects' values, of the properties its
  // rules read and change in place, worked out once per table (held, so that its address is never
  // another table's); see reglas_declarante.cc.
  struct SitiosDeclarante {
    std::shared_ptr<const plat::KeyTable> tabla;
    std::vector<size_t> slots;
    size_t posicion = 0;  // where the object stood in the declarant's collection last time
  };

 private:
  SitiosDeclarante sitios_declarante_, sitios_retenedor_;  // of DEC_193's and RETENEDOR's values
  size_t posicion_retenedor_ = 0;  // where the year rule found the declarant's RETENEDOR last time
};
