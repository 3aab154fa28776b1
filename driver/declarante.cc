#include "driver/declarante.h"

#include "driver/declaracion.h"
#include "driver/presentacion.h"
#include "driver/presentador.h"
#include "driver/principal.h"
#include "driver/valores_objeto.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/procesador_ficheros.h"
#include "platform/checked.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "rules/validaciones193.h"

namespace {
constexpr const char* kRetenedor = "RETENEDOR";
constexpr const char* kDec193 = "DEC_193";
// The same names as texts, for the calls that take them so (made once, not for every record).
const std::string kRetenedorTexto = kRetenedor, kDec193Texto = kDec193;

// Whether the record type is the one-character type `tipo` (without a general comparison).
bool EsTipo(const std::string& p_strTipo, char tipo) { return p_strTipo.size() == 1 && p_strTipo[0] == tipo; }

// A new declarant's values that are still to be made Empty (see booNuevoDeclarante): made so
// when asked, or at the latest when the record's load ends, whichever way.
struct PorVaciar {
  explicit PorVaciar(plat::ColeccionObjetos& p_Valores) : valores(p_Valores) {}
  ~PorVaciar() { Vaciar(); }
  PorVaciar(const PorVaciar&) = delete;
  PorVaciar& operator=(const PorVaciar&) = delete;
  void Vaciar() noexcept {
    if (pendiente) clsPresentacion::VaciarValores(valores);
    pendiente = false;
  }
  plat::ColeccionObjetos& valores;
  bool pendiente = false;
};

// The values of a new declarant that its "1" load left as the declarant before it had them: slots
// that its "8" line's copies write, and that nothing reads in between
// (clsPresentacion::valoresAnteriores). Taken by the load of the declarant's next record
// (any other load forgets them); made Empty when asked, or at the latest when that load ends,
// unless the line's copies are to write them.
class Anteriores {
 public:
  Anteriores(clsPresentacion::ValoresAnteriores& p_Dejados, const clsDeclarante* p_Declarante, bool p_booAdicional)
      : dejados_(p_Dejados), mios_(p_booAdicional && p_Dejados.declarante == p_Declarante) {
    if (!mios_) dejados_.declarante = nullptr;
  }
  ~Anteriores() { Vaciar(); }
  Anteriores(const Anteriores&) = delete;
  Anteriores& operator=(const Anteriores&) = delete;
  // The copies just found their values where the "1" load left them: the slots either does not
  // write (another layout) are made Empty, the others are theirs to write over (true).
  bool SobreLasCopias(const CopiaTipada& p_Retenedor, const CopiaTipada& p_Dec193) noexcept {
    if (!mios_) return false;
    if (p_Retenedor.DestinoLinea() != dejados_.valores[0] || p_Dec193.DestinoLinea() != dejados_.valores[1]) {
      Vaciar();
      return false;
    }
    const CopiaTipada* const copias[2] = {&p_Retenedor, &p_Dec193};
    for (size_t i = 0; i < 2; ++i)
      if (const uint64_t otros = dejados_.slots[i] & ~copias[i]->Escritos(*dejados_.valores[i]->SharedKeys()))
        Vaciar(dejados_.valores[i], otros);
    Soltar();
    return true;
  }
  void Vaciar() noexcept {
    if (!mios_) return;
    for (size_t i = 0; i < 2; ++i) Vaciar(dejados_.valores[i], dejados_.slots[i]);
    Soltar();
  }

 private:
  static void Vaciar(plat::ValoresObjeto* p_Valores, uint64_t p_Slots) noexcept {
    if (!p_Valores) return;
    const auto n = static_cast<size_t>(p_Valores->Count());
    for (uint64_t resto = p_Slots; resto != 0; resto &= resto - 1)
      if (const auto j = static_cast<size_t>(__builtin_ctzll(resto)); j < n) {
        plat::Value& valor = p_Valores->begin()[static_cast<std::ptrdiff_t>(j)].item;
        if (!valor.IsEmpty()) valor.Clear();
      }
  }
  void Soltar() noexcept {
    mios_ = false;
    dejados_.declarante = nullptr;
  }
  clsPresentacion::ValoresAnteriores& dejados_;
  bool mios_;
};

// The number the declaration has or, while its "1" record is being loaded, the one it will get.
int64_t NumeroEnCurso(clsDeclaracion& declaracion) {
  if (declaracion.intNumeroDeclaracion > 0) return declaracion.intNumeroDeclaracion;
  return static_cast<int64_t>(declaracion.objPresentacion->colDeclaraciones.size()) + 1;
}
}  // namespace

