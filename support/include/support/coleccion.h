// clsColeccion: an ordered collection of values with optional text keys that also remembers each
// key's position and the keys in order. Keys are compared without regard to letter case; positions
// count from 1. Every failure is caught; a write that fails leaves the collection as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/collection.h"
#include "platform/value.h"

namespace brindolf {

inline constexpr const char* kClsidColeccion = "8FEECDE8-F6BF-4A50-8A42-67646F07956B";
inline constexpr const char* kIidColeccion = "8029DEC6-34AA-4047-9C16-3BEC3BD559A8";

class clsColeccion {
 public:
  using Elementos = plat::Collection<plat::Value>;

  // Walks the items in order (what a for-each over the object walks).
  class Enumerador {
   public:
    using Base = decltype(std::declval<const Elementos&>().begin());
    explicit Enumerador(Base p) : p_(p) {}
    const plat::Value& operator*() const { return p_->item; }
    Enumerador& operator++() {
      ++p_;
      return *this;
    }
    bool operator==(const Enumerador& o) const { return p_ == o.p_; }

   private:
    Base p_;
  };

  clsColeccion() = default;
  ~clsColeccion() { Clear(); }
  clsColeccion(const clsColeccion&) = delete;
  clsColeccion& operator=(const clsColeccion&) = delete;

  // Adds at the end, under the key when it is not blank; a key already present adds nothing.
  void Add(const plat::Value& p_varItem, const std::string& p_strClave = "");
  // The item enumeration.
  Enumerador NewEnum() const { return begin(); }
  Enumerador begin() const;
  Enumerador end() const;
  // Removes the item under a key (text) or at a position (a number); all or nothing.
  void Remove(const plat::Value& p_varClave);
  // The item under a key (text) or at a position (a number); empty when missing.
  plat::Value Item(const plat::Value& p_varClave) const;
  plat::Value operator()(const plat::Value& p_varClave) const { return Item(p_varClave); }
  // The key of the item at a position; "" without key or out of range.
  std::string strClave(int32_t p_lngIndice) const;
  // The current position of the item with that key; 0 when none.
  int32_t lngIndice(const std::string& p_strClave) const;
  int32_t lngCount() const;
  // Empties and releases the inner collections.
  void Clear();

 private:
  void Crear();
  // The position that a key (text) or a position (number) names; 0 when there is none.
  int32_t Posicion(const plat::Value& p_varClave) const;

  std::unique_ptr<Elementos> colElementos;
  std::unique_ptr<plat::Collection<std::string>> colClaves;
  std::unique_ptr<plat::Collection<int32_t>> colIndices;
};

}  // namespace brindolf
