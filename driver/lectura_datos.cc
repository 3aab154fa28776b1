// The data-file run: set-up and reading, each record type by its own member.
#include "lectura_datos.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <utility>

#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "driver/funciones_basicas.h"
#include "driver/presentacion.h"
#include "driver/presentador.h"
#include "driver/principal.h"
#include "driver/caminos.h"
#include "driver/valores_objeto.h"
#include "grupo_perceptor.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/text.h"
#include "platform/user_port.h"
#include "platform/value.h"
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

// The member that takes each record type; any other type is refused.
using Receptor = void (LecturaDatos::*)(std::string&, const std::string&);
struct TipoRegistro {
  std::string_view tipo;
  Receptor receptor;
};

}  // namespace

bool clsMain::booLeerFicheroDatos(pirolan::_clsGestorProgreso& p_GestorProgreso) {
  LecturaDatos lectura(*this, p_GestorProgreso);
  return lectura.booEjecutar(fin_);
}

LecturaDatos::LecturaDatos(clsMain& principal, pirolan::_clsGestorProgreso& progreso)
    : main_(principal), progreso_(progreso) {}

LecturaDatos::~LecturaDatos() = default;

bool LecturaDatos::booEjecutar(FinRun& fin) {
  Preparar();
  Leer();
  DespuesDeLeer();
  Salidas();
  fin = Cerrar();
  return !grave_;
}

std::string LecturaDatos::Texto(const char* codigo, const char* tipo) {
  return plat::Trim(main_.gestor_mensajes_->strMensaje(codigo, tipo, idioma_));
}

const std::string& LecturaDatos::TextoProgreso(const char* codigo) {
  for (TextoDeProgreso& t : textos_progreso_)
    if (t.pedido == codigo) return t.texto;
  for (TextoDeProgreso& t : textos_progreso_)
    if (t.codigo == codigo) {
      t.pedido = codigo;
      return t.texto;
    }
  textos_progreso_.push_back({codigo, Texto(codigo, "MEN"), codigo});  // not kept when the lookup fails
  return textos_progreso_.back().texto;
}

void LecturaDatos::Entrada(const char* codigo, const char* tipo, const std::string& detalle) {
  Paso([&] { main_.gestor_errores_->booAgregarError(0, codigo, tipo, Texto(codigo, tipo) + detalle, "", *errores_); });
}

void LecturaDatos::GraveCon(const char* codigo) {
  grave_ = true;
  Entrada(codigo, "GRV");
}

bool LecturaDatos::booCancelado() {
  bool c = false;
  plat::Quietly([&] { c = progreso_.booCancelado(); });
  return c;
}

clsDeclaracion* LecturaDatos::Ultima() {
  return presentacion_->colDeclaraciones.empty() ? nullptr : presentacion_->colDeclaraciones.back().get();
}

void LecturaDatos::Actualizar(const char* codigo, int64_t numero) {
  Paso([&] {
    int64_t porcentaje = 0;
    if (longitud_ >= 1)
      porcentaje = plat::RoundToEven<int64_t>(static_cast<double>(bytes_ * 100) / static_cast<double>(longitud_));
    // The bar moves by whole percents, many records apart.
    if (porcentaje != proceso_porcentaje_) {
      progreso_.curProgreso(plat::Currency::FromUnits(porcentaje));
      proceso_porcentaje_ = porcentaje;
    }
    // The text changes with the declaration, not with every record; while reading nothing else
    // sets the bar or this text, so the window already shows what it would be given again.
    if (numero != proceso_numero_ || (codigo != proceso_pedido_ && proceso_codigo_ != codigo)) {
      // The number's digits written straight after the text (as std::to_string writes them).
      char cifras[24];
      const auto fin = std::to_chars(cifras, cifras + sizeof(cifras), numero).ptr;
      proceso_texto_.assign(TextoProgreso(codigo)).append(1, ' ').append(cifras, static_cast<size_t>(fin - cifras));
      progreso_.strProcesoEnCurso(proceso_texto_);
      proceso_codigo_ = codigo;
      proceso_numero_ = numero;
    }
    proceso_pedido_ = codigo;
  });
}

