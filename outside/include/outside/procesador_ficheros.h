// Record-layout processor: fixed-width record layouts (F_ENT.TXT for data-file records, F_PDF.TXT for
// PDF-data records), reading and writing named fields of a line, checking a line, splitting a line
// into objects, and composing a PDF-data line.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <endian.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/collection.h"
#include "platform/value.h"

namespace outside {

struct CampoRegistro {
  std::string tipo_registro, campo, origen;  // origen: the object (F_ENT) or the value source (F_PDF)
  int32_t inicio = 0, ancho = 0;             // inicio counts from 1
  char clase = 'A';                          // A text, N number
};

// The text of the field at 0-based `inicio`, `ancho` wide, as a split gives it: trailing blanks
// removed; the part present when the line ends inside the field, nothing when it ends before.
// Inline: it is asked of every field of every record.
inline std::string_view TextoTramo(std::string_view linea, size_t inicio, size_t ancho) {
  if (inicio >= linea.size()) return {};
  const char* t = linea.data() + inicio;
  size_t fin = std::min(ancho, linea.size() - inicio);
  // Wide text fields end in long runs of blanks: eight at a time, and the blanks that end the
  // last word holding something else counted from its top bytes (the word read little-endian).
  constexpr uint64_t kBlancos = 0x2020202020202020ULL;
  while (fin >= 8) {
    uint64_t w;
    std::memcpy(&w, t + fin - 8, 8);
    w = le64toh(w) ^ kBlancos;
    if (w != 0) return {t, fin - static_cast<size_t>(__builtin_clzll(w) / 8)};
    fin -= 8;
  }
  // Fewer than eight left: a narrow field that ends in something else is whole; else (mostly a
  // blank one) one word of the line that holds them, its other bytes taken as blanks, when the
  // line has eight bytes there.
  if (fin == 0 || t[fin - 1] != ' ') return {t, fin};
  uint64_t w;
  if (inicio + fin >= 8) {
    // The word that ends where they end: they are its top bytes.
    std::memcpy(&w, t + fin - 8, 8);
    w = (le64toh(w) ^ kBlancos) & (~uint64_t{0} << (8 * (8 - fin)));
    return {t, w == 0 ? 0 : fin - static_cast<size_t>(__builtin_clzll(w) / 8)};
  }
  if (linea.size() - inicio >= 8) {
    // The word that begins where they begin: they are its low bytes.
    std::memcpy(&w, t, 8);
    w = (le64toh(w) ^ kBlancos) & ((uint64_t{1} << (8 * fin)) - 1);
    return {t, w == 0 ? 0 : 8 - static_cast<size_t>(__builtin_clzll(w) / 8)};
  }
  while (fin > 0 && t[fin - 1] == ' ') --fin;
  return {t, fin};
}
inline std::string_view TextoCampo(std::string_view linea, const CampoRegistro& c) {
  return TextoTramo(linea, static_cast<size_t>(c.inicio - 1), static_cast<size_t>(c.ancho));
}
// The bytes of a field as they stand, when the line holds the whole field; empty otherwise. A
// number field of digits only is then settled without trimming it.
inline std::string_view BytesCampo(std::string_view linea, const CampoRegistro& c) {
  const size_t inicio = static_cast<size_t>(c.inicio - 1), ancho = static_cast<size_t>(c.ancho);
  return inicio + ancho <= linea.size() ? linea.substr(inicio, ancho) : std::string_view{};
}

// Once its layouts are loaded, the const members only read them: a line may be checked and split
// on another thread meanwhile.
class clsProcesadorFicheros {
 public:
  clsProcesadorFicheros() = default;
  // Its tables point into its own layouts: it is moved, never copied.
  clsProcesadorFicheros(const clsProcesadorFicheros&) = delete;
  clsProcesadorFicheros& operator=(const clsProcesadorFicheros&) = delete;
  clsProcesadorFicheros(clsProcesadorFicheros&&) = default;
  clsProcesadorFicheros& operator=(clsProcesadorFicheros&&) = default;

