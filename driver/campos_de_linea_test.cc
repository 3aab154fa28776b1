#include "driver/campos_de_linea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The kept bytes of a line give every made field as the whole line gives it, and keep no more
// than the pieces the fields lie in, whatever the fields' places (in order or not, adjacent,
// overlapping, near or far from each other, at the line's ends, of no width).
TEST(CamposDeLinea, KeptBytesGiveTheFieldsAsTheLine) {
  struct Caso {
    const char* caso;
    std::vector<CamposDeLinea::Campo> campos;  // by slot
    uint64_t rehechos;
    size_t guardados;  // the bytes kept
  };
  using C = CamposDeLinea::Campo;
  const std::vector<Caso> casos = {
      {"one field", {C{3, 5, true, 0}}, 1, 5},
      {"adjacent, out of slot order", {C{10, 4, false, 0}, C{0, 10, true, 0}, C{14, 2, true, 0}}, 7, 16},
      {"a small gap kept", {C{0, 3, true, 0}, C{11, 2, false, 0}}, 3, 13},
      {"a wide gap left out", {C{0, 3, true, 0}, C{12, 2, false, 0}}, 3, 5},
      {"overlapping and contained", {C{5, 10, true, 0}, C{7, 3, true, 0}, C{12, 8, true, 0}}, 7, 15},
      {"fields not made left out", {C{0, 4, true, 0}, C{4, 40, false, 0}, C{60, 6, true, 0}}, 5, 10},
      {"no width, at the end", {C{20, 0, true, 0}, C{50, 10, true, 0}, C{60, 0, true, 0}}, 7, 10},
      {"none made", {C{0, 4, true, 0}}, 0, 0},
  };
  // Digits, and blanks where only texts lie (trimmed as the line's are).
  std::string linea;
  for (int i = 0; i < 70; ++i) linea += static_cast<char>('0' + i % 10);
  linea[3] = linea[4] = linea[15] = ' ';
  for (const Caso& c : casos) {
    CamposDeLinea campos;
    campos.campos = c.campos;
    campos.rehechos = c.rehechos;
    for (const C& f : c.campos) campos.fin = std::max(campos.fin, f.inicio + f.ancho);
    campos.Trazar();
    EXPECT_EQ(campos.guardados, c.guardados) << c.caso;
    std::vector<char> bytes(3 + campos.guardados + 3, 'x');  // (written after what is there)
    ASSERT_EQ(campos.Guardar(linea, bytes.data() + 3), bytes.data() + 3 + campos.guardados) << c.caso;
    EXPECT_EQ(std::string(bytes.end() - 3, bytes.end()), "xxx") << c.caso;
    const std::string_view guardados(bytes.data() + 3, campos.guardados);
    for (size_t j = 0; j < c.campos.size(); ++j) {
      if (((c.rehechos >> j) & 1) == 0) continue;
      const C& f = campos.campos[j];
      EXPECT_EQ(CamposDeLinea::Texto(f.EnGuardados(), guardados), CamposDeLinea::Texto(f, linea)) << c.caso << " " << j;
      EXPECT_EQ(CamposDeLinea::Valor(f.EnGuardados(), guardados), CamposDeLinea::Valor(f, linea)) << c.caso << " " << j;
    }
  }
}

}  // namespace
