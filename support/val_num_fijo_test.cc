/*
 * Tests the fixed-length number against a second, text-based computation of the check letter and
 * against a table of hand-picked texts. The random test feeds both with the same digits, with and
 * without a leading letter. The last two tests pin down what an assignment leaves untouched: the
 * type letter after an empty text, and the stored text after auto-format is switched on.
 */
#include "support/val_num_fijo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace brindolf {
namespace {

// The check letter from the seven digits, with the sums of "1048" followed by the digits written
// one after the other.
char LetraReferencia(const std::string& siete) {
  // The prefix has four characters, so the even positions of the seven digits stay even. For
  // 1000000 the sums are 6 and 8, read as 68, and 68 % 23 = 22 gives W.
  std::string once = "1048" + siete;
  int a = 0, b = 0;
  for (size_t i = 0; i < once.size(); ++i) (i % 2 == 0 ? a : b) += once[i] - '0';
  long k = std::stol(std::to_string(a) + std::to_string(b));
  return "ABCDEFGHYJKLMNXPQRSTUVW"[k % 23];
}

TEST(ValNumFijo, RandomNumbersAgainstTheReferenceLetter) {
  // The fixed seed makes each run try the same numbers.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> cifra(0, 9);
  for (int i = 0; i < 2000; ++i) {
    std::string siete;
    for (int j = 0; j < 7; ++j) siete.push_back(static_cast<char>('0' + cifra(rng)));
    char letra = LetraReferencia(siete);
    for (std::string tipo : {"", "X"}) {
      clsValNumFijo n;
      n.strValor(tipo + siete + letra);
      ASSERT_TRUE(n.booValCorrecto()) << tipo << siete << letra;
      EXPECT_EQ(n.strLetraControl(), std::string(1, letra));
      EXPECT_EQ(n.strTipo(), tipo);
      // The replacement must differ from the right letter, hence B when that is A. A wrong letter
      // leaves the format correct and the error code at 0.
      n.strValor(tipo + siete + (letra == 'A' ? 'B' : 'A'));
      EXPECT_FALSE(n.booValCorrecto());
      EXPECT_TRUE(n.booFmtCorrecto());
      EXPECT_EQ(n.intError(), 0);
    }
  }
}

TEST(ValNumFijo, Cases) {
  // A lone 5 is both first and last character, so it is padded to seven digits and still lacks its
  // letter, which gives error 2. In the rows ending in M and W the second sum is 8, a single
  // digit, so the first sum is shifted by 10 and not by 100.
  struct {
    const char* texto;
    bool autoformato;
    const char* guardado;
    bool fmt, val;
    int16_t error;
    const char* letra;
  } casos[] = {
      {"1234567E", false, "1234567E", true, true, 0, "E"},
      {"X1234567E", false, "X1234567E", true, true, 0, "E"},
      {"1234567A", false, "1234567A", true, false, 0, "E"},
      {"1000000W", false, "1000000W", true, true, 0, "W"},
      {"0000000M", false, "0000000M", true, true, 0, "M"},
      {"123456E", false, "123456E", false, false, 2, ""},
      {"12345678E", false, "12345678E", false, false, 1, ""},
      {"12A4567E", false, "12A4567E", false, false, 5, ""},
      {"XA234567E", false, "XA234567E", false, false, 5, ""},
      {"1234567EE", false, "1234567EE", false, false, 1, ""},
      {" x1234567e ", false, "X1234567E", true, true, 0, "E"},
      {"5", true, "0000005", false, false, 2, ""},
      {"1234567", true, "1234567", false, false, 2, ""},
      {"123E", true, "0000123E", true, false, 0, "N"},
      {"X7E", true, "X0000007E", true, false, 0, "N"},
      {"123E", false, "123E", false, false, 2, ""},
      {"12345678", true, "12345678", true, false, 0, "E"},
      {"", true, "", false, false, 0, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    clsValNumFijo n;
    n.booAutoFormato(c.autoformato);
    EXPECT_EQ(n.booAutoFormato(), c.autoformato);
    n.strValor(c.texto);
    EXPECT_EQ(n.strValor(), c.guardado);
    EXPECT_EQ(n.booFmtCorrecto(), c.fmt);
    EXPECT_EQ(n.booValCorrecto(), c.val);
    EXPECT_EQ(n.intError(), c.error);
    EXPECT_EQ(n.strLetraControl(), c.letra);
    // Without a correct format the letter is empty and there is nothing to compare.
    if (c.fmt) {
      std::string g = c.guardado;
      EXPECT_EQ(n.strLetraControl()[0], LetraReferencia(g.substr(g[0] >= '0' && g[0] <= '9' ? 0 : 1, 7)));
    }
  }
}

TEST(ValNumFijo, TypeLetterStaysUntilTheNextAnalysis) {
  clsValNumFijo n;
  n.strValor("X1234567E");
  n.strValor("");
  EXPECT_EQ(n.strValor(), "");
  EXPECT_FALSE(n.booFmtCorrecto());
  EXPECT_FALSE(n.booValCorrecto());
  EXPECT_EQ(n.strTipo(), "X");
  n.strValor("1234567E");
  EXPECT_EQ(n.strTipo(), "");
}

// The switch acts on the next assignment; the text already stored is neither padded nor analysed
// again.
TEST(ValNumFijo, AutoFormatDoesNotReanalyse) {
  clsValNumFijo n;
  n.strValor("123E");
  EXPECT_EQ(n.intError(), 2);
  n.booAutoFormato(true);
  EXPECT_EQ(n.strValor(), "123E");
  EXPECT_EQ(n.intError(), 2);
}

}  // namespace
}  // namespace brindolf
