// Objects store: object and property definitions (OBJ_OBJ.TXT, OBJ_PRO.TXT) and typed access to the
// values of an object (a plat::ValoresObjeto keyed by property key).
//
// Values hold the raw field texts as loaded from a record, until a caller stores a typed value back.
// Reading converts strictly and without locale: blank text is 0 (or False); a 32-bit integer is an
// optional sign and digits; an amount is an optional sign, digits and optionally "," or "." with up to
// four decimals; a Boolean is "S"/"N", "1"/"0", "True"/"False" (any case) or a stored Boolean. Stored
// typed values convert as plat::Value does (a stored number is a Boolean when not zero). Anything
// else, an overflow, an unknown object or an unknown property, or a values collection that lacks the
// property, raises plat::Failure.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <string>
#include <vector>

#include "outside/gestor_objetos_propiedad.h"
#include "outside/interfaz_almacenamiento.h"
#include "platform/collection.h"
#include "platform/currency.h"
#include "platform/text.h"
#include "platform/value.h"

namespace outside {

struct DefinicionPropiedad {
  std::string objeto, propiedad;
  std::string tipo;          // CUR, BOO, LNG, STR
  std::string tipo_registro; // 0, 6, 1, 8, 2, 9 or ""
  int32_t casilla = 0, casilla_alternativa = 0;
  int32_t longitud = 0;
  bool obligatoria = false;
  std::string descripcion_es, descripcion_eu;
};

class clsGestorObjetos {
 public:
  clsGestorObjetos() = default;
  // The store points into its own definitions: it is moved, never copied.
  clsGestorObjetos(const clsGestorObjetos&) = delete;
  clsGestorObjetos& operator=(const clsGestorObjetos&) = delete;
  clsGestorObjetos(clsGestorObjetos&&) = default;
  clsGestorObjetos& operator=(clsGestorObjetos&&) = default;

  // False (after one line on standard error naming file, line and problem) when a file is missing or
  // malformed; the store is then left empty, never half loaded.
  [[nodiscard]] bool booCargarDefiniciones(clsInterfazAlmacenamiento& almacenamiento);
  // The definitions now loaded, told apart from every other load of any store of the run (0: none
  // yet): what a caller that prepares work from the definitions checks before reusing it.
  uint64_t NumeroCarga() const { return numero_carga_; }

  // Makes `valores` a ValoresObjeto of the object: one empty entry per property, in definition order.
  [[nodiscard]] bool booCrearObjeto(const std::string& objeto, plat::ValoresObjeto& valores);

  // Typed reads and writes (raise on failure; the Boolean result is True otherwise).
  bool booObtenerPropiedad(const std::string& objeto, const std::string& propiedad, std::string& variable, const plat::ValoresObjeto& valores);
  bool booObtenerPropiedad(const std::string& objeto, const std::string& propiedad, int32_t& variable, const plat::ValoresObjeto& valores);
  bool booObtenerPropiedad(const std::string& objeto, const std::string& propiedad, int16_t& variable, const plat::ValoresObjeto& valores);
  bool booObtenerPropiedad(const std::string& objeto, const std::string& propiedad, plat::Currency& variable, const plat::ValoresObjeto& valores);
  bool booObtenerPropiedad(const std::string& objeto, const std::string& propiedad, bool& variable, const plat::ValoresObjeto& valores);
  bool booObtenerPropiedad(const std::string& objeto, const std::string& propiedad, plat::Value& variable, const plat::ValoresObjeto& valores);
  bool booAsignarPropiedad(const std::string& objeto, const std::string& propiedad, const plat::Value& variable, plat::ValoresObjeto& valores);
  // The same reads and writes through a handle: the same conversions and failures (named by the
  // handle's names), without a lookup by name once the handle is resolved.
  bool booObtenerPropiedad(const Propiedad& propiedad, std::string& variable, const plat::ValoresObjeto& valores) {
    Leer(propiedad, valores, variable);
    return true;
  }
  bool booObtenerPropiedad(const Propiedad& propiedad, int32_t& variable, const plat::ValoresObjeto& valores) {
    Leer(propiedad, valores, variable);
    return true;
  }
  // Amounts and Booleans are converted at every read (the rules read each amount once and store
  // it back scaled).
  bool booObtenerPropiedad(const Propiedad& propiedad, plat::Currency& variable, const plat::ValoresObjeto& valores) {
    variable = LeerImporte(propiedad.objeto(), propiedad.propiedad(), ValorDe(propiedad, valores));
    return true;
  }
  bool booObtenerPropiedad(const Propiedad& propiedad, bool& variable, const plat::ValoresObjeto& valores) {
    Convertir(propiedad.objeto(), propiedad.propiedad(), ValorDe(propiedad, valores), variable);
    return true;
  }
  // Inline while the values follow the key table the handle read last.
  bool booAsignarPropiedad(const Propiedad& propiedad, const plat::Value& variable, plat::ValoresObjeto& valores) {
    if (plat::Value* v = ValorSinBuscar(propiedad, valores)) {
      ++vuelta_;  // the memo forgets what it kept
      *v = variable;
      return true;
    }
    return AsignarPorEnlace(propiedad, variable, valores);
  }
  // The value through a resolved handle while the values follow the key table it read last, else
  // null, for a caller that changes it in place: it then calls Escrito, as every write through the
  // store does (the memo forgets what it kept).
  plat::Value* ValorEnSuSitio(const Propiedad& propiedad, plat::ValoresObjeto& valores) const noexcept {
    return ValorSinBuscar(propiedad, valores);
  }
  void Escrito() noexcept { ++vuelta_; }

