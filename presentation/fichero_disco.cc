// The diskette file of the paper route (the presenter line, then every declaration's saved records)
// and its hand-off to the output-media writer.
#include <cstdint>
#include <memory>
#include <string>

#include "driver/declaracion.h"
#include "fichero_disco.h"
#include "driver/presentador.h"
#include "driver/principal.h"
#include "outmedia/ficheros_salida.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/procesador_ficheros.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/temp_spool.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "comun_salidas.h"
#include "progress/gestor_progreso.h"

namespace salidas {

bool FicheroDisco::booObtenerFicheroDisquette() {
  salidas::Resultado r("Obtener fichero disquette");
  if (presentacion_.strFicheroDisco.empty()) {
    r([] { plat::Raise(plat::kErrFileNotFound, "The temporary diskette file could not be created"); });
    return false;
  }
  bool con_presentador = false;
  r([&] { con_presentador = presentacion_.objPresentador->colRegistros.Count() >= 1; });
  if (con_presentador) {
    std::string origen, linea;
    r([&] { presentacion_.clsGestorObjetos->booObtenerPropiedad("OTROS", "ORIGEN_FICHERO", origen, presentacion_.colOtros.Item("OTROS")); });
    r([&] { linea = presentacion_.objPresentador->colRegistros.Item(1); });
    auto asignar = [&](const std::string& valor, const char* campo) {
      r([&] {
        std::string error;
        if (!presentacion_.clsProcesadorFicheros->booAsignarCampo(linea, valor, campo, "", 0, error))
          plat::Raise(plat::kErrApplication, error);
      });
    };
    asignar(origen, "ORIGEN_FIC");
    asignar("D", "SOPORTE");
    asignar(presentacion_.strSelloDigital, "SELLO");
    r.Anotar(booAgregarRegistro(presentacion_.strFicheroDisco, linea));
  }
  // A cancel is honoured between two declarations and between two lines of one: the join then stops
  // and fails.
  auto cancelado = [&](int64_t linea) { return presentacion_.clsGestorProgreso && pirolan::booCanceladoEnBucle(*presentacion_.clsGestorProgreso, linea); };
  if (r.booCorrecto()) {
    plat::TempSpool* lineas = presentacion_.ficheroLineasDisco.get();
    if (!lineas) {
      r([] { plat::Raise(plat::kErrFileNotFound, "The temporary file of the declarations' lines could not be created"); });
      return false;
    }
    // The diskette file is opened once for every declaration's lines.
    std::unique_ptr<plat::AppendFile> salida;
    for (auto& declaracion : presentacion_.colDeclaraciones) {
      if (cancelado(0)) return false;
      r.Anotar(booAgregarFichero(*lineas, declaracion->rangoDisco, salida, presentacion_.strFicheroDisco, cancelado));
    }
    if (salida) r.Anotar(plat::Trap("Agregar Registro ", [&] { salida->Close(); }));
  }
  return r.booCorrecto();
}

bool FicheroDisco::booSeleccionarUnidad(bool& p_booCancelado) {
  salidas::Resultado r("Seleccionar Unidad de Destino");
  std::string unidad;
  r([&] { unidad = plat::Trim(presentacion_.clsGestorParametros->strParametro("UNIDAD")); });
  r.Anotar(booObtenerFicheroDisquette());
  if (!r.booCorrecto()) return false;

  std::unique_ptr<delvasto::_clsFicherosSalida> escritor;
  if (!r([&] { escritor = presentacion_.CrearEscritorSalida ? presentacion_.CrearEscritorSalida() : delvasto::CrearFicherosSalida(); }) || !escritor)
    return false;
  r([&] {
    escritor->strFicheroDisco(presentacion_.strFicheroDisco);
    escritor->strFicheroSalida("RC" + std::to_string(presentacion_.intEjercicio()));
    escritor->strIdioma(presentacion_.clsGestorParametros->strParametro("IDIOMA"));
    escritor->m_GestorProgreso(presentacion_.clsGestorProgreso);
    escritor->m_GestorMensajes(presentacion_.clsGestorMensajes);
  });
  if (r.booCorrecto()) {
    bool escrito = false;
    r([&] { escrito = escritor->booMostrar(intNumeroDisquetes_, unidad); });
    r.Anotar(escrito);
    r([&] { p_booCancelado = !escritor->BooAceptar(); });
  }
  escritor.reset();
  return r.booCorrecto();
}

}  // namespace salidas
