// The values of objects (a declarant's "RETENEDOR" and "DEC_193") packed into one buffer while
// their declaration waits for the outputs. Each object keeps its name, its values in order (kind
// and content, texts without reserved space) and, when its keys are those of a shared key table of
// the objects store, only that table instead of a key per value. Unpacked, the objects are equal to
// the packed ones: same names, keys, order, kinds and contents.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/collection.h"
#include "platform/value.h"

class ValoresCompactos {
 public:
  // Packs the objects, replacing what was packed before.
  void Compactar(const plat::ColeccionObjetos& p_colObjetos);
  // The objects as they were packed.
  plat::ColeccionObjetos Desplegar() const;
  // The values of one object, read by name as the collection reads it (a name that is not there
  // raises as the collection does).
  plat::ValoresObjeto Objeto(std::string_view p_strObjeto) const;
  // The values of the object at a position (from 1); a missing position raises as the collection does.
  plat::ValoresObjeto Objeto(int32_t p_intPosicion) const;
  // One value of the object at a position (from 1), read by key as that object's values read it,
  // without unpacking the others; a missing position or key raises as the collections do.
  plat::Value Valor(int32_t p_intPosicion, std::string_view p_strClave) const;
  // The same value when it is a text, as a view of the packed bytes (valid until the next packing
  // or Vaciar); False when it is not there or not a text (Valor then reads it, or raises).
  bool booTexto(int32_t p_intPosicion, std::string_view p_strClave, std::string_view& p_Texto) const;
  // Drops what is packed.
  void Vaciar();
  // The bytes the packed values take (for the memory checks of the tests).
  size_t Bytes() const { return datos_.size() + (tablas_ ? tablas_->size() * sizeof((*tablas_)[0]) : 0); }

 private:
  class Lector;
  // Walks the packed objects; `visitar(nombre, lector)` reads or skips the object's values and
  // answers true to stop.
  template <typename F>
  void Recorrer(F&& visitar) const;
  // Unpacks into p_Valores the first object that `elegir(position from 0, has a name, name)`
  // chooses; false when none is chosen.
  template <typename F>
  bool booUnObjeto(F&& elegir, plat::ValoresObjeto& p_Valores) const;

  // Finds the value of the object at a position by key and lets `leer(lector)` read it; tells
  // whether the object and the value were there.
  template <typename F>
  void EnClave(int32_t p_intPosicion, std::string_view p_strClave, bool& p_booObjeto, bool& p_booHallado, F&& leer) const;

  using Tablas = std::vector<std::shared_ptr<const plat::KeyTable>>;
  // The shared key tables used, in order: one list for every packing that uses the same tables.
  std::shared_ptr<const Tablas> tablas_;
  std::string datos_;
};
