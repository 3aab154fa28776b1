// Check-letter number validator: an optional type letter, seven digits and a check letter computed
// from the digits. Short values can be padded with zeros before the analysis. Failures inside it
// are caught silently.
#pragma once

#include <cstdint>
#include <string>

#include "support/validacion.h"

namespace brindolf {

class clsValNumFijo {
 public:
  clsValNumFijo();

  int16_t intError() const;
  std::string strValor() const;
  bool booValCorrecto() const;
  bool booAutoFormato() const;
  // Stores the setting; a value already assigned is not analysed again.
  void booAutoFormato(bool v);
  bool booFmtCorrecto() const;
  std::string strLetraControl() const;
  void strValor(const std::string& v);
  // The type letter of the last analysis (not cleared by an empty value).
  std::string strTipo() const;

 private:
  bool booValor_Iniciado() const;
  bool booValor_Cambiado() const;
  void intError(int16_t v);
  void Iniciar_Propiedades();
  void Asignar_Valor(const std::string& t);
  bool Analizar();
  bool Validar_Letra_Control();

  clsValidacion objValidacion;
  bool booAutoFormato_ = false;
  std::string strTipo_;
  std::string strLetraControl_;
};

}  // namespace brindolf