  // False (after one line on standard error naming file, line and problem) when missing or malformed;
  // the processor is then left empty.
  [[nodiscard]] bool booCargarFormatoRegistros(const std::string& ruta);
  // For a record type with a layout: the length and every class N field (blank, or an optional sign
  // and digits once trimmed); one problem text per field in `problemas`. An unknown record type passes.
  // `cortada`: the line was cut by the reader, being longer than it shows. `cifras`, when given, is
  // set to whether every class N field of the layout stands whole in the line as digits alone or
  // blanks alone (plat::FieldAllDigits / FieldAllBlank): what a later reader of the same line's
  // number fields need not ask again.
  bool booValidarRegistro(const std::string& linea, plat::ColeccionTextos& problemas, bool cortada = false,
                          bool* cifras = nullptr) const;
  // The length of the longest record type (0 before a layout is loaded).
  int32_t lngLongitudMaxima() const;
  // The text of the named field of the line (in the layout of the line's record type), trailing
  // blanks removed. "TIPO_REG" reads from any line. On an unknown record type or field, or a line that
  // ends before the field starts, "" and `error` says why; a line that ends inside the field gives
  // the part present, and `error` says so. `error` is emptied otherwise. The field name is compared
  // without regard to letter case; `seccion` and `indice` are not used.
  std::string strObtenerCampo(const std::string& linea, const std::string& campo, const std::string& seccion,
                              int32_t indice, std::string& error);
  // Writes the value into the field's place (class A left-aligned blank-filled, class N right-aligned
  // zero-filled, a sign first); a line shorter than the field's end is first filled with blanks.
  // False with `error` (line unchanged) when the record type or field is unknown, the value does not
  // fit, or a class N value is not blank or an optional sign and digits once trimmed.
  bool booAsignarCampo(std::string& linea, const std::string& valor, const std::string& campo,
                       const std::string& seccion, int32_t indice, std::string& error);
  // The same into a field of the line's record type found already (see Campo).
  static bool booAsignarCampo(std::string& linea, const std::string& valor, const CampoRegistro& campo,
                              std::string& error);
  // Splits the line by the layout of its record type into one ValoresObjeto per object of the layout
  // (each property key -> the field's text, trailing blanks removed, leading characters kept) and
  // returns the record type in `tipo`. False when the record type has no layout.
  bool booLeerRegistro(const std::string& linea, plat::ColeccionObjetos& objetos, std::string& tipo) const;
  // The same split into `objetos` whatever it held: when it holds the untouched shape of a split of
  // the same record type (an earlier line's, whose values may have been changed), its storage is
  // filled again instead of being built anew.
  bool booLeerRegistroDeNuevo(const std::string& linea, plat::ColeccionObjetos& objetos, std::string& tipo) const;
  // The PDF-data line of a record type from values keyed "<OBJECT>.<PROPERTY>" or "K_<n>"; a source
  // "=<literal>" gives the literal, an empty source of "TIPO_REG" the record type. Class N fields take
  // whole numbers (texts of an optional sign and digits, blank is 0; whole amounts; integers;
  // Booleans as 1 or 0), class A fields text (Booleans as "S" or "N"). Raises when the record type is
  // unknown, a source has no value, or a value does not convert or fit its field.
  std::string strComponerRegistro(const std::string& tipo, const plat::ValoresObjeto& valores);
  // One field of a composed line: the value in the field's place of `linea`, converted and aligned
  // as strComponerRegistro does; raises when it does not convert or fit.
  static void ColocarCampo(const CampoRegistro& campo, const plat::Value& valor, const std::string& tipo,
                           std::string& linea);

  // The field of a record type's layout by name (any letter case), for a caller that reads it from
  // many lines; nullptr when there is none. Valid until the next load.
  const CampoRegistro* Campo(std::string_view tipo, const std::string& campo) const { return BuscarCampo(tipo, campo); }
  // The layout, for the loader test and the documentation.
  const std::vector<CampoRegistro>& Campos() const { return campos_; }
  // The layouts now loaded, told apart from every other load of any processor of the run (0: none
  // yet): what a caller that prepares work from the layouts checks before reusing it.
  uint64_t NumeroCarga() const { return numero_carga_; }
  int32_t LongitudRegistro(const std::string& tipo) const;  // 0 when the type has no layout
  // The record type of a line: its "TIPO_REG" as strObtenerCampo gives it.
  // Inline: every line asks it several times.
  [[gnu::always_inline]] std::string_view TipoDe(std::string_view linea) const {
    // As TextoCampo of the "TIPO_REG" field, without a field to hand.
    const size_t inicio = static_cast<size_t>(tipo_inicio_ - 1);
    if (inicio >= linea.size()) return {};
    std::string_view t(linea.data() + inicio, std::min(static_cast<size_t>(tipo_ancho_), linea.size() - inicio));
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
  }
  // The same into `tipo`; a one-character type is written in place, without a library call.
  void TipoEn(std::string_view linea, std::string& tipo) const {
    const std::string_view t = TipoDe(linea);
    if (t.size() == 1 && tipo.size() == 1) {
      tipo[0] = t[0];
    } else if (t.size() == 1 && tipo.empty()) {
      tipo.push_back(t[0]);
    } else {
      tipo.assign(t);
    }
  }