bool clsDeclarante::booCargarRegistro(clsDeclaracion& p_Declaracion, const std::string& p_strRegistro,
                                      outside::ColeccionErrores& p_colErrores, const std::string& p_strTipo,
                                      bool& p_booDatosObligatoriosOK) {
  static const std::string titulo = "Cargar Registro";  // (made once, not for every record)
  clsPresentacion& presentacion = *p_Declaracion.objPresentacion;
  bool correcto = true;
  const uint64_t cambios_antes = cambios_++;

  const bool declarante = EsTipo(p_strTipo, '1');
  const int32_t esperadas = declarante ? 0 : 1;
  // A fresh declarant takes the empty values made once for the run. The earlier declarant's
  // storage they are made over may come with its values still in it, to be made Empty before
  // anything reads them: by the line copies below, which write most of them, or all at once.
  PorVaciar por_vaciar(colValores);
  // (An "8" load takes what its declarant's "1" load left; any other load forgets it.)
  Anteriores anteriores(presentacion.valoresAnteriores, this, EsTipo(p_strTipo, '8'));
  auto vaciar = [&] {
    por_vaciar.Vaciar();
    anteriores.Vaciar();
  };
  if (declarante) {
    SoltarLineas();
    if (!colValores.Empty() || !presentacion.booNuevoDeclarante(colValores, &por_vaciar.pendiente)) {
      FuncionesEspecialesObjetos::booAgregarObjeto(*presentacion.clsGestorObjetos, kRetenedor, colValores);
      FuncionesEspecialesObjetos::booAgregarObjeto(*presentacion.clsGestorObjetos, kDec193, colValores);
    }
  }
  // The language names a refusal's entry only: read when there is one (a refused record fails).
  auto rechazar = [&](const char* codigo) {
    vaciar();
    std::string idioma;
    plat::Trap(titulo, [&] { idioma = presentacion.clsGestorParametros->strParametro("IDIOMA"); });
    RechazarRegistro(presentacion, titulo, codigo, idioma, p_colErrores);
  };
  bool rechazado = false;
  const int32_t presentador = presentacion.objPresentador->colRegistros.Count();
  if (presentador != 0 && presentador != 2) {
    rechazar("805");
    rechazado = true;
  }
  if (intRegistros != esperadas) {
    rechazar("804");
    rechazado = true;
  }
  if (rechazado) {
    booAdicionalCargado = false;
    return false;
  }
  ++intRegistros;

  CopiaTipada& retenedor = declarante ? presentacion.copiaRetenedorDeclarante : presentacion.copiaRetenedorAdicional;
  CopiaTipada& dec193 = declarante ? presentacion.copiaDec193Declarante : presentacion.copiaDec193Adicional;
  outside::clsGestorObjetos& objetos = *presentacion.clsGestorObjetos;
  // Both objects straight from the line's fields when they can be (what the split would give
  // them); else the split is filled again in the presentation's collection of its record type.
  plat::ColeccionObjetos& partido = declarante ? presentacion.colPartidoDeclarante : presentacion.colPartidoAdicional;
  // The two copies when they copied from the line, for the checks below.
  const CopiaTipada* desde_linea[2] = {nullptr, nullptr};
  const bool por_linea =
      presentacion.clsProcesadorFicheros &&
      retenedor.DesdeLinea(objetos, *presentacion.clsProcesadorFicheros, p_strTipo, p_strRegistro, colValores) &&
      dec193.DesdeLinea(objetos, *presentacion.clsProcesadorFicheros, p_strTipo, p_strRegistro, colValores);
  if (por_linea) {
    bool sobre_anteriores = false;
    if (declarante) {
      // Each copy empties the values of its object its line does not write (the two objects are
      // all the declarant's values) but for those the "8" line's copies write: nothing reads them
      // before (the "1" record's rules and PDF-data line take none of them), and they are written
      // over then.
      const bool forma = por_vaciar.pendiente && colValores.Count() == 2 && retenedor.DestinoLinea() != dec193.DestinoLinea();
      uint64_t dejar[2] = {0, 0};
      if (forma) {
        const plat::KeyTable& claves_ret = *retenedor.DestinoLinea()->SharedKeys();
        const plat::KeyTable& claves_dec = *dec193.DestinoLinea()->SharedKeys();
        dejar[0] = presentacion.copiaRetenedorAdicional.Escritos(claves_ret) & ~retenedor.Escritos(claves_ret);
        dejar[1] = presentacion.copiaDec193Adicional.Escritos(claves_dec) & ~dec193.Escritos(claves_dec);
      }
      sobre_anteriores = forma && retenedor.VaciarNoEscritos(dejar[0]) && dec193.VaciarNoEscritos(dejar[1]);
      if (sobre_anteriores && (dejar[0] | dejar[1]) != 0)
        presentacion.valoresAnteriores = {this, {retenedor.DestinoLinea(), dec193.DestinoLinea()}, {dejar[0], dejar[1]}};
    } else {
      // The values the "1" load left are written over by these copies.
      sobre_anteriores = anteriores.SobreLasCopias(retenedor, dec193);
    }
    if (!sobre_anteriores) vaciar();
    por_vaciar.pendiente = false;
    if (!retenedor.CopiarLinea(p_strRegistro, sobre_anteriores)) correcto = false;
    if (!dec193.CopiarLinea(p_strRegistro, sobre_anteriores)) correcto = false;
    if (retenedor.DestinoLinea() && dec193.DestinoLinea()) {
      desde_linea[0] = &retenedor;
      desde_linea[1] = &dec193;
    }
  } else if (vaciar(), !booPartirRegistroDeNuevo(presentacion, titulo, p_strRegistro, partido)) {
    correcto = false;
  } else {
    if (!retenedor.Copiar(objetos, partido, colValores)) correcto = false;
    if (!dec193.Copiar(objetos, partido, colValores)) correcto = false;
  }
  // The line's texts and whole numbers are held as the line (nothing up to the holding changes
  // them). A line that cannot be kept so has every value made now, the earlier kept lines' too,
  // and all are held as they are.
  const bool lineas_guardadas =
      correcto && desde_linea[0] && compactos_.Linea(p_strRegistro, retenedor.CopiadaEntera(), dec193.CopiadaEntera());
  if (!lineas_guardadas) {
    SoltarLineas();
    if (por_linea) {
      retenedor.Completar(p_strRegistro);
      dec193.Completar(p_strRegistro);
    }
  }
  if (!correcto) {
    booAdicionalCargado = false;
    return false;
  }

  clsValidaciones193& reglas = *presentacion.objValidaciones;
  // The rules' own entries for this record carry this declaration's number and reference. Nothing
  // up to the mandatory-data checks changes the values: the reference read here serves them too
  // (one that could not be read is read, and reported, again at each use). It is read as the
  // declaration keeps it, with the values as this record left them.
  // (The values changed by the line's copies alone: an "8" line writes no reference, and the one
  // read after the "1" line is the one still.)
  if (lineas_guardadas) p_Declaracion.ConservarReferenciaTrasCopia(cambios_antes, dec193);
  const std::string& referencia = p_Declaracion.ReferenciaPerceptores();
  const bool con_referencia = p_Declaracion.booReferenciaLeida();
  if (!plat::Trap(titulo, [&] { reglas.EstablecerDeclaracion(NumeroEnCurso(p_Declaracion), referencia); }))
    correcto = false;
  plat::TrapInto(titulo, p_booDatosObligatoriosOK, [&] {
    return booValidarObligatorios(p_Declaracion, p_colErrores, p_strTipo, con_referencia ? &referencia : nullptr,
                                  desde_linea[0] ? desde_linea : nullptr);
  });
  plat::TrapInto(titulo, correcto, [&] {
    return reglas.booValidarModeloEjercicio(static_cast<int16_t>(p_Declaracion.intEjercicio()), colValores,
                                            p_colErrores, kRetenedorTexto, p_strTipo);
  });
  const bool adicional = EsTipo(p_strTipo, '8');
  if (adicional) {
    plat::TrapInto(titulo, correcto, [&] { return reglas.booValidarDatosDeclarante(colValores, p_colErrores); });
  }
  booAdicionalCargado = correcto && adicional;
  return correcto;
}

