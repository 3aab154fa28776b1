// The fields of a record line whose values a whole-line copy (CopiaTipada) makes and no rule
// changes afterwards: its texts (trimmed) and its whole numbers. The rules rescale amounts in
// place, so amounts are never among them. A held declarant keeps such a line instead of those
// values (ValoresCompactos) and makes each value again from the line's bytes, as the copy made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/collection.h"
#include "platform/value.h"

// The text without blanks at both ends, as strBasMemString trims a field's text.
inline std::string_view SinBlancos(std::string_view t) {
  size_t b = 0, e = t.size();
  while (b < e && t[b] == ' ') ++b;
  while (e > b && t[e - 1] == ' ') --e;
  return t.substr(b, e - b);
}

struct CamposDeLinea {
  // At most this many values in the destination (the masks below are one word).
  static constexpr size_t kMaximo = 64;

  struct Campo {
    size_t inicio = 0, ancho = 0;  // the field's place in the line (from 0)
    bool texto = false;            // a text; else a whole number
    size_t guardado = 0;           // its place in the kept bytes (see Guardar)
    // The same field in the kept bytes.
    Campo EnGuardados() const { return Campo{guardado, ancho, texto, guardado}; }
  };
  // A piece of the line that is kept: its place in the line.
  struct Tramo {
    size_t inicio = 0, ancho = 0;
  };
  // The object the values are of, and its key table the slots are of.
  std::string objeto;
  std::shared_ptr<const plat::KeyTable> tabla;
  // By slot: the field the value is made from (meaningful where `rehechos` has the slot's bit).
  std::vector<Campo> campos;
  uint64_t rehechos = 0;  // the slots made again from the line
  uint64_t escritos = 0;  // every slot the copy of the line writes (any conversion)
  size_t fin = 0;         // the bytes of the line the fields of `rehechos` take
  // The pieces of the line the fields of `rehechos` lie in, in order, and the bytes they take:
  // only those are kept (a held declarant's amounts and the fields other objects make are not).
  std::vector<Tramo> tramos;
  size_t guardados = 0;

  // Works out `tramos`, `guardados` and each made field's `guardado` from the fields of `rehechos`.
  void Trazar();
  // Writes the kept bytes of a line at least `fin` long at `destino`, which has room for
  // `guardados`; where they end.
  char* Guardar(std::string_view linea, char* destino) const;

  // The value the whole-line copy made of the field (the line holds it whole; for the kept bytes
  // of a line, give the field EnGuardados). A number the copy
  // read raises here only if it could not be read there (never, for a line it copied whole).
  static plat::Value Valor(const Campo& c, std::string_view linea);
  // The same text as a view of the line's bytes.
  static std::string_view Texto(const Campo& c, std::string_view linea);
};
