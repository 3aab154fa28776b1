#include "rules/nif_guardado.h"

#include "platform/context.h"
#include "platform/text.h"

namespace reglas {
namespace {

// The validator's own error codes are 1 to 5; a failure inside it records another.
constexpr int16_t kUltimoCodigoDelValidador = 5;

}  // namespace

const brindolf::clsValNIF& NIFGuardado::AnalizarDeNuevo(const std::string& texto) noexcept {
  const bool sonda = plat::CurrentContext().step_probe() != nullptr;
  if (vale_ && !sonda && texto == texto_) return nif_;
  const bool nuevo = !vale_ || sonda;
  vale_ = false;
  try {
    if (nuevo) nif_ = brindolf::clsValNIF();
    nif_.strValor(texto);  // reports its own failures, never raises
    texto_ = texto;
    // A failure leaves the validator's code past its own, or its text not the one given (a text it
    // failed to take).
    vale_ = !sonda && nif_.intError() <= kUltimoCodigoDelValidador &&
            nif_.strValor() == plat::UCase(plat::Trim(texto));
  } catch (...) {
    // Only the keeping failed: the text is analysed again next time.
  }
  return nif_;
}

}  // namespace reglas
