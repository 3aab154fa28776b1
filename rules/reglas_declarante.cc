// Declarant, declaration-total and presenter rules: identifiers and names of the declarant and of the
// presenter, the declaration marks, the monthly amounts and the declared totals (scaled in place).
#include <memory>
#include <optional>
#include <vector>

#include "platform/context.h"
#include "reglas_comunes.h"
#include "rules/validaciones193.h"
#include "support/val_nif.h"

using namespace reglas;

namespace {

const std::string kDeclarante = "Validar Datos del Declarante";
const std::string kPresentador = "Validar Datos del Presentador";
const std::string kRetenedor = "RETENEDOR";
const std::string kPresentadorObjeto = "PRESENTADOR";
const std::string kDec193 = "DEC_193";
const plat::Currency kCero;

// The declarant's properties its rules read for every declaration, as handles of the objects store.
const outside::Propiedad kNifRet1(kRetenedor, "NIF_RET_1"), kNombreRet1(kRetenedor, "NOMBRE_RET_1"),
    kNifRet8(kRetenedor, "NIF_RET_8"), kNombreRet8(kRetenedor, "NOMBRE_RET_8"), kNomContacto(kRetenedor, "NOM_CONTACTO"),
    kComplementaria(kRetenedor, "COMPLEMENTARIA"), kSustitutiva(kRetenedor, "SUSTITUTIVA"),
    kTelContacto(kRetenedor, "TEL_CONTACTO"), kNaturaleza(kRetenedor, "NATURALEZA"), kCp(kRetenedor, "CP");
const outside::Propiedad kFirmaDia(kDec193, "FIRMA_DIA_1"), kFirmaAno(kDec193, "FIRMA_ANO_1"), kTotal(kDec193, "TOTAL"),
    kTotPer(kDec193, "TOT_PER"), kBaseRetIC(kDec193, "BASE_RET_IC"), kRetIC(kDec193, "RET_IC"),
    kRetICIng(kDec193, "RET_IC_ING"), kIngEjAnt(kDec193, "ING_EJ_ANT"), kPeriodifRicIng(kDec193, "PERIODIF_RIC_ING"),
    kGastos(kDec193, "GASTOS");
// The handles of the twelve monthly amounts, January first (see clsValidaciones193::ClavesMeses).
const std::vector<std::unique_ptr<outside::Propiedad>>& Meses() {
  static const std::vector<std::unique_ptr<outside::Propiedad>> meses = [] {
    std::vector<std::unique_ptr<outside::Propiedad>> m;
    for (const std::string& clave : clsValidaciones193::ClavesMeses())
      m.push_back(std::make_unique<outside::Propiedad>(kDec193, clave));
    return m;
  }();
  return meses;
}

// The DEC_193 properties the declarant's amount rules scale or retype, in the order of their slots
// in clsValidaciones193::SitiosDeclarante: the twelve months, then these.
enum Escalado : size_t { kEnero = 0, kEscTotal = 12, kEscFirmaDia, kEscFirmaAno, kEscTotPer, kEscBaseRetIC,
                         kEscRetIC, kEscRetICIng, kEscIngEjAnt, kEscPeriodifRicIng, kEscGastos, kEscalados };
const outside::Propiedad& Escalable(size_t i) {
  static const outside::Propiedad* const otros[] = {&kTotal,    &kFirmaDia,    &kFirmaAno,        &kTotPer,
                                                    &kBaseRetIC, &kRetIC,       &kRetICIng,        &kIngEjAnt,
                                                    &kPeriodifRicIng, &kGastos};
  return i < kEscTotal ? *Meses()[i] : *otros[i - kEscTotal];
}

// The RETENEDOR properties the declarant's rules read in place, in the order of their slots.
enum Retenido : size_t { kRetCp = 0, kRetTelContacto, kRetComplementaria, kRetSustitutiva, kRetNaturaleza, kRetNif1,
                         kRetNombre1, kRetNif8, kRetNombre8, kRetNomContacto, kRetenidos };
const outside::Propiedad& Retenida(size_t i) {
  static const outside::Propiedad* const propiedades[] = {&kCp,      &kTelContacto, &kComplementaria, &kSustitutiva,
                                                          &kNaturaleza, &kNifRet1,  &kNombreRet1,     &kNifRet8,
                                                          &kNombreRet8, &kNomContacto};
  return *propiedades[i];
}

// One of the declarant's objects as its rules read and change a fixed list of its properties: held
// as an amount, a 32-bit integer or a text at the slot the store's handle finds it at (its key's
// slot in the values' key table, worked out once per table), a value is read, scaled or retyped in
// place exactly as Valores reads and changes it there, without the handle's steps for each;
// anything else goes through `general`, which reads and writes through the store.
class EnSusSitios {
 public:
  EnSusSitios(clsValidaciones193::SitiosDeclarante& sitios, const std::string& objeto,
              const outside::Propiedad& (*lista)(size_t), size_t propiedades, outside::clsGestorObjetos* objetos,
              plat::ColeccionObjetos& datos, Valores& general)
      : lista_(lista), objetos_(objetos), general_(general) {
    if (!objetos_) return;
    valores_ = BuscarDondeEstaba(sitios.posicion, datos, objeto);
    const std::shared_ptr<const plat::KeyTable>* tabla = valores_ ? &valores_->SharedKeys() : nullptr;
    if (!tabla || !*tabla) {
      valores_ = nullptr;
      return;
    }
    if (sitios.tabla != *tabla) {
      // A key of the table is the property's slot there, as the store's handle finds it.
      sitios.slots.clear();
      for (size_t i = 0; i < propiedades; ++i) sitios.slots.push_back((*tabla)->Find(lista(i).propiedad()));
      sitios.tabla = *tabla;
    }
    slots_ = sitios.slots.data();
  }
  plat::Currency Escalar(size_t i) {
    if (plat::Value* valor = Sitio(i))
      if (const std::optional<plat::Currency> v = Valores::EscalarEnSuSitio(*valor, *objetos_)) return *v;
    return general_.Escalar(lista_(i));
  }
  int32_t Retipar(size_t i) {
    if (const plat::Value* valor = Sitio(i))
      if (const std::optional<int32_t> n = Valores::RetiparEnSuSitio(*valor, *objetos_)) return *n;
    return general_.Retipar(lista_(i));
  }
  // Valores::Texto of it (its text value itself, when it holds one).
  const std::string& Texto(size_t i) {
    if (const plat::Value* valor = Sitio(i))
      if (const std::string* t = valor->AsText()) return *t;
    return general_.Texto(lista_(i));
  }
  // The 32-bit integer it holds in its place, else null.
  const int32_t* Entero(size_t i) const {
    const plat::Value* valor = Sitio(i);
    return valor ? valor->AsLong() : nullptr;
  }
  // A value changed (or written back) in its place: the store's memo forgets, as after its own writes.
  void Escrito() { objetos_->Escrito(); }

