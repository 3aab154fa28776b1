#include "driver/declaracion.h"

#include <cstring>
#include <new>
#include <optional>

#include "driver/copia_tipada.h"
#include "driver/declarante.h"
#include "driver/sobrante.h"
#include "driver/funciones_basicas.h"
#include "grupo_perceptor.h"
#include "driver/presentacion.h"
#include "driver/presentador.h"
#include "driver/principal.h"
#include "registro_pdf_declarante.h"
#include "registro_pdf_perceptor.h"
#include "driver/valores_objeto.h"
#include "outside/gestor_objetos.h"
#include "outside/procesador_ficheros.h"
#include "platform/arena.h"
#include "platform/failure.h"
#include "platform/temp_spool.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace {
constexpr const char* kDec193 = "DEC_193";
constexpr const char* kPerceptor = "PERCEPTOR";
// Read for every perceptor record.
const outside::Propiedad kReferencia(kDec193, "REF_1");
const outside::Propiedad kNifDeclarante("RETENEDOR", "NIF_RET_1");
// Read for every declaration.
const outside::Propiedad kTotalPerceptores(kDec193, "TOT_PER");
const outside::Propiedad kBaseRIC(kDec193, "BASE_RET_IC"), kRetIC(kDec193, "RET_IC"), kRetICIng(kDec193, "RET_IC_ING"),
    kIngEjAnt(kDec193, "ING_EJ_ANT"), kPeriodificacion(kDec193, "PERIODIF_RIC_ING"), kGastos(kDec193, "GASTOS");
const outside::Propiedad kOrigenFichero("OTROS", "ORIGEN_FICHERO");
}  // namespace

clsDeclaracion::clsDeclaracion() {
  static_assert(sizeof(clsDeclarante) <= sizeof(declarante_) && alignof(clsDeclarante) <= 8,
                "the declaration's storage for its declarant is too small");
  static_assert(sizeof(clsGrupoPerceptor) <= sizeof(grupo_) && alignof(clsGrupoPerceptor) <= 8,
                "the declaration's storage for its perceptor group is too small");
  objDeclarante.reset(new (declarante_) clsDeclarante());
  objGrupoPerceptor.reset(new (grupo_) clsGrupoPerceptor());
}

// Both parts end before the storage they were made in.
clsDeclaracion::~clsDeclaracion() {
  objGrupoPerceptor.reset();
  objDeclarante.reset();
}

std::unique_ptr<clsDeclaracion> clsDeclaracion::EnAlmacen(plat::Arena& p_Almacen) {
  auto* declaracion = ::new (p_Almacen.Take(sizeof(clsDeclaracion), alignof(clsDeclaracion))) clsDeclaracion();
  declaracion->en_almacen_ = true;
  return std::unique_ptr<clsDeclaracion>(declaracion);
}

void* clsDeclaracion::operator new(size_t p_Bytes) { return ::operator new(p_Bytes); }

void clsDeclaracion::operator delete(clsDeclaracion* p_Declaracion, std::destroying_delete_t) noexcept {
  const bool propia = !p_Declaracion->en_almacen_;
  p_Declaracion->~clsDeclaracion();
  if (propia) ::operator delete(p_Declaracion, sizeof(clsDeclaracion));
}

void clsDeclaracion::Terminar() {
  plat::Quietly([&] {
    objPresentacion = nullptr;
    if (objGrupoPerceptor) objGrupoPerceptor->objDeclaracion = nullptr;
    objGrupoPerceptor.reset();
    objDeclarante.reset();
  });
  rangoDisco = {};
  lineasDisco = {};
  rangoPDF = {};
  SoltarLecturas();
}

void clsDeclaracion::SoltarLecturas() {
  if (!lecturas_) return;
  // (Nothing is kept once the marks are down: each is read into its text again.)
  lecturas_->referenciaLeida = lecturas_->nifLeido = false;
  Sobrante<Lecturas>::Dejar(lecturas_);
}

