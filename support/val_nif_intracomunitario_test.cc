/*
 * Tests the check of foreign VAT numbers through its public setters and getters: the verdict for
 * each country, blank numbers, and the state of a new object. No case depends on another, as each
 * builds its own validator.
 */
#include "support/val_nif_intracomunitario.h"

#include <gtest/gtest.h>

#include "platform/scripted_port.h"

namespace brindolf {
namespace {

TEST(ValNifIntraComunitario, CountryTable) {
  // Near misses stand beside good numbers: a digit too few or too many, or a letter where only
  // digits count. Blanks at the ends are dropped, but one inside counts as a character, so "1234
  // 567" passes for IE with its eight and "1234 5678" fails for DK. A lower-case code matches no
  // country.
  struct {
    const char* pais;
    const char* numero;
    bool valido;
  } casos[] = {
      {"DK", "12345678", true},      {"DK", "1234567", false},       {"DK", "1234567A", false},
      {"DK", "123456789", false},    {"FI", "12345678", true},       {"LU", "1234567X", false},
      {"IE", "1234567X", true},      {"IE", "123456789", false},     {"AT", "U12345678", true},
      {"DE", "123456789", true},     {"DE", "12345678X", false},     {"BE", "012345678", true},
      {"EL", "123456789", true},     {"PT", "12345678", false},      {"FR", "AB123456789", true},
      {"FR", "AB12345678", false},   {"IT", "12345678901", true},    {"IT", "AB123456789", false},
      {"NL", "123456789B01", true},  {"NL", "123456789B0", false},   {"SE", "123456789001", true},
      {"SE", "12345678900A", false}, {"GB", "12345", true},          {"GB", "ABCDEFGHI", true},
      {"GB", "123456789012", true},  {"GB", "12345678", false},      {" GB ", "GD001", true},
      {"ES", "12345678Z", false},    {"dk", "12345678", false},      {"DK", "  12345678 ", true},
      {"DK", "1234 5678", false},    {"IE", "1234 567", true},       {"", "12345678", false},
  };
  for (const auto& c : casos) {
    ClsValNifIntraComunitario v;
    v.strCodPais(c.pais);
    v.strNifIntraComunitario(c.numero);
    EXPECT_EQ(v.booValidarNifIntracomunitario(), c.valido) << c.pais << " " << c.numero;
  }
}

TEST(ValNifIntraComunitario, EmptyNumberIsInvalidForEveryCountry) {
  for (const char* pais : {"DK", "FI", "LU", "IE", "AT", "DE", "BE", "EL", "PT", "FR", "IT", "NL", "SE", "GB"}) {
    ClsValNifIntraComunitario v;
    v.strCodPais(pais);
    // Blanks trim to an empty text, whose length of 0 fits no country.
    v.strNifIntraComunitario("   ");
    EXPECT_FALSE(v.booValidarNifIntracomunitario()) << pais;
  }
}

TEST(ValNifIntraComunitario, NewObjectChecksDenmarkAndKeepsInputsUnchanged) {
  // The port is put in place before the validator is used, so that the last check covers all the
  // calls in between.
  plat::ScriptedPort port;
  plat::ScopedPort scoped(port);
  ClsValNifIntraComunitario v;
  EXPECT_EQ(v.strCodPais(), "DK");
  EXPECT_EQ(v.strNifIntraComunitario(), "");
  v.strNifIntraComunitario(" 12345678 ");
  EXPECT_EQ(v.strNifIntraComunitario(), " 12345678 ");
  EXPECT_TRUE(v.booValidarNifIntracomunitario());
  v.strCodPais(" fr");
  EXPECT_EQ(v.strCodPais(), " fr");
  EXPECT_FALSE(v.booValidarNifIntracomunitario());
  EXPECT_TRUE(port.boxes.empty());
}

}  // namespace
}  // namespace brindolf
