// Pieces shared by the rule groups of clsValidaciones193: typed reads and writes of a record's
// values, the trap of one rule step, the shared opening of a rule, the text notation of the rules
// and the amount limits.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

#include "outside/gestor_errores.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_objetos_propiedad.h"
#include "platform/collection.h"
#include "platform/currency.h"
#include "platform/failure.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "platform/value.h"
#include "rules/propiedades_perceptor.h"
#include "support/val_nif.h"

class clsValidaciones193;

namespace reglas {

// A foreign natural person, with or without a foreigner's identity number.
inline bool Extranjero(const brindolf::clsValNIF& nif) {
  return nif.booPFExtranjeroConNie() || nif.booPFExtranjeroConNieNoResidente() || nif.booPFExtranjeroSinNie();
}

// T(x): the text without leading and trailing blanks; U(x): in capitals.
inline std::string T(const std::string& s) { return plat::Trim(s); }
inline std::string U(const std::string& s) { return plat::UCase(s); }
inline std::string UT(const std::string& s) {
  std::string t = plat::Trim(s);  // capitals in place: one text made, not two
  for (char& c : t) c = plat::UpperChar(c);
  return t;
}
// U(x) == the one-letter text of `letra` (a capital), without making U(x).
inline bool EnCapitalesEs(const std::string& s, char letra) { return s.size() == 1 && plat::UpperChar(s[0]) == letra; }
// UT(x) == the one-letter text of `letra` (a capital), without making UT(x).
inline bool RecortadoEnCapitalesEs(std::string_view s, char letra) {
  const std::string_view t = plat::TrimView(s);
  return t.size() == 1 && plat::UpperChar(t[0]) == letra;
}
// "x is set": not blank. A value of blanks counts as empty wherever a rule tests for an empty value.
inline bool Set(const std::string& s) { return !plat::IsBlank(s); }
inline bool Blank(const std::string& s) { return plat::IsBlank(s); }
inline bool In(const std::string& s, std::initializer_list<std::string_view> valores) {
  for (const std::string_view v : valores)
    if (plat::SameText(s, v)) return true;
  return false;
}

// What datos.Find(objeto) finds, looked for first at `posicion`, where it stood last time (every
// declarant's collection holds its objects in one order), and `posicion` kept where it is found:
// the keys of a collection are unique without regard to letter case, so an entry there under that
// name is the one Find finds.
inline plat::ValoresObjeto* BuscarDondeEstaba(size_t& posicion, plat::ColeccionObjetos& datos, const std::string& objeto) {
  if (posicion < static_cast<size_t>(datos.Count())) {
    auto& entrada = *(datos.begin() + static_cast<std::ptrdiff_t>(posicion));
    if (entrada.key && plat::KeyEqualNoCase{}(*entrada.key, objeto)) return &entrada.item;
  }
  plat::ValoresObjeto* valores = datos.Find(objeto);
  if (valores) posicion = static_cast<size_t>(datos.PositionOf(objeto) - 1);
  return valores;
}

// A condition under the trap: a failure marks the rule failed and counts as the condition holding,
// so that the finding it guards is recorded.
template <typename F>
bool Si(const std::string& titulo, bool& ok, F&& condicion) {
  bool resultado = true;
  if (!plat::Trap(titulo, [&] { resultado = condicion(); })) {
    ok = false;
    resultado = true;
  }
  return resultado;
}

// A name or title the rules' helpers keep by reference for as long as they live: a constant of the
// rules or a caller's argument, never a temporary (which does not compile).
class Nombre {
 public:
  Nombre(const std::string& texto) : texto_(&texto) {}  // NOLINT: converts as the text it names
  Nombre(std::string&&) = delete;
  operator const std::string&() const { return *texto_; }  // NOLINT
  const std::string& str() const { return *texto_; }

 private:
  const std::string* texto_;
};

// Typed access to one object of the record's values through the objects store: by the property's
// handle (resolved once per store) or by its key.
class Valores {
 public:
  Valores(outside::clsGestorObjetos* objetos, plat::ColeccionObjetos& datos, Nombre objeto, Nombre titulo, bool& ok)
      : objetos_(objetos), datos_(datos), objeto_(objeto), titulo_(titulo), ok_(ok) {}