clsDeclaracion::Lecturas& clsDeclaracion::NuevasLecturas() {
  lecturas_ = Sobrante<Lecturas>::Tomar();
  return *lecturas_;
}

std::string clsDeclaracion::strReferencia() {
  std::string referencia;
  booReferencia(referencia);
  return referencia;
}

bool clsDeclaracion::booReferencia(std::string& p_strReferencia) {
  // A read that fails leaves the text as it was: empty.
  p_strReferencia.clear();
  return plat::Trap("Referencia", [&] {
    // The values in place while the declaration is loaded; else as Objeto gives them (a missing
    // object raises there).
    // (A copy is made only for a held declarant's values: most reads need none.)
    std::optional<plat::ValoresObjeto> copia;
    const plat::ValoresObjeto* en_su_sitio = objDeclarante->booRetenido() ? nullptr : objDeclarante->colValores.Find(kDec193);
    const plat::ValoresObjeto& valores = en_su_sitio ? *en_su_sitio : objDeclarante->Objeto(kDec193, copia.emplace());
    outside::clsGestorObjetos& gestor = *objPresentacion->clsGestorObjetos;
    // A text held in its place is what the read gives.
    if (const std::string* texto = gestor.TextoSinFallo(kReferencia, valores, outside::clsGestorObjetos::Forma::kTal)) {
      p_strReferencia = *texto;
      return;
    }
    gestor.booObtenerPropiedad(kReferencia, p_strReferencia, valores);
  });
}

const std::string& clsDeclaracion::ReferenciaPerceptores() {
  Lecturas& l = Leidas();
  if (!l.referenciaLeida || l.referenciaCambios != objDeclarante->Cambios()) {
    l.referenciaLeida = booReferencia(l.referencia);
    l.referenciaCambios = objDeclarante->Cambios();
  }
  return l.referencia;
}

void clsDeclaracion::ConservarReferencia() {
  if (lecturas_ && lecturas_->referenciaLeida) lecturas_->referenciaCambios = objDeclarante->Cambios();
}

void clsDeclaracion::ConservarReferenciaTrasCopia(uint64_t p_Cambios, const CopiaTipada& p_CopiaDec193) {
  if (lecturas_ && lecturas_->referenciaLeida && lecturas_->referenciaCambios == p_Cambios &&
      !p_CopiaDec193.EscribeClave(kReferencia.propiedad()))
    lecturas_->referenciaCambios = objDeclarante->Cambios();
}

std::string clsDeclaracion::strNIFDeclarante() {
  std::string nif;
  booNIFDeclarante(nif);
  return nif;
}

bool clsDeclaracion::booNIFDeclarante(std::string& p_strNIF) {
  // A read that fails leaves the text as it was: empty.
  p_strNIF.clear();
  return plat::Trap("NIF Declarante", [&] {
    std::optional<plat::ValoresObjeto> copia;
    const plat::ValoresObjeto& valores = objDeclarante->booRetenido() ? objDeclarante->Objeto("RETENEDOR", copia.emplace())
                                                                      : objDeclarante->colValores.Item("RETENEDOR");
    outside::clsGestorObjetos& gestor = *objPresentacion->clsGestorObjetos;
    // A text held in its place is what the read gives.
    if (const std::string* texto = gestor.TextoSinFallo(kNifDeclarante, valores, outside::clsGestorObjetos::Forma::kTal)) {
      p_strNIF = *texto;
      return;
    }
    gestor.booObtenerPropiedad(kNifDeclarante, p_strNIF, valores);
  });
}

const std::string& clsDeclaracion::NIFDeclarantePerceptores() {
  Lecturas& l = Leidas();
  if (!l.nifLeido || l.nifCambios != objDeclarante->Cambios()) {
    l.nifLeido = booNIFDeclarante(l.nif);
    l.nifCambios = objDeclarante->Cambios();
  }
  return l.nif;
}

