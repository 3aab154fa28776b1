// The declarant (withholder) of one declaration: the "RETENEDOR" and "DEC_193" values and the count
// of its accepted records ("1", then its additional "8"; their lines go on in the declaration's
// saved records). Once its declaration is complete the declarant is held until the outputs: its
// values packed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/valores_compactos.h"
#include "outside/gestor_errores.h"
#include "platform/collection.h"

class clsDeclaracion;
class clsPresentacion;
class CopiaTipada;

class clsDeclarante {
 public:
  // "RETENEDOR", then "DEC_193", while the declaration is loaded and while an output has them
  // open (Valores); empty while the declarant is held packed.
  plat::ColeccionObjetos colValores;
  int32_t intRegistros = 0;          // the accepted "1" and "8" records, in that order; 0 once held
  bool booAdicionalCargado = false;    // the last record loaded was an "8" that did not fail

  // The declaration is complete: the values are packed and the records no longer counted. A packing that fails keeps the values as they are.
  // With p_Presentacion, the unpacked values go to it for the next declarant (GuardarSobrante).
  void Retener(clsPresentacion* p_Presentacion = nullptr) noexcept;
  // The values as the outputs read and change them: a held declarant unpacks them into
  // colValores, where they stay (changes included) until it is held again.
  plat::ColeccionObjetos& Valores();
  // One object's values for reading only, by name or position, as colValores.Item reads them
  // (raising alike): colValores' own while they are there, else unpacked into p_Copia.
  const plat::ValoresObjeto& Objeto(std::string_view p_strObjeto, plat::ValoresObjeto& p_Copia) const;
  const plat::ValoresObjeto& Objeto(int32_t p_intPosicion, plat::ValoresObjeto& p_Copia) const;
  // One value of the object at a position, by key, for reading only (raising as colValores reads
  // it): colValores' own while they are there, else read from the packed values into p_Copia.
  const plat::Value& Valor(int32_t p_intPosicion, std::string_view p_strClave, plat::Value& p_Copia) const;
  // For a held declarant, that value when it is a text, as a view of the packed bytes (valid while
  // held); False otherwise (Valor then reads it).
  bool booTextoRetenido(int32_t p_intPosicion, std::string_view p_strClave, std::string_view& p_Texto) const {
    return compactado_ && compactos_.booTexto(p_intPosicion, p_strClave, p_Texto);
  }
  bool booRetenido() const { return compactado_; }
  // Grows whenever the values may have changed (a record loaded, the declarant rules run, the
  // values packed or opened for an output): what was read of them before is to be read again.
  uint64_t Cambios() const { return cambios_; }
  // Heap bytes of the packed values (for the memory checks of the tests).
  size_t BytesCompactos() const { return compactos_.Bytes(); }

  // Opens a held declarant's values for one output step and holds them again, with the step's
  // changes, when the step ends; a declarant that was not held is left as it is.
  class Apertura {
   public:
    explicit Apertura(clsDeclarante& p_Declarante) : declarante_(p_Declarante), retener_(p_Declarante.compactado_) {}
    ~Apertura() {
      if (retener_) declarante_.Retener();
    }
    Apertura(const Apertura&) = delete;
    Apertura& operator=(const Apertura&) = delete;

   private:
    clsDeclarante& declarante_;
    bool retener_;
  };

  // Loads a "1" or "8" record. False when it is out of order ("805" for a presenter without its "6",
  // "804" for a declarant record out of turn), cannot be split or copied, fails the model/year check
  // or (for "8") the declarant rules. Missing mandatory data only sets p_booDatosObligatoriosOK to False.
  [[nodiscard]] bool booCargarRegistro(clsDeclaracion& p_Declaracion, const std::string& p_strRegistro,
                         outside::ColeccionErrores& p_colErrores, const std::string& p_strTipo,
                         bool& p_booDatosObligatoriosOK);
  // The declaration-level rules over the values, after each "8" record. p_strReferencia: the
  // declaration's reference as just read, when the caller has it; else it is read here.
  [[nodiscard]] bool booValidar(clsDeclaracion& p_Declaracion, outside::ColeccionErrores& p_colErrores,
                                const std::string* p_strReferencia = nullptr);

 private:
  // The mandatory-data rule over both objects; p_strReferencia as for booValidar.
  // p_Copias: the typed copies of "RETENEDOR" and "DEC_193" that copied this record's line into
  // colValores (their values and mandatory slots serve the check); else each object is looked up
  // by name and its missing values found by the store.
  [[nodiscard]] bool booValidarObligatorios(clsDeclaracion& p_Declaracion, outside::ColeccionErrores& p_colErrores,
                              const std::string& p_strTipo, const std::string* p_strReferencia,
                              const CopiaTipada* const* p_Copias = nullptr);

  // Makes the values the lines kept for the packing left to be made from them, and forgets the
  // lines: every value is then held as it is.
  void SoltarLineas();

  ValoresCompactos compactos_;
  bool compactado_ = false;  // the values are in compactos_, colValores is empty
  uint64_t cambios_ = 0;
};
