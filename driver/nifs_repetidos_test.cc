/*
 * Checks HayNifRepetido against a plainer way of getting the same answer, RepetidoConCopias, which
 * folds and trims copies and lets a key table refuse duplicates. A table of lists fixes the
 * expected answers, a sweep over byte pairs compares the two on letter case and blanks, and a long
 * list places one repeat at different depths.
 */
#include "driver/nifs_repetidos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/collection.h"
#include "platform/failure.h"
#include "platform/text.h"

namespace {

// The check as made with folded copies: every identifier in capitals, then trimmed, the non-empty
// ones made the keys of a table, which refuses a key it holds already.
bool RepetidoConCopias(const std::vector<std::string_view>& nifs) {
  std::vector<std::string> capitales;
  for (const std::string_view nif : nifs) {
    std::string c(nif);
    for (char& x : c) x = plat::UpperChar(x);
    const std::string_view t = plat::TrimView(c);
    if (!t.empty()) capitales.emplace_back(t);
  }
  // The table is built only to see whether it raises: a refused key is the sign of a repeat.
  try {
    const plat::KeyTable tabla(std::move(capitales));
  } catch (const plat::Failure&) {
    return true;
  }
  return false;
}

TEST(NifsRepetidos, AgreesWithFoldedCopiesOverATableOfLists) {
  struct Caso {
    std::vector<std::string_view> nifs;
    bool repetido;
  };
  // Blanks count only at the ends, so "B1000000 9" differs from "B10000009", and identifiers that
  // are empty once trimmed do not repeat each other. The byte escapes are split from the digits
  // after them because "\xE9123" would be read as one longer escape.
  const std::vector<Caso> casos = {
      {{}, false},
      {{"B10000009"}, false},
      {{"B10000009", "B10000017"}, false},
      {{"B10000009", "B10000009"}, true},
      {{"B10000009", "b10000009"}, true},
      {{" b10000009  ", "B10000009"}, true},
      {{"B10000009", "B1000000 9"}, false},
      {{"", ""}, false},
      {{"   ", " ", ""}, false},
      {{"", "B1", "   ", "b1 "}, true},
      {{"X1234567L", "Y1234567L", "x1234567l"}, true},
      {{"\xE9" "123", "\xC9" "123"}, true},   // letters of the upper half
      {{"\xFF" "1", "\x9F" "1"}, true},
      {{"\xE9" "123", "E123"}, false},
      {{"A", "B", "C", "D", "E", "a"}, true},  // past the few keys read in order
      {{"ABCDEFGHIJKLMNOPQRSTU", "abcdefghijklmnopqrstu"}, true},
      {{"B\t1", "B 1"}, false},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(HayNifRepetido(c.nifs), c.repetido) << ::testing::PrintToString(c.nifs);
    EXPECT_EQ(RepetidoConCopias(c.nifs), c.repetido) << ::testing::PrintToString(c.nifs);
  }
}

TEST(NifsRepetidos, AgreesWithFoldedCopiesForEveryPairOfBytes) {
  // Every byte against every byte, blank-padded or not: letter case, blanks and the trim agree.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      const std::string x = " " + std::string(1, static_cast<char>(a)) + "1";
      const std::string y = std::string(1, static_cast<char>(b)) + "1 ";
      const std::string z(1, static_cast<char>(b));
      // The first pair has a digit beside each byte, such as " a1" and "A1 ". The second cuts x to
      // " a" and sets it against the bare byte, so a blank byte leaves an empty identifier, which
      // both ways must pass over.
      for (const std::vector<std::string_view>& nifs :
           {std::vector<std::string_view>{x, y}, std::vector<std::string_view>{std::string_view(x).substr(0, 2), z}})
        ASSERT_EQ(HayNifRepetido(nifs), RepetidoConCopias(nifs)) << a << " " << b;
    }
}

TEST(NifsRepetidos, ManyIdentifiersOneRepeatAnywhere) {
  std::vector<std::string> textos;
  for (int i = 0; i < 5000; ++i) textos.push_back("B" + std::to_string(10000000 + i));
  std::vector<std::string_view> nifs(textos.begin(), textos.end());
  EXPECT_FALSE(HayNifRepetido(nifs));
  for (const size_t donde : {size_t{1}, size_t{2500}, size_t{4999}}) {
    std::vector<std::string_view> con = nifs;
    const std::string repetido = " " + plat::LCase(textos[donde - 1]);
    // The copy goes in right after its original: for 1, " b10000000" follows "B10000000". The view
    // points into `repetido`, which lasts as long as this round's checks.
    con.insert(con.begin() + static_cast<std::ptrdiff_t>(donde), repetido);
    EXPECT_TRUE(HayNifRepetido(con)) << donde;
    EXPECT_TRUE(RepetidoConCopias(con)) << donde;
  }
}

}  // namespace