void LecturaDatos::EscribirFicheros(clsDeclaracion& declaracion) {
  if (!declaracion.booCerrarFicheros()) grave_ = true;
}

void LecturaDatos::CerrarDeclaracion(clsDeclaracion& declaracion) {
  if (declaracion.objDeclarante->intRegistros != 2) {
    GraveCon("804");
    return;
  }
  Paso([&] {
    if (!declaracion.booValidarDeclaracion(*errores_)) grave_ = true;
  });
  // The reference as its perceptors read it: read again only when the values changed since, or
  // when that read failed (and is reported again).
  Paso([&] { referencia_ = declaracion.ReferenciaPerceptores(); });
  // Complete: the declaration is held for the outputs with what they read of it.
  declaracion.objDeclarante->Retener(presentacion_.get());
  declaracion.SoltarLecturas();
}

// --- set-up ---------------------------------------------------------------------------------------

void LecturaDatos::Preparar() {
  // 1. The run's state.
  errores_ = std::make_unique<outside::ColeccionErrores>();
  Paso([&] {
    fichero_datos_ = main_.gestor_parametros_->strParametro("F_DATOS");
    idioma_ = main_.gestor_parametros_->strParametro("IDIOMA");
  });
  // 2. The progress window.
  Paso([&] {
    progreso_.strIdioma(idioma_);
    progreso_.strTituloProceso("Zorvantia");
    progreso_.strIconoAplicacion(plat::JoinPath(main_.carpeta_programa_, "kvr.ico"));
    progreso_.strMensajeCancelacion(Texto("229", "MEN"));
    progreso_.curProgreso(plat::Currency());
    progreso_.Mostrar();
  });
  PrepararPresentacion();
  // 6. The opening entry.
  Entrada("094", "MEN", " " + strFechaHora() + " " + fichero_datos_);
  // 7. The Internet file must end in ".193".
  Paso([&] {
    const std::string internet = plat::Trim(main_.gestor_parametros_->strParametro("F_INTERNET"));
    if (!internet.empty() && !booExtensionInternetCorrecta(internet)) GraveCon("1001");
  });
  AbrirFicheroDatos();
  ascii_ = plat::UCase(main_.gestor_parametros_->strParametro("TIPO_CARACTERES")) == "ASCII";
}

void LecturaDatos::PrepararPresentacion() {
  // 3. The presentation and its lent managers.
  presentacion_ = std::make_unique<clsPresentacion>();
  Paso([&] {
    presentacion_->clsProcesadorFicheros = main_.procesador_ficheros_.get();
    presentacion_->clsGestorParametros = main_.gestor_parametros_.get();
    presentacion_->clsGestorObjetos = main_.gestor_objetos_.get();
    presentacion_->clsGestorMensajes = main_.gestor_mensajes_.get();
    presentacion_->clsGestorErrores = main_.gestor_errores_.get();
    presentacion_->clsProcesadorPDF = main_.procesador_pdf_.get();
    presentacion_->clsProvincias = main_.provincias_.get();
    presentacion_->clsGestorXML = main_.gestor_xml_.get();
    presentacion_->clsGestorProgreso = &progreso_;
    presentacion_->strSelloDigital = main_.referencia_->strValor();
    presentacion_->Salidas(main_.fabrica_salidas_(*presentacion_));
  });
  // The PDF-data lines are read by the barcode pages alone: printed on the paper route (no
  // "F_INTERNET") with the administration copy, for a "COP_ADM" that reads as a whole number of 1 or
  // more. Without them the lines are not written.
  plat::Quietly([&] {
    if (!plat::Trim(main_.gestor_parametros_->strParametro("F_INTERNET")).empty() ||
        plat::Value(main_.gestor_parametros_->strParametro("COP_ADM")).ToInt() < 1)
      presentacion_->booGuardarLineasPDF = false;
  });
  // 4, 5. The presenter's empty values and the "OTROS" values.
  Paso([&] {
    FuncionesEspecialesObjetos::booAgregarObjeto(*main_.gestor_objetos_, "PRESENTADOR",
                                                 presentacion_->objPresentador->colValores);
  });
  Paso([&] {
    if (!presentacion_->booAsignarValoresPorDefecto()) grave_ = true;
  });
}

