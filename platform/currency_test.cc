/*
 * Pins the exact raw results of Currency and the way Value takes, converts and clears what it
 * holds. Parsing and failed conversions run through tables of cases, division is compared with a
 * 128-bit reference calculation, and text assignment is tried over every pair of lengths from 0 to
 * 24, including pieces of the value's own text. Raw numbers are ten-thousandths, so 120000 stands
 * for 12.
 */
#include "platform/currency.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/failure.h"
#include "platform/value.h"

namespace plat {
namespace {

// A nullopt in the table means the text must be refused. Blank text parses as zero, but a lone
// sign or separator does not, and a second separator is refused as well.
TEST(Currency, ParsesStrictlyWithoutLocale) {
  struct Caso { const char* texto; std::optional<int64_t> raw; };
  const Caso casos[] = {
      {"", 0}, {"   ", 0}, {"0", 0}, {"12", 120000}, {" -12 ", -120000}, {"+7", 70000},
      {"1234,5", 12345000}, {"1234.5", 12345000}, {"0,0001", 1}, {",5", 5000}, {"5,", 50000},
      {"922337203685477,5807", std::numeric_limits<int64_t>::max()},
      {"922337203685477,5808", std::nullopt},  // one ten-thousandth too many
      {"1,23456", std::nullopt},              // five decimals
      {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"1.234,5", std::nullopt}, {"1 2", std::nullopt},
      {"--1", std::nullopt}, {"-", std::nullopt}, {",", std::nullopt}, {"\xB2", std::nullopt},
  };
  for (const Caso& c : casos) {
    auto v = Currency::Parse(c.texto);
    ASSERT_EQ(v.has_value(), c.raw.has_value()) << "'" << c.texto << "'";
    if (v) {
      EXPECT_EQ(v->raw(), *c.raw) << "'" << c.texto << "'";
    }
  }
}

TEST(Currency, ArithmeticIsCheckedAndRoundsHalfToEven) {
  const Currency max = Currency::FromRaw(std::numeric_limits<int64_t>::max());
  const Currency min = Currency::FromRaw(std::numeric_limits<int64_t>::min());
  EXPECT_THROW(max + Currency::FromRaw(1), Failure);
  EXPECT_THROW(min + Currency::FromRaw(-1), Failure);
  EXPECT_THROW(min - Currency::FromRaw(1), Failure);
  EXPECT_THROW(max - Currency::FromRaw(-1), Failure);
  // Opposite limits cancel to -1 because the negative range reaches one step further; this sum
  // must not raise.
  EXPECT_EQ((max + min).raw(), -1);
  EXPECT_EQ((min - Currency::FromRaw(-1)).raw(), std::numeric_limits<int64_t>::min() + 1);
  EXPECT_THROW(-Currency::FromRaw(std::numeric_limits<int64_t>::min()), Failure);
  EXPECT_THROW(max * Currency::FromUnits(2), Failure);
  EXPECT_THROW(Currency::FromUnits(1) / Currency(), Failure);
  // The largest value over 1000 still overflows, because FromUnits multiplies by 10000.
  EXPECT_THROW(Currency::FromUnits(std::numeric_limits<int64_t>::max() / 1000), Failure);
  // 0.0001 * 0.5 = 0.00005: a half, to the even neighbour 0; 0.0003 * 0.5 = 0.00015 gives 0.0002.
  EXPECT_EQ((Currency::FromRaw(1) * Currency::FromRaw(5000)).raw(), 0);
  EXPECT_EQ((Currency::FromRaw(3) * Currency::FromRaw(5000)).raw(), 2);
  EXPECT_EQ((Currency::FromUnits(10) / 3).raw(), 33333);
  EXPECT_EQ((Currency::FromUnits(-2) / Currency::FromUnits(3)).raw(), -6667);
  // Both amounts are exact halves: 12.5 goes down to 12 and 13.5 up to 14, the even neighbour each
  // time.
  EXPECT_EQ(Currency::FromRaw(125000).RoundToEvenUnits(), 12);
  EXPECT_EQ(Currency::FromRaw(135000).RoundToEvenUnits(), 14);
  EXPECT_EQ(Currency::FromRaw(-150).RoundHalfAwayFromZero(2).raw(), -200);
  // -0.0125 lies a quarter of the way from -0.01 to -0.02, so it goes back to -0.01.
  EXPECT_EQ(Currency::FromRaw(-125).RoundHalfAwayFromZero(2).raw(), -100);
  EXPECT_EQ(Currency::FromRaw(124).RoundHalfAwayFromZero(2).raw(), 100);
}

// Division rounds half to even over the whole 64-bit range, as exact 128-bit arithmetic does.
TEST(Currency, DivisionRoundsAsExactArithmetic) {
  // The reference works in 128 bits throughout, so neither the negation nor the doubled remainder
  // can overflow for 64-bit operands.
  auto exacta = [](__int128 n, __int128 d) {
    if (d < 0) n = -n, d = -d;
    __int128 q = n / d, r = n % d;
    __int128 twice = (r < 0 ? -r : r) * 2;
    if (r != 0 && (twice > d || (twice == d && q % 2 != 0))) q += n < 0 ? -1 : 1;
    return q;
  };
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min(), kMax = std::numeric_limits<int64_t>::max();
  // The limits, their halves and their neighbours exercise sign turning, ties near 2^62 and a
  // quotient out of range; the small values added below bring in many more ties of both signs.
  std::vector<int64_t> valores = {kMin, kMin + 1, kMax, kMax - 1, kMax / 2, kMax / 2 + 1, kMin / 2, kMin / 2 - 1,
                                  4611686018427387904, -4611686018427387904, 999999999999999999};
  for (int64_t v = -260; v <= 260; ++v) valores.push_back(v);
  for (int64_t n : valores)
    for (int64_t d : valores) {
      if (d == 0) continue;
      const __int128 q = exacta(n, d);
      // With 64-bit operands only the lowest value divided by -1 leaves the range: it gives 2^63.
      if (q > kMax || q < kMin) {
        EXPECT_THROW(Currency::FromRaw(n) / d, Failure) << static_cast<long long>(n) << " / " << static_cast<long long>(d);
      } else {
        EXPECT_EQ((Currency::FromRaw(n) / d).raw(), static_cast<int64_t>(q))
            << static_cast<long long>(n) << " / " << static_cast<long long>(d);
      }
    }
  // A constant divisor (the rules scale amounts by 100): exact quotients and rounded ones alike.
  for (int64_t v = -100000; v <= 100000; v += 7) valores.push_back(v * 50);
  // The added multiples of 50 divided by 100 give whole or half quotients, so ties of both signs
  // are covered.
  for (int64_t n : valores) EXPECT_EQ((Currency::FromRaw(n) / int64_t{100}).raw(), static_cast<int64_t>(exacta(n, 100))) << n;
  EXPECT_THROW(Currency::FromRaw(1) / int64_t{0}, Failure);
}

TEST(Currency, PlainTextAndDoubles) {
  EXPECT_EQ(Currency::FromRaw(12345000).ToPlainString(), "1234.5");
  EXPECT_EQ(Currency::FromRaw(-1).ToPlainString(), "-0.0001");
  EXPECT_EQ(Currency::FromUnits(7).ToPlainString(), "7");
  EXPECT_EQ(Currency::FromRaw(std::numeric_limits<int64_t>::min()).ToPlainString(), "-922337203685477.5808");
  EXPECT_EQ(Currency::FromDouble(0.00005).raw(), 0);   // a half to even
  EXPECT_EQ(Currency::FromDouble(12.5).raw(), 125000);
  EXPECT_THROW(Currency::FromDouble(1e300), Failure);
}

// A text value takes every new text whole, whether longer, shorter, of the same length (written in
// place) or a part of itself; a value of another kind becomes that text.
TEST(Value, AssignTextReplacesTheWholeText) {
  Value v("ABCDEF");
  // The order gives equal length, shorter, empty, empty again, longer, and equal length once more.
  const char* cambios[] = {"GHIJKL", "XY", "", "", "MNOPQRSTUV", "mnopqrstuv"};
  for (const char* t : cambios) {
    v.AssignText(t);
    ASSERT_NE(v.AsText(), nullptr);
    EXPECT_EQ(*v.AsText(), t);
  }
  // The source is a view of the value's own text, here the whole of it, so the assignment must
  // cope with reading what it overwrites.
  v.AssignText(std::string_view(*v.AsText()).substr(0, 10));
  EXPECT_EQ(*v.AsText(), "mnopqrstuv");
  v.AssignText(std::string_view(*v.AsText()).substr(3, 4));
  EXPECT_EQ(*v.AsText(), "pqrs");
  Value n(int32_t{7});
  n.AssignText("7");
  ASSERT_NE(n.AsText(), nullptr);
  EXPECT_EQ(*n.AsText(), "7");
}

// Every length to every length (the short copies and the in-place shortening), from a text
// elsewhere and from any part of the value's own text.
TEST(Value, AssignTextOfEveryLengthAndOverlap) {
  auto texto = [](size_t n, char primero) {
    std::string t(n, ' ');
    for (size_t i = 0; i < n; ++i) t[i] = static_cast<char>(primero + i % 26);
    return t;
  };
  for (size_t antes = 0; antes <= 24; ++antes) {
    for (size_t despues = 0; despues <= 24; ++despues) {
      Value v(texto(antes, 'a'));
      const std::string nuevo = texto(despues, 'A');
      v.AssignText(nuevo);
      ASSERT_EQ(*v.AsText(), nuevo) << antes << " " << despues;
      // Tries each start from which despues characters still fit in the old text: antes 5 and
      // despues 3 give 0, 1 and 2. When the new text is the longer one, the loop does not run.
      for (size_t desde = 0; desde + despues <= antes; ++desde) {
        Value propio(texto(antes, 'a'));
        const std::string esperado = texto(antes, 'a').substr(desde, despues);
        // The view points into the very text being replaced; esperado comes from a separate copy,
        // so an overwritten source cannot hide a wrong result.
        propio.AssignText(std::string_view(*propio.AsText()).substr(desde, despues));
        ASSERT_EQ(*propio.AsText(), esperado) << antes << " " << despues << " " << desde;
      }
    }
  }
}

TEST(Value, ClearedIsEmpty) {
  // Each value is taken as a copy because the elements of an initializer list are const and v is
  // changed.
  for (Value v : {Value("texto"), Value(std::string(100, 'x')), Value(int32_t{7}), Value(Currency::FromUnits(3)), Value::Null(), Value()}) {
    v.Clear();
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v, Value());
  }
}

TEST(Value, AnAmountAssignedOverAnyValueIsThatAmount) {
  for (Value v : {Value("texto"), Value(std::string(100, 'x')), Value(int32_t{7}), Value(Currency::FromUnits(3)), Value::Null(), Value()}) {
    v.AssignCurrency(Currency::FromRaw(-12345));
    EXPECT_EQ(v, Value(Currency::FromRaw(-12345)));
  }
}

TEST(Value, ConvertsStrictly) {
  EXPECT_EQ(Value("  42 ").ToLong(), 42);
  EXPECT_EQ(Value("12,5").ToCurrency().raw(), 125000);
  EXPECT_EQ(Value("2,5").ToLong(), 2);  // half to even
  EXPECT_EQ(Value().ToLong(), 0);
  EXPECT_EQ(Value(Currency::FromUnits(3)).ToText(), "3");
  EXPECT_EQ(Value(12.5).ToText(), "12.5");
  EXPECT_EQ(Value(1e20).ToText(), "100000000000000000000");
  EXPECT_EQ(Value(-0.001).ToText(), "-0.001");
  EXPECT_TRUE(Value("True").ToBool());
  EXPECT_FALSE(Value("0").ToBool());
  struct Caso { Value v; int32_t numero; };
  // An empty text is a mismatch although a default Value converts to 0. "99999999999" is a
  // well-formed number that is too large, so it fails as an overflow and not as a mismatch.
  const Caso fallos[] = {{Value("abc"), kErrTypeMismatch}, {Value(""), kErrTypeMismatch},
                         {Value("1e3"), kErrTypeMismatch}, {Value("99999999999"), kErrOverflow},
                         {Value::Null(), kErrTypeMismatch}};
  for (const Caso& c : fallos) {
    try {
      c.v.ToLong();
      ADD_FAILURE() << c.v.ToText();
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), c.numero);
    }
  }
  EXPECT_THROW(Value(int32_t{40000}).ToInt(), Failure);
}

}  // namespace
}  // namespace plat
