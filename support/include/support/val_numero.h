// Number validator: checks that a text is a plain decimal number (optional sign, integer digits,
// at most one decimal separator from a list of accepted ones, decimal digits) and takes it apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.h"
#include "support/validacion.h"

namespace brindolf {

class clsValNumero {
 public:
  clsValNumero();

  // The integer part grouped in threes; "." when no separator is given.
  std::string strEntero_con_miles(const std::optional<plat::Value>& p_strSeparador_de_miles = std::nullopt);
  int16_t intError() const;
  bool booVal_Correcto() const;
  bool booFmt_Correcto() const;
  std::string strValor() const;
  bool booEs_Cero();
  bool booEs_Decimal();
  std::string strSeparador_Decimal();
  double dblValor_Entero();
  double dblValor_Numerico();
  double dblValor_Decimal();
  std::string strValor_Entero();
  std::string strValor_Decimal();
  int16_t intNum_Enteros();
  int16_t intNum_Decimales();
  std::string strSigno();
  bool booNegativo();
  bool booPositivo();
  int16_t intNum_Ceros_Izquierda();
  bool booTiene_Signo();
  void strValor(const std::string& v);
  void strSeparadores_Decimales_Validos(const std::string& v);
  std::string strSeparadores_Decimales_Validos();

 private:
  bool booValor_Iniciado() const;
  void intError(int16_t v);
  bool Analizar();
  void Iniciar_Propiedades();
  template <typename R, typename Fn>
  R Protegido(std::string_view label, R vacio, Fn&& fn);
  bool Formato_Correcto() const { return objValidacion.booFormato_Correcto(); }

  clsValidacion objValidacion;
  std::string strSeparadores_Decimales_Validos_ = ".,";
  bool booTiene_Signo_ = false;
  char chrSigno_ = ' ';
  bool booPositivo_ = false;
  bool booNegativo_ = false;
  int16_t intNum_Ceros_Izquierda_ = 0;
  int16_t intNum_Enteros_ = 0;
  double dblValor_Entero_ = 0;
  std::string strValor_Entero_;
  bool booEs_Decimal_ = false;
  char chrSeparador_ = ' ';
  int16_t intNum_Decimales_ = 0;
  double dblValor_Decimal_ = 0;
  std::string strValor_Decimal_;
  bool booEs_Cero_ = false;
  double dblValor_Numerico_ = 0;
};

}  // namespace brindolf
