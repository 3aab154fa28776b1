/*
 * Holds one submission together: creates the presenter, the rules object and the temporary files,
 * checks the declarations as a set, and releases what it owns at the end. The managers are only
 * lent, through public pointers that must be set before the methods that use them are called.
 * Steps commonly run in a plat::Trap or plat::Quietly of their own, so that a failure turns the
 * answer false or leaves a member unset while the steps after it still run. Terminar, or else the
 * destructor, releases through Liberar.
 */
#include "driver/presentacion.h"

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "driver/nifs_repetidos.h"
#include "grupo_perceptor.h"
#include "driver/presentador.h"
#include "registro_pdf_declarante.h"
#include "registro_pdf_perceptor.h"
#include "driver/valores_objeto.h"
#include "outside/gestor_errores.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "platform/checked.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/temp_spool.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "progress/gestor_progreso.h"
#include "rules/validaciones193.h"
#include "support/fichero_temporal.h"
#include "support/general.h"

namespace {
constexpr const char* kPresentador = "PRESENTADOR";
}

// The presenter and the rules object are made in separate steps, so one that fails leaves its own
// pointer null and does not keep the other, or the temporary files, from being made.
clsPresentacion::clsPresentacion() {
  plat::Quietly([&] { objPresentador = std::make_unique<clsPresentador>(); });
  plat::Quietly([&] {
    objValidaciones = std::make_unique<clsValidaciones193>();
    objValidaciones->objPresentacion = this;
  });
  CrearFicherosTemporales();
}

// A presentation released without Terminar (a run that failed half-way) still removes every
// temporary file: the declarations' own and the diskette file.
const clsRegistroPDFPerceptor* clsPresentacion::RegistroPDFPerceptor() {
  // The flag goes up before the attempt, so the preparation is tried once: if it fails, or a
  // manager is not set yet, the null result is what later calls get too. The managers must
  // therefore be in place before the first call.
  if (!registro_pdf_preparado_) {
    registro_pdf_preparado_ = true;
    plat::Quietly([&] {
      if (clsGestorObjetos && clsProcesadorFicheros && clsProcesadorPDF)
        registro_pdf_perceptor_ = clsRegistroPDFPerceptor::Preparar(*clsGestorObjetos, *clsProcesadorFicheros, *clsProcesadorPDF);
    });
  }
  return registro_pdf_perceptor_.get();
}

// Prepared on first use and tried once, in the same way as RegistroPDFPerceptor.
const clsRegistroPDFDeclarante* clsPresentacion::RegistroPDFDeclarante() {
  if (!registro_pdf_declarante_preparado_) {
    registro_pdf_declarante_preparado_ = true;
    plat::Quietly([&] {
      if (clsGestorObjetos && clsProcesadorPDF)
        registro_pdf_declarante_ = clsRegistroPDFDeclarante::Preparar(*clsGestorObjetos, *clsProcesadorPDF);
    });
  }
  return registro_pdf_declarante_.get();
}

// Builds, once, the model that booNuevoDeclarante copies or compares with: the values of a new
// "RETENEDOR" and a new "DEC_193". If either cannot be created there is no model and the answer
// stays null.
const plat::ColeccionObjetos* clsPresentacion::DeclaranteVacio() {
  if (!declarante_vacio_preparado_) {
    declarante_vacio_preparado_ = true;
    plat::Quietly([&] {
      if (!clsGestorObjetos) return;
      plat::ColeccionObjetos vacio;
      for (const char* objeto : {"RETENEDOR", "DEC_193"}) {
        plat::ValoresObjeto valores;
        if (!clsGestorObjetos->booCrearObjeto(objeto, valores)) return;
        vacio.Add(std::move(valores), objeto);
      }
      // True only when no property of either object starts with a value. A leftover can then be
      // reset by clearing alone, without walking the model beside it.
      bool sin_valores = true;
      for (const auto& objeto : vacio)
        for (const auto& valor : objeto.item) sin_valores = sin_valores && valor.item.IsEmpty();
      // The model is moved in and marked as present only after both objects were made and
      // examined, so a half-built one is never handed out.
      declarante_vacio_ = std::move(vacio);
      hay_declarante_vacio_ = true;
      declarante_vacio_sin_valores_ = sin_valores;
    });
  }
  return hay_declarante_vacio_ ? &declarante_vacio_ : nullptr;
}

