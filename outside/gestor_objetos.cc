/*
 * Loads object and property definitions from two text files, then uses them to read, convert,
 * assign, check and flatten values held in keyed collections. A load gives each object its
 * definitions in file order and a key table in that same order, so a definition's position is also
 * its slot. A read goes from object name to definition position, from there to a slot in the
 * collection's own table, and then to a conversion. Lookups keep pointers into the loaded
 * definitions, so a new load drops them first. Calls that may change values raise vuelta_, which
 * outdates remembered texts.
 */
#include "outside/gestor_objetos.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "outside/lector_definiciones.h"
#include "platform/failure.h"
#include "platform/text.h"

namespace outside {
namespace {

// An empty record type is accepted as a type of its own. The comparison is exact, so "01" is
// refused.
bool EsTipoRegistro(const std::string& t) {
  return t.empty() || t == "0" || t == "6" || t == "1" || t == "8" || t == "2" || t == "9";
}

// "C" picks Spanish in either case and with spaces around it. Any other text, the empty one
// included, means Basque to the callers.
bool EsEspanol(const std::string& idioma) { return plat::UCase(plat::Trim(idioma)) == "C"; }

std::string Nombre(const std::string& objeto, const std::string& propiedad) { return objeto + "." + propiedad; }

// It does not return, so callers can use the parsed result straight after their check without
// another branch.
[[noreturn]] void FalloConversion(int32_t numero, const std::string& objeto, const std::string& propiedad,
                                  const std::string& texto, const char* destino) {
  plat::Raise(numero, "Property " + Nombre(objeto, propiedad) + ": '" + texto + "' is not " + destino);
}

// Whole numbers read from text: an optional sign and digits, blank is 0.
template <typename T>
T LeerEntero(const std::string& objeto, const std::string& propiedad, const plat::Value& v) {
  if (const std::string* t = v.AsText()) {
    if (plat::IsBlank(*t)) return 0;
    auto n = plat::ParseInteger(*t);
    if (!n) FalloConversion(plat::kErrTypeMismatch, objeto, propiedad, *t, "a whole number");
    // The number is parsed first and then held against the range of T: "40000" read as int16_t is
    // above 32767 and raises an overflow, not a type mismatch.
    if (*n < std::numeric_limits<T>::min() || *n > std::numeric_limits<T>::max())
      FalloConversion(plat::kErrOverflow, objeto, propiedad, *t, "within range");
    return static_cast<T>(*n);
  }
  try {
    // The width of T picks the conversion: ToInt for 16 bits, ToLong otherwise. A failure is
    // raised again under its own number, with the property's name put before the description.
    if constexpr (sizeof(T) == 2) return v.ToInt();
    else return v.ToLong();
  } catch (const plat::Failure& f) {
    plat::Raise(f.number(), "Property " + Nombre(objeto, propiedad) + ": " + f.description());
  }
}

// Fills `d` from a property line of 10 fields; false (after the reader has told the problem) when a
// field is malformed.
bool LeerDefinicionPropiedad(const LectorDefiniciones& lector, const std::vector<std::string>& c,
                             DefinicionPropiedad& d) {
  // The object name is put in capitals to match the keys of the object map. The property name
  // keeps its spelling, and its duplicates are caught later through a capitalised key.
  d.objeto = plat::UCase(c[0]);
  d.propiedad = c[1];
  // A dot joins object and property in the full names, so a property name may not hold one.
  if (d.propiedad.empty() || d.propiedad.find_first_of(" .") != std::string::npos)
    return lector.Fallo("bad property name '" + c[1] + "'");
  d.tipo = c[2];
  if (d.tipo != "CUR" && d.tipo != "BOO" && d.tipo != "LNG" && d.tipo != "STR")
    return lector.Fallo("unknown type '" + c[2] + "'");
  d.tipo_registro = c[3];
  if (!EsTipoRegistro(d.tipo_registro)) return lector.Fallo("unknown record type '" + c[3] + "'");
  auto casilla = plat::ParseLong(c[4]), alternativa = plat::ParseLong(c[5]), ancho = plat::ParseLong(c[6]);
  // 0 is a valid box and means none: such a property is left out when values are flattened by box,
  // and several properties of an object may have it.
  if (!casilla || *casilla < 0) return lector.Fallo("bad box '" + c[4] + "'");
  if (!alternativa || *alternativa < 0) return lector.Fallo("bad alternate box '" + c[5] + "'");
  if (!ancho || *ancho < 0) return lector.Fallo("bad width '" + c[6] + "'");
  d.casilla = *casilla;
  d.casilla_alternativa = *alternativa;
  d.longitud = *ancho;
  if (c[7] != "S" && c[7] != "N") return lector.Fallo("mandatory flag must be S or N");
  d.obligatoria = c[7] == "S";
  d.descripcion_es = c[8];
  d.descripcion_eu = c[9];
  return true;
}

}  // namespace

// Stops at the first bad line, after the reader has reported it. Entries read before that line
// stay in `objetos`, so the caller passes a map it can throw away.
bool clsGestorObjetos::LeerObjetos(const std::string& fichero, MapaObjetos& objetos) {
  LectorDefiniciones lector(fichero);
  if (!lector.Abrir()) return false;
  std::vector<std::string> c;
  while (lector.Siguiente(c)) {
    if (c.size() != 3) return lector.Fallo("an object line takes 3 fields: OBJECT|Spanish|Basque");
    if (c[0].empty()) return lector.Fallo("empty object name");
    Objeto o;
    o.descripcion_es = c[1];
    o.descripcion_eu = c[2];
    // Names are compared in capitals, so "abc" and "ABC" count as the same object given twice.
    if (!objetos.emplace(plat::UCase(c[0]), std::move(o)).second)
      return lector.Fallo("object " + c[0] + " given twice");
  }
  // Leaving the loop does not by itself mean success, so the reader is asked for an error and for
  // a file without entries before true is returned.
  return !lector.error() && !lector.SinEntradas();
}

// Needs the map that LeerObjetos filled, because each line is attached to an object already there.
// Lines of different objects may be mixed: each object keeps its own order, and that order fixes
// the positions used everywhere else.
bool clsGestorObjetos::LeerPropiedades(const std::string& fichero, MapaObjetos& objetos) {
  LectorDefiniciones lector(fichero);
  if (!lector.Abrir()) return false;
  std::vector<std::string> c;
  while (lector.Siguiente(c)) {
    if (c.size() != 10)
      return lector.Fallo("a property line takes 10 fields: OBJECT|PROPERTY|TYPE|RECORD TYPE|BOX|"
                          "ALTERNATE BOX|WIDTH|MANDATORY|Spanish|Basque");
    auto it = objetos.find(plat::UCase(c[0]));
    if (it == objetos.end()) return lector.Fallo("unknown object '" + c[0] + "'");
    Objeto& o = it->second;
    DefinicionPropiedad d;
    if (!LeerDefinicionPropiedad(lector, c, d)) return false;
    const std::string clave = plat::UCase(d.propiedad);
    if (o.indice.count(clave)) return lector.Fallo("property " + Nombre(c[0], c[1]) + " given twice");
    // Boxes and alternate boxes are two separate numberings. One property may have box 12 while
    // another of the same object has alternate box 12, but two cannot share box 12.
    for (const DefinicionPropiedad& otra : o.propiedades) {
      if (d.casilla > 0 && otra.casilla == d.casilla)
        return lector.Fallo("box " + c[4] + " of " + Nombre(c[0], c[1]) + " already belongs to " + otra.propiedad);
      if (d.casilla_alternativa > 0 && otra.casilla_alternativa == d.casilla_alternativa)
        return lector.Fallo("alternate box " + c[5] + " of " + Nombre(c[0], c[1]) + " already belongs to " +
                            otra.propiedad);
    }
    // The position is the size before the definition is added, so the index entry has to be made
    // before the push.
    o.indice.emplace(clave, o.propiedades.size());
    o.propiedades.push_back(std::move(d));
  }
  return !lector.error() && !lector.SinEntradas();
}

// Everything from the previous load is dropped before the files are opened, so a failed load
// leaves no definitions rather than the old ones. The new ones are built in a local map and put in
// place once both files have been read.
bool clsGestorObjetos::booCargarDefiniciones(clsInterfazAlmacenamiento& almacenamiento) {
  ++vuelta_;  // the memo forgets what it kept
  objetos_.clear();
  nombres_.reset();
  por_nombre_.clear();
  for (int i = 0; i < kUltimos; ++i) {
    // These cells point into the objects just cleared. Left set, a later lookup by the same name
    // would return a dangling pointer.
    ultimos_[i] = nullptr;
    ultimos_nombres_[i].clear();
  }
  reciente_ = siguiente_ = 0;
  enlaces_.clear();
  // The counter is shared by all instances, so no two loads get the same number, whichever
  // instance makes them. The first gets 1, and a load that fails uses up a number too.
  static std::atomic<uint64_t> cargas{0};
  numero_carga_ = ++cargas;
  MapaObjetos objetos;
  if (!LeerObjetos(almacenamiento.strFicheroObjetos(), objetos)) return false;
  if (!LeerPropiedades(almacenamiento.strFicheroPropiedades(), objetos)) return false;
  for (auto& [nombre, o] : objetos) {
    std::vector<std::string> claves;
    for (size_t i = 0; i < o.propiedades.size(); ++i) {
      const DefinicionPropiedad& d = o.propiedades[i];
      claves.push_back(d.propiedad);
      o.nombres_fichero.push_back(Nombre(d.objeto, d.propiedad));
      if (!d.obligatoria) continue;
      // Mandatory positions are grouped by record type, in ascending order within each group. If
      // positions 0 and 2 are mandatory for type "1" and position 1 for type "6", the groups are
      // "1" with 0, 2 and "6" with 1.
      auto tipo = std::find_if(o.obligatorias.begin(), o.obligatorias.end(),
                               [&](const auto& t) { return t.first == d.tipo_registro; });
      // Inserting may move the groups, so the iterator it returns replaces the old one before the
      // position is added.
      if (tipo == o.obligatorias.end()) tipo = o.obligatorias.insert(tipo, {d.tipo_registro, {}});
      tipo->second.push_back(i);
    }
    o.claves = std::make_shared<const plat::KeyTable>(std::move(claves));
  }
  // The map is moved into the member before any address is taken, because por_nombre_ has to point
  // at the objects as the member holds them.
  objetos_ = std::move(objetos);
  std::vector<std::string> nombres;
  // Names and pointers are gathered in one pass, so a position found in nombres_ is also the
  // position of the object in por_nombre_.
  for (const auto& [nombre, o] : objetos_) {
    nombres.push_back(nombre);
    por_nombre_.push_back(&o);
  }
  nombres_ = std::make_shared<const plat::KeyTable>(std::move(nombres));
  return true;
}

// Gives null for an unknown object. Names found lately are kept in a small ring, which this const
// method updates, so repeated calls for one object skip the trimming and the table search.
const clsGestorObjetos::Objeto* clsGestorObjetos::BuscarObjetoSiExiste(std::string_view objeto) const {
  // The search starts at the cell used last, which answers a run of calls for one object on the
  // first comparison. Names are compared as the caller wrote them, so " ABC" and "ABC" take a cell
  // each.
  for (int i = 0; i < kUltimos; ++i) {
    const int k = (reciente_ + i) % kUltimos;
    if (ultimos_[k] && objeto == ultimos_nombres_[k]) {
      // A hit moves reciente_ but not siguiente_, so cells are replaced in the order they were
      // filled, not by how recently they were used.
      reciente_ = k;
      return ultimos_[k];
    }
  }
  // Outer spaces are cut by moving two indexes over the view, without making a copy of the name.
  size_t b = 0, e = objeto.size();
  while (b < e && objeto[b] == ' ') ++b;
  while (e > b && objeto[e - 1] == ' ') --e;
  // There is no name table before the first load or after a failed one, and every object is then
  // unknown.
  if (!nombres_) return nullptr;
  const size_t i = nombres_->Find(objeto.substr(b, e - b));
  // Find answers with the table's size for an absent name, and por_nombre_ has exactly that size.
  // Unknown names take no cell in the ring.
  if (i == por_nombre_.size()) return nullptr;
  // In place of the one kept longest.
  reciente_ = siguiente_;
  siguiente_ = (siguiente_ + 1) % kUltimos;
  ultimos_[reciente_] = por_nombre_[i];
  ultimos_nombres_[reciente_].assign(objeto);
  return ultimos_[reciente_];
}

const clsGestorObjetos::Objeto& clsGestorObjetos::BuscarObjeto(const std::string& objeto) const {
  const Objeto* o = BuscarObjetoSiExiste(objeto);
  if (!o) plat::Raise(plat::kErrApplication, "Unknown object '" + objeto + "'");
  return *o;
}

// The result points into the loaded definitions and holds until the next load. An unknown object
// and an unknown property raise the same error number with different texts.
clsGestorObjetos::Resuelta clsGestorObjetos::Resolver(const std::string& objeto, const std::string& propiedad) const {
  const Objeto& o = BuscarObjeto(objeto);
  const size_t i = o.claves->Find(propiedad);  // the keys in definition order: the position is the definition's
  if (i == o.propiedades.size()) plat::Raise(plat::kErrApplication, "Unknown property " + Nombre(objeto, propiedad));
  return Resuelta{&o, i};
}

const DefinicionPropiedad& clsGestorObjetos::Definicion(const std::string& objeto, const std::string& propiedad) const {
  return Resolver(objeto, propiedad).definicion();
}

// Turns a definition position into a slot of the given table, working out the slots of the whole
// object at the first request. With definitions A, B, C and a table holding C, A, the slots are 1,
// 2, 0, where 2 is the table's size and marks B as absent.
size_t clsGestorObjetos::Slot(const Resuelta& r, const std::shared_ptr<const plat::KeyTable>& tabla) const {
  const Objeto& o = *r.objeto;
  if (tabla == o.claves) return r.posicion;
  // Tables are matched by identity, not by content. Each kept translation shares ownership of its
  // table, so the address cannot pass to another table while the translation exists.
  for (const Objeto::Traduccion& t : o.traducciones)
    if (t.tabla == tabla) return t.slots[r.posicion];
  Objeto::Traduccion t{tabla, {}};
  t.slots.reserve(o.propiedades.size());
  for (const DefinicionPropiedad& d : o.propiedades) t.slots.push_back(tabla->Find(d.propiedad));
  // The slot is copied out first, because the translation may be moved away on the next step.
  const size_t slot = t.slots[r.posicion];
  // Tables are few (one per record layout that splits the object); past a handful, read by name.
  if (o.traducciones.size() < 8) o.traducciones.push_back(std::move(t));
  return slot;
}

const plat::Value* clsGestorObjetos::Buscar(const Resuelta& r, const plat::ValoresObjeto& valores) const {
  // A key absent from the table has the table's size for slot: no item is there.
  if (const auto& tabla = valores.SharedKeys()) return valores.AtKeySlot(Slot(r, tabla));
  return valores.Find(r.definicion().propiedad);
}

plat::Value* clsGestorObjetos::Buscar(const Resuelta& r, plat::ValoresObjeto& valores) const {
  if (const auto& tabla = valores.SharedKeys()) return valores.AtKeySlot(Slot(r, tabla));
  return valores.Find(r.definicion().propiedad);
}

bool clsGestorObjetos::booExisteObjeto(const std::string& objeto) const { return BuscarObjetoSiExiste(objeto) != nullptr; }

bool clsGestorObjetos::booExistePropiedad(const std::string& objeto, const std::string& propiedad) const {
  const Objeto* o = BuscarObjetoSiExiste(objeto);
  return o != nullptr && o->indice.count(propiedad) != 0;
}

// An unknown object returns false and leaves `valores` alone. Otherwise the whole collection is
// replaced by one empty value per property, added in definition order on the object's own table,
// so position and slot agree and later reads need no translation.
bool clsGestorObjetos::booCrearObjeto(const std::string& objeto, plat::ValoresObjeto& valores) {
  ++vuelta_;  // the memo forgets what it kept
  const Objeto* o = BuscarObjetoSiExiste(objeto);
  if (!o) return false;
  plat::ValoresObjeto nuevos(o->claves);
  for (const DefinicionPropiedad& d : o->propiedades) nuevos.Add(plat::Value(), d.propiedad);
  valores = std::move(nuevos);
  return true;
}

// The stored value of a defined property; raises when the property is unknown or the collection
// does not hold it.
const plat::Value& clsGestorObjetos::ValorDe(const std::string& objeto, const std::string& propiedad,
                                             const plat::ValoresObjeto& valores) const {
  return ValorDe(Resolver(objeto, propiedad), valores);
}

// A defined property that the collection lacks raises kErrInvalidCall, which callers can tell from
// the kErrApplication of an unknown name.
const plat::Value& clsGestorObjetos::ValorDe(const Resuelta& r, const plat::ValoresObjeto& valores) const {
  const plat::Value* v = Buscar(r, valores);
  const DefinicionPropiedad& d = r.definicion();
  if (!v) plat::Raise(plat::kErrInvalidCall, "The values hold no property " + Nombre(d.objeto, d.propiedad));
  return *v;
}

void clsGestorObjetos::Convertir(const std::string& objeto, const std::string& propiedad, const plat::Value& v,
                                 std::string& variable) {
  // Text is handed over as it is, outer spaces included. Other values go through ToText.
  if (const std::string* t = v.AsText()) {
    variable = *t;
    return;
  }
  try {
    variable = v.ToText();
  } catch (const plat::Failure& f) {
    plat::Raise(f.number(), "Property " + Nombre(objeto, propiedad) + ": " + f.description());
  }
}

// Like the other overloads here, it returns true or raises, so false is never the sign of a
// failure. The target is assigned last and keeps its old content when the property cannot be read.
bool clsGestorObjetos::booObtenerPropiedad(const std::string& objeto, const std::string& propiedad,
                                           std::string& variable, const plat::ValoresObjeto& valores) {
  Convertir(objeto, propiedad, ValorDe(objeto, propiedad, valores), variable);
  return true;
}

void clsGestorObjetos::Convertir(const std::string& objeto, const std::string& propiedad, const plat::Value& v,
                                 int32_t& variable) {
  variable = LeerEntero<int32_t>(objeto, propiedad, v);
}

bool clsGestorObjetos::booObtenerPropiedad(const std::string& objeto, const std::string& propiedad,
                                           int32_t& variable, const plat::ValoresObjeto& valores) {
  Convertir(objeto, propiedad, ValorDe(objeto, propiedad, valores), variable);
  return true;
}

bool clsGestorObjetos::booObtenerPropiedad(const std::string& objeto, const std::string& propiedad,
                                           int16_t& variable, const plat::ValoresObjeto& valores) {
  variable = LeerEntero<int16_t>(objeto, propiedad, ValorDe(objeto, propiedad, valores));
  return true;
}

bool clsGestorObjetos::booObtenerPropiedad(const std::string& objeto, const std::string& propiedad,
                                           plat::Currency& variable, const plat::ValoresObjeto& valores) {
  variable = LeerImporte(objeto, propiedad, ValorDe(objeto, propiedad, valores));
  return true;
}

plat::Currency clsGestorObjetos::LeerImporte(const std::string& objeto, const std::string& propiedad,
                                             const plat::Value& v) {
  if (const std::string* t = v.AsText()) {
    auto c = plat::Currency::Parse(*t);
    if (!c) {
      // Well-formed digits that do not fit are an overflow; anything else does not convert.
      std::string s = plat::Trim(*t);
      // The refused text is taken apart again to choose the error. For "-9999999999999999999,5"
      // the sign is skipped, the whole part is the run of nines and the decimals are "5", so the
      // form is good and the failure is an overflow.
      size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
      size_t sep = s.find_first_of(",.", i);
      std::string entera = s.substr(i, sep == std::string::npos ? std::string::npos : sep - i);
      std::string decimales = sep == std::string::npos ? "" : s.substr(sep + 1);
      // Up to four decimals are well formed, and so is a separator with nothing after it. A lone
      // sign has no whole part and ends as a type mismatch.
      bool forma = !entera.empty() && plat::AllDigits(entera) && decimales.size() <= 4 &&
                   (decimales.empty() || plat::AllDigits(decimales));
      FalloConversion(forma ? plat::kErrOverflow : plat::kErrTypeMismatch, objeto, propiedad, *t, "an amount");
    }
    return *c;
  }
  try {
    return v.ToCurrency();
  } catch (const plat::Failure& f) {
    plat::Raise(f.number(), "Property " + Nombre(objeto, propiedad) + ": " + f.description());
  }
}

void clsGestorObjetos::Convertir(const std::string& objeto, const std::string& propiedad, const plat::Value& v,
                                 bool& variable) {
  if (const std::string* t = v.AsText()) {
    const std::string s = plat::UCase(plat::Trim(*t));
    // Blank text reads as false. Text that is in neither list raises instead of falling back to
    // false.
    if (s.empty() || s == "N" || s == "0" || s == "FALSE") variable = false;
    else if (s == "S" || s == "1" || s == "TRUE") variable = true;
    else FalloConversion(plat::kErrTypeMismatch, objeto, propiedad, *t, "a Boolean");
    return;
  }
  try {
    variable = v.ToBool();
  } catch (const plat::Failure& f) {
    plat::Raise(f.number(), "Property " + Nombre(objeto, propiedad) + ": " + f.description());
  }
}

bool clsGestorObjetos::booObtenerPropiedad(const std::string& objeto, const std::string& propiedad,
                                           bool& variable, const plat::ValoresObjeto& valores) {
  Convertir(objeto, propiedad, ValorDe(objeto, propiedad, valores), variable);
  return true;
}

bool clsGestorObjetos::booObtenerPropiedad(const std::string& objeto, const std::string& propiedad,
                                           plat::Value& variable, const plat::ValoresObjeto& valores) {
  // The value is copied without conversion, so an empty one stays empty instead of becoming 0 or a
  // blank text.
  variable = ValorDe(objeto, propiedad, valores);
  return true;
}

bool clsGestorObjetos::booAsignarPropiedad(const std::string& objeto, const std::string& propiedad,
                                           const plat::Value& variable, plat::ValoresObjeto& valores) {
  ++vuelta_;  // the memo forgets what it kept
  const Resuelta r = Resolver(objeto, propiedad);
  // A value already there is overwritten in its place. A missing one is added under the spelling
  // of the definition, not the caller's, and is stored as given without looking at the defined
  // type or width.
  if (plat::Value* v = Buscar(r, valores)) *v = variable;
  else valores.Add(variable, r.definicion().propiedad);
  return true;
}

bool clsGestorObjetos::booFaltaObligatoria(const std::string& objeto, const std::string& propiedad,
                                           const plat::ValoresObjeto& valores) {
  return FaltaObligatoria(Resolver(objeto, propiedad), valores);
}

// Positions count from 0 in definition order: an object with 3 properties takes 0 to 2, and 3
// raises kErrSubscript.
clsGestorObjetos::Resuelta clsGestorObjetos::EnPosicion(const std::string& objeto, size_t posicion) const {
  const Objeto& o = BuscarObjeto(objeto);
  if (posicion >= o.propiedades.size())
    plat::Raise(plat::kErrSubscript, "Object '" + objeto + "' has no property at position " + std::to_string(posicion));
  return Resuelta{&o, posicion};
}

bool clsGestorObjetos::booFaltaObligatoria(const std::string& objeto, size_t posicion,
                                           const plat::ValoresObjeto& valores) {
  return FaltaObligatoria(EnPosicion(objeto, posicion), valores);
}

bool clsGestorObjetos::booObtenerPropiedad(const std::string& objeto, size_t posicion, plat::Currency& variable,
                                           const plat::ValoresObjeto& valores) {
  const Resuelta r = EnPosicion(objeto, posicion);
  variable = LeerImporte(objeto, r.definicion().propiedad, ValorDe(r, valores));
  return true;
}

bool clsGestorObjetos::booAsignarPropiedad(const std::string& objeto, size_t posicion, const plat::Value& variable,
                                           plat::ValoresObjeto& valores) {
  ++vuelta_;  // the memo forgets what it kept
  const Resuelta r = EnPosicion(objeto, posicion);
  if (plat::Value* v = Buscar(r, valores)) *v = variable;
  else valores.Add(variable, r.definicion().propiedad);
  return true;
}

namespace {
// The values at every definition position: through the slots of the values' shared table (the
// object's own, or its translation `slots`, or one slot at a time past the kept translations), else
// by name.
template <typename Valores, typename Puntero, typename Slot, typename Nombre>
void EnPosiciones(Valores& valores, size_t n, bool propia, const std::vector<size_t>* slots, std::vector<Puntero>& salida,
                  Slot&& slot, Nombre&& nombre) {
  // Every element is written below, so pointers left in `salida` by an earlier call do not
  // survive. The kind of table is settled once, before the loops, instead of once per property.
  salida.resize(n);
  if (!valores.SharedKeys()) {
    for (size_t i = 0; i < n; ++i) salida[i] = valores.Find(nombre(i));
  } else if (propia) {
    for (size_t i = 0; i < n; ++i) salida[i] = valores.AtKeySlot(i);
  } else if (slots) {
    for (size_t i = 0; i < n; ++i) salida[i] = valores.AtKeySlot((*slots)[i]);
  } else {
    for (size_t i = 0; i < n; ++i) salida[i] = valores.AtKeySlot(slot(i));
  }
}
}  // namespace

// Null has several meanings: the values have no table, they use the object's own, the object has
// no properties, or no more translations are kept. Callers therefore test for the first two
// themselves. Use the pointer before another translation is added, since that may move the kept
// ones.
const std::vector<size_t>* clsGestorObjetos::Traduccion(const Objeto& o, const std::shared_ptr<const plat::KeyTable>& tabla) const {
  if (!tabla || tabla == o.claves || o.propiedades.empty()) return nullptr;
  // The first round looks for a kept translation and, failing that, has Slot work one out. The
  // second finds it, unless the limit was reached and Slot did not keep it.
  for (int vez = 0; vez < 2; ++vez) {
    for (const Objeto::Traduccion& t : o.traducciones)
      if (t.tabla == tabla) return &t.slots;
    if (vez == 0) Slot(Resuelta{&o, 0}, tabla);  // works the translation out when there is room to keep it
  }
  return nullptr;
}

// Element i of `salida` belongs to definition i and is null where the collection has no such
// value. The pointers are borrowed from `valores`.
void clsGestorObjetos::ValoresEnPosiciones(const std::string& objeto, const plat::ValoresObjeto& valores,
                                           std::vector<const plat::Value*>& salida) const {
  const Objeto& o = BuscarObjeto(objeto);
  EnPosiciones(valores, o.propiedades.size(), valores.SharedKeys() == o.claves, Traduccion(o, valores.SharedKeys()), salida,
               [&](size_t i) { return Slot(Resuelta{&o, i}, valores.SharedKeys()); },
               [&](size_t i) -> const std::string& { return o.propiedades[i].propiedad; });
}

void clsGestorObjetos::ValoresEnPosiciones(const std::string& objeto, plat::ValoresObjeto& valores,
                                           std::vector<plat::Value*>& salida) const {
  // The caller can write through the pointers without another call here, so the remembered texts
  // are given up when the pointers are handed out.
  ++vuelta_;  // the memo forgets what it kept
  const Objeto& o = BuscarObjeto(objeto);
  EnPosiciones(valores, o.propiedades.size(), valores.SharedKeys() == o.claves, Traduccion(o, valores.SharedKeys()), salida,
               [&](size_t i) { return Slot(Resuelta{&o, i}, valores.SharedKeys()); },
               [&](size_t i) -> const std::string& { return o.propiedades[i].propiedad; });
}

// A bad position raises, while a value that the collection does not hold comes back as null.
const plat::Value* clsGestorObjetos::ValorEnPosicion(const std::string& objeto, size_t posicion,
                                                     const plat::ValoresObjeto& valores) const {
  return Buscar(EnPosicion(objeto, posicion), valores);
}

bool clsGestorObjetos::FaltaObligatoria(const Resuelta& r, const plat::ValoresObjeto& valores) const {
  // An optional property answers false before the values are looked at.
  return r.definicion().obligatoria && SinValor(Buscar(r, valores));
}

std::string clsGestorObjetos::strTipoPropiedad(const std::string& objeto, const std::string& propiedad) const {
  return Definicion(objeto, propiedad).tipo;
}

std::string clsGestorObjetos::strTipoRegistro(const std::string& objeto, const std::string& propiedad) const {
  return Definicion(objeto, propiedad).tipo_registro;
}

int32_t clsGestorObjetos::lngCasilla(const std::string& objeto, const std::string& propiedad) const {
  return Definicion(objeto, propiedad).casilla;
}

int32_t clsGestorObjetos::lngLongitudPropiedad(const std::string& objeto, const std::string& propiedad) const {
  return Definicion(objeto, propiedad).longitud;
}

std::string clsGestorObjetos::strDescripcion(const std::string& objeto, const std::string& propiedad,
                                             const std::string& idioma) const {
  const DefinicionPropiedad& d = Definicion(objeto, propiedad);
  return EsEspanol(idioma) ? d.descripcion_es : d.descripcion_eu;
}

std::string clsGestorObjetos::strDescripcionObjeto(const std::string& objeto, const std::string& idioma) const {
  const Objeto& o = BuscarObjeto(objeto);
  return EsEspanol(idioma) ? o.descripcion_es : o.descripcion_eu;
}

void clsGestorObjetos::ObtenerPropiedades(const std::string& objeto, plat::ColeccionTextos& propiedades) const {
  const Objeto& o = BuscarObjeto(objeto);
  // The list is built aside and moved in at the end, so an unknown object leaves the caller's
  // collection as it was.
  plat::ColeccionTextos lista(o.claves);
  for (const DefinicionPropiedad& d : o.propiedades) lista.Add(d.propiedad, d.propiedad);
  propiedades = std::move(lista);
}

// The reference leads into the loaded definitions, so it must not be kept across a new load.
const std::vector<DefinicionPropiedad>& clsGestorObjetos::Propiedades(const std::string& objeto) const {
  return BuscarObjeto(objeto).propiedades;
}

const std::vector<size_t>& clsGestorObjetos::PosicionesObligatorias(const std::string& objeto,
                                                                    const std::string& tipo_registro) const {
  // Gives the reference something lasting to point at when no mandatory property has that record
  // type. An empty type matches definitions whose type is empty, not all of them.
  static const std::vector<size_t> kNinguna;
  for (const auto& [tipo, posiciones] : BuscarObjeto(objeto).obligatorias)
    if (tipo == tipo_registro) return posiciones;
  return kNinguna;
}

// Gives the positions for which FaltaObligatoria would answer true, limited to one record type,
// with a single object lookup. With mandatory positions 0 and 2 and no value at 2, `faltan` ends
// up holding just 2.
void clsGestorObjetos::FaltasObligatorias(const std::string& objeto, const std::string& tipo_registro,
                                          const plat::ValoresObjeto& valores, std::vector<size_t>& faltan) const {
  // Cleared before the object is looked up, so no result of an earlier call remains even when the
  // name is unknown.
  faltan.clear();
  const Objeto& o = BuscarObjeto(objeto);
  const std::vector<size_t>* posiciones = nullptr;
  for (const auto& [tipo, lista] : o.obligatorias)
    if (tipo == tipo_registro) {
      posiciones = &lista;
      break;
    }
  if (!posiciones) return;
  // The values' slot of each position: the object's own table, its kept translation, or one at a time.
  const std::shared_ptr<const plat::KeyTable>& tabla = valores.SharedKeys();
  // A null here is also what the object's own table gives, so the choice below tests for that
  // table before it looks at `slots`.
  const std::vector<size_t>* slots = tabla && tabla != o.claves ? Traduccion(o, tabla) : nullptr;
  for (const size_t posicion : *posiciones) {
    const Resuelta r{&o, posicion};
    const plat::Value* v = !tabla ? Buscar(r, valores)
                           : valores.AtKeySlot(tabla == o.claves ? posicion : slots ? (*slots)[posicion] : Slot(r, tabla));
    if (SinValor(v)) faltan.push_back(posicion);
  }
}

bool clsGestorObjetos::booVolcarValores(const plat::ValoresObjeto& valores, const std::string& objeto,
                                        plat::ValoresCasillas& casillas, bool opcion) {
  ++vuelta_;  // the memo forgets what it kept
  const Objeto& o = BuscarObjeto(objeto);
  // Every value is read before the flat collection changes, so a failure leaves it as it was.
  std::vector<std::pair<std::string, plat::Value>> salida;
  for (size_t i = 0; i < o.propiedades.size(); ++i) {
    const DefinicionPropiedad& d = o.propiedades[i];
    // With box 12 and alternate box 305, the value goes out as "K_12", or as "K_305" when `opcion`
    // is true.
    const int32_t casilla = opcion ? d.casilla_alternativa : d.casilla;
    // A property without a box in the chosen numbering is passed over before its value is read, so
    // its absence from the collection does not raise.
    if (casilla <= 0) continue;
    salida.emplace_back("K_" + std::to_string(casilla), ValorDe(Resuelta{&o, i}, valores));
  }
  for (auto& [clave, valor] : salida) {
    // An entry already under that box is overwritten, so several objects can be written into one
    // flat collection and the last one written wins.
    if (plat::Value* v = casillas.Find(clave)) *v = std::move(valor);
    else casillas.Add(std::move(valor), clave);
  }
  return true;
}

bool clsGestorObjetos::booVolcarValoresFichero(const plat::ValoresObjeto& valores, const std::string& objeto,
                                               plat::ValoresObjeto& salida, bool /*opcion*/) {
  ++vuelta_;  // the memo forgets what it kept
  const Objeto& o = BuscarObjeto(objeto);
  // Every value is read before `salida` changes, so a failure leaves it as it was.
  std::vector<plat::Value> nuevos;
  nuevos.reserve(o.propiedades.size());
  // Every property is taken, with or without a box, and one missing value raises for the whole
  // object.
  for (size_t i = 0; i < o.propiedades.size(); ++i) nuevos.push_back(ValorDe(Resuelta{&o, i}, valores));
  for (size_t i = 0; i < nuevos.size(); ++i) {
    const std::string& clave = o.nombres_fichero[i];
    // A collection that follows a key table and is filled in its order takes its next key at
    // once: the table's keys are unique, so no earlier entry holds it.
    const auto& tabla = salida.SharedKeys();
    // The count is taken again on each turn because Add makes it grow. With a table of X.A, X.B
    // and an empty `salida`, X.A matches key 0 and X.B then matches key 1, so neither needs a
    // search.
    const size_t n = static_cast<size_t>(salida.Count());
    // The size test comes first because a full collection has no next key to compare.
    if (tabla && n < tabla->Size() && tabla->Key(n) == clave) salida.Add(std::move(nuevos[i]), clave);
    else if (plat::Value* v = salida.Find(clave)) *v = std::move(nuevos[i]);
    else salida.Add(std::move(nuevos[i]), clave);
  }
  return true;
}

}  // namespace outside
