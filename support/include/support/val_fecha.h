// Date validator: reads a date written as text in day-month-year or year-month-day order, with or
// without separators and with a year of one to four digits; tells whether it has a date format and
// is a real calendar date inside the allowed years, and gives its parts and fixed forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.h"
#include "support/validacion.h"

namespace brindolf {

enum tipFormatoFecha : int32_t {
  tipffDDMMAAAA = 0,  // day, month, year
  tipffaaaammdd = 1,  // year, month, day
};

class clsValFecha {
 public:
  clsValFecha();

  int16_t intDia();
  // Dates with a separator: the first character of the argument when given (a blank when given as
  // ""); a blank or no argument takes the separator found in the text, else "/".
  std::string strFechaS_ddmmaa(const std::optional<plat::Value>& p_strSeparador = std::nullopt);
  std::string strFechaS_ddmmaaaa(const std::optional<plat::Value>& p_strSeparador = std::nullopt);
  std::string strFechaS_aammdd(const std::optional<plat::Value>& p_strSeparador = std::nullopt);
  std::string strFechaS_aaaammdd(const std::optional<plat::Value>& p_strSeparador = std::nullopt);
  std::string strFecha_ddmmaa();
  std::string strFecha_ddmmaaaa();
  std::string strFecha();
  std::string strFechaS();
  // No value at all when the format is not correct.
  std::optional<std::string> strFecha_aammdd() const;
  std::string strFecha_aaaammdd();
  int16_t intNum_Digitos_Dia();
  int16_t intNum_Digitos_Mes();
  int16_t intNum_Digitos_Ano();
  int16_t intMes();
  int16_t intAno();
  int16_t intAno_con_siglo();
  void strSeparadores_Validos(const std::string& v);
  void Formato(tipFormatoFecha v);
  std::string strSeparadores_Validos();
  tipFormatoFecha Formato();
  int16_t intAno_Menor_Valido();
  int16_t intAno_Mayor_Valido();
  void intAno_Mayor_Valido(int16_t y);
  void intAno_Menor_Valido(int16_t y);
  std::string strDia();
  bool booFmt_Correcto();
  bool booVal_Correcto();
  bool booHay_Separador();
  std::string strMes();
  std::string strSeparador();
  std::string strAno();
  std::string strMes_mm();
  std::string strDia_dd();
  std::string strAno_aaaa() const;
  std::string strAno_aa() const;
  std::string strAno_con_Siglo();
  void strValor(const std::string& v);
  std::string strValor() const;
  int16_t intError() const;

 private:
  static bool booBisiesto(int32_t ano);
  bool booValor_Iniciado() const;
  void intError(int16_t v);
  void Asignar_Siglo_Ano();
  bool Validar_Fecha();
  void Iniciar_Propiedades();
  bool Analizar();
  int32_t Analizar_Ano(int32_t p, bool separador_permitido);
  int32_t Analizar_Mes(int32_t p);
  int32_t Analizar_Dia(int32_t p, bool separador_permitido);

  // Shared scan of one part (day, month or year).
  int32_t Analizar_Parte(int32_t p, int16_t max_digitos, bool es_mes, bool separador_permitido,
                         std::string& texto, int16_t& num_digitos, int16_t& valor, int16_t codigo);
  // Runs a member under the failure report: on a failure the code 100 is recorded.
  template <typename R, typename Fn>
  R Protegido(std::string_view label, R vacio, Fn&& fn);
  bool Formato_Correcto() const { return objValidacion.booFormato_Correcto(); }
  std::string Dd() const;
  std::string Mm() const;
  std::string Aa() const;
  std::string Separador(const std::optional<plat::Value>& arg) const;
  std::string FechaS(std::string_view label, const std::optional<plat::Value>& arg, int orden);
  void Reanalizar();

  clsValidacion objValidacion;
  std::string strSeparadores_Validos_ = "/-.";
  tipFormatoFecha Formato_ = tipffDDMMAAAA;
  int16_t intAno_Menor_Valido_ = 1500;
  int16_t intAno_Mayor_Valido_ = 2500;

  bool booError_Analisis_ = false;
  int16_t intNum_Digitos_Dia_ = 0;
  int16_t intDia_ = 0;
  std::string strDia_;
  int16_t intNum_Digitos_Mes_ = 0;
  int16_t intMes_ = 0;
  std::string strMes_;
  int16_t intNum_Digitos_Ano_ = 0;
  int16_t intAno_ = 0;
  std::string strAno_;
  bool booHay_Separador_ = false;
  char strSeparador_ = '0';
  int16_t intAno_con_siglo_ = 0;
  std::string strAno_con_Siglo_;
};

}  // namespace brindolf
