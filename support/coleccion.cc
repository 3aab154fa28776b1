/*
 * Keeps an ordered list of items with optional keys in three parallel collections: the items, the
 * key of each position, and the position stored under each key. Add appends to all three and
 * Remove replaces all three, so one position means the same item in each. Posicion turns a key or
 * a number into a position from 1, with 0 for not found, and both Item and Remove rely on it. The
 * collections are created by the first Add, so the reads accept their absence.
 */
#include "support/coleccion.h"

#include "platform/trap.h"
#include "support/general.h"

namespace brindolf {

namespace {
// One shared static object, so that begin and end of a collection not yet created come from the
// same container and compare equal.
const clsColeccion::Elementos& Vacia() {
  static const clsColeccion::Elementos vacia;
  return vacia;
}
}  // namespace

void clsColeccion::Crear() {
  if (!colElementos) colElementos = std::make_unique<Elementos>();
  if (!colClaves) colClaves = std::make_unique<plat::Collection<std::string>>();
  if (!colIndices) colIndices = std::make_unique<plat::Collection<int32_t>>();
}

void clsColeccion::Add(const plat::Value& p_varItem, const std::string& p_strClave) {
  plat::Quietly([&] {
    Crear();
    if (booStrVacio(p_strClave)) {
      colElementos->Add(p_varItem);
      // The "" and 0 are placeholders that keep the three collections the same length when an item
      // has no key.
      colClaves->Add("");
      colIndices->Add(0);
      return;
    }
    // A key already present fails here, before anything is added.
    colElementos->Add(p_varItem, p_strClave);
    colClaves->Add(p_strClave);
    // The item is already in, so Count is its own position.
    colIndices->Add(colElementos->Count(), p_strClave);
  });
}

clsColeccion::Enumerador clsColeccion::begin() const {
  return Enumerador(colElementos ? colElementos->begin() : Vacia().begin());
}
clsColeccion::Enumerador clsColeccion::end() const {
  return Enumerador(colElementos ? colElementos->end() : Vacia().end());
}

int32_t clsColeccion::Posicion(const plat::Value& p_varClave) const {
  if (!colElementos) return 0;
  // Stays 0 if the conversion to a number fails or nothing matches, which callers take as not
  // found.
  int32_t pos = 0;
  plat::Quietly([&] {
    if (const std::string* clave = p_varClave.AsText()) {
      if (colElementos->Contains(*clave)) pos = colElementos->PositionOf(*clave);
    } else if (!p_varClave.IsEmpty() && !p_varClave.IsNull()) {
      // A number always selects by position.
      int32_t n = p_varClave.ToLong();
      if (colElementos->ContainsPosition(n)) pos = n;
    }
  });
  return pos;
}

void clsColeccion::Remove(const plat::Value& p_varClave) {
  const int32_t pos = Posicion(p_varClave);
  if (pos == 0) return;
  // The removal is made on copies that replace the three collections only when all three are
  // done, so that a failure leaves them as they were.
  plat::Quietly([&] {
    auto elementos = std::make_unique<Elementos>(*colElementos);
    auto claves = std::make_unique<plat::Collection<std::string>>(*colClaves);
    auto indices = std::make_unique<plat::Collection<int32_t>>(*colIndices);
    claves->Remove(pos);
    indices->Remove(pos);
    elementos->Remove(pos);
    // Items behind the removed one move up by one. With K1 at 1, an unkeyed item at 2 and K3 at 3,
    // removing 1 changes the entry of K3 from 3 to 2. Entries without a key keep their 0.
    for (auto& e : *indices)
      if (e.key && e.item > pos) --e.item;
    // The swaps come after the steps that can fail, and the old collections are freed with the
    // locals.
    colElementos.swap(elementos);
    colClaves.swap(claves);
    colIndices.swap(indices);
  });
}

plat::Value clsColeccion::Item(const plat::Value& p_varClave) const {
  const int32_t pos = Posicion(p_varClave);
  if (pos == 0) return plat::Value();
  return colElementos->Item(pos);
}

std::string clsColeccion::strClave(int32_t p_lngIndice) const {
  if (!colClaves || !colClaves->ContainsPosition(p_lngIndice)) return "";
  return colClaves->Item(p_lngIndice);
}

int32_t clsColeccion::lngIndice(const std::string& p_strClave) const {
  // The stored position is returned as it is, which is why Remove has to keep it current.
  if (!colIndices) return 0;
  const int32_t* i = colIndices->Find(p_strClave);
  return i ? *i : 0;
}

int32_t clsColeccion::lngCount() const { return colElementos ? colElementos->Count() : 0; }

void clsColeccion::Clear() {
  lngBorrarColeccion(colElementos);
  lngBorrarColeccion(colClaves);
  lngBorrarColeccion(colIndices);
}

}  // namespace brindolf