  // Reads one property into the variable; a failure leaves the variable as it was.
  template <typename V>
  void Leer(const std::string& clave, V& variable) {
    plat::TrapInto(titulo_.str(), ok_, [&] { Almacen().booObtenerPropiedad(objeto_, clave, variable, Objeto()); });
  }
  // The same through a handle; a handle of another object reads its key from this object, as a
  // read by that key does.
  template <typename V>
  void Leer(const outside::Propiedad& propiedad, V& variable) {
    plat::TrapInto(titulo_.str(), ok_, [&] {
      if (DeEsteObjeto(propiedad))
        Almacen().booObtenerPropiedad(propiedad, variable, Objeto());
      else
        Almacen().booObtenerPropiedad(objeto_, propiedad.propiedad(), variable, Objeto());
    });
  }
  // The rules read the same few texts many times over: what the store holds made already is
  // taken first, without a call.
  [[gnu::always_inline]] const std::string& Forma(const outside::Propiedad& propiedad,
                                                  outside::clsGestorObjetos::Forma forma) {
    if (Vistos(propiedad))
      if (const std::string* t = objetos_->TextoHecho(propiedad, *valores_, forma)) return *t;
    return FormaPrimera(propiedad, forma);
  }
  [[gnu::noinline]] const std::string& FormaPrimera(const outside::Propiedad& propiedad,
                                                    outside::clsGestorObjetos::Forma forma) {
    if (plat::ValoresObjeto* valores = Encontrados(); valores && DeEsteObjeto(propiedad))
      if (const std::string* t = objetos_->TextoSinFallo(propiedad, *valores, forma)) return *t;
    return FormaLeida(propiedad, forma);
  }
  // The same read through the store, under the trap.
  [[gnu::noinline]] const std::string& FormaLeida(const outside::Propiedad& propiedad,
                                                  outside::clsGestorObjetos::Forma forma) {
    const std::string* t = &kVacio;
    plat::TrapInto(titulo_.str(), ok_, [&] {
      if (DeEsteObjeto(propiedad)) {
        t = &Almacen().Texto(propiedad, Objeto(), forma);
      } else {
        // A handle of another object reads its key from this object.
        std::string v;
        Almacen().booObtenerPropiedad(objeto_, propiedad.propiedad(), v, Objeto());
        t = &ajenos_.emplace_back(Formado(std::move(v), forma));
      }
    });
    return *t;
  }
  // The same for a property whose key ends in the record type.
  template <typename V>
  void Leer(const PropiedadDelTipo& propiedad, const std::string& tipo, V& variable) {
    if (const outside::Propiedad* p = propiedad.Para(tipo)) Leer(*p, variable);
    else Leer(propiedad.Clave(tipo), variable);
  }
  // The text of a property whose key ends in the record type, without a copy when it has a
  // handle (see Texto below).
  [[gnu::always_inline]] const std::string& Texto(const PropiedadDelTipo& propiedad, const std::string& tipo) {
    if (const outside::Propiedad* p = propiedad.Para(tipo)) return Texto(*p);
    return TextoPorClave(propiedad, tipo);
  }
  [[gnu::noinline]] const std::string& TextoPorClave(const PropiedadDelTipo& propiedad, const std::string& tipo) {
    std::string v;
    Leer(propiedad.Clave(tipo), v);
    return ajenos_.emplace_back(std::move(v));
  }
  template <typename K>
  std::string Texto(const K& clave) {
    std::string v;
    Leer(clave, v);
    return v;
  }
  // The text of a property through its handle, without a copy: as it is, T(), U() or UT() of it.
  // A read that fails gives "" (as Texto does). A text the store or its memo gives without a
  // failure is taken without a trap. The text is valid until the next write through the store or
  // the next read of the same handle in the same form.
  [[gnu::always_inline]] const std::string& Texto(const outside::Propiedad& propiedad) {
    return Forma(propiedad, F::kTal);
  }
  [[gnu::always_inline]] const std::string& Recortado(const outside::Propiedad& propiedad) {
    return Forma(propiedad, F::kRecortado);
  }
  [[gnu::always_inline]] const std::string& Capitales(const outside::Propiedad& propiedad) {
    return Forma(propiedad, F::kCapitales);
  }
  [[gnu::always_inline]] const std::string& Mayusculas(const outside::Propiedad& propiedad) {
    return Forma(propiedad, F::kMayusculas);
  }
  template <typename K>
  int32_t Entero(const K& clave) {
    int32_t v = 0;
    Leer(clave, v);
    return v;
  }
  [[gnu::always_inline]] int32_t Entero(const outside::Propiedad& propiedad) {
    // What the memo kept, or a text that converts without a failure (the first read of the record).
    if (Vistos(propiedad))
      if (const std::optional<int32_t> n = objetos_->EnteroSinFallo(propiedad, *valores_)) return *n;
    return EnteroPrimero(propiedad);
  }
  [[gnu::noinline]] int32_t EnteroPrimero(const outside::Propiedad& propiedad) {
    if (plat::ValoresObjeto* valores = Encontrados(); valores && DeEsteObjeto(propiedad))
      if (const std::optional<int32_t> n = objetos_->EnteroSinFallo(propiedad, *valores)) return *n;
    int32_t v = 0;
    Leer(propiedad, v);
    return v;
  }
  template <typename K>
  plat::Currency Importe(const K& clave) {
    plat::Currency v;
    Leer(clave, v);
    return v;
  }
  // An amount through its handle: without a trap when it cannot fail to convert.
  [[gnu::always_inline]] plat::Currency Importe(const outside::Propiedad& propiedad) {
    if (Vistos(propiedad))
      if (const std::optional<plat::Currency> c = objetos_->ImporteSinFallo(propiedad, *valores_)) return *c;
    return ImportePrimero(propiedad);
  }
  [[gnu::noinline]] plat::Currency ImportePrimero(const outside::Propiedad& propiedad) {
    if (plat::ValoresObjeto* valores = Encontrados(); valores && DeEsteObjeto(propiedad))
      if (const std::optional<plat::Currency> c = objetos_->ImporteSinFallo(propiedad, *valores)) return *c;
    plat::Currency v;
    Leer(propiedad, v);
    return v;
  }
  // The same, with the place of the amount's value when the store finds it there through the
  // handle (else null), for a rule that stores the amount back later with EscribirEn: no second
  // lookup, while the rule writes nothing else in between but amounts in their places.
  [[gnu::always_inline]] plat::Currency Importe(const outside::Propiedad& propiedad, plat::Value*& sitio) {
    sitio = Vistos(propiedad) ? objetos_->ValorEnSuSitio(propiedad, *valores_) : EnSuSitio(propiedad);
    if (sitio)
      if (const std::optional<plat::Currency> c = outside::clsGestorObjetos::ImporteSinFallo(*sitio)) return *c;
    return Importe(propiedad);
  }
  // Stores an amount back as Escribir does, in the place Importe found (or through Escribir).
  // (Inline where the place is known; the write through the store apart, out of line.)
  [[gnu::always_inline]] void EscribirEn(plat::Value* sitio, const outside::Propiedad& propiedad,
                                         plat::Currency importe) {
    if (sitio == nullptr) return EscribirImporte(propiedad, importe);
    sitio->AssignCurrency(importe);
    objetos_->Escrito();
  }
  [[gnu::noinline]] void EscribirImporte(const outside::Propiedad& propiedad, plat::Currency importe) {
    Escribir(propiedad, plat::Value(importe));
  }
  void Escribir(const std::string& clave, const plat::Value& valor) {
    plat::TrapInto(titulo_.str(), ok_, [&] { Almacen().booAsignarPropiedad(objeto_, clave, valor, Objeto()); });
  }
  void Escribir(const outside::Propiedad& propiedad, const plat::Value& valor) {
    // A value that is not a text is written in its place when the store finds it there: the same
    // write and the same forgetting of the memo as through the store, where it cannot fail.
    if (valor.AsText() == nullptr)
      if (plat::Value* enSuSitio = EnSuSitio(propiedad)) {
        if (const plat::Currency* importe = valor.AsCurrency()) enSuSitio->AssignCurrency(*importe);
        else *enSuSitio = valor;
        objetos_->Escrito();
        return;
      }
    plat::TrapInto(titulo_.str(), ok_, [&] {
      if (DeEsteObjeto(propiedad))
        Almacen().booAsignarPropiedad(propiedad, valor, Objeto());
      else
        Almacen().booAsignarPropiedad(objeto_, propiedad.propiedad(), valor, Objeto());
    });
  }
  // Escalar of a value found in its place through the store `objetos`: held as an amount, it is
  // scaled there (the same read, division -- by a positive divisor it cannot fail -- and write as
  // through the store) and the scaled amount given; else nothing is done and nothing given.
  static std::optional<plat::Currency> EscalarEnSuSitio(plat::Value& valor, outside::clsGestorObjetos& objetos) {
    const plat::Currency* importe = valor.AsCurrency();
    if (!importe) return std::nullopt;
    // (None, the common month left out, divides into none: no division made.)
    const plat::Currency v = importe->raw() == 0 ? *importe : *importe / int64_t{100};
    valor.AssignCurrency(v);
    objetos.Escrito();
    return v;
  }
  // The same for Retipar: held as a 32-bit integer already, it is written back unchanged, which
  // only makes the memo forget.
  static std::optional<int32_t> RetiparEnSuSitio(const plat::Value& valor, outside::clsGestorObjetos& objetos) {
    const int32_t* n = valor.AsLong();
    if (!n) return std::nullopt;
    objetos.Escrito();
    return *n;
  }
  // Reads an amount in hundredths, stores it back in units and gives the scaled amount (by key or
  // handle).
  template <typename K>
  plat::Currency Escalar(const K& clave) {
    if constexpr (std::is_same_v<K, outside::Propiedad>) {
      // An amount held as one (as the typed copy leaves it) is scaled in place: the same read,
      // division (by a positive divisor it cannot fail) and write as through the store.
      if (plat::Value* valor = EnSuSitio(clave))
        if (const std::optional<plat::Currency> v = EscalarEnSuSitio(*valor, *objetos_)) return *v;
    }
    plat::Currency v = Importe(clave);
    plat::TrapInto(titulo_.str(), ok_, [&] { v = v / int64_t{100}; });
    Escribir(clave, plat::Value(v));
    return v;
  }
  // Reads a 32-bit integer and stores it back as a 32-bit integer.
  template <typename K>
  int32_t Retipar(const K& clave) {
    if constexpr (std::is_same_v<K, outside::Propiedad>) {
      // Held as a 32-bit integer already: written back unchanged, which only makes the memo forget.
      if (const plat::Value* valor = EnSuSitio(clave))
        if (const std::optional<int32_t> n = RetiparEnSuSitio(*valor, *objetos_)) return *n;
    }
    int32_t v = Entero(clave);
    Escribir(clave, plat::Value(v));
    return v;
  }