bool clsDeclaracion::booValidarDeclaracion(outside::ColeccionErrores& p_colErrores) {
  constexpr std::string_view titulo = "Validar Declaraci\xF3n";
  bool correcto = true;
  outside::clsGestorObjetos* gestor = objPresentacion ? objPresentacion->clsGestorObjetos : nullptr;
  // Found once; without them each read below fails (and is reported) as the lookup fails.
  plat::ValoresObjeto* dec193 = objDeclarante->colValores.Find(kDec193);
  auto valores = [&]() -> const plat::ValoresObjeto& { return dec193 ? *dec193 : objDeclarante->colValores.Item(kDec193); };
  // A value held in its place as what the read converts it to (an integer, an amount) is taken
  // as it is; any other is read through the store.
  auto en_su_sitio = [&](const outside::Propiedad& propiedad) -> const plat::Value* {
    return gestor && dec193 ? gestor->ValorEnSuSitio(propiedad, *dec193) : nullptr;
  };
  auto diferencia = [&](const char* codigo) {
    correcto = false;
    ColeccionarErrorGrave(*objPresentacion, codigo, p_colErrores, "");
  };
  if (!plat::Trap(titulo, [&] {
        int32_t declarados = 0;
        const plat::Value* v = en_su_sitio(kTotalPerceptores);
        if (const int32_t* n = v ? v->AsLong() : nullptr) declarados = *n;
        else gestor->booObtenerPropiedad(kTotalPerceptores, declarados, valores());
        if (declarados != objGrupoPerceptor->lngTotalPerceptores) diferencia("801");
      }))
    correcto = false;
  // (Made once, not for every declaration.)
  static constexpr struct {
    const outside::Propiedad* propiedad;
    plat::Currency clsGrupoPerceptor::*total;
    const char* codigo;
  } importes[] = {
      {&kBaseRIC, &clsGrupoPerceptor::curBaseRIC, "840"},
      {&kRetIC, &clsGrupoPerceptor::curRETIC, "841"},
      {&kRetICIng, &clsGrupoPerceptor::curRETIC_Ing, "842"},
      {&kIngEjAnt, &clsGrupoPerceptor::curIngEjAnt, "843"},
      {&kPeriodificacion, &clsGrupoPerceptor::curRETIC_Ing_Periodificacion, "844"},
      {&kGastos, &clsGrupoPerceptor::curImporteGastos, "845"},
  };
  for (const auto& importe : importes) {
    if (!plat::Trap(titulo, [&] {
          plat::Currency declarado;
          const plat::Value* v = en_su_sitio(*importe.propiedad);
          if (const plat::Currency* c = v ? v->AsCurrency() : nullptr) declarado = *c;
          else gestor->booObtenerPropiedad(*importe.propiedad, declarado, valores());
          if (declarado != (*objGrupoPerceptor).*importe.total) diferencia(importe.codigo);
        }))
      correcto = false;
  }
  return correcto;
}

bool clsDeclaracion::booAnexar(plat::TempSpool* fichero, plat::TempSpool::Range& rango, const std::string& linea) {
  return plat::Trap("Agregar Registro ", [&] {
    // Without its file (its failure was told when the presentation was made).
    if (!fichero) plat::Raise(plat::kErrPathFileAccess, "The declaration has no temporary file");
    if (rango.length == 0) {
      rango.offset = fichero->End();
    } else if (rango.end() != fichero->End()) {
      // Another declaration's lines came between: this one's would no longer be one range.
      plat::Raise(plat::kErrApplication, "The lines of two declarations were saved interleaved");
    }
    fichero->WriteLine(linea);
    rango.length = fichero->End() - rango.offset;
  });
}

bool clsDeclaracion::booCerrarFicheros() {
  if (!objPresentacion) return true;
  bool correcto = true;
  for (const plat::TempSpool* fichero : {objPresentacion->ficheroLineasDisco.get(), objPresentacion->ficheroLineasPDF.get()})
    if (fichero && fichero->Failed()) correcto = false;
  return correcto;
}

