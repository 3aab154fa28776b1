// The diskette file of the paper route (the presenter line, then every declaration's saved records)
// and its hand-off to the output-media writer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

namespace {

// Whether the spool's bytes are the diskette file already: the head the file begins with, then
// every declaration's lines, each range right after the one before, up to the spool's end (no gap,
// none out of order, nothing after the last). Quiet: a spool that cannot say is not taken as one.
bool booLineasEnSuSitio(plat::TempSpool& lineas, const std::string& cabeza,
                        const std::vector<std::unique_ptr<clsDeclaracion>>& declaraciones) {
  bool en_su_sitio = false;
  plat::Quietly([&] {
    if (lineas.Failed()) return;
    int64_t siguiente = static_cast<int64_t>(cabeza.size());
    for (const auto& declaracion : declaraciones) {
      const plat::TempSpool::Range& tramo = declaracion->rangoDisco;
      if (tramo.length == 0) continue;  // nothing to join
      if (tramo.offset != siguiente) return;
      siguiente = tramo.end();
    }
    if (siguiente != lineas.End()) return;
    if (!cabeza.empty() && lineas.ReadText({0, static_cast<int64_t>(cabeza.size())}) != cabeza) return;
    en_su_sitio = true;
  });
  return en_su_sitio;
}

}  // namespace

bool FicheroDisco::booObtenerFicheroDisquette() { return booObtenerFicheroDisquette(nullptr); }

bool FicheroDisco::booObtenerFicheroDisquette(std::unique_ptr<delvasto::CorteAnticipado>* corte) {
  salidas::Resultado r("Obtener fichero disquette");
  if (presentacion_.strFicheroDisco.empty()) {
    r([] { plat::Raise(plat::kErrFileNotFound, "The temporary diskette file could not be created"); });
    return false;
  }
  bool con_presentador = false;
  r([&] { con_presentador = presentacion_.objPresentador->colRegistros.Count() >= 1; });
  std::string linea;
  if (con_presentador)
    linea = strLineaPresentadorDisco(presentacion_, [&](const std::function<void()>& paso) { return r(paso); });
  // A cancel is honoured between two declarations and between two lines of one: the join then stops
  // and fails.
  auto cancelado = [&](int64_t n) { return presentacion_.clsGestorProgreso && pirolan::booCanceladoEnBucle(*presentacion_.clsGestorProgreso, n); };
  plat::TempSpool* lineas = presentacion_.ficheroLineasDisco.get();
  // When the spool already holds the diskette file's bytes (the presenter line saved at its head,
  // then every declaration's lines in order) it becomes the diskette file: its lines are walked as a
  // copy would walk them, for the same cancel questions and progress, without being copied.
  if (r.booCorrecto() && lineas && booLineasEnSuSitio(*lineas, con_presentador ? linea + "\r\n" : "", presentacion_.colDeclaraciones) &&
      lineas->HandOver(presentacion_.strFicheroDisco)) {
    // The writer's cut of the file is made meanwhile, through the spool's descriptor (open until
    // the presentation goes); one that cannot begin leaves the writer to cut the file itself.
    if (corte)
      plat::Quietly([&] { *corte = std::make_unique<delvasto::CorteAnticipado>(lineas->Descriptor(), presentacion_.strFicheroDisco); });
    for (auto& declaracion : presentacion_.colDeclaraciones) {
      if (cancelado(0)) return false;
      r.Anotar(booRecorrerFichero(*lineas, declaracion->rangoDisco, cancelado, declaracion->lineasDisco.De(declaracion->rangoDisco)));
    }
    return r.booCorrecto();
  }
  if (con_presentador) r.Anotar(booAgregarRegistro(presentacion_.strFicheroDisco, linea));
  if (r.booCorrecto()) {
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
  std::unique_ptr<delvasto::CorteAnticipado> corte;
  r.Anotar(booObtenerFicheroDisquette(&corte));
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
    if (corte) escritor->CorteEmpezado(std::move(corte));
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
