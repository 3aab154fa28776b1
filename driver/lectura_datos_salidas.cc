// The data-file run after reading: the last declaration and the presentation, the output route,
// the closing entry and the error file.
#include "lectura_datos.h"

#include "driver/declaracion.h"
#include "driver/presentacion.h"
#include "retirada_salidas.h"
#include "platform/text.h"
#include "platform/user_port.h"

void LecturaDatos::DespuesDeLeer() {
  lineas_.reset();  // the data file is closed
  lector_.reset();
  if (clsDeclaracion* declaracion = Ultima()) EscribirFicheros(*declaracion);
  // The last saved lines reach their files now: a write that fails stops the run here.
  if (!grave_ && !presentacion_->booCerrarFicheros()) grave_ = true;
  if (grave_ || booCancelado()) return;
  clsDeclaracion* declaracion = Ultima();
  if (!declaracion) {
    // Without a declarant record there is nothing to file.
    GraveCon("803");
    return;
  }
  CerrarDeclaracion(*declaracion);
  if (!grave_) {
    if (presentacion_->colDeclaraciones.size() >= 2 && !presentador_visto_) GraveCon("1003");
    if (!grave_ && presentador_visto_) {
      Paso([&] { referencia_ = presentacion_->strReferencia(); });
      Paso([&] {
        if (!presentacion_->booValidar(*errores_)) grave_ = true;
      });
    }
  }
  Actualizar("149", declaracion->intNumeroDeclaracion);
}

void LecturaDatos::Salidas() {
  usuario_cancelo_ = booCancelado();
  if (usuario_cancelo_) return;
  if (!grave_) {
    plat::Port().Reached(plat::RunPoint::OutputRoutes);
    Paso([&] { progreso_.curProgreso(plat::Currency()); });
    std::string internet;
    Paso([&] { internet = plat::Trim(main_.gestor_parametros_->strParametro("F_INTERNET")); });
    if (internet.empty()) {
      RutaPapel();
    } else if (presentacion_->colDeclaraciones.size() > 20) {
      GraveCon("993");
    } else {
      Paso([&] {
        if (!presentacion_->booObtenerInternet(progreso_, *main_.procesador_impresion_, *errores_)) grave_ = true;
      });
    }
  }
  // A run cancelled while its outputs were made ends as one cancelled before them.
  usuario_cancelo_ = booCancelado();
}

void LecturaDatos::RutaPapel() {
  bool dialogo_cancelado = false;
  Paso([&] {
    if (!presentacion_->booSeleccionarUnidad(dialogo_cancelado)) grave_ = true;
  });
  if (booCancelado()) {
    // The run was cancelled while the volumes were written: that is told by "111" alone.
  } else if (dialogo_cancelado) {
    grave_ = true;
    Entrada("304", "AVI");
  } else if (!grave_) {
    Paso([&] {
      if (!presentacion_->booObtenerSalidas(progreso_, *main_.procesador_impresion_, presentador_visto_)) grave_ = true;
    });
  } else {
    Entrada("304", "AVI");
  }
}

FinRun LecturaDatos::Cerrar() {
  // A run that closes saying no medium and no form was made takes back what its routes made.
  if (usuario_cancelo_ || grave_) RetirarSalidas(*main_.procesador_impresion_);
  if (usuario_cancelo_) {
    Entrada("111", "MEN");
  } else {
    // The closing entry.
    const char* cierre = grave_ ? "099" : "098";
    Paso([&] {
      const auto declaraciones = static_cast<int64_t>(presentacion_->colDeclaraciones.size());
      main_.gestor_errores_->booAgregarError(
          declaraciones, cierre, "MEN",
          plat::Trim(main_.gestor_mensajes_->strMensaje(cierre, "MEN", idioma_) + "Ref.: " + referencia_), referencia_,
          *errores_);
    });
    Paso([&] { progreso_.strProcesoEnCurso(Texto("114", "MEN")); });
  }
  const bool errores_grabados = booGrabarErrores();
  // Nothing writes the error file from here on: its copy for the record is made while the
  // presentation is released.
  main_.EmpezarCopiaErrores();
  if (!usuario_cancelo_)
    Paso([&] { progreso_.curProgreso(progreso_.curProgreso() + plat::Currency::FromUnits(50)); });

  errores_.reset();
  plat::Quietly([&] { presentacion_->Terminar(); });
  presentacion_.reset();
  return !errores_grabados ? FinRun::SinFicheroErrores
         : usuario_cancelo_ ? FinRun::Cancelada
         : grave_           ? FinRun::ConGraves
                            : FinRun::SinGraves;
}

bool LecturaDatos::booGrabarErrores() {
  // The error file, entry by entry.
  for (const auto& e : *errores_) Paso([&] { main_.gestor_errores_->booGrabarError(e.item); });
  return Paso([&] { main_.gestor_errores_->booCerrarErrores(); });
}