void LecturaDatos::AbrirFicheroDatos() {
  // 8. The data file and its length.
  Paso([&] {
    lector_ = std::make_unique<plat::LineReader>(fichero_datos_);
    // A line far longer than any record is refused without being held whole.
    lector_->LimitLineLength(static_cast<size_t>(main_.procesador_ficheros_->lngLongitudMaxima()) + kMargenLinea);
  });
  Paso([&] { longitud_ = plat::FileSize(fichero_datos_); });
  if (longitud_ == 0) GraveCon("851");
}

// --- reading --------------------------------------------------------------------------------------

void LecturaDatos::Leer() {
  // 9. Reading.
  if (grave_ || !lector_) return;
  // Blocks of 256 lines, four in flight: room for about a thousand lines and their splits.
  lineas_ = std::make_unique<LineasAdelantadas>(std::move(lector_),
                                                ComprobadorLineas(*main_.procesador_ficheros_, ascii_), 256, 4);
  std::string linea, tipo;
  while (!booCancelado() && !grave_) {
    bool saltar = false;
    if (!booLeerLinea(linea, saltar)) break;
    if (saltar) continue;
    if (!booComprobarLinea(tipo)) break;
    Despachar(linea, tipo);
    plat::Port().Reached(plat::RunPoint::RecordRead);
  }
  // No line is read past the one the reading stopped at.
  lineas_->Stop();
}

namespace {
// Raises again, inside the run's step, what a step on the reader thread raised.
void Relanzar(const std::exception_ptr& fallo) { std::rethrow_exception(fallo); }
}  // namespace

bool LecturaDatos::booLeerLinea(std::string& linea, bool& saltar) {
  LineasAdelantadas::Line* leida = nullptr;
  Paso([&] { leida = lineas_->Next(); });
  if (!leida) return false;
  // The line's storage goes back to the reader with the one it had.
  linea.swap(leida->text);
  comprobada_ = &leida->item;
  if (comprobada_->fallo_oem) Paso([&] { Relanzar(comprobada_->fallo_oem); });
  if (!comprobada_->convertida) grave_ = true;
  saltar = comprobada_->blanca;
  return true;
}

bool LecturaDatos::booComprobarLinea(std::string& tipo) {
  LineaComprobada& c = *comprobada_;
  if (c.fallo_tipo) Paso([&] { Relanzar(c.fallo_tipo); });
  // Mostly one character, written in place.
  if (c.tipo.size() == 1 && tipo.size() == 1) tipo[0] = c.tipo[0];
  else tipo = c.tipo;
  cifras_sencillas_ = c.cifras;
  Paso([&] {
    if (c.fallo_validar) Relanzar(c.fallo_validar);
    if (!c.valida) {
      grave_ = true;
      for (const std::string& problema : c.problemas) Entrada("050", "GRV", ": " + problema);
    }
  });
  return !grave_;
}

void LecturaDatos::Despachar(std::string& linea, const std::string& tipo) {
  // An expenses line comes typed "9", or typed "2" and turned "9" above: read alike.
  static constexpr TipoRegistro kTipos[] = {
      {"0", &LecturaDatos::RegistroPresentador}, {"6", &LecturaDatos::RegistroPresentador},
      {"1", &LecturaDatos::RegistroDeclarante},  {"8", &LecturaDatos::RegistroAdicional},
      {"2", &LecturaDatos::RegistroPerceptor},   {"9", &LecturaDatos::RegistroPerceptor},
  };
  Receptor receptor = &LecturaDatos::RegistroDesconocido;
  for (const TipoRegistro& t : kTipos)
    if (tipo.size() == t.tipo.size() && tipo[0] == t.tipo[0]) receptor = t.receptor;  // one character each
  (this->*receptor)(linea, tipo);
}