namespace {
// Both hold the same objects, in the same order and under the same names, each following the same
// whole shared key table: the values of one stand at the same places as the other's.
bool MismaForma(const plat::ColeccionObjetos& a, const plat::ColeccionObjetos& b) {
  // The counts must agree before the loop, which advances both iterators but tests only the first
  // for its end.
  if (a.Count() != b.Count()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (!i->key || !j->key || *i->key != *j->key) return false;
    const plat::ValoresObjeto &x = i->item, &y = j->item;
    if (!x.SharedKeys() || x.SharedKeys() != y.SharedKeys() || x.Count() != y.Count() ||
        static_cast<size_t>(x.Count()) != x.SharedKeys()->Size())
      return false;
  }
  return true;
}
}  // namespace

// Empties the values but keeps the objects, their order and their keys, so the collection still
// passes MismaForma and can be used again.
void clsPresentacion::VaciarValores(plat::ColeccionObjetos& p_Valores) noexcept {
  for (auto& objeto : p_Valores)
    for (auto& valor : objeto.item)
      if (!valor.item.IsEmpty()) valor.item.Clear();
}

// Gives the values for a new declarant, reusing the collection kept by GuardarSobrante when it has
// the model's shape and copying the model otherwise. When p_booPorVaciar comes back true,
// p_Valores still holds the former declarant's values, and the caller has to empty them with
// VaciarValores before use. Without that pointer the emptying is done here. False means that there
// is no model.
bool clsPresentacion::booNuevoDeclarante(plat::ColeccionObjetos& p_Valores, bool* p_booPorVaciar) {
  if (p_booPorVaciar) *p_booPorVaciar = false;
  const plat::ColeccionObjetos* vacio = DeclaranteVacio();
  if (!vacio) return false;
  // With no leftover kept, the collection has no objects against the model's two, so this case
  // takes the copy as well.
  if (!MismaForma(declarante_sobrante_, *vacio)) {
    p_Valores = *vacio;
    return true;
  }
  p_Valores = std::move(declarante_sobrante_);
  declarante_sobrante_.Clear();  // (moved from: left empty, as a fresh collection)
  // Empty values made (as they are) with no value to give: every value is made Empty.
  if (declarante_vacio_sin_valores_) {
    if (p_booPorVaciar) *p_booPorVaciar = true;
    else VaciarValores(p_Valores);
    return true;
  }
  // Both collections are walked in step, which is sound only because MismaForma found the same
  // keys in the same places. A property with a starting value gets it back; the others are
  // cleared.
  auto j = vacio->begin();
  for (auto& objeto : p_Valores) {
    auto v = (j++)->item.begin();
    for (auto& valor : objeto.item) {
      const plat::Value& vacia = (v++)->item;
      if (!vacia.IsEmpty()) valor.item = vacia;
      else if (!valor.item.IsEmpty()) valor.item.Clear();
    }
  }
  return true;
}

// Keeps one leftover at a time. While one is held, the argument is not moved from and stays with
// the caller; booNuevoDeclarante frees the place by taking it.
void clsPresentacion::GuardarSobrante(plat::ColeccionObjetos&& p_Valores) {
  if (declarante_sobrante_.Empty()) declarante_sobrante_ = std::move(p_Valores);
}

clsPresentacion::~clsPresentacion() {
  if (!terminada_) Liberar();
}

void clsPresentacion::Terminar() {
  Liberar();
  terminada_ = true;
}

