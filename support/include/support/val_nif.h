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

  // Kinds of natural person (the text was accepted as a person identifier). Inline: the rules ask
  // several kinds of every record's identifiers.
  bool booPFNormal() const { return EsTipo(true, '0'); }
  bool booPFMenorDeEdad() const { return EsTipo(true, 'K'); }
  bool booPFResidenteEnExtranjero() const { return EsTipo(true, 'L'); }
  bool booPFExtranjeroConNie() const { return EsTipo(true, 'X'); }
  bool booPFExtranjeroConNieNoResidente() const { return EsTipo(true, 'M'); }
  bool booPFExtranjeroSinNie() const { return EsTipo(true, 'T'); }
  bool booPFProvisionalKvr() const { return EsTipo(true, 'W'); }
  // Kinds of entity (the text was accepted as an entity identifier).
  bool booPJSociedadAnonima() const { return EsTipo(false, 'A'); }
  bool booPJSociedadLimitada() const { return EsTipo(false, 'B'); }
  bool booPJSociedadColectiva() const { return EsTipo(false, 'C'); }
  bool booPJSociedadComanditaria() const { return EsTipo(false, 'D'); }
  bool booPJComunidadDeBienes() const { return EsTipo(false, 'E'); }
  bool booPJSociedadCooperativa() const { return EsTipo(false, 'F'); }
  bool booPJAsociacion() const { return EsTipo(false, 'G'); }
  bool booPJComunidadDePropietarios() const { return EsTipo(false, 'H'); }
  bool booPJEntidadNoResidente() const { return EsTipo(false, 'N'); }
  bool booPJCorporacionLocal() const { return EsTipo(false, 'P'); }
  bool booPJOrganismoAutonomo() const { return EsTipo(false, 'Q'); }
  bool booPJOrganoDeLaAdministracion() const { return EsTipo(false, 'S'); }
  bool booPJOrganismoEstatalLocal() const;
  bool booPJProvisionalKvr() const { return EsTipo(false, 'W'); }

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
  // The kind letters of the person class ("PF") and of the entity class ("PJ"), in mark order.
  static constexpr std::string_view kLetrasPF = "0KLXTMW";
  static constexpr std::string_view kLetrasPJ = "ABCDEFGHNPQSW";
  // Whether the identifier is of the kind of that letter of the person class ("PF", when `pf`)
  // or of the entity class ("PJ"). The kind's letter is the marked one when its place among the
  // class's letters is the mark: the letter at the mark is looked at first, so that the other
  // kinds answer without a search.
  bool EsTipo(bool pf, char letra) const {
    const std::string_view letras = pf ? kLetrasPF : kLetrasPJ;
    if (intMarca_ <= 0 || static_cast<size_t>(intMarca_) > letras.size()) return false;
    const size_t marca = static_cast<size_t>(intMarca_) - 1;
    if (letras[marca] != letra || letras.find(letra) != marca) return false;
    return pf ? booPF() : booPJ();
  }
  // Marks the kind of that letter among the class's letters (kLetrasPF or kLetrasPJ): its place
  // from 1, 0 when it is none of them.
  int16_t intMarcarTipo(std::string_view letras, char letra);
  bool booValor_Iniciado() const;
  bool booValor_Cambiado() const;
  void intError(int16_t v);
  void Iniciar_Propiedades();
  bool Asignar_Valor(const std::string& texto, int16_t intTipo = 0);
  // The analysis' steps, each guarded when `guardado` (see Paso in val_nif.cc).
  template <typename Fn>
  bool Paso(std::string_view titulo, bool guardado, Fn&& fn);
  bool Analizar(int16_t intTipo, bool guardados);
  bool Validar(int16_t intTipo, bool guardado);
  bool LongitudDeNueve(const std::string& s);
  bool AnalizarComoNif(bool guardado);
  bool AnalizarComoCif(bool guardado);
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
