/*
 * Puts the disk, paper and Internet output operations behind one interface and forwards each call,
 * with its arguments and result unchanged, to the route object that carries it out. One object
 * holds all three routes, built on the same presentation; the paper route is also given the disk
 * route.
 */
#include "presentation/salidas.h"

#include "fichero_disco.h"
#include "ruta_internet.h"
#include "ruta_papel.h"

namespace salidas {
namespace {

// Each operation goes to the route that owns it.
class Salidas final : public clsSalidasPresentacion {
 public:
  explicit Salidas(clsPresentacion& p_Presentacion) : disco_(p_Presentacion), papel_(p_Presentacion, disco_), internet_(p_Presentacion) {}

  bool booObtenerSalidas(pirolan::_clsGestorProgreso& p_GestorProgreso, outside::clsProcesadorImpresion& p_Impresion,
                         bool p_booPresentador) override {
    return papel_.booObtenerSalidas(p_GestorProgreso, p_Impresion, p_booPresentador);
  }

  bool booObtenerFicheroDisquette() override { return disco_.booObtenerFicheroDisquette(); }
  bool booSeleccionarUnidad(bool& p_booCancelado) override { return disco_.booSeleccionarUnidad(p_booCancelado); }

  bool booObtenerInternet(pirolan::_clsGestorProgreso& p_GestorProgreso, outside::clsProcesadorImpresion& p_Impresion,
                          outside::ColeccionErrores& p_colErrores) override {
    return internet_.booObtenerInternet(p_GestorProgreso, p_Impresion, p_colErrores);
  }
  bool booImprimirHojaInternet(outside::clsProcesadorImpresion& p_Impresion,
                               pirolan::_clsGestorProgreso& p_GestorProgreso) override {
    return internet_.booImprimirHojaInternet(p_Impresion, p_GestorProgreso);
  }

 private:
  // Must stay declared before papel_: members are built in declaration order, whatever the
  // initializer list says, and papel_'s constructor receives this one.
  FicheroDisco disco_;
  RutaPapel papel_;
  RutaInternet internet_;
};

}  // namespace

// The caller owns the returned object.
std::unique_ptr<clsSalidasPresentacion> CrearSalidas(clsPresentacion& p_Presentacion) {
  return std::make_unique<Salidas>(p_Presentacion);
}

}  // namespace salidas