 private:
  plat::Value* Sitio(size_t i) const { return valores_ ? valores_->AtKeySlot(slots_[i]) : nullptr; }

  const outside::Propiedad& (*lista_)(size_t);
  outside::clsGestorObjetos* objetos_;
  Valores& general_;
  plat::ValoresObjeto* valores_ = nullptr;
  const size_t* slots_ = nullptr;
};

}  // namespace

namespace {

// The name test of a declarant or presenter: a natural person needs 3 words ("012"), a foreign one 2
// ("013"); an entity has no name test.
template <typename Registrar, typename Palabras>
void PruebaNombre(const brindolf::clsValNIF& nif, const std::string& nombre, const std::string& titulo, bool& ok,
                  Registrar&& registrar, Palabras&& palabras) {
  bool personaFisica = false, extranjero = false;
  std::string valor;
  plat::TrapInto(titulo, ok, [&] {
    personaFisica = nif.booPF();
    if (!personaFisica) return;  // (the validator's reads below cannot fail: nothing else to learn)
    extranjero = Extranjero(nif);
    valor = nif.strValor();
  });
  if (!personaFisica) return;
  const int16_t n = palabras(nombre);
  if (extranjero && n < 2) registrar("013", "NIF: " + valor);
  if (!extranjero && n < 3) registrar("012", "NIF: " + valor);
}

// The opening of the declarant and presenter rules: a finding recorded through it also marks that
// the identifiers had one ("833" and "811" are tested only when none had).
struct PasoIdentidad {
  PasoIdentidad(clsValidaciones193& reglas, outside::clsGestorObjetos* objetos, plat::ColeccionObjetos& datos,
                Nombre objeto, Nombre titulo, outside::ColeccionErrores& errores)
      : paso(reglas, objetos, datos, objeto, titulo, errores), titulo(titulo) {}
  void Registrar(const std::string& codigo, const std::string& detalle) {
    hallazgo = true;
    paso.registrar(codigo, detalle);
  }
  // An identifier read from the record: when it is set, the validator `nif` takes it and
  // `Comprobar` checks it. True when the validator took it without a failure.
  template <typename Validar>
  bool AnalizarNIF(brindolf::clsValNIF& nif, const std::string& valor, Validar&& validar) {
    if (!Set(valor)) return false;
    bool analizado = true;
    plat::TrapInto(titulo, analizado, [&] { nif.strValor(valor); });
    if (!analizado) paso.ok = false;
    Comprobar(nif, validar);
    return analizado;
  }
  // `validar` checks the analysed identifier (recording its own finding): a refused one fails the rule.
  template <typename Validar>
  void Comprobar(const brindolf::clsValNIF& nif, Validar&& validar) {
    if (!validar(nif)) {
      hallazgo = true;
      paso.ok = false;
    }
  }

