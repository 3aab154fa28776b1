/*
 * Withdraws a run's outputs: drops the current print document, takes back the outputs, then tells
 * the user what was withdrawn and what had already gone to the printer.
 */
#include "retirada_salidas.h"

#include <string>
#include <vector>

#include "outside/procesador_impresion.h"
#include "platform/run_outputs.h"
#include "platform/trap.h"
#include "platform/user_port.h"

namespace {

constexpr const char* kTitulo = "Retirar Salidas";

std::string Lista(const std::vector<std::string>& elementos) {
  std::string texto;
  // The separator waits until there is text: "a" and "b" give "a, b".
  for (const std::string& e : elementos) texto += (texto.empty() ? "" : ", ") + e;
  return texto;
}

}  // namespace

void RetirarSalidas(outside::clsProcesadorImpresion& p_Impresion) {
  // A failure here is trapped and its result ignored, so the outputs are still taken back.
  plat::Quietly([&] { p_Impresion.DescartarDocumento(); });
  const std::vector<std::string> retirados = plat::TakeBackRunOutputs();
  if (!retirados.empty())
    plat::ShowMessage("Se han retirado las salidas de esta ejecuci\xF3n: " + Lista(retirados), kTitulo,
                      plat::BoxIcon::Information);
  // Independent of the box above: one call may show both, either or neither.
  const std::vector<std::string>& trabajos = plat::RunPrintJobs();
  if (!trabajos.empty())
    plat::ShowMessage("Ya se hab\xED" "an enviado a la impresora y no se pueden retirar: " + Lista(trabajos), kTitulo,
                      plat::BoxIcon::Exclamation);
}