// Can run more than once: pointers are reset, the list is emptied and the file name is cleared, so
// a second pass finds nothing left to release.
void clsPresentacion::Liberar() {
  plat::Quietly([&] {
    // The rules object points back to this presentation, so the link is cut before anything is
    // released.
    if (objValidaciones) objValidaciones->objPresentacion = nullptr;
    objPresentador.reset();
    objValidaciones.reset();
  });
  // In data-file order; the list goes once all are released (erasing each from the front would
  // cost a move of every later one). Released whole: a declaration's release ends its declarant
  // and perceptor group as its Terminar does, and raises nothing.
  for (auto& declaracion : colDeclaraciones) declaracion.reset();
  colDeclaraciones.clear();
  almacenRetenidas.Release();
  plat::Quietly([&] { colOtros.Clear(); });
  // The disk file is known only by its name, so it is deleted here, before the name is cleared.
  // The line files are objects and go with their pointers.
  if (!strFicheroDisco.empty()) plat::Quietly([&] { plat::DeleteRegularFile(strFicheroDisco); });
  strFicheroDisco.clear();
  ficheroLineasDisco.reset();
  ficheroLineasPDF.reset();
}

// The disk file and the two line files are made under separate traps, so a failure in the first
// does not prevent the second. What could not be made stays as an empty name or a null pointer.
void clsPresentacion::CrearFicherosTemporales() {
  plat::Trap("Creacion de ficheros temporales DISCO y PDF", [&] {
    brindolf::clsFicheroTemporal temporal;
    strFicheroDisco = temporal.strCrear("", plat::Value("ZQJ"), plat::Value(int16_t{0}));
    // strCrear tells of a failure by an empty name; raising turns it into a failure that the trap
    // handles like the others.
    if (strFicheroDisco.empty()) plat::Raise(plat::kErrPathFileAccess, temporal.strError());
  });
  plat::Trap("Creacion de ficheros temporales DISCO y PDF", [&] {
    const std::string carpeta = plat::Trim(brindolf::strGetTempPath());
    if (!plat::IsDirectory(carpeta)) plat::Raise(plat::kErrPathFileAccess, "The temporary folder '" + carpeta + "' does not exist");
    ficheroLineasDisco = std::make_unique<plat::TempSpool>("ZQJ", carpeta);
    ficheroLineasPDF = std::make_unique<plat::TempSpool>("WQZ", carpeta);
  });
}

// Writes out what the line files still buffer and leaves them open. A file that was not created is
// passed over; a flush that raises makes the answer false.
bool clsPresentacion::booCerrarFicheros() {
  return plat::Trap("Agregar Registro ", [&] {
    for (plat::TempSpool* fichero : {ficheroLineasDisco.get(), ficheroLineasPDF.get()})
      if (fichero) fichero->Flush();
  });
}

std::string clsPresentacion::strReferencia() {
  std::string referencia;
  plat::Trap("Referencia", [&] {
    clsGestorObjetos->booObtenerPropiedad(kPresentador, "REF", referencia, objPresentador->colValores.Item(kPresentador));
  });
  return referencia;
}

namespace {

// Adds up one total, chosen by the member pointer, over the declarations. The trap is inside the
// loop, so a declaration that fails is reported and left out while the rest still count: 100, a
// failing one and 50 give 150.
plat::Currency Sumar(clsPresentacion& presentacion, plat::Currency clsGrupoPerceptor::*total, const char* titulo) {
  plat::Currency suma;
  for (auto& declaracion : presentacion.colDeclaraciones)
    plat::Trap(titulo, [&] { suma += (*declaracion->objGrupoPerceptor).*total; });
  return suma;
}

}  // namespace

plat::Currency clsPresentacion::curBaseRIC() {
  return Sumar(*this, &clsGrupoPerceptor::curBaseRIC, "Base Retenciones e Ingresos a Cuenta");
}
plat::Currency clsPresentacion::curRETIC() {
  return Sumar(*this, &clsGrupoPerceptor::curRETIC, "Retenciones e Ingresos a Cuenta");
}
plat::Currency clsPresentacion::curRETIC_Ing() {
  return Sumar(*this, &clsGrupoPerceptor::curRETIC_Ing, "Retenciones e Ingresos a Cuenta Ingresados");
}
plat::Currency clsPresentacion::curIngEjAnt() {
  return Sumar(*this, &clsGrupoPerceptor::curIngEjAnt, "Ingresos de Ejercicios Anteriores");
}
plat::Currency clsPresentacion::curRETIC_Ing_Periodificacion() {
  return Sumar(*this, &clsGrupoPerceptor::curRETIC_Ing_Periodificacion,
               "Retenciones Ing. a Cta. Ingresados Por Periodif.");
}
plat::Currency clsPresentacion::curImporteGastos() {
  return Sumar(*this, &clsGrupoPerceptor::curImporteGastos, "Importe de Gastos");
}