  // The text of a property read through a handle without a copy, in one of its forms: as it is,
  // without leading and trailing blanks (plat::Trim), in capitals (plat::UCase), or both. The same
  // value, and the same failures, as the read into a text gives. The text is the value's own, or
  // what the store keeps of the handle: it is valid until the next write through the store or the
  // next read of the same handle in the same form.
  enum class Forma { kTal, kRecortado, kCapitales, kMayusculas };
  const std::string& Texto(const Propiedad& propiedad, const plat::ValoresObjeto& valores, Forma forma = Forma::kTal);
  // The same read when it cannot fail, else null (the caller reads through Texto): the text value
  // itself through a resolved handle (or its form, when that is the text itself: see FormaPropia),
  // or what an open memo kept of a read that did not fail. Under an open memo, a form of a text
  // value not kept yet is made and kept here (it cannot fail).
  const std::string* TextoSinFallo(const Propiedad& propiedad, const plat::ValoresObjeto& valores, Forma forma) const {
    Enlace* e = Resuelto(propiedad);
    if (e == nullptr) return nullptr;
    const plat::Value* v = ValorEnTabla(*e, valores);
    const std::string* t = v ? v->AsText() : nullptr;
    if (t) {
      if (forma == Forma::kTal) return t;
      if (const std::string* propia = FormaPropia(*t, forma)) return propia;
    }
    if (&valores != memo_.valores) return nullptr;
    const Celda<std::string>& c = CeldaDe(*e, forma);
    if (c.vuelta == vuelta_) return c.fallo ? nullptr : &c.valor;
    if (t) return &FormaGuardada(*e, *t, forma);
    return nullptr;
  }
  // The quickest of those reads, for callers that read the same texts many times over: the text
  // value itself (as it is, or in a form that is the text itself), or what the open memo kept of
  // it in that form; else null (the caller reads through TextoSinFallo). Nothing is made or
  // converted here.
  [[gnu::always_inline]] const std::string* TextoHecho(const Propiedad& propiedad, const plat::ValoresObjeto& valores,
                                                      Forma forma) const noexcept {
    const Enlace* e = Resuelto(propiedad);
    if (e == nullptr) return nullptr;
    const plat::Value* v = ValorEnTabla(*e, valores);
    const std::string* t = v ? v->AsText() : nullptr;
    if (forma == Forma::kTal) return t;
    if (t)
      if (const std::string* propia = FormaPropia(*t, forma)) return propia;
    if (&valores != memo_.valores) return nullptr;
    const Celda<std::string>& c = CeldaDe(*e, forma);
    return c.vuelta == vuelta_ && !c.fallo ? &c.valor : nullptr;
  }
  // The same for a 32-bit integer the open memo kept of a read that did not fail.
  std::optional<int32_t> EnteroHecho(const Propiedad& propiedad, const plat::ValoresObjeto& valores) const noexcept {
    if (&valores != memo_.valores) return std::nullopt;
    const Enlace* e = Resuelto(propiedad);
    if (e == nullptr || e->entero.vuelta != vuelta_ || e->entero.fallo) return std::nullopt;
    return e->entero.valor;
  }
  // The same for a 32-bit integer: what an open memo kept of a read that did not fail, or a text
  // value through a resolved handle that converts without a failure (blank, or up to nine plain
  // digits); else nothing (the caller reads through booObtenerPropiedad).
  [[gnu::always_inline]] std::optional<int32_t> EnteroSinFallo(const Propiedad& propiedad,
                                                               const plat::ValoresObjeto& valores) const noexcept {
    Enlace* e = Resuelto(propiedad);
    if (e == nullptr) return std::nullopt;
    const bool memo = &valores == memo_.valores;
    Celda<int32_t>& c = e->entero;
    if (memo && c.vuelta == vuelta_) {
      if (c.fallo) return std::nullopt;  // raised again by the read
      return c.valor;
    }
    if (const plat::Value* v = ValorEnTabla(*e, valores))
      if (const std::string* t = v->AsText()) {
        int64_t cifras;
        int32_t n;
        if (plat::PlainDigits(*t, 9, cifras)) n = static_cast<int32_t>(cifras);
        else if (plat::IsBlank(*t)) n = 0;
        else return std::nullopt;
        if (memo) {  // kept as the read under the memo keeps it
          c.valor = n;
          if (c.fallo) c.fallo = nullptr;
          c.vuelta = vuelta_;
        }
        return n;
      }
    return std::nullopt;
  }
  // The same for an amount: a value through a resolved handle that converts without a failure (an
  // amount held as one, or a text that is blank or up to fourteen plain digits, which fit in
  // ten-thousandths); else nothing.
  std::optional<plat::Currency> ImporteSinFallo(const Propiedad& propiedad,
                                                const plat::ValoresObjeto& valores) const noexcept {
    if (const plat::Value* v = ValorSinBuscar(propiedad, valores)) return ImporteSinFallo(*v);
    return std::nullopt;
  }
  // The same for a value at hand (one found in its place, see ValorEnSuSitio).
  [[gnu::always_inline]] static std::optional<plat::Currency> ImporteSinFallo(const plat::Value& v) noexcept {
    if (const std::string* t = v.AsText()) {
      if (int64_t cifras; plat::PlainDigits(*t, 14, cifras)) return plat::Currency::FromRaw(cifras * plat::Currency::kScale);
      if (plat::IsBlank(*t)) return plat::Currency();
    } else if (const plat::Currency* c = v.AsCurrency()) {
      return *c;
    }
    return std::nullopt;
  }

