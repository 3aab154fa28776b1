// Validation state of one text value under analysis, shared by the text validators of the library
// (tax identifiers, dates, numbers and check-letter numbers), and the failure report that those
// validators share. Library-internal: only the validators create and use it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/trap.h"

#include "platform/context.h"

namespace brindolf {

class clsValNIF;
class clsValFecha;
class clsValNumero;
class clsValNumFijo;

namespace detail {

// The validators' failure report: a message box whose text is "[" number "]:" description and
// whose title is the failing member's label. It never raises: a failure while reporting is ignored.
void Mostrar_Error(std::string_view label, const std::exception& e);

// The code a validator records in intError for a run-time failure: the failure's number when it
// lies in 1..32767 and is none of the validator's own codes 1..max_own_code, otherwise the fixed
// code 100, so that a failure never reads as "no error" nor as a format or value code.
int16_t CodigoDeFallo(const std::exception& e, int16_t max_own_code);
inline constexpr int16_t kCodigoFallo = 100;

// The step probe of the context in use (tests): when set, every guarded step calls it with its
// label before it runs, and it may raise to simulate a run-time failure inside that step.
inline void Sondear(std::string_view label) {
  if (auto sonda = plat::CurrentContext().step_probe()) sonda(label);
}

// Runs a guarded step: on a failure the report is shown with the label, on_failure(e) runs (it
// records the code) and the fallback is returned.
template <typename R, typename Fn, typename OnFailure>
R Guardado(std::string_view label, R fallback, Fn&& fn, OnFailure&& on_failure) {
  R resultado = fallback;
  plat::TrapWith(
      [&] {
        Sondear(label);
        resultado = fn();
      },
      [&](const std::exception& e) {
        Mostrar_Error(label, e);
        on_failure(e);
      });
  return resultado;
}

// Runs a step that ends silently on a failure and gives the fallback.
template <typename R, typename Fn>
R Silencioso(std::string_view label, R fallback, Fn&& fn) {
  R resultado = fallback;
  plat::TrapWith(
      [&] {
        Sondear(label);
        resultado = fn();
      },
      [](const std::exception&) {});
  return resultado;
}

}  // namespace detail

class clsValidacion {
 public:
  void Iniciar_Propiedades();

  int16_t intError() const;
  int16_t intTag() const;
  std::string strTag() const;
  void intTag(int16_t v);
  void strTag(const std::string& v);
  void intError(int16_t v);
  void strValor(const std::string& v);
  std::string strValor() const;
  void booValor_Cambiado(bool v);
  void booFormato_Correcto(bool v);
  void booValor_Correcto(bool v);
  bool booValor_Correcto() const;
  // Inline: the identifier validators ask it of every kind question.
  bool booFormato_Correcto() const { return booValor_Iniciado_ && booFormato_Correcto_; }
  bool booValor_Iniciado() const;
  bool booValor_Cambiado() const;

  // The stored value without a copy, valid while the value is present (owners' hot path).
  const std::string& Valor() const { return strValor_; }

 private:
  friend class clsValNIF;
  friend class clsValFecha;
  friend class clsValNumero;
  friend class clsValNumFijo;
  friend class clsValidacionPrueba;  // the unit test of this class

  clsValidacion() { Iniciar_Propiedades(); }

  void booValor_Iniciado(bool v);

  std::string strValor_;
  bool booValor_Iniciado_ = false;
  bool booValor_Cambiado_ = false;
  bool booFormato_Correcto_ = false;
  bool booValor_Correcto_ = false;
  int16_t intError_ = 0;
  int16_t intTag_ = 0;
  std::string strTag_;
};

}  // namespace brindolf