bool clsDeclaracion::booGuardarRegistro(std::string& p_strRegistro, std::string& p_strTipo, bool p_booCifrasSencillas) {
  constexpr std::string_view titulo = "Guardar Registros";
  bool correcto = true;
  bool gastos = false;
  if (!p_strRegistro.empty() && p_strRegistro[0] == '9') {
    p_strRegistro[0] = '2';
    gastos = true;
  }
  // The saved form of the line is built in a buffer reused for every record of the run.
  static thread_local std::string copia;
  copia.assign(p_strRegistro);
  outside::clsProcesadorFicheros& procesador = *objPresentacion->clsProcesadorFicheros;
  auto asignar = [&](const std::string& valor, const char* campo) {
    if (!plat::Trap(titulo, [&] {
          std::string error;
          if (!procesador.booAsignarCampo(copia, valor, campo, "", 0, error))
            plat::Raise(plat::kErrApplication, std::string(campo) + ": " + error);
        }))
      correcto = false;
  };
  if (p_strTipo == "1") {
    // The origin mark as the read gives it: the text held in its place when it is one (nothing
    // below writes the other data), else read into `leido` (left "" by a read that fails).
    std::string leido;
    const std::string* origen = &leido;
    if (!plat::Trap(titulo, [&] {
          outside::clsGestorObjetos& gestor = *objPresentacion->clsGestorObjetos;
          const plat::ValoresObjeto& otros = objPresentacion->colOtros.Item("OTROS");
          if (const std::string* texto = gestor.TextoSinFallo(kOrigenFichero, otros, outside::clsGestorObjetos::Forma::kTal))
            origen = texto;
          else
            gestor.booObtenerPropiedad(kOrigenFichero, leido, otros);
        }))
      correcto = false;
    // Into the fields found once while the line reads as a declarant's (as they would be found by
    // name), else by name.
    const outside::CampoRegistro* const* campos = CamposSello(procesador);
    // Fields that take no column of the type leave the line's type as it was read before them.
    const bool tipo_fijo = objPresentacion->camposSelloFueraDelTipo;
    const bool de_declarante = tipo_fijo && procesador.TipoDe(copia) == "1";
    // A value placed into its field as the layout places it, remembered with the bytes it took.
    auto colocar_sello = [&](const std::string& valor, const char* campo, size_t i) {
      if (!campos[i] || !(tipo_fijo ? de_declarante : procesador.TipoDe(copia) == "1")) {
        asignar(valor, campo);
        return;
      }
      const outside::CampoRegistro& c = *campos[i];
      const size_t inicio = static_cast<size_t>(c.inicio - 1), ancho = static_cast<size_t>(c.ancho);
      clsPresentacion::SelloEscrito& escrito = objPresentacion->sellosEscritos[i];
      if (!plat::Trap(titulo, [&] {
            std::string error;
            if (!outside::clsProcesadorFicheros::booAsignarCampo(copia, valor, c, error))
              plat::Raise(plat::kErrApplication, std::string(campo) + ": " + error);
            plat::Quietly([&] {
              escrito.campo = nullptr;
              escrito.valor = valor;
              escrito.bytes.assign(copia, inicio, ancho);
              escrito.carga = objPresentacion->camposSelloCarga;
              escrito.campo = &c;
            });
          }))
        correcto = false;
    };
    // The same value as the one placed last into the field (of that load) takes the bytes it took
    // (a field's placing depends on the value alone); any other is placed. (Inline: three for
    // every declarant line.)
    auto asignar_sello = [&](const std::string& valor, const char* campo, size_t i) __attribute__((always_inline)) {
      if (campos[i] && (tipo_fijo ? de_declarante : procesador.TipoDe(copia) == "1")) {
        const outside::CampoRegistro& c = *campos[i];
        const size_t inicio = static_cast<size_t>(c.inicio - 1), ancho = static_cast<size_t>(c.ancho);
        const clsPresentacion::SelloEscrito& escrito = objPresentacion->sellosEscritos[i];
        if (escrito.campo == &c && escrito.carga == objPresentacion->camposSelloCarga && escrito.valor == valor &&
            copia.size() >= inicio + ancho) {
          // What placing the value again writes (bytes of the field's width).
          if (ancho != 0) std::memcpy(copia.data() + inicio, escrito.bytes.data(), ancho);
          return;
        }
      }
      colocar_sello(valor, campo, i);
    };
    static const std::string kSoporte = "D";
    asignar_sello(*origen, "ORIGEN_FIC", 0);
    asignar_sello(kSoporte, "SOPORTE", 1);
    asignar_sello(objPresentacion->strSelloDigital, "SELLO", 2);
  } else if (!gastos) {
    bool cambiar = false;
    if (!plat::Trap(titulo, [&] {
          std::string error;
          std::string_view ejercicio;
          std::string leido;
          const outside::CampoRegistro* campo = CampoEjercicioDevengo(procesador);
          if (campo && !copia.empty() && copia[0] == '2' &&
              copia.size() >= static_cast<size_t>(campo->inicio - 1 + campo->ancho)) {
            ejercicio = outside::TextoCampo(copia, *campo);
          } else {
            leido = procesador.strObtenerCampo(copia, "EJ_DEVENGO", "", 0, error);
            if (!error.empty()) plat::Raise(plat::kErrApplication, "EJ_DEVENGO: " + error);
            ejercicio = leido;
          }
          // Plain digits, as the field mostly holds, read in place; any other text as ParseLong reads it.
          std::optional<int32_t> numero;
          if (int64_t cifras = 0; plat::PlainDigits(ejercicio, 9, cifras)) numero = static_cast<int32_t>(cifras);
          else numero = plat::ParseLong(ejercicio);
          if (!numero) plat::RaiseTypeMismatch();
          cambiar = *numero == intEjercicio();
        }))
      correcto = false;
    if (cambiar) asignar("0000", "EJ_DEVENGO");
  }
  // The first line saved finds the spool still empty: the presenter line goes before it, as the
  // diskette file begins.
  if (objPresentacion->ficheroLineasDisco && objPresentacion->ficheroLineasDisco->End() == 0) EmpezarLineasDisco(*objPresentacion);
  const plat::TempSpool::Range antes = rangoDisco;
  if (!booAnexar(objPresentacion->ficheroLineasDisco.get(), rangoDisco, copia))
    correcto = false;
  else if (p_strTipo == "1")
    lineasDisco.Anotar(antes, rangoDisco, copia);  // the values written into it may hold line feeds
  else
    // Read in its data-file form, which holds no byte below the blank, with at most the accrual
    // year's digits written into it: one line.
    lineasDisco.Anotar(antes, rangoDisco, int64_t{1});

  const std::string& registro_pdf = gastos ? p_strRegistro : copia;
  static const std::string kTipoGastos = "9";
  const std::string& tipo_pdf = gastos ? kTipoGastos : p_strTipo;
  // A run that prints no barcode page needs only to know that the line composes.
  // The accrual year written above as "0000" leaves its number field plain.
  if (!objPresentacion->booGuardarLineasPDF && booRegistroPDFComponible(registro_pdf, tipo_pdf, p_booCifrasSencillas))
    return correcto;
  std::string pdf = strCalcularRegistroPDF(registro_pdf, tipo_pdf);
  // A line that could not be composed fails the save: the barcode pages would miss the record.
  if (pdf.empty()) return false;
  if (!objPresentacion->booGuardarLineasPDF) return correcto;
  const std::string oem = strConvertir_Cadena_HOST_OEM(pdf);
  if (oem.empty()) return false;
  if (!booAnexar(objPresentacion->ficheroLineasPDF.get(), rangoPDF, oem)) correcto = false;
  return correcto;
}

