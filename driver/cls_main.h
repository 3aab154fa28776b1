// The run driver: creates the outside managers once for the whole run, loads them in the thirteen
// start-up steps, copies the inputs into the program folder, runs the data file and copies the
// error file into the program folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "driver/duplicado_aparte.h"
#include "driver/lst_descrip.h"
#include "driver/salidas_presentacion.h"
#include "referencia.h"
#include "outside/gestor_errores.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/interfaz_almacenamiento.h"
#include "outside/procesador_ficheros.h"
#include "outside/procesador_impresion.h"
#include "platform/context.h"
#include "platform/run_lock.h"
#include "progress/gestor_progreso.h"
#include "xmlgen/gestor_xml.h"

// How a run ended, for the program's exit status.
enum class FinRun {
  SinIniciar,   // start-up failed: no error file was written
  SinGraves,    // closing entry "098"
  ConGraves,    // closing entry "099"
  Cancelada,    // the user cancelled: entry "111"
  SinFicheroErrores,  // the run ended but its error file could not be written
};

// Exit status of the program for a run's end: 0, 1 or 2.
int EstadoSalida(FinRun fin);

class clsMain {
 public:
  // `linea_comandos` is the program's one argument, the parameter file path, handed on unchanged.
  // The run works in `contexto` (its user port, clock, file system and program folder), which is
  // in use while the driver lives: the managers it makes and lends reach the machine through it.
  // `salidas` makes the output routes of the run's presentation.
  clsMain(std::string linea_comandos, plat::Context& contexto, FabricaSalidas salidas);
  ~clsMain();

  bool booRealizarDeclaraciones(pirolan::_clsGestorProgreso& p_GestorProgreso);
  FinRun fin() const { return fin_; }

 private:
  friend struct PasosArranque;  // the start-up steps (driver/arranque.cc)
  friend class LecturaDatos;    // the data-file run (driver/lectura_datos.cc)

  bool booInicializarAplicacion();
  bool booLeerFicheroDatos(pirolan::_clsGestorProgreso& p_GestorProgreso);
  std::string RutaPRN(const std::string& nombre) const;
  // Takes the program folder for this run (its copies of the inputs and outputs live there),
  // waiting (bounded) while another run holds it. False, with the reason, when it stays taken or
  // the wait was cancelled.
  bool booReservarCarpetaPrograma(std::string& motivo);
  std::string MensajeAntesDeCargar(const std::string& codigo) const;
  // Begins the error file's copy in the program folder, once the error file is written: it is made
  // while the presentation is released, and waited for at the end of the run.
  void EmpezarCopiaErrores();

  plat::Context& contexto_;
  plat::ScopedContext en_uso_{contexto_};
  std::string linea_comandos_;
  std::string carpeta_programa_;
  FinRun fin_ = FinRun::SinIniciar;
  plat::RunLock reserva_programa_;  // held until the driver ends
  FabricaSalidas fabrica_salidas_;

  // Owned for the whole run, in creation order.
  std::unique_ptr<outside::clsGestorParametros> gestor_parametros_;
  std::unique_ptr<outside::clsProcesadorFicheros> procesador_ficheros_;
  std::unique_ptr<outside::clsProcesadorImpresion> procesador_impresion_;
  std::unique_ptr<outside::clsInterfazAlmacenamiento> interfaz_almacenamiento_;
  std::unique_ptr<outside::clsGestorObjetos> gestor_objetos_;
  std::unique_ptr<outside::clsGestorErrores> gestor_errores_;
  std::unique_ptr<outside::clsProcesadorFicheros> procesador_pdf_;
  std::unique_ptr<quimbal::_clsGestor_XML> gestor_xml_;
  std::unique_ptr<outside::clsGestorMensajes> gestor_mensajes_;
  std::unique_ptr<clsLstDescrip> provincias_;
  std::unique_ptr<clsReferencia> referencia_;
  // The error file's copy, begun by EmpezarCopiaErrores (it goes before the program folder's lock).
  std::unique_ptr<DuplicadoAparte> copia_errores_;
};