  Paso paso;
  const std::string& titulo;
  bool hallazgo = false;
};

// What a validator tells before it takes a text (the second identifier's, when it is blank).
const brindolf::clsValNIF kSinAnalizar;

}  // namespace

bool clsValidaciones193::booValidarDatosDeclarante(plat::ColeccionObjetos& p_Declaracion,
                                                   outside::ColeccionErrores& p_Errores) {
  // References rather than a structured binding: the lambdas below capture them, which not every
  // compiler allows for a binding.
  PasoIdentidad paso(*this, Objetos(), p_Declaracion, kRetenedor, kDeclarante, p_Errores);
  bool& ok = paso.paso.ok;
  Valores& v = paso.paso.v;
  auto registrar = [&](const std::string& c, const std::string& d) { paso.Registrar(c, d); };
  auto palabras = [&](const std::string& t) { return intObtenerNumeroPalabras(t, ok); };
  auto validar = [&](const brindolf::clsValNIF& nif) { return booValidarNIF(nif, p_Errores, 1); };
  // The texts are read without a copy, in their places: the rule writes nothing, and reads each
  // handle once.
  EnSusSitios ret(sitios_retenedor_, kRetenedor, Retenida, kRetenidos, Objetos(), p_Declaracion, v);
  const std::string& nif1 = ret.Texto(kRetNif1);
  brindolf::clsValNIF primero;
  const bool analizado = paso.AnalizarNIF(primero, nif1, validar);
  PruebaNombre(primero, ret.Texto(kRetNombre1), kDeclarante, ok, registrar, palabras);  // reads it only
  const std::string& nif8 = ret.Texto(kRetNif8);
  // The second identifier mostly repeats the first: a validator that took the very same text
  // without a failure tells what a fresh one taking it would, so the first one serves.
  std::optional<brindolf::clsValNIF> propio;
  const brindolf::clsValNIF* segundo = &kSinAnalizar;
  if (Set(nif8)) {
    if (analizado && nif8 == nif1) {
      segundo = &primero;
      paso.Comprobar(primero, validar);
    } else {
      paso.AnalizarNIF(propio.emplace(), nif8, validar);
      segundo = &*propio;
    }
  }
  // Its text names the findings below. Under a step probe it is taken here, where the rule has
  // always taken it (the probe sees every step in order); else, where it cannot fail, only for a
  // finding.
  std::string valor8;
  bool tomado = false;
  auto texto8 = [&]() -> const std::string& {
    if (!tomado) plat::TrapInto(kDeclarante, ok, [&] { valor8 = segundo->strValor(); });
    tomado = true;
    return valor8;
  };
  if (plat::CurrentContext().step_probe() != nullptr) texto8();
  if (!paso.hallazgo && nif8 != nif1) registrar("833", texto8());
  PruebaNombre(*segundo, ret.Texto(kRetNombre8), kDeclarante, ok, registrar, palabras);
  if (intObtenerNumeroPalabras(ret.Texto(kRetNomContacto), ok) < 2) registrar("014", "NIF: " + texto8());
  return ok;
}

bool clsValidaciones193::booValidarDatosDeclaracion(plat::ColeccionObjetos& p_Declaracion,
                                                    outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores v(Objetos(), p_Declaracion, kRetenedor, kDeclarante, ok);
  EnSusSitios ret(sitios_retenedor_, kRetenedor, Retenida, kRetenidos, Objetos(), p_Declaracion, v);
  // (Held without a copy: nothing up to the phone's write below changes them.)
  const std::string& complementaria = ret.Texto(kRetComplementaria);
  const std::string& sustitutiva = ret.Texto(kRetSustitutiva);
  // Held as a 32-bit integer in its place, the phone is that number, and is written back there
  // unchanged below (as the write of the same value through the store leaves it).
  const int32_t* telefono_tipado = ret.Entero(kRetTelContacto);
  const int32_t telefono = telefono_tipado ? *telefono_tipado : v.Entero(kTelContacto);
  // These two are recorded with the declaration's own number and reference, and with the message
  // text as the messages manager gives it (not trimmed).
  auto directo = [&](const char* codigo) {
    ok = false;
    plat::TrapInto(kDeclarante, ok,
         [&] { Directo(codigo, strTextoMensaje(codigo, strIdioma(), false), strReferencia, p_Errores); });
  };
  if (complementaria != "C" && Set(complementaria)) directo("837");
  if (sustitutiva != "S" && Set(sustitutiva)) directo("838");
  if (telefono_tipado) ret.Escrito();
  else v.Escribir(kTelContacto, plat::Value(telefono));
  return ok;
}