bool clsDeclarante::booValidarObligatorios(clsDeclaracion& p_Declaracion, outside::ColeccionErrores& p_colErrores,
                                           const std::string& p_strTipo, const std::string* p_strReferencia,
                                           const CopiaTipada* const* p_Copias) {
  bool correcto = true;
  clsPresentacion& presentacion = *p_Declaracion.objPresentacion;
  const std::string* const objetos[] = {&kRetenedorTexto, &kDec193Texto};
  std::vector<size_t> faltan;  // no storage unless a property is missing
  for (size_t i = 0; i < 2; ++i) {
    const std::string* objeto = objetos[i];
    if (!plat::Trap("Validar Obligatorios", [&] {
          const plat::ValoresObjeto& valores = p_Copias ? *p_Copias[i]->DestinoLinea() : colValores.Item(*objeto);
          const bool halladas = p_Copias && p_Copias[i]->FaltanEnLinea(faltan);
          // The reference given is taken as it is (not copied); else read for each object.
          std::string leida;
          const std::string& referencia = p_strReferencia ? *p_strReferencia : (leida = p_Declaracion.strReferencia());
          if (!presentacion.objValidaciones->booValidarDatosObligatorios(*presentacion.clsGestorObjetos, valores,
                                                                         p_colErrores, *objeto, referencia, p_strTipo,
                                                                         halladas ? &faltan : nullptr))
            correcto = false;
        }))
      correcto = false;
  }
  return correcto;
}