// Checks the presenter's declared counts and the declarants' identifiers. Each step has its own
// trap, so one call can add several entries to p_colErrores. A step that raises makes the answer
// false, even when it added no entry.
bool clsPresentacion::booValidar(outside::ColeccionErrores& p_colErrores) {
  const std::string titulo = "Validar Presentaci\xF3n";
  bool correcto = true;
  std::string idioma;
  auto paso = [&](auto&& cuerpo) {
    if (!plat::Trap(titulo, cuerpo)) correcto = false;
  };
  auto entrada = [&](const char* codigo, bool recortar) {
    std::string texto = clsGestorMensajes->strMensaje(codigo, "GRV", idioma);
    if (recortar) texto = plat::Trim(texto);
    clsGestorErrores->booAgregarError(0, codigo, "GRV", texto, strReferencia(), p_colErrores);
  };
  paso([&] { idioma = clsGestorParametros->strParametro("IDIOMA"); });
  // Both stay 0 if the presenter's values cannot be reached, and the checks below then compare
  // with 0.
  int32_t perceptores = 0, retenedores = 0;
  paso([&] {
    const plat::ValoresObjeto& valores = objPresentador->colValores.Item(kPresentador);
    clsGestorObjetos->booObtenerPropiedad(kPresentador, "TOT_PERCEPTORES", perceptores, valores);
    clsGestorObjetos->booObtenerPropiedad(kPresentador, "TOT_RETENEDORES", retenedores, valores);
  });
  paso([&] {
    // For example, TOT_RETENEDORES at 3 with 2 declarations loaded adds entry "800".
    if (static_cast<int64_t>(colDeclaraciones.size()) != retenedores) {
      correcto = false;
      entrada("800", true);
    }
  });
  paso([&] {
    // Added in 64 bits, since the totals of many declarations together can pass what the 32-bit
    // `perceptores` holds.
    int64_t suma = 0;
    for (auto& declaracion : colDeclaraciones) suma += declaracion->objGrupoPerceptor->lngTotalPerceptores;
    if (suma != perceptores) {
      correcto = false;
      entrada("801", true);
    }
  });
  paso([&] {
    // The answer is false for a repeated identifier and also for one that could not be read, so
    // "994" is added in both cases.
    if (!booAgregarNifsDeclarantes()) {
      correcto = false;
      entrada("994", false);
    }
  });
  return correcto;
}

bool clsPresentacion::booAgregarNifsDeclarantes() {
  bool correcto = true;
  // The identifiers as views, for a presentation of any number of declarations: a held text where
  // it is packed (nothing changes the held values while they are read here), else a copy kept in
  // `copias` (a deque: what it keeps does not move).
  std::vector<std::string_view> nifs;
  nifs.reserve(colDeclaraciones.size());
  std::deque<std::string> copias;
  for (auto& declaracion : colDeclaraciones) {
    // A declaration whose identifier cannot be read makes the answer false but does not stop the
    // reading of the others.
    if (!plat::Quietly([&] {
          std::string_view retenido;
          if (declaracion->objDeclarante->booTextoRetenido(1, "NIF_RET_1", retenido)) {
            nifs.push_back(retenido);
          } else {
            // Valor may place its answer in `copia`, which ends with this block, so the text is
            // copied into `copias` before a view of it is kept.
            plat::Value copia;
            const plat::Value& valor = declaracion->objDeclarante->Valor(1, "NIF_RET_1", copia);
            const std::string* texto = valor.AsText();
            nifs.push_back(copias.emplace_back(texto ? *texto : valor.ToText()));
          }
        }))
      correcto = false;
  }
  // T(U(identifier)) of each compared: one seen before is a repeated one.
  if (HayNifRepetido(nifs)) correcto = false;
  return correcto;
}