const outside::CampoRegistro* const* clsDeclaracion::CamposSello(const outside::clsProcesadorFicheros& p_Procesador) {
  if (objPresentacion->camposSelloCarga != p_Procesador.NumeroCarga()) {
    const char* nombres[] = {"ORIGEN_FIC", "SOPORTE", "SELLO"};
    for (size_t i = 0; i < 3; ++i) objPresentacion->camposSello[i] = p_Procesador.Campo("1", nombres[i]);
    const outside::CampoRegistro* tipo = p_Procesador.Campo("1", "TIPO_REG");
    bool aparte = tipo != nullptr;
    for (const outside::CampoRegistro* c : objPresentacion->camposSello)
      if (c && tipo && c->inicio < tipo->inicio + tipo->ancho && tipo->inicio < c->inicio + c->ancho) aparte = false;
    objPresentacion->camposSelloFueraDelTipo = aparte;
    objPresentacion->camposSelloCarga = p_Procesador.NumeroCarga();
  }
  return objPresentacion->camposSello;
}

const outside::CampoRegistro* clsDeclaracion::CampoEjercicioDevengo(const outside::clsProcesadorFicheros& p_Procesador) {
  // Found once for the presentation, and only where a perceptor line's type is its first column.
  if (!objPresentacion->campoEjDevengoBuscado) {
    const outside::CampoRegistro* tipo = p_Procesador.Campo("2", "TIPO_REG");
    if (tipo && tipo->inicio == 1 && tipo->ancho == 1) objPresentacion->campoEjDevengo = p_Procesador.Campo("2", "EJ_DEVENGO");
    objPresentacion->campoEjDevengoBuscado = true;
  }
  return objPresentacion->campoEjDevengo;
}