  // While a Memo lives, the handle reads of one object's values (the object named `objeto` in the
  // collection `datos`) convert each property once as a text, an integer and each text form: a later read through a
  // handle gives what was kept, and a conversion that failed raises the same failure again at every
  // read. Any write through the store, a new load of definitions or the end of the memo forgets what
  // was kept. While the memo lives the values change only through the store, and the collection
  // gains or loses no object (the rules of one record keep to both). A collection without the object
  // opens no memo. One memo at a time; a memo inside another restores the outer one, emptied, when
  // it ends.
  class Memo {
   public:
    Memo(clsGestorObjetos& almacen, plat::ColeccionObjetos& datos, const std::string& objeto)
        : Memo(almacen, datos, objeto, datos.Find(objeto)) {}
    // The same with the object's values found by the caller: what datos.Find(objeto) gives.
    Memo(clsGestorObjetos& almacen, plat::ColeccionObjetos& datos, const std::string& objeto,
         plat::ValoresObjeto* valores)
        : almacen_(almacen), previo_(almacen.memo_) {
      almacen_.memo_ = Abierto{&datos, &objeto, valores};
      ++almacen_.vuelta_;
    }
    ~Memo() {
      almacen_.memo_ = previo_;
      ++almacen_.vuelta_;
    }
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;