// "OTROS" is added first because the later steps assign to it by name. The stamp is taken as it
// stands at this moment, so strSelloDigital has to be set before the call.
bool clsPresentacion::booAsignarValoresPorDefecto() {
  const std::string titulo = "Asignar Valores Por Defecto";
  bool correcto = true;
  FuncionesEspecialesObjetos::booAgregarObjeto(*clsGestorObjetos, "OTROS", colOtros);
  std::string origen;
  if (!plat::Trap(titulo, [&] { origen = clsGestorParametros->booOrigenFichero() ? "Y" : "M"; })) correcto = false;
  if (!plat::Trap(titulo, [&] {
        clsGestorObjetos->booAsignarPropiedad("OTROS", "ORIGEN_FICHERO", plat::Value(origen), colOtros.Item("OTROS"));
      }))
    correcto = false;
  if (!plat::Trap(titulo, [&] {
        clsGestorObjetos->booAsignarPropiedad("OTROS", "SELLO", plat::Value(strSelloDigital), colOtros.Item("OTROS"));
      }))
    correcto = false;
  return correcto;
}

// Advances the progress by the increment and then replaces both texts. The messages are looked up
// before either text is changed, each under its own trap, so one that cannot be found leaves its
// text empty and the window is still updated.
void clsPresentacion::ActualizarVentanaProgreso(pirolan::_clsGestorProgreso& p_GestorProgreso,
                                                const std::string& p_strCodigo, int32_t& p_lngIncremento,
                                                const std::string& p_strCodigo2, const std::string& p_strTexto2) {
  const std::string titulo = "Actualizar Ventana Progreso";
  std::string idioma, superior, inferior;
  plat::Trap(titulo, [&] { idioma = clsGestorParametros->strParametro("IDIOMA"); });
  plat::Trap(titulo, [&] {
    p_GestorProgreso.curProgreso(p_GestorProgreso.curProgreso() + plat::Currency::FromUnits(p_lngIncremento));
  });
  plat::Trap(titulo, [&] { superior = plat::Trim(clsGestorMensajes->strMensaje(p_strCodigo, "MEN", idioma)); });
  plat::Trap(titulo, [&] {
    // Without a second code the lower text stays empty, which wipes the one shown before.
    if (!p_strCodigo2.empty()) inferior = clsGestorMensajes->strMensaje(p_strCodigo2, "MEN", idioma) + " " + p_strTexto2;
  });
  plat::Trap(titulo, [&] {
    p_GestorProgreso.strProcesoEnCurso(superior);
    p_GestorProgreso.strProcesoGeneral(inferior);
  });
}

// Tells whether the contact is the presenter or declarant itself, by comparing the two names
// without regard to case or outer blanks. p_strTelefono is written only when they agree, with a
// telephone of 0 given as "".
bool clsPresentacion::booEsPersonaContacto(plat::ValoresObjeto& p_Valores, std::string& p_strObjeto,
                                           std::string& p_strTelefono) {
  bool resultado = false;
  plat::Quietly([&] {
    const std::string propiedad = p_strObjeto == kPresentador ? "NOMBRE_PRE" : "NOMBRE_RET_1";
    std::string nombre, contacto;
    clsGestorObjetos->booObtenerPropiedad(p_strObjeto, propiedad, nombre, p_Valores);
    clsGestorObjetos->booObtenerPropiedad(p_strObjeto, "NOM_CONTACTO", contacto, p_Valores);
    if (plat::Trim(plat::UCase(nombre)) != plat::Trim(plat::UCase(contacto))) return;
    int32_t telefono = 0;
    clsGestorObjetos->booObtenerPropiedad(p_strObjeto, "TEL_CONTACTO", telefono, p_Valores);
    p_strTelefono = telefono == 0 ? "" : std::to_string(telefono);
    // Set last, so a failure in any of the reads above leaves the answer false.
    resultado = true;
  });
  return resultado;
}
