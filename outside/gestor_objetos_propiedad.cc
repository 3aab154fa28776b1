// The objects store's reads and writes through handles, and the numbering of the handles.
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "outside/gestor_objetos.h"
#include "platform/failure.h"
#include "platform/text.h"

namespace outside {
namespace {
// Handles are made during static initialisation too: the counter is constant-initialised.
constinit std::atomic<size_t> siguiente_propiedad{0};

// The one text of an object name that every handle of the object shares, never freed: one made
// here, or a permanent text of the caller's (`propio`) when the name is new.
const std::string* Internar(std::string nombre, const std::string* propio = nullptr) {
  static std::mutex cerrojo;
  static std::deque<std::string> hechos;  // a deque keeps the address of what it holds
  static std::vector<const std::string*> nombres;
  std::lock_guard<std::mutex> con(cerrojo);
  for (const std::string* n : nombres)
    if (*n == nombre) return n;
  if (propio == nullptr) {
    hechos.push_back(std::move(nombre));
    propio = &hechos.back();
  }
  nombres.push_back(propio);
  return propio;
}
}  // namespace

Propiedad::Propiedad(std::string objeto, std::string propiedad)
    : objeto_(Internar(std::move(objeto))), propiedad_(std::move(propiedad)), numero_(siguiente_propiedad.fetch_add(1)) {}

const std::string& Propiedad::Compartido(const std::string& nombre) { return *Internar(nombre, &nombre); }

clsGestorObjetos::Enlace& clsGestorObjetos::EnlazarPorNombre(const Propiedad& propiedad) const {
  // An unknown name raises here on every use, as the name-taking calls do; only a resolved handle
  // has its resolution kept.
  const Resuelta r = Resolver(propiedad.objeto(), propiedad.propiedad());
  if (propiedad.numero() >= enlaces_.size()) enlaces_.resize(propiedad.numero() + 1);
  auto e = std::make_unique<Enlace>();
  e->objeto = r.objeto;
  e->posicion = r.posicion;
  return *(enlaces_[propiedad.numero()] = std::move(e));
}

const plat::Value* clsGestorObjetos::Buscar(Enlace& e, const plat::ValoresObjeto& valores) const {
  const std::shared_ptr<const plat::KeyTable>& tabla = valores.SharedKeys();
  if (!tabla) return valores.Find(e.objeto->propiedades[e.posicion].propiedad);
  if (tabla != e.tabla) {
    e.slot = Slot(Resuelta{e.objeto, e.posicion}, tabla);
    e.tabla = tabla;
  }
  return valores.AtKeySlot(e.slot);
}

plat::Value* clsGestorObjetos::Buscar(Enlace& e, plat::ValoresObjeto& valores) const {
  return const_cast<plat::Value*>(Buscar(e, static_cast<const plat::ValoresObjeto&>(valores)));
}

const plat::Value& clsGestorObjetos::ValorDe(Enlace& e, const plat::ValoresObjeto& valores) const {
  const plat::Value* v = Buscar(e, valores);
  if (!v) {
    const DefinicionPropiedad& d = e.objeto->propiedades[e.posicion];
    plat::Raise(plat::kErrInvalidCall, "The values hold no property " + d.objeto + "." + d.propiedad);
  }
  return *v;
}

namespace {
// The text in one of its forms; the text as it is is never asked of here. The cell's text is
// written over in its place when the form is no longer than what it holds (the same property's
// form of the record before, as a rule): no copy through the string's own assignment.
void Formar(const std::string& texto, clsGestorObjetos::Forma forma, std::string& salida) {
  using F = clsGestorObjetos::Forma;
  const std::string_view fuente = forma == F::kCapitales ? std::string_view(texto) : plat::TrimView(texto);
  if (fuente.size() <= salida.size()) {
    salida.resize(fuente.size());
    char* destino = salida.data();
    if (forma == F::kRecortado)
      for (size_t i = 0; i < fuente.size(); ++i) destino[i] = fuente[i];
    else
      for (size_t i = 0; i < fuente.size(); ++i) destino[i] = plat::UpperChar(fuente[i]);
    return;
  }
  salida.assign(fuente);
  if (forma != F::kRecortado)
    for (char& c : salida) c = plat::UpperChar(c);
}
}  // namespace

const std::string& clsGestorObjetos::FormaGuardada(Enlace& e, const std::string& texto, Forma forma) const {
  Celda<std::string>& c = CeldaDe(e, forma);
  if (c.fallo) c.fallo = nullptr;
  Formar(texto, forma, c.valor);
  c.vuelta = vuelta_;
  return c.valor;
}

const std::string& clsGestorObjetos::Texto(const Propiedad& propiedad, const plat::ValoresObjeto& valores, Forma forma) {
  Enlace& e = Enlazar(propiedad);
  const bool memo = &valores == memo_.valores;
  Celda<std::string>& c = CeldaDe(e, forma);
  if (memo && c.vuelta == vuelta_) {
    if (c.fallo) std::rethrow_exception(c.fallo);
    return c.valor;
  }
  // Without the memo the cell is only where the text is made: never taken as kept.
  c.vuelta = 0;
  if (c.fallo) c.fallo = nullptr;
  try {
    const plat::Value& v = ValorDe(propiedad, valores);
    const std::string* t = v.AsText();
    if (forma == Forma::kTal && t) return *t;  // the value's own text: nothing to keep
    if (t) {
      Formar(*t, forma, c.valor);
    } else if (forma == Forma::kTal) {
      Convertir(propiedad.objeto(), propiedad.propiedad(), v, c.valor);
    } else {
      // The form of a converted text: converted first, as the text read gives it.
      std::string convertido;
      Convertir(propiedad.objeto(), propiedad.propiedad(), v, convertido);
      Formar(convertido, forma, c.valor);
    }
  } catch (...) {
    if (!memo) throw;
    c.fallo = std::current_exception();
    c.vuelta = vuelta_;
    throw;
  }
  if (memo) c.vuelta = vuelta_;
  return c.valor;
}


bool clsGestorObjetos::AsignarPorEnlace(const Propiedad& propiedad, const plat::Value& variable,
                                        plat::ValoresObjeto& valores) {
  ++vuelta_;  // the memo forgets what it kept
  Enlace& e = Enlazar(propiedad);
  if (plat::Value* v = Buscar(e, valores)) *v = variable;
  else valores.Add(variable, e.objeto->propiedades[e.posicion].propiedad);
  return true;
}

}  // namespace outside
