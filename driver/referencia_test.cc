#include "referencia.h"

#include <gtest/gtest.h>

namespace {

plat::DateTime Momento(int y, int mo, int d, int h, int mi, int s) {
  return plat::DateTime{plat::Date{y, mo, d}, plat::TimeOfDay{h, mi, s}};
}

TEST(Referencia, StampFromDateTimeAndDraws) {
  // 2003-12-31 00:07:45. Draws: six date characters (odd k gives a letter, even a digit), then for
  // each random character a, b and (when b <= 6) k.
  plat::FixedClock reloj(Momento(2003, 12, 31, 0, 7, 45));
  std::deque<double> r = {0.15, 0.25, 0.35, 0.45, 0.55, 0.65,  // year 'B', month '7', day 'J', hour '9', minute 'H', second '4'
                          0.1235, 0.055, 0.15,              // a=123 b=5 k=1: letter 65 + 123 % 22 = 'N'
                          0.4565, 0.995,                  // a=456 b=9: digit '6'
                          0.7895, 0.0, 0.0};               // a=789 b=0 k=0: digit 57 - 9 = '0'
  clsReferencia ref(reloj, std::make_unique<plat::ScriptedRandom>(r));
  // prefix, then second, hour, day, month, minute, year.
  EXPECT_EQ(ref.strValor(), "KVR 49J7HBN60");
}

TEST(Referencia, PrefixAndLengthSettings) {
  plat::FixedClock reloj(Momento(2003, 1, 1, 12, 0, 0));
  clsReferencia ref(reloj, std::make_unique<plat::ScriptedRandom>(std::deque<double>{0.5}));
  struct Caso { int16_t longitud; size_t esperada; };
  for (const Caso& c : {Caso{10, 13}, Caso{11, 11}, Caso{20, 20}}) {
    ref.intLongitud(c.longitud);
    EXPECT_EQ(ref.strValor().size(), c.esperada) << c.longitud;
  }
  ref.strPrefijo("AB");
  EXPECT_EQ(ref.strValor().substr(0, 4), "AB  ");
  ref.strPrefijo("");
  EXPECT_EQ(ref.strValor().substr(0, 4), "AB  ");
  ref.strPrefijo("ABCDEFG");
  const std::string s = ref.strValor();
  EXPECT_EQ(s.substr(0, 4), "ABCD");
  for (char c : s.substr(4)) EXPECT_TRUE((c >= 'A' && c <= 'V') || (c >= '0' && c <= '9')) << s;
}

TEST(Referencia, RealGeneratorGivesValidCharacters) {
  clsReferencia ref;
  for (int i = 0; i < 200; ++i) {
    const std::string s = ref.strValor();
    ASSERT_EQ(s.size(), 13u);
    EXPECT_EQ(s.substr(0, 4), "KVR ");
    for (char c : s.substr(4)) ASSERT_TRUE((c >= 'A' && c <= 'V') || (c >= '0' && c <= '9')) << s;
  }
}

}  // namespace