 private:
  // A field's place in a line, for the loops over every record: 0-based start and width.
  struct Tramo {
    size_t inicio = 0, ancho = 0;
  };
  // Sixteen bytes of a line of its record's length, at a fixed place, that hold bytes of number
  // fields: which of them do (0xFF), and which of those follow a byte of the same field.
  using Bloque = unsigned char __attribute__((vector_size(16)));
  struct BloqueCifras {
    Bloque numericos{}, interiores{};
    size_t donde = 0;
  };
  struct Registro {
    int32_t longitud = 0;
    std::vector<size_t> campos;                          // positions in campos_, in file order
    // The class N fields, in file order: each one's position in campos_ and its place.
    std::vector<std::pair<size_t, Tramo>> numericos;
    // The blocks that cover the same fields' bytes in a line of the record's length, sixteen bytes
    // each, inside the line (none for a record shorter than sixteen: `por_bloques` is then false).
    std::vector<BloqueCifras> bloques;
    bool por_bloques = false;
    // The places of each object's fields (in the order of `objetos`), for the split.
    std::vector<std::vector<Tramo>> tramos;
    // Field name (any letter case) -> position in campos_.
    std::unordered_map<std::string, size_t, plat::KeyHashNoCase, plat::KeyEqualNoCase> por_nombre;
    // The objects of the layout in order of first appearance, each with its fields.
    std::vector<std::pair<std::string, std::vector<size_t>>> objetos;
    // The keys of a split line, shared by every split of this record type: the object names, and
    // each object's field names (in the order of `objetos`).
    std::shared_ptr<const plat::KeyTable> claves_objetos;
    std::vector<std::shared_ptr<const plat::KeyTable>> claves_campos;
  };
  // The blocks of the number fields of a record of `longitud` bytes (see Registro::bloques).
  static std::vector<BloqueCifras> BloquesDe(const std::vector<std::pair<size_t, Tramo>>& numericos, size_t longitud);
  // Whether every number field of a line of its record's length is digits alone or blanks alone,
  // asked of its blocks.
  static bool CifrasOBlancos(const char* linea, const std::vector<BloqueCifras>& bloques);
  // The check of a line its blocks do not settle (a line of another length, or a number field
  // that is not digits alone or blanks alone): the length and each number field, one problem each.
  // A function of its own, so that the usual check does not make room for its texts.
  [[gnu::noinline]] bool booValidarCampos(const std::string& linea, const Registro& r, plat::ColeccionTextos& problemas,
                                          bool cortada, bool* cifras) const;
  // A one-character type through its table entry (inline), any other by name.
  const Registro* BuscarRegistro(std::string_view tipo) const {
    if (tipo.size() == 1) return por_caracter_[static_cast<unsigned char>(tipo[0])];
    return BuscarRegistroPorNombre(tipo);
  }
  const Registro* BuscarRegistroPorNombre(std::string_view tipo) const;
  const CampoRegistro* BuscarCampo(std::string_view tipo, const std::string& campo) const;
  std::map<std::string, Registro, std::less<>> registros_;
  // The layouts of one-character record types by that character (every record line asks).
  std::array<const Registro*, 256> por_caracter_{};
  std::vector<CampoRegistro> campos_;
  int32_t tipo_inicio_ = 1, tipo_ancho_ = 1;  // where "TIPO_REG" stands in every layout
  uint64_t numero_carga_ = 0;
};

}  // namespace outside