void LecturaDatos::RegistroPresentador(std::string& linea, const std::string& tipo) {
  if (tipo == "0") bytes_ += kBytesRegistro;
  Paso([&] {
    if (!presentacion_->objPresentador->booCargarRegistro(*presentacion_, linea, *errores_, tipo, datos_completos_) ||
        !datos_completos_)
      grave_ = true;
  });
  presentador_visto_ = true;
  if (tipo == "6" && !grave_) {
    bytes_ += kBytesTotalesPresentador;
    Paso([&] {
      if (!presentacion_->objPresentador->booValidar(*presentacion_, *errores_, grave_)) grave_ = true;
    });
  }
}

void LecturaDatos::RegistroDeclarante(std::string& linea, const std::string& tipo) {
  if (clsDeclaracion* anterior = Ultima()) {
    EscribirFicheros(*anterior);
    CerrarDeclaracion(*anterior);
    if (!grave_) plat::DoEvents();
  }
  auto declaracion = clsDeclaracion::EnAlmacen(presentacion_->almacenRetenidas);
  clsDeclaracion& nueva = *declaracion;
  ++contador_;
  datos_completos_ = true;
  nueva.objPresentacion = presentacion_.get();
  presentacion_->colDeclaraciones.push_back(std::move(declaracion));
  nueva.intNumeroDeclaracion = contador_;
  std::string tipo_registro = tipo;
  Paso([&] {
    // Loaded while already listed, so that its own findings count it among the declarations.
    if (!nueva.objDeclarante->booCargarRegistro(nueva, linea, *errores_, tipo_registro, datos_completos_) ||
        !datos_completos_)
      grave_ = true;
  });
  bytes_ += kBytesRegistro;
  Paso([&] {
    if (!nueva.booGuardarRegistro(linea, tipo_registro)) grave_ = true;
  });
  Actualizar("149", contador_);
}

void LecturaDatos::RegistroAdicional(std::string& linea, const std::string& tipo) {
  clsDeclaracion* declaracion = Ultima();
  if (declaracion == nullptr || declaracion->objDeclarante->booAdicionalCargado) {
    GraveCon("803");
    return;
  }
  Paso([&] {
    if (!declaracion->objDeclarante->booCargarRegistro(*declaracion, linea, *errores_, tipo, datos_completos_) ||
        !datos_completos_)
      grave_ = true;
  });
  // The rules start from the reference the record's load read (nothing changes the values in
  // between; one that did not read is read, and reported, again).
  bool leida = false;
  Paso([&] {
    referencia_ = declaracion->ReferenciaPerceptores();
    leida = declaracion->booReferenciaLeida();
  });
  Paso([&] {
    if (!declaracion->objDeclarante->booValidar(*declaracion, *errores_, leida ? &referencia_ : nullptr)) grave_ = true;
  });
  // The declarant rules write no reference ("REF_1"): it is kept as read for the perceptor
  // records, and read again only when it did not read.
  if (leida) declaracion->ConservarReferencia();
  else Paso([&] { referencia_ = declaracion->strReferencia(); });
  bytes_ += kBytesAdicionalDeclarante;
  Paso([&] {
    texto_general_.assign(TextoProgreso("846")).append(1, ' ').append(referencia_);
    progreso_.strProcesoGeneral(texto_general_);
  });
}

void LecturaDatos::RegistroPerceptor(std::string& linea, const std::string& tipo) {
  clsDeclaracion* declaracion = Ultima();
  if (declaracion == nullptr) {
    GraveCon("803");
  } else if (declaracion->objDeclarante->intRegistros != 2) {
    GraveCon("804");
  } else {
    declaracion->objGrupoPerceptor->objDeclaracion = declaracion;
    Paso([&] {
      if (!declaracion->objGrupoPerceptor->booValidar(linea, *errores_, &comprobada_->partido)) grave_ = true;
    });
    std::string tipo_registro = tipo;
    Paso([&] {
      if (!declaracion->booGuardarRegistro(linea, tipo_registro, cifras_sencillas_)) grave_ = true;
    });
    bytes_ += kBytesRegistro;
  }
  Actualizar("149", contador_);
}

void LecturaDatos::RegistroDesconocido(std::string& /*linea*/, const std::string& /*tipo*/) { GraveCon("809"); }
