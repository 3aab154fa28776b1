// The Internet route of a presentation: the submission file with a block per holder, the coded
// error of a refused file, and the Internet sheet that describes the file. The route's one
// "INTERNET" object lives only while the route runs.
#pragma once

#include "driver/presentacion.h"
#include "outside/gestor_errores.h"
#include "platform/collection.h"

namespace salidas {

class Resultado;

class RutaInternet {
 public:
  explicit RutaInternet(clsPresentacion& p_Presentacion) : presentacion_(p_Presentacion) {}

  [[nodiscard]] bool booObtenerInternet(pirolan::_clsGestorProgreso& p_GestorProgreso, outside::clsProcesadorImpresion& p_Impresion,
                          outside::ColeccionErrores& p_colErrores);
  [[nodiscard]] bool booImprimirHojaInternet(outside::clsProcesadorImpresion& p_clsProcesadorImpresion,
                               pirolan::_clsGestorProgreso& p_clsGestorProgreso);

 private:
  [[nodiscard]] bool booDatosInternet(pirolan::_clsGestorProgreso& p_GestorProgreso);
  void AnadirBloquePresentador(Resultado& r);
  [[nodiscard]] bool booAsignarIdentificacionInternet();
  [[nodiscard]] bool booAsignarDatosInternet(bool& p_booPresentador, plat::ColeccionObjetos& p_colValores);
  bool booCalcularTelefono(plat::ColeccionObjetos& p_colValores, bool& p_booPresentador);
  [[nodiscard]] bool booGenerarFicheroInternet(outside::ColeccionErrores& p_colErrores);

  clsPresentacion& presentacion_;

 public:
  // The route's "INTERNET" object while it runs; empty before and after.
  plat::ColeccionObjetos colInternet;
};

}  // namespace salidas