 private:
  outside::clsGestorObjetos& Almacen() const {
    if (objetos_ == nullptr) plat::Raise(plat::kErrInvalidCall, "The rules have no objects store");
    return *objetos_;
  }
  using F = outside::clsGestorObjetos::Forma;
  static std::string Formado(std::string texto, F forma) {
    if (forma == F::kRecortado) return T(texto);
    if (forma == F::kCapitales) return U(texto);
    if (forma == F::kMayusculas) return UT(texto);
    return texto;
  }
  // The object's values, found once (a missing object raises at every access, as before): those of
  // the store's open memo without a lookup. The rules add no object to the record's collection
  // while they read it.
  plat::ValoresObjeto& Objeto() {
    if (!valores_ && objetos_) valores_ = objetos_->ValoresDelMemo(datos_, objeto_.str());
    if (!valores_) valores_ = &datos_.Item(objeto_.str());
    return *valores_;
  }
  // The object's values when found already or given by the store's open memo, else null (there
  // is a store whenever they are found).
  plat::ValoresObjeto* Hallados() {
    if (!objetos_) return nullptr;
    if (!valores_) valores_ = objetos_->ValoresDelMemo(datos_, objeto_.str());
    return valores_;
  }
  // The value of a property of this object in its place, when the store finds it through the
  // handle without a lookup; else null (the caller reads and writes through the store).
  // The same, or else found in the collection as Objeto finds them (null when it lacks the object:
  // the caller's read through the store then fails as it does).
  plat::ValoresObjeto* Encontrados() {
    plat::ValoresObjeto* valores = Hallados();
    if (!valores && objetos_) valores = valores_ = datos_.Find(objeto_.str());
    return valores;
  }
  plat::Value* EnSuSitio(const outside::Propiedad& propiedad) {
    plat::ValoresObjeto* valores = Encontrados();
    if (!valores || !DeEsteObjeto(propiedad)) return nullptr;
    return objetos_->ValorEnSuSitio(propiedad, *valores);
  }
  // The object's values found (or given by the store's open memo) and the handle's object known
  // to be this one by its text's address, with a store.
  [[gnu::always_inline]] bool Vistos(const outside::Propiedad& propiedad) {
    if (objetos_ == nullptr) return false;
    if (valores_ == nullptr && (valores_ = objetos_->ValoresDelMemo(datos_, objeto_.str())) == nullptr) return false;
    const std::string* nombre = &propiedad.objeto();
    return nombre == mismo_ || nombre == &objeto_.str();
  }
  // Whether the handle names this object, spelt the same: compared once per name text (handles
  // of one object share theirs).
  bool DeEsteObjeto(const outside::Propiedad& propiedad) {
    const std::string* nombre = &propiedad.objeto();
    if (nombre == mismo_) return true;
    if (nombre != &objeto_.str() && *nombre != objeto_.str()) return false;
    mismo_ = nombre;
    return true;
  }
  outside::clsGestorObjetos* objetos_;
  plat::ColeccionObjetos& datos_;
  plat::ValoresObjeto* valores_ = nullptr;
  const std::string* mismo_ = nullptr;  // the handles' object text found to be this object
  std::list<std::string> ajenos_;  // texts read by key, kept for the rule (a list: made empty for free)
  static inline const std::string kVacio;
  Nombre objeto_, titulo_;
  bool& ok_;
};

// Records one finding of a rule under the rule's title (see clsValidaciones193::Hallazgo).
class Registrar {
 public:
  Registrar(clsValidaciones193& reglas, Nombre titulo, bool& ok, outside::ColeccionErrores& errores)
      : reglas_(reglas), titulo_(titulo), ok_(ok), errores_(errores) {}
  void operator()(const std::string& codigo, const std::string& detalle = "") const;

