/*
 * Prints one form, turning both a raised failure and a refusal into False, then reports the
 * outcome to the observer.
 */
#include "impresion_formulario.h"

#include "outside/procesador_impresion.h"
#include "platform/failure.h"
#include "platform/trap.h"

namespace salidas {

bool booImprimirFormulario(clsPresentacion& p_Presentacion, outside::clsProcesadorImpresion& p_Impresion,
                           plat::ValoresCasillas& p_Casillas, const std::string& p_strImpreso,
                           const std::string& p_strTitulo) {
  // A form the processor declines without raising has not been printed either.
  const bool impreso = plat::Trap("Imprimir", [&] {
    if (!p_Impresion.booImprimirImpreso(p_Casillas, p_strImpreso, p_strTitulo))
      plat::Raise(plat::kErrApplication, "The form " + p_strImpreso + " was not printed");
  });
  // The observer may be unset. It is called outside the trap, so whatever it raises reaches the
  // caller.
  if (p_Presentacion.ObservadorImpresion) p_Presentacion.ObservadorImpresion(p_Casillas, p_strImpreso, p_strTitulo, impreso);
  return impreso;
}

}  // namespace salidas
