// A tax-identifier validator kept from one analysis to the next, for the rules that analyse the
// same identifier again and again (the rules of one perceptor record, the issuer code of many
// records). What a validator tells after analysing a text is what a new validator tells after
// analysing it: a function of the text in capitals without blanks around. So a text analysed
// last without a failure is not analysed again.
#pragma once

#include <string>

#include "platform/context.h"
#include "platform/text.h"
#include "support/val_nif.h"

namespace reglas {

class NIFGuardado {
 public:
  // The validator after analysing the text, as a new validator would tell it: the kept analysis
  // when it is of the same text and met no failure, else analysed now (by a new validator after a
  // failure, and always under a step probe, which may fail any step: then every analysis reports
  // its own failures as before).
  // The kept analysis is given inline (every perceptor record asks for it several times).
  const brindolf::clsValNIF& Analizar(const std::string& texto) noexcept {
    if (vale_ && plat::SameText(texto, texto_) && plat::CurrentContext().step_probe() == nullptr) return nif_;
    return AnalizarDeNuevo(texto);
  }

 private:
  const brindolf::clsValNIF& AnalizarDeNuevo(const std::string& texto) noexcept;
  brindolf::clsValNIF nif_;
  std::string texto_;   // the text analysed last
  bool vale_ = false;   // that analysis met no failure
};

}  // namespace reglas
