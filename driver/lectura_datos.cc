// The data-file run: reads the data file line by line into the presentation, validates it, chooses
// the output route, and writes the error file.
#include <cstdio>
#include <memory>

#include "cls_main.h"
#include "driver/principal.h"
#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "driver/funciones_basicas.h"
#include "grupo_perceptor.h"
#include "driver/presentacion.h"
#include "driver/presentador.h"
#include "retirada_salidas.h"
#include "driver/caminos.h"
#include "driver/valores_objeto.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "platform/user_port.h"
#include "rules/validaciones193.h"
#include "support/general.h"

namespace {

// What a data-file line may hold beyond the longest record before it is refused unread.
constexpr size_t kMargenLinea = 1024;

std::string DosCifras(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The date and time of the opening entry: DD/MM/YYYY HH:MM:SS.
std::string strFechaHora() {
  const plat::DateTime ahora = plat::CurrentClock().Now();
  return DosCifras(ahora.date.day) + "/" + DosCifras(ahora.date.month) + "/" + std::to_string(ahora.date.year) + " " +
         DosCifras(ahora.time.hour) + ":" + DosCifras(ahora.time.minute) + ":" + DosCifras(ahora.time.second);
}

// "F_INTERNET" names the Internet submission file; it is tested trimmed everywhere.
bool booExtensionInternetCorrecta(const std::string& fichero) {
  const std::string nombre = strExtraerNombreFichero(fichero);
  return nombre.find('.') != std::string::npos && strExtraerExtension(fichero) == "193";
}

}  // namespace

bool clsMain::booLeerFicheroDatos(pirolan::_clsGestorProgreso& p_GestorProgreso) {
  const std::string titulo = "Leer Fichero de Datos";
  bool grave = false;
  // Every step of the run traps its own failure: message box, grave flag, next step.
  auto paso = [&](auto&& cuerpo) {
    const bool hecho = plat::Trap(titulo, cuerpo);
    if (!hecho) grave = true;
    return hecho;
  };
  outside::clsGestorParametros& parametros = *gestor_parametros_;
  outside::clsGestorMensajes& mensajes = *gestor_mensajes_;

  // 1. State of the run. Byte and declaration counts are 64-bit: a valid large file never overflows.
  auto colErrores = std::make_unique<outside::ColeccionErrores>();
  std::string fichero_datos, idioma, referencia;
  int64_t contador = 0, bytes = 0, longitud = 0;
  bool datos_completos = true, presentador_visto = false;
  paso([&] {
    fichero_datos = parametros.strParametro("F_DATOS");
    idioma = parametros.strParametro("IDIOMA");
  });
  auto texto = [&](const char* codigo, const char* tipo) { return plat::Trim(mensajes.strMensaje(codigo, tipo, idioma)); };
  auto entrada = [&](const char* codigo, const char* tipo, const std::string& detalle = "") {
    paso([&] {
      gestor_errores_->booAgregarError(0, codigo, tipo, texto(codigo, tipo) + detalle, "", *colErrores);
    });
  };
  auto grave_con = [&](const char* codigo) {
    grave = true;
    entrada(codigo, "GRV");
  };

  // 2. The progress window.
  paso([&] {
    p_GestorProgreso.strIdioma(idioma);
    p_GestorProgreso.strTituloProceso("Zorvantia");
    p_GestorProgreso.strIconoAplicacion(plat::JoinPath(carpeta_programa_, "kvr.ico"));
    p_GestorProgreso.strMensajeCancelacion(texto("229", "MEN"));
    p_GestorProgreso.curProgreso(plat::Currency());
    p_GestorProgreso.Mostrar();
  });

  // 3. The presentation and its lent managers.
  auto presentacion = std::make_unique<clsPresentacion>();
  paso([&] {
    presentacion->clsProcesadorFicheros = procesador_ficheros_.get();
    presentacion->clsGestorParametros = gestor_parametros_.get();
    presentacion->clsGestorObjetos = gestor_objetos_.get();
    presentacion->clsGestorMensajes = gestor_mensajes_.get();
    presentacion->clsGestorErrores = gestor_errores_.get();
    presentacion->clsProcesadorPDF = procesador_pdf_.get();
    presentacion->clsProvincias = provincias_.get();
    presentacion->clsGestorXML = gestor_xml_.get();
    presentacion->clsGestorProgreso = &p_GestorProgreso;
    presentacion->strSelloDigital = referencia_->strValor();
  });
  // 4, 5. The presenter's empty values and the "OTROS" values.
  paso([&] {
    FuncionesEspecialesObjetos::booAgregarObjeto(*gestor_objetos_, "PRESENTADOR", presentacion->objPresentador->colValores);
  });
  paso([&] {
    if (!presentacion->booAsignarValoresPorDefecto()) grave = true;
  });
  // 6. The opening entry.
  entrada("094", "MEN", " " + strFechaHora() + " " + fichero_datos);
  // 7. The Internet file must end in ".193".
  paso([&] {
    const std::string internet = plat::Trim(parametros.strParametro("F_INTERNET"));
    if (!internet.empty() && !booExtensionInternetCorrecta(internet)) grave_con("1001");
  });
  // 8. The data file and its length.
  std::unique_ptr<plat::LineReader> lector;
  paso([&] {
    lector = std::make_unique<plat::LineReader>(fichero_datos);
    // A line far longer than any record is refused without being held whole.
    lector->LimitLineLength(static_cast<size_t>(procesador_ficheros_->lngLongitudMaxima()) + kMargenLinea);
  });
  paso([&] { longitud = plat::FileSize(fichero_datos); });
  if (longitud == 0) grave_con("851");

  auto actualizar = [&](const char* codigo, int64_t numero) {
    paso([&] {
      int64_t porcentaje = 0;
      if (longitud >= 1)
        porcentaje = plat::RoundToEven<int64_t>(static_cast<double>(bytes * 100) / static_cast<double>(longitud));
      p_GestorProgreso.curProgreso(plat::Currency::FromUnits(porcentaje));
      p_GestorProgreso.strProcesoEnCurso(texto(codigo, "MEN") + " " + std::to_string(numero));
    });
  };
  auto ultima = [&]() -> clsDeclaracion* {
    return presentacion->colDeclaraciones.empty() ? nullptr : presentacion->colDeclaraciones.back().get();
  };
  // A declaration's files stay open while it receives records; they are written out when it ends.
  auto escribir_ficheros = [&](clsDeclaracion& declaracion) {
    if (!declaracion.booCerrarFicheros()) grave = true;
  };
  // A declaration ends at the next "1" or at the end of the file: it must hold its "8" by then.
  auto cerrar_declaracion = [&](clsDeclaracion& declaracion) {
    if (declaracion.objDeclarante->colRegistros.Count() != 2) {
      grave_con("804");
      return;
    }
    paso([&] {
      if (!declaracion.booValidarDeclaracion(*colErrores)) grave = true;
    });
    paso([&] { referencia = declaracion.strReferencia(); });
  };
  auto cancelado = [&] {
    bool c = false;
    plat::Quietly([&] { c = p_GestorProgreso.booCancelado(); });
    return c;
  };
  const bool ascii = plat::UCase(parametros.strParametro("TIPO_CARACTERES")) == "ASCII";

  // 9. Reading.
  if (!grave && lector) {
    std::string linea;
    while (!cancelado() && !grave) {
      bool hay = false;
      paso([&] { hay = lector->Next(linea); });
      if (!hay) break;
      if (ascii) paso([&] { linea = brindolf::strOemToAnsi(linea); });
      if (!booConvertir_Cadena_HOST(linea)) grave = true;
      if (plat::IsBlank(linea)) continue;

      std::string tipo, error;
      paso([&] {
        tipo = procesador_ficheros_->strObtenerCampo(linea, "TIPO_REG", "", 0, error);
        if (tipo == "2") {
          const std::string clave = procesador_ficheros_->strObtenerCampo(linea, "CLAVE", "", 0, error);
          if (!plat::ParseInteger(clave)) linea = "9" + linea.substr(1);
        }
      });
      paso([&] {
        plat::ColeccionTextos problemas;
        if (!procesador_ficheros_->booValidarRegistro(linea, problemas, lector->Cut())) {
          grave = true;
          for (const auto& problema : problemas) entrada("050", "GRV", ": " + problema.item);
        }
      });
      if (grave) break;

      if (tipo == "0" || tipo == "6") {
        if (tipo == "0") bytes += 250;
        paso([&] {
          if (!presentacion->objPresentador->booCargarRegistro(*presentacion, linea, *colErrores, tipo, datos_completos) ||
              !datos_completos)
            grave = true;
        });
        presentador_visto = true;
        if (tipo == "6" && !grave) {
          bytes += 65;
          paso([&] {
            if (!presentacion->objPresentador->booValidar(*presentacion, *colErrores, grave)) grave = true;
          });
        }
      } else if (tipo == "1") {
        if (clsDeclaracion* anterior = ultima()) {
          escribir_ficheros(*anterior);
          cerrar_declaracion(*anterior);
          if (!grave) plat::DoEvents();
        }
        auto declaracion = std::make_unique<clsDeclaracion>();
        clsDeclaracion& nueva = *declaracion;
        ++contador;
        datos_completos = true;
        nueva.objPresentacion = presentacion.get();
        presentacion->colDeclaraciones.push_back(std::move(declaracion));
        nueva.intNumeroDeclaracion = contador;
        paso([&] {
          // Loaded while already listed, so that its own findings count it among the declarations.
          if (!nueva.objDeclarante->booCargarRegistro(nueva, linea, *colErrores, tipo, datos_completos) || !datos_completos)
            grave = true;
        });
        bytes += 250;
        paso([&] {
          if (!nueva.booGuardarRegistro(linea, tipo)) grave = true;
        });
        actualizar("149", contador);
      } else if (tipo == "8") {
        clsDeclaracion* declaracion = ultima();
        if (declaracion == nullptr || declaracion->objDeclarante->booAdicionalCargado) {
          grave_con("803");
        } else {
          paso([&] {
            if (!declaracion->objDeclarante->booCargarRegistro(*declaracion, linea, *colErrores, tipo, datos_completos) ||
                !datos_completos)
              grave = true;
          });
          paso([&] { referencia = declaracion->strReferencia(); });
          paso([&] {
            if (!declaracion->objDeclarante->booValidar(*declaracion, *colErrores)) grave = true;
          });
          paso([&] { referencia = declaracion->strReferencia(); });
          bytes += 410;
          paso([&] { p_GestorProgreso.strProcesoGeneral(texto("846", "MEN") + " " + referencia); });
        }
      } else if (tipo == "2" || tipo == "9") {
        // An expenses line comes typed "9", or typed "2" and turned "9" above: read alike.
        clsDeclaracion* declaracion = ultima();
        if (declaracion == nullptr) {
          grave_con("803");
        } else if (declaracion->objDeclarante->colRegistros.Count() != 2) {
          grave_con("804");
        } else {
          declaracion->objGrupoPerceptor->objDeclaracion = declaracion;
          paso([&] {
            if (!declaracion->objGrupoPerceptor->booValidar(linea, *colErrores)) grave = true;
          });
          paso([&] {
            if (!declaracion->booGuardarRegistro(linea, tipo)) grave = true;
          });
          bytes += 250;
        }
        actualizar("149", contador);
      } else {
        grave_con("809");
      }
      plat::Port().Reached(plat::RunPoint::RecordRead);
    }
  }

  // After reading.
  lector.reset();
  if (clsDeclaracion* declaracion = ultima()) escribir_ficheros(*declaracion);
  if (!grave && !cancelado()) {
    if (clsDeclaracion* declaracion = ultima()) {
      cerrar_declaracion(*declaracion);
      if (!grave) {
        if (presentacion->colDeclaraciones.size() >= 2 && !presentador_visto) grave_con("1003");
        if (!grave && presentador_visto) {
          paso([&] { referencia = presentacion->strReferencia(); });
          paso([&] {
            if (!presentacion->booValidar(*colErrores)) grave = true;
          });
        }
      }
      actualizar("149", declaracion->intNumeroDeclaracion);
    } else {
      // Without a declarant record there is nothing to file.
      grave_con("803");
    }
  }

  bool usuario_cancelo = cancelado();
  if (!usuario_cancelo) {
    if (!grave) {
      plat::Port().Reached(plat::RunPoint::OutputRoutes);
      paso([&] { p_GestorProgreso.curProgreso(plat::Currency()); });
      std::string internet;
      paso([&] { internet = plat::Trim(parametros.strParametro("F_INTERNET")); });
      if (internet.empty()) {
        bool dialogo_cancelado = false;
        paso([&] {
          if (!presentacion->booSeleccionarUnidad(dialogo_cancelado)) grave = true;
        });
        if (cancelado()) {
          // The run was cancelled while the volumes were written: that is told by "111" alone.
        } else if (dialogo_cancelado) {
          grave = true;
          entrada("304", "AVI");
        } else if (!grave) {
          paso([&] {
            if (!presentacion->booObtenerSalidas(p_GestorProgreso, *procesador_impresion_, presentador_visto)) grave = true;
          });
        } else {
          entrada("304", "AVI");
        }
      } else if (presentacion->colDeclaraciones.size() > 20) {
        grave_con("993");
      } else {
        paso([&] {
          if (!presentacion->booObtenerInternet(p_GestorProgreso, *procesador_impresion_, *colErrores)) grave = true;
        });
      }
    }
    // A run cancelled while its outputs were made ends as one cancelled before them.
    usuario_cancelo = cancelado();
  }
  // A run that closes saying no medium and no form was made takes back what its routes made.
  if (usuario_cancelo || grave) RetirarSalidas(*procesador_impresion_);
  if (usuario_cancelo) {
    entrada("111", "MEN");
  } else {
    // The closing entry.
    const char* cierre = grave ? "099" : "098";
    paso([&] {
      const auto declaraciones = static_cast<int64_t>(presentacion->colDeclaraciones.size());
      gestor_errores_->booAgregarError(declaraciones, cierre, "MEN",
                                       plat::Trim(mensajes.strMensaje(cierre, "MEN", idioma) + "Ref.: " + referencia),
                                       referencia, *colErrores);
    });
    paso([&] { p_GestorProgreso.strProcesoEnCurso(texto("114", "MEN")); });
  }

  // The error file, entry by entry.
  for (const auto& e : *colErrores) paso([&] { gestor_errores_->booGrabarError(e.item); });
  const bool errores_grabados = paso([&] { gestor_errores_->booCerrarErrores(); });
  if (!usuario_cancelo)
    paso([&] { p_GestorProgreso.curProgreso(p_GestorProgreso.curProgreso() + plat::Currency::FromUnits(50)); });

  colErrores.reset();
  plat::Quietly([&] { presentacion->Terminar(); });
  presentacion.reset();
  fin_ = !errores_grabados ? FinRun::SinFicheroErrores
         : usuario_cancelo  ? FinRun::Cancelada
         : grave            ? FinRun::ConGraves
                            : FinRun::SinGraves;
  return !grave;
}
