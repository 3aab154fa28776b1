// Tax-identifier validator: checks a Spanish tax identifier of a natural person (national or
// foreigner's identity number with a control letter) or of a legal entity (entity code with a
// control digit or letter), tells its kind and the control character its number requires.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/validacion.h"

namespace brindolf {

class clsValNIF {
 public:
  clsValNIF();

  // Kinds of natural person (the text was accepted as a person identifier).
  bool booPFNormal() const;
  bool booPFMenorDeEdad() const;
  bool booPFResidenteEnExtranjero() const;
  bool booPFExtranjeroConNie() const;
  bool booPFExtranjeroConNieNoResidente() const;
  bool booPFExtranjeroSinNie() const;
  bool booPFProvisionalKvr() const;
  // Kinds of entity (the text was accepted as an entity identifier).
  bool booPJSociedadAnonima() const;
  bool booPJSociedadLimitada() const;
  bool booPJSociedadColectiva() const;
  bool booPJSociedadComanditaria() const;
  bool booPJComunidadDeBienes() const;
  bool booPJSociedadCooperativa() const;
  bool booPJAsociacion() const;
  bool booPJComunidadDePropietarios() const;
  bool booPJEntidadNoResidente() const;
  bool booPJCorporacionLocal() const;
  bool booPJOrganismoAutonomo() const;
  bool booPJOrganoDeLaAdministracion() const;
  bool booPJOrganismoEstatalLocal() const;
  bool booPJProvisionalKvr() const;

  // Free mode: every non-empty text is accepted as well-formed and valid.
  bool booDesconocido() const;
  void booDesconocido(bool v);

  int16_t intError() const;
  std::string strValor() const;
  bool booVal_Correcto() const;
  // Zero filling of short identifiers; takes effect with the next assignment of a different text.
  bool booAutoFormato() const;
  void booAutoFormato(bool v);
  bool booFmt_Correcto() const { return objValidacion.booFormato_Correcto(); }
  bool booPJ() const { return booFmt_Correcto() && booPJ_; }
  std::string strLetra_Control() const;
  std::string strDigito_Control() const;
  bool booPF() const { return booFmt_Correcto() && booPF_; }

  // Assigns and analyses as a person identifier, else as an entity identifier.
  void strValor(const std::string& v);
  // Assigns and analyses as a person identifier only.
  void strValorNIF(const std::string& v);
  // Assigns and analyses as an entity identifier only.
  void strValorCIF(const std::string& v);

 private:
  static std::string_view strLetrasTipo(std::string_view clase);
  static int16_t intPosicionTipo(std::string_view clase, char letra);
  // Whether the identifier is of the kind of that letter of the person class ("PF", when `pf`)
  // or of the entity class ("PJ").
  bool EsTipo(bool pf, char letra) const;
  int16_t intMarcarTipo(std::string_view clase, char letra);
  bool booValor_Iniciado() const;
  bool booValor_Cambiado() const;
  void intError(int16_t v);
  void Iniciar_Propiedades();
  bool Asignar_Valor(const std::string& texto, int16_t intTipo = 0);
  bool Analizar(int16_t intTipo = 0);
  bool Validar(int16_t intTipo = 0);
  bool LongitudDeNueve(const std::string& s);
  bool AnalizarComoNif();
  bool AnalizarComoCif();
  void AnotarFallo(const std::exception& e);

  clsValidacion objValidacion;
  bool booAutoFormato_ = false;
  bool booDesconocido_ = false;
  bool booPJ_ = false;
  bool booPF_ = false;
  char strLetra_Control_ = 0;   // 0 = none
  char strDigito_Control_ = 0;  // 0 = none
  // Kind mark: position (from 1) of the "X" in the 15-character mark, 0 when none is marked.
  int16_t intMarca_ = 0;
  std::string s_;  // working copy of the normalised text
};

}  // namespace brindolf