bool clsDeclarante::booValidar(clsDeclaracion& p_Declaracion, outside::ColeccionErrores& p_colErrores,
                               const std::string* p_strReferencia) {
  constexpr std::string_view titulo = "Validar Declarante";
  bool correcto = true;
  ++cambios_;
  clsPresentacion& presentacion = *p_Declaracion.objPresentacion;
  clsValidaciones193& reglas = *presentacion.objValidaciones;
  if (!plat::Trap(titulo, [&] {
        // The reference given is taken as it is (not copied); else it is read.
        std::string leida;
        reglas.EstablecerDeclaracion(static_cast<int64_t>(presentacion.colDeclaraciones.size()),
                                     p_strReferencia ? *p_strReferencia : (leida = p_Declaracion.strReferencia()));
      }))
    correcto = false;
  plat::TrapInto(titulo, correcto, [&] { return reglas.booValidarDatosDeclaracion(colValores, p_colErrores); });
  plat::TrapInto(titulo, correcto, [&] { return reglas.booValidarDatosAuxiliares(colValores, p_colErrores); });
  plat::TrapInto(titulo, correcto, [&] { return reglas.booValidarImportesDeclarante(colValores, p_colErrores); });
  plat::TrapInto(titulo, correcto, [&] { return reglas.booValidarNaturaleza_Dec(colValores, p_colErrores, kRetenedorTexto); });
  return correcto;
}

void clsDeclarante::Retener(clsPresentacion* p_Presentacion) noexcept {
  ++cambios_;
  if (!compactado_) {
    plat::Quietly([&] {
      // Lines whose values are not all there as they were copied: every value is packed as it is.
      plat::Arena* almacen = p_Presentacion ? &p_Presentacion->almacenRetenidas : nullptr;
      if (!compactos_.Compactar(colValores, almacen)) {
        SoltarLineas();
        if (!compactos_.Compactar(colValores, almacen)) plat::Raise(plat::kErrApplication, "The values could not be packed");
      }
      // The next declarant starts from these values' storage; else a fresh collection (the
      // cleared one would keep its storage).
      if (p_Presentacion) p_Presentacion->GuardarSobrante(std::move(colValores));
      // (Taken, they left it empty: a collection moved from keeps no storage.)
      if (!colValores.Empty()) colValores = plat::ColeccionObjetos();
      compactado_ = true;
    });
  }
  intRegistros = 0;
}

plat::ColeccionObjetos& clsDeclarante::Valores() {
  ++cambios_;
  // Values given out to be changed are held as they are then, never from the lines.
  if (!compactado_) SoltarLineas();
  if (compactado_) {
    colValores = compactos_.Desplegar();
    compactos_.Vaciar();
    compactado_ = false;
  }
  return colValores;
}

void clsDeclarante::SoltarLineas() {
  compactos_.Completar(colValores);
  compactos_.OlvidarLineas();
}

const plat::ValoresObjeto& clsDeclarante::Objeto(std::string_view p_strObjeto, plat::ValoresObjeto& p_Copia) const {
  if (!compactado_) return colValores.Item(p_strObjeto);
  p_Copia = compactos_.Objeto(p_strObjeto);
  return p_Copia;
}

const plat::ValoresObjeto& clsDeclarante::Objeto(int32_t p_intPosicion, plat::ValoresObjeto& p_Copia) const {
  if (!compactado_) return colValores.Item(p_intPosicion);
  p_Copia = compactos_.Objeto(p_intPosicion);
  return p_Copia;
}

const plat::Value& clsDeclarante::Valor(int32_t p_intPosicion, std::string_view p_strClave, plat::Value& p_Copia) const {
  if (!compactado_) return colValores.Item(p_intPosicion).Item(p_strClave);
  p_Copia = compactos_.Valor(p_intPosicion, p_strClave);
  return p_Copia;
}