 private:
  clsValidaciones193& reglas_;
  Nombre titulo_;
  bool& ok_;
  outside::ColeccionErrores& errores_;
};

// The opening a rule shares with the others: its result, the values of the one object it reads and
// the recording of its findings. The values and the recorder refer to `ok`, so a step is built in
// place and never copied or moved. A rule takes it apart with `auto&& [ok, v, registrar] = ...`, or
// names the members when a lambda of the rule must capture them.
struct Paso {
  Paso(clsValidaciones193& reglas, outside::clsGestorObjetos* objetos, plat::ColeccionObjetos& datos, Nombre objeto,
       Nombre titulo, outside::ColeccionErrores& errores)
      : v(objetos, datos, objeto, titulo, ok), registrar(reglas, titulo, ok, errores) {}
  Paso(const Paso&) = delete;
  Paso& operator=(const Paso&) = delete;

  bool ok = true;
  Valores v;
  Registrar registrar;
};

// Amount limits in units (an amount equal to its limit passes).
inline const plat::Currency kLimite1E10 = plat::Currency::FromUnits(10'000'000'000);
inline const plat::Currency kLimite1E12 = plat::Currency::FromUnits(1'000'000'000'000);
inline const plat::Currency kLimite25E8 = plat::Currency::FromUnits(2'500'000'000);
inline const plat::Currency kLimiteMes = plat::Currency::FromRaw(99'999'999'999 * 100);  // 999,999,999.99
inline const plat::Currency kTolerancia = plat::Currency::FromUnits(10);

// Inside the tolerance window of plus or minus 10 around the expected amount (both bounds included).
inline bool EnTolerancia(plat::Currency importe, plat::Currency esperado) {
  return !(importe < esperado - kTolerancia) && !(importe > esperado + kTolerancia);
}

}  // namespace reglas