bool clsValidaciones193::booValidarDatosAuxiliares(plat::ColeccionObjetos& p_Declaracion,
                                                   outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores dec(Objetos(), p_Declaracion, kDec193, kDeclarante, ok);
  EnSusSitios escalados(sitios_declarante_, kDec193, Escalable, kEscalados, Objetos(), p_Declaracion, dec);
  escalados.Retipar(kEscFirmaDia);
  escalados.Retipar(kEscFirmaAno);
  const std::vector<std::string>& meses = ClavesMeses();
  for (size_t i = 0; i < kEscTotal - kEnero; ++i)
    if (escalados.Escalar(kEnero + i) > kLimiteMes) Hallazgo(kDeclarante, ok, p_Errores, "983", meses[i]);
  if (escalados.Escalar(kEscTotal) > kLimiteMes) Hallazgo(kDeclarante, ok, p_Errores, "984");
  Valores ret(Objetos(), p_Declaracion, kRetenedor, kDeclarante, ok);
  EnSusSitios(sitios_retenedor_, kRetenedor, Retenida, kRetenidos, Objetos(), p_Declaracion, ret).Retipar(kRetCp);
  return ok;
}

bool clsValidaciones193::booValidarImportesDeclarante(plat::ColeccionObjetos& p_Declaracion,
                                                      outside::ColeccionErrores& p_Errores) {
  bool ok = true;
  Valores dec(Objetos(), p_Declaracion, kDec193, kDeclarante, ok);
  Valores ret(Objetos(), p_Declaracion, kRetenedor, kDeclarante, ok);
  const bool marcaS = RecortadoEnCapitalesEs(
      EnSusSitios(sitios_retenedor_, kRetenedor, Retenida, kRetenidos, Objetos(), p_Declaracion, ret).Texto(kRetNaturaleza),
      'S');
  EnSusSitios escalados(sitios_declarante_, kDec193, Escalable, kEscalados, Objetos(), p_Declaracion, dec);
  escalados.Retipar(kEscTotPer);
  struct Total {
    Escalado clave;
    const char* codigo;
    const char* codigoS;  // not 0 while the declarant's S mark is set
  };
  static const Total totales[] = {
      {kEscBaseRetIC, "958", nullptr}, {kEscRetIC, "967", nullptr},           {kEscRetICIng, "985", nullptr},
      {kEscIngEjAnt, "969", "989"},    {kEscPeriodifRicIng, "986", nullptr}, {kEscGastos, "986", "991"},
  };
  for (const Total& t : totales) {
    const plat::Currency importe = escalados.Escalar(t.clave);
    if (importe > kLimite1E12) Hallazgo(kDeclarante, ok, p_Errores, t.codigo);
    if (t.codigoS != nullptr && importe != kCero && marcaS) Hallazgo(kDeclarante, ok, p_Errores, t.codigoS);
  }
  return ok;
}

bool clsValidaciones193::booValidarDatosPresentador(plat::ColeccionObjetos& p_Declaracion,
                                                    outside::ColeccionErrores& p_Errores) {
  PasoIdentidad paso(*this, Objetos(), p_Declaracion, kPresentadorObjeto, kPresentador, p_Errores);
  bool& ok = paso.paso.ok;
  Valores& v = paso.paso.v;
  auto registrar = [&](const std::string& c, const std::string& d) { paso.Registrar(c, d); };
  auto palabras = [&](const std::string& t) { return intObtenerNumeroPalabras(t, ok); };
  brindolf::clsValNIF nif;
  const std::string nif0 = v.Texto("NIF_PRE_0");
  paso.AnalizarNIF(nif, nif0, [&](const brindolf::clsValNIF& n) { return booValidarNIF(n, p_Errores, 0); });
  PruebaNombre(nif, v.Texto("NOMBRE_PRE"), kPresentador, ok, registrar, palabras);
  const std::string nif6 = v.Texto("NIF_PRE_6");
  std::string valor;
  plat::TrapInto(kPresentador, ok, [&] { valor = nif.strValor(); });
  if (!paso.hallazgo && nif6 != nif0) registrar("811", valor);
  if (intObtenerNumeroPalabras(v.Texto("NOM_CONTACTO"), ok) < 2) registrar("014", "NIF: " + valor);
  return ok;
}