   private:
    clsGestorObjetos& almacen_;
    struct Abierto {
      plat::ColeccionObjetos* datos = nullptr;
      const std::string* objeto = nullptr;
      plat::ValoresObjeto* valores = nullptr;  // null when the collection lacks the object
    } previo_;
    friend class clsGestorObjetos;
  };
  // The values of the open memo when they are the object `objeto` of `datos`, else null: found
  // without a lookup in the collection.
  plat::ValoresObjeto* ValoresDelMemo(const plat::ColeccionObjetos& datos, const std::string& objeto) const noexcept {
    if (&datos != memo_.datos || !memo_.valores) return nullptr;
    return &objeto == memo_.objeto || objeto == *memo_.objeto ? memo_.valores : nullptr;
  }

  // True when the property is mandatory and has no value (empty or blank text, or empty value).
  bool booFaltaObligatoria(const std::string& objeto, const std::string& propiedad, const plat::ValoresObjeto& valores);
  // The same for the property at that position of the object's definitions (see Propiedades),
  // for callers that walk them for every record.
  bool booFaltaObligatoria(const std::string& objeto, size_t posicion, const plat::ValoresObjeto& valores);
  // The positions of the object's mandatory properties of one record type, in definition order
  // (raises on an unknown object).
  const std::vector<size_t>& PosicionesObligatorias(const std::string& objeto, const std::string& tipo_registro) const;
  // Of those, the positions where booFaltaObligatoria is true, into `faltan` (emptied first): the
  // object and the values' slots found once for the whole walk (raises on an unknown object).
  void FaltasObligatorias(const std::string& objeto, const std::string& tipo_registro, const plat::ValoresObjeto& valores,
                          std::vector<size_t>& faltan) const;
  // What a mandatory property may not be (no value, an empty value, an empty or blank text): inline,
  // it is asked of every mandatory field of every record.
  static bool SinValor(const plat::Value* v) {
    if (!v || v->IsEmpty() || v->IsNull()) return true;
    const std::string* t = v->AsText();
    return t && plat::IsBlank(*t);
  }
  // Reads and writes of the property at a position of the object's definitions, for callers that
  // walk them: as the name-taking calls with the definition's key (the object's name as given
  // names it in a failure). A position past the definitions raises.
  bool booObtenerPropiedad(const std::string& objeto, size_t posicion, plat::Currency& variable,
                           const plat::ValoresObjeto& valores);
  bool booAsignarPropiedad(const std::string& objeto, size_t posicion, const plat::Value& variable,
                           plat::ValoresObjeto& valores);
  // The value of that property in `valores`, or null when they do not hold it.
  const plat::Value* ValorEnPosicion(const std::string& objeto, size_t posicion, const plat::ValoresObjeto& valores) const;
  // The same for every position at once (the object found once): `salida` gets one entry per
  // definition, null where `valores` do not hold it.
  void ValoresEnPosiciones(const std::string& objeto, const plat::ValoresObjeto& valores,
                           std::vector<const plat::Value*>& salida) const;
  void ValoresEnPosiciones(const std::string& objeto, plat::ValoresObjeto& valores, std::vector<plat::Value*>& salida) const;
  std::string strTipoPropiedad(const std::string& objeto, const std::string& propiedad) const;
  std::string strTipoRegistro(const std::string& objeto, const std::string& propiedad) const;
  int32_t lngCasilla(const std::string& objeto, const std::string& propiedad) const;
  int32_t lngLongitudPropiedad(const std::string& objeto, const std::string& propiedad) const;
  std::string strDescripcion(const std::string& objeto, const std::string& propiedad, const std::string& idioma) const;
  // Fills `propiedades` with the object's property keys in definition order (each keyed by itself).
  void ObtenerPropiedades(const std::string& objeto, plat::ColeccionTextos& propiedades) const;
  // The object's property definitions in definition order, for callers that walk them for every
  // record and need no collection of their own (raises on an unknown object).
  const std::vector<DefinicionPropiedad>& Propiedades(const std::string& objeto) const;
  std::string strDescripcionObjeto(const std::string& objeto, const std::string& idioma) const;
  bool booExisteObjeto(const std::string& objeto) const;
  bool booExistePropiedad(const std::string& objeto, const std::string& propiedad) const;
  const DefinicionPropiedad& Definicion(const std::string& objeto, const std::string& propiedad) const;  // raises
  // A stored value of the property read as an amount, as booObtenerPropiedad into a currency
  // variable reads it (the names only name it in a failure's description).
  static plat::Currency LeerImporte(const std::string& objeto, const std::string& propiedad, const plat::Value& v);

