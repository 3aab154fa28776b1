/*
 * Checks the bank account validator in three ways: random accounts against control digits computed
 * here, fixed cases with known answers, and the form in which each part is stored. Validar fills a
 * fresh object per check, so nothing carries over between cases.
 */
#include "support/val_banco.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace brindolf {
namespace {

// Control digit of ten digits with the public weights of the account code.
int DigitoReferencia(const std::string& diez) {
  const int pesos[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
  int suma = 0;
  for (int i = 0; i < 10; ++i) suma += (diez[i] - '0') * pesos[i];
  int d = 11 - suma % 11;
  // 11 - remainder lies between 1 and 11, so two results need folding into one digit: remainder 0
  // gives 11 and becomes 0, remainder 1 gives 10 and becomes 1.
  return d == 11 ? 0 : d == 10 ? 1 : d;
}

bool Validar(const std::string& e, const std::string& s, const std::string& dc, const std::string& c) {
  clsValBanco b;
  b.strEntidad(e);
  b.strSucursal(s);
  b.strDC(dc);
  b.strCuenta(c);
  return b.booValidar();
}

TEST(ValBanco, RandomAccountsAgainstTheReferenceDigits) {
  std::mt19937_64 rng(2003);
  std::uniform_int_distribution<int> cifra(0, 9);
  auto texto = [&](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t.push_back(static_cast<char>('0' + cifra(rng)));
    return t;
  };
  for (int i = 0; i < 3000; ++i) {
    std::string e = texto(4), s = texto(4), c = texto(10);
    // An all-zero entity or account is refused whatever its control digits, so such a draw would
    // fail the ASSERT_TRUE below.
    if (e == "0000" || c == "0000000000") continue;
    // Entity and branch have eight digits; the leading "00" fills the reference's ten places, so
    // the weights 1 and 2 add nothing.
    std::string dc = std::to_string(DigitoReferencia("00" + e + s)) + std::to_string(DigitoReferencia(c));
    ASSERT_TRUE(Validar(e, s, dc, c)) << e << s << dc << c;
    std::string mal = dc;
    // Raises one control digit by 1, with 9 wrapping to 0: the first digit when i is even, the
    // second when it is odd.
    mal[i % 2] = static_cast<char>('0' + (mal[i % 2] - '0' + 1) % 10);
    ASSERT_FALSE(Validar(e, s, mal, c)) << e << s << mal << c;
  }
}

TEST(ValBanco, Cases) {
  struct {
    const char *e, *s, *dc, *c;
    bool valido;
  } casos[] = {
      {"0049", "1500", "06", "1234567890", true},
      {"0049", "1500", "05", "1234567890", false},
      {"49", "1500", "06", "1234567890", true},   // padded
      {"0049", "1500", "6", "1234567890", true},
      {"0049", "1500", "06", "01234567890", true},  // a leading zero too many is dropped
      {"0000", "1500", "06", "1234567890", false},
      {"0049", "1500", "66", "0000000000", false},
      {"0049", "1500", "06", "12345A7890", false},
      {"0049", "1500", "06", "12345678901", true},  // 11 digits: checked on the first 10
      {"0049", "1500", "06", "1234567890X", false},  // text after the tenth character
      {"0049", "1500", "06", "1234567890 ", false},
      {"0049", "15 0", "06", "1234567890", false},
      {"0049", "1500", "06", "", false},
      {"-49", "1500", "06", "1234567890", false},
      {"0049", "1500", "06", "1.234567890e9", false},  // no notation becomes digits
      {"0049", "1500", "06", "&H499602D2", false},
      {"0049", "1500", "06", "+1234567890", false},
      {"4.9E1", "1500", "06", "1234567890", false},
      {"0049", "1500", "O6", "1234567890", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Validar(c.e, c.s, c.dc, c.c), c.valido) << c.e << "|" << c.s << "|" << c.dc << "|" << c.c;
}

TEST(ValBanco, FirstDigitFromRemaindersOneAndZero) {
  // 0049 1500 gives the sum 154 (remainder 0, digit 0); find an office whose sum leaves 1.
  for (int oficina = 1; oficina < 10000; ++oficina) {
    std::string s = std::to_string(oficina);
    s = std::string(4 - s.size(), '0') + s;
    const int pesos[4] = {9, 7, 3, 6};
    int suma = 4 * 0 + 8 * 0 + 5 * 4 + 10 * 9;
    for (int i = 0; i < 4; ++i) suma += (s[i] - '0') * pesos[i];
    // Entity 0049 gives 110, so branch 0002 is the first match: 110 + 2 * 6 = 122 leaves 1. The
    // second digit stays 6, because the account sums to 280, which leaves 5.
    if (suma % 11 != 1) continue;
    EXPECT_TRUE(Validar("0049", s, "16", "1234567890")) << s;
    break;
  }
}

TEST(ValBanco, StoredParts) {
  clsValBanco b;
  EXPECT_EQ(b.strEntidad(), "0000");
  EXPECT_EQ(b.strSucursal(), "0000");
  EXPECT_EQ(b.strDC(), "00");
  EXPECT_EQ(b.strCuenta(), "0000000000");
  // Zero sums give the control digits 00, which equal the stored default, so it is the all-zero
  // test that refuses a fresh object.
  EXPECT_FALSE(b.booValidar());
  struct {
    const char* dado;
    const char* guardado;
  } cuentas[] = {{"1234567890", "1234567890"}, {"12345678901", "12345678901"}, {"5", "0000000005"},
                 {"-5", "-0000000005"}, {"-0", "0000000000"}, {"007", "0000000007"},
                 {"1e5", "1e5"}, {" 5", " 5"}, {"", ""}, {"-", "-"}, {"1,5", "1,5"},
                 {"99999999999999999999999", "99999999999999999999999"}};
  for (const auto& c : cuentas) {
    b.strCuenta(c.dado);
    EXPECT_EQ(b.strCuenta(), c.guardado) << c.dado;
  }
  b.strEntidad("49");
  b.strDC("5");
  EXPECT_EQ(b.strEntidad(), "0049");
  EXPECT_EQ(b.strDC(), "05");
}

}  // namespace
}  // namespace brindolf
