// The values of objects (a declarant's "RETENEDOR" and "DEC_193") packed into one buffer while
// their declaration waits for the outputs. Each object keeps its name, its values in order (kind
// and content, texts without reserved space) and, when its keys are those of a shared key table of
// the objects store, only that table instead of a key per value. Unpacked, the objects are equal to
// the packed ones: same names, keys, order, kinds and contents.
//
// The record lines the values were copied from whole (CopiaTipada::CopiadaEntera), given before
// the packing, are kept instead of the values no rule changes after the copy (CamposDeLinea):
// those values are made again from the kept line's bytes when they are read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/campos_de_linea.h"
#include "platform/collection.h"
#include "platform/value.h"

namespace plat {
class Arena;
}  // namespace plat

class ValoresCompactos {
 public:
  ValoresCompactos() = default;
  ~ValoresCompactos() { SoltarDatos(); }
  ValoresCompactos(const ValoresCompactos&) = delete;
  ValoresCompactos& operator=(const ValoresCompactos&) = delete;

  // A record line that values to be packed next were copied from whole: `p_Campos` and
  // `p_Otros` (null: none) the fields of it made into one object's values each, whose key table
  // they name. Given while nothing is packed, and only for values nothing changes between the
  // copy and the packing but what CamposDeLinea leaves out. False (nothing kept) when the line
  // cannot be kept: its fields write values an earlier line's fields made, or it is the fifth.
  [[nodiscard]] bool Linea(std::string_view p_strLinea, const std::shared_ptr<const CamposDeLinea>& p_Campos,
                           const std::shared_ptr<const CamposDeLinea>& p_Otros);
  // Makes the values left Null that the lines given since the last packing make, in the objects
  // of the collection (see CopiaTipada's deferred texts).
  void Completar(plat::ColeccionObjetos& p_colObjetos) const;
  // Forgets the lines given since the last packing (their values are packed as they are).
  void OlvidarLineas();
  // Packs the objects, replacing what was packed before; the lines given since the last packing
  // are kept instead of their values. False (nothing packed, the lines still given) when a line
  // given made values of no object of the collection that follows its whole table: Completar
  // and OlvidarLineas, then pack again.
  // With p_Almacen, the packed bytes are taken from it (and go with it: they must not be read
  // once it is released); else they are owned.
  [[nodiscard]] bool Compactar(const plat::ColeccionObjetos& p_colObjetos, plat::Arena* p_Almacen = nullptr);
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
  size_t Bytes() const {
    return n_datos_ + (dadas_ ? dadas_->usados : 0) +
           (tablas_ ? tablas_->tablas.size() * sizeof(tablas_->tablas[0]) : 0);
  }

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

  // A line's fields made into one object (the fields' table names it), and where the line's bytes
  // are: in dadas_ until the packing, in datos_ since. The fields are owned by dadas_ until the
  // packing, by tablas_ since (a pointer in every held declarant, not a shared owner).
  struct Linea_ {
    const CamposDeLinea* campos = nullptr;
    uint32_t inicio = 0, largo = 0;
  };
  static constexpr size_t kLineas = 4;  // the "1" and "8" lines, each into two objects
  // The lines given since the last packing: their bytes and the owners of their fields (beyond
  // those given, owners of earlier declarants' line fields may stay). Made once a thread and passed
  // from one declarant to the next (a held declarant has none).
  struct Dadas {
    std::vector<char> bytes;  // its first `usados` (its size is the room made)
    size_t usados = 0;
    std::array<std::shared_ptr<const CamposDeLinea>, kLineas> campos;
  };
  // Gives dadas_ back for the next values' lines.
  void SoltarDadas();
  // The slots of an object of `p_Valores` values with the keys of `p_Tabla` (null: its own keys)
  // that the kept lines' fields make.
  // With p_Usadas, the lines that do are marked in it.
  uint64_t DeLineas(const plat::KeyTable* p_Tabla, size_t p_Valores, uint32_t* p_Usadas = nullptr) const;
  // The value a kept line's field makes at slot `j` of `p_Tabla` (raises when none does); the
  // same as a view of the packed bytes when it is a text (false otherwise).
  plat::Value DeLinea(const plat::KeyTable* p_Tabla, size_t j) const;
  bool TextoDeLinea(const plat::KeyTable* p_Tabla, size_t j, std::string_view& p_Texto) const;
  // An object's shared key table (null: its values carry their keys) and its slots made from lines.
  struct Claves {
    const plat::KeyTable* tabla;
    uint64_t de_lineas;
  };
  // Reads (`valores` not null) or skips the `n` values of one object.
  template <typename LectorT>
  void LeerValores(LectorT& lector, const Claves& claves, size_t n, plat::ValoresObjeto* valores) const;

  // The shared key tables used, in order, and the fields of the kept lines (at least those of
  // lineas_dadas_, in their order): one list for every packing that uses the same ones.
  struct Tablas {
    std::vector<std::shared_ptr<const plat::KeyTable>> tablas;
    std::vector<std::shared_ptr<const CamposDeLinea>> lineas;
  };
  std::shared_ptr<const Tablas> tablas_;
  // The packed bytes (a pointer and a size, not a std::string: every held declarant has them),
  // owned unless datos_en_almacen_.
  char* datos_ = nullptr;
  std::string_view Datos() const { return {datos_, n_datos_}; }
  void SoltarDatos() noexcept {
    if (!datos_en_almacen_) delete[] datos_;
    datos_ = nullptr;
    n_datos_ = 0;
  }
  std::unique_ptr<Dadas> dadas_;  // null while no line is given
  std::array<Linea_, kLineas> lineas_dadas_;
  uint32_t n_datos_ = 0;
  uint8_t n_lineas_ = 0;
  bool lineas_en_datos_ = false;  // the lines are those of the packed values (else given for the next packing)
  bool datos_en_almacen_ = false;
};