  // Adds the object's values that have a box (BOX when `opcion` is False, ALTERNATE BOX when True) to
  // the flat collection under "K_<box>"; a key already present is replaced.
  bool booVolcarValores(const plat::ValoresObjeto& valores, const std::string& objeto, plat::ValoresCasillas& casillas, bool opcion);
  // Adds every value of the object to `salida` under "<OBJECT>.<PROPERTY>" (replacing keys already
  // present): what strComponerRegistro composes a line from. It adds no "K_<box>" keys: the caller
  // adds the boxed amounts under those keys afterwards, and a key already present would refuse them.
  // The option is not used.
  bool booVolcarValoresFichero(const plat::ValoresObjeto& valores, const std::string& objeto, plat::ValoresObjeto& salida, bool opcion = false);

 private:
  using Indice = std::unordered_map<std::string, size_t, plat::KeyHashNoCase, plat::KeyEqualNoCase>;
  struct Objeto {
    std::string descripcion_es, descripcion_eu;
    std::vector<DefinicionPropiedad> propiedades;
    Indice indice;  // property key (any letter case) -> position
    // The property keys in definition order: shared by every ValoresObjeto made of the object and by
    // every list of its keys.
    std::shared_ptr<const plat::KeyTable> claves;
    std::vector<std::string> nombres_fichero;  // "<OBJECT>.<PROPERTY>" of each, in definition order
    // The positions of the mandatory properties of each record type that has any.
    std::vector<std::pair<std::string, std::vector<size_t>>> obligatorias;
    // For the key tables of other collections that hold the object's values (the split of a record
    // type): the slot of each definition in that table, worked out once. At most a few tables.
    struct Traduccion {
      std::shared_ptr<const plat::KeyTable> tabla;
      std::vector<size_t> slots;
    };
    mutable std::vector<Traduccion> traducciones;
  };
  using MapaObjetos = std::unordered_map<std::string, Objeto, plat::KeyHashNoCase, plat::KeyEqualNoCase>;
  // Add the lines of the objects file, then of the properties file, to `objetos`; false (after the
  // reader has told the problem) when the file is missing, malformed or empty.
  static bool LeerObjetos(const std::string& fichero, MapaObjetos& objetos);
  static bool LeerPropiedades(const std::string& fichero, MapaObjetos& objetos);
  // A property resolved to its object and its position in definition order.
  struct Resuelta {
    const Objeto* objeto;
    size_t posicion;
    const DefinicionPropiedad& definicion() const { return objeto->propiedades[posicion]; }
  };
  Resuelta Resolver(const std::string& objeto, const std::string& propiedad) const;  // raises
  bool FaltaObligatoria(const Resuelta& r, const plat::ValoresObjeto& valores) const;
  Resuelta EnPosicion(const std::string& objeto, size_t posicion) const;  // raises
  // What the store remembers of a handle: the property resolved, and the key table of the values
  // last read through it with the property's slot there (the table held, so that its address is
  // never another table's).
  // A value converted under the memo: valid while `vuelta` is the store's.
  template <typename V>
  struct Celda {
    uint64_t vuelta = 0;
    V valor{};
    std::exception_ptr fallo;  // the failure of the conversion, when it failed
  };
  struct Enlace {
    const Objeto* objeto = nullptr;  // the handle's object and its position there
    size_t posicion = 0;
    std::shared_ptr<const plat::KeyTable> tabla;
    size_t slot = 0;
    // The text of a value that is not a text, then its trimmed, capital and trimmed capital
    // forms: by the form's number.
    Celda<std::string> formas[4];
    Celda<int32_t> entero;
  };
  static_assert(static_cast<int>(Forma::kTal) == 0 && static_cast<int>(Forma::kMayusculas) == 3);
  // A form of a text that is the text itself, or the empty text, found without making it: a text
  // with no blank at either end as its trimmed form, a blank one trimmed to nothing, a short text
  // whose every character is its own capital as its capitals. Else null (the form is made). The
  // one-character fields of every record are read in their forms so.
  static const std::string* FormaPropia(const std::string& texto, Forma forma) noexcept {
    const size_t n = texto.size();
    if (forma != Forma::kCapitales && n != 0 && (texto[0] == ' ' || texto[n - 1] == ' '))
      return plat::IsBlank(texto) ? &kVacio : nullptr;
    if (forma == Forma::kRecortado) return &texto;
    if (n > 4) return nullptr;
    for (const char c : texto)
      if (plat::UpperChar(c) != c) return nullptr;
    return &texto;
  }
  static inline const std::string kVacio;
  static Celda<std::string>& CeldaDe(Enlace& e, Forma forma) { return e.formas[static_cast<int>(forma)]; }
  static const Celda<std::string>& CeldaDe(const Enlace& e, Forma forma) { return e.formas[static_cast<int>(forma)]; }
  // The value through a resolved handle while the values follow the key table it read last, else null.
  const plat::Value* ValorSinBuscar(const Propiedad& propiedad, const plat::ValoresObjeto& valores) const noexcept {
    if (const Enlace* e = Resuelto(propiedad)) return ValorEnTabla(*e, valores);
    return nullptr;
  }
  static const plat::Value* ValorEnTabla(const Enlace& e, const plat::ValoresObjeto& valores) noexcept {
    const std::shared_ptr<const plat::KeyTable>& tabla = valores.SharedKeys();
    if (tabla && tabla == e.tabla) return valores.AtKeySlot(e.slot);
    return nullptr;
  }
  plat::Value* ValorSinBuscar(const Propiedad& propiedad, plat::ValoresObjeto& valores) const noexcept {
    return const_cast<plat::Value*>(ValorSinBuscar(propiedad, static_cast<const plat::ValoresObjeto&>(valores)));
  }
  // The handle's resolution when it is resolved already, else null.
  Enlace* Resuelto(const Propiedad& propiedad) const noexcept {
    if (propiedad.numero() >= enlaces_.size()) return nullptr;
    return enlaces_[propiedad.numero()].get();  // held only once resolved
  }
  // The handle's resolution, resolved by its names on its first use (raises as Resolver).
  Enlace& Enlazar(const Propiedad& propiedad) const {
    if (Enlace* e = Resuelto(propiedad)) return *e;
    return EnlazarPorNombre(propiedad);
  }
  Enlace& EnlazarPorNombre(const Propiedad& propiedad) const;
  bool AsignarPorEnlace(const Propiedad& propiedad, const plat::Value& variable, plat::ValoresObjeto& valores);
  // The form of the text made in the handle's cell of that form and kept for the memo's round.
  const std::string& FormaGuardada(Enlace& e, const std::string& texto, Forma forma) const;
  const plat::Value* Buscar(Enlace& e, const plat::ValoresObjeto& valores) const;
  plat::Value* Buscar(Enlace& e, plat::ValoresObjeto& valores) const;
  // Inline while the values follow the key table the handle read last; else through Buscar.
  const plat::Value& ValorDe(const Propiedad& propiedad, const plat::ValoresObjeto& valores) const {
    Enlace& e = Enlazar(propiedad);
    const std::shared_ptr<const plat::KeyTable>& tabla = valores.SharedKeys();
    if (tabla && tabla == e.tabla)
      if (const plat::Value* v = valores.AtKeySlot(e.slot)) return *v;
    return ValorDe(e, valores);
  }
  const plat::Value& ValorDe(Enlace& e, const plat::ValoresObjeto& valores) const;
  // A handle read: converted, or kept by the memo when it holds these values.
  template <typename V>
  void Leer(const Propiedad& propiedad, const plat::ValoresObjeto& valores, V& variable) {
    if (memo_.valores != &valores) {
      Convertir(propiedad.objeto(), propiedad.propiedad(), ValorDe(propiedad, valores), variable);
      return;
    }
    Celda<V>& c = CeldaDeLectura(Enlazar(propiedad), variable);
    if (c.vuelta != vuelta_) {
      if (c.fallo) c.fallo = nullptr;
      try {
        Convertir(propiedad.objeto(), propiedad.propiedad(), ValorDe(propiedad, valores), c.valor);
      } catch (...) {
        c.fallo = std::current_exception();
      }
      c.vuelta = vuelta_;
    }
    if (c.fallo) std::rethrow_exception(c.fallo);
    variable = c.valor;
  }
  // The cell of a typed read: the text as it is, or the integer.
  static Celda<std::string>& CeldaDeLectura(Enlace& e, const std::string&) { return e.formas[0]; }
  static Celda<int32_t>& CeldaDeLectura(Enlace& e, const int32_t&) { return e.entero; }
  // The conversions of the typed reads; the names only name the property in a failure.
  static void Convertir(const std::string& objeto, const std::string& propiedad, const plat::Value& v,
                        std::string& variable);
  static void Convertir(const std::string& objeto, const std::string& propiedad, const plat::Value& v,
                        bool& variable);
  static void Convertir(const std::string& objeto, const std::string& propiedad, const plat::Value& v,
                        int32_t& variable);
  // The property's value in `valores`, or null when they do not hold it: through the slot of the
  // values' shared key table when they follow one, else by its name.
  const plat::Value* Buscar(const Resuelta& r, const plat::ValoresObjeto& valores) const;
  plat::Value* Buscar(const Resuelta& r, plat::ValoresObjeto& valores) const;
  size_t Slot(const Resuelta& r, const std::shared_ptr<const plat::KeyTable>& tabla) const;
  // The kept slots of the object's definitions in another shared table (null for its own table, no
  // table, or a table past the kept translations).
  const std::vector<size_t>* Traduccion(const Objeto& o, const std::shared_ptr<const plat::KeyTable>& tabla) const;
  // As Buscar, raising when the values do not hold the property.
  const plat::Value& ValorDe(const Resuelta& r, const plat::ValoresObjeto& valores) const;
  const plat::Value& ValorDe(const std::string& objeto, const std::string& propiedad,
                             const plat::ValoresObjeto& valores) const;
  // Found by the name trimmed of blanks, without regard to letter case, without copying it.
  const Objeto* BuscarObjetoSiExiste(std::string_view objeto) const;
  const Objeto& BuscarObjeto(const std::string& objeto) const;
  MapaObjetos objetos_;  // upper-case object name
  // The object names, looked up for every property read, and the object of each position.
  std::shared_ptr<const plat::KeyTable> nombres_;
  std::vector<const Objeto*> por_nombre_;
  // The objects found last and their names as they were asked for (`reciente_` the latest found,
  // `siguiente_` the place the next one takes, in place of the one kept longest): callers read one
  // object's properties in runs, or a few objects' in turns (a declaration's "RETENEDOR" and
  // "DEC_193", then its perceptors' "PERCEPTOR"). The store is used by one thread at a time.
  static constexpr int kUltimos = 4;
  mutable const Objeto* ultimos_[kUltimos] = {};
  mutable std::string ultimos_nombres_[kUltimos];
  mutable int reciente_ = 0;
  mutable int siguiente_ = 0;
  // The handles used with this store, by their number (see Propiedad::numero); each held on its
  // own, so that a text kept in a cell stays where it is when later handles are added.
  mutable std::vector<std::unique_ptr<Enlace>> enlaces_;
  uint64_t numero_carga_ = 0;
  // The open memo (none when its values are null) and its round: a cell of another round is not
  // valid.
  Memo::Abierto memo_;
  mutable uint64_t vuelta_ = 1;
};

}  // namespace outside