bool clsDeclaracion::booRegistroPDFComponible(const std::string& p_strRegistro, const std::string& p_strTipo,
                                              bool p_booCifrasSencillas) {
  const bool declarante = p_strTipo == "1";
  if (!declarante && p_strTipo != "2" && p_strTipo != "9") return false;
  bool componible = false;
  // Any failure on the way is left to strCalcularRegistroPDF, which reports it.
  plat::Quietly([&] {
    if (declarante) {
      const clsRegistroPDFDeclarante* directo = objPresentacion->RegistroPDFDeclarante();
      componible = directo && directo->booComponible(objDeclarante->colValores, objPresentacion->colOtros,
                                                     objPresentacion->objPresentador->colValores);
      return;
    }
    const clsRegistroPDFPerceptor* directo = objPresentacion->RegistroPDFPerceptor();
    componible = directo && directo->booComponible(p_strRegistro, p_strTipo == "9", p_booCifrasSencillas);
  });
  return componible;
}

std::string clsDeclaracion::strCalcularRegistroPDF(const std::string& p_strRegistro, const std::string& p_strTipo) {
  std::string resultado;
  // Declarant, perceptor and expenses lines straight from their values or fields when nothing on
  // them can fail; the general composition below gives the same line and reports any failure.
  bool directo = false;
  plat::Quietly([&] {
    if (p_strTipo == "1") {
      const clsRegistroPDFDeclarante* declarante = objPresentacion->RegistroPDFDeclarante();
      directo = declarante && declarante->booComponer(objDeclarante->colValores, objPresentacion->colOtros,
                                                      objPresentacion->objPresentador->colValores, resultado);
    } else if (p_strTipo == "2" || p_strTipo == "9") {
      const clsRegistroPDFPerceptor* perceptor = objPresentacion->RegistroPDFPerceptor();
      directo = perceptor && perceptor->booComponer(p_strRegistro, p_strTipo == "9", resultado);
    }
  });
  if (directo) return resultado;
  resultado.clear();
  plat::Trap("Calcular Registro PDF", [&] {
    outside::clsGestorObjetos& gestor = *objPresentacion->clsGestorObjetos;
    if (p_strTipo == "1") {
      resultado = strRegistroPDFDeclaranteGeneral(gestor, *objPresentacion->clsProcesadorPDF, objDeclarante->colValores,
                                                  objPresentacion->colOtros, objPresentacion->objPresentador->colValores,
                                                  objPresentacion->clavesRegistroPDFDeclarante);
    } else if (p_strTipo == "2" || p_strTipo == "9") {
      resultado = strRegistroPDFPerceptorGeneral(gestor, *objPresentacion->clsProcesadorFicheros,
                                                 *objPresentacion->clsProcesadorPDF, p_strRegistro, p_strTipo == "9");
    }
  });
  return resultado;
}
