#include "porcentaje_retencion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

using plat::Currency;
using reglas::PorcentajeDe;
using reglas::PorcentajeDeGeneral;

namespace {

// The result of a computation, or none when it raised.
template <typename F>
std::optional<int64_t> Resultado(F&& f) {
  try {
    return f().raw();
  } catch (const plat::Failure&) {
    return std::nullopt;
  }
}

// The 64-bit path gives the general result, and raises exactly where the general one raises.
void Igual(int64_t porcentaje, int64_t base) {
  const Currency a = Currency::FromRaw(porcentaje), b = Currency::FromRaw(base);
  const auto rapido = Resultado([&] { return PorcentajeDe(a, b); });
  const auto general = Resultado([&] { return PorcentajeDeGeneral(a, b); });
  ASSERT_EQ(rapido, general) << porcentaje << " " << base;
}

}  // namespace

TEST(PorcentajeRetencion, HalfCasesRoundToTheEvenNeighbour) {
  // 0.01 % of 100,000.50 is 10.00005: to 10.0000; of 100,001.50 it is 10.00015: to 10.0002.
  EXPECT_EQ(PorcentajeDe(Currency::FromRaw(100), Currency::FromRaw(1000005000)).raw(), 100000);
  EXPECT_EQ(PorcentajeDe(Currency::FromRaw(100), Currency::FromRaw(1000015000)).raw(), 100002);
  EXPECT_EQ(PorcentajeDe(Currency::FromRaw(-100), Currency::FromRaw(1000015000)).raw(), -100002);
  EXPECT_EQ(PorcentajeDe(Currency::FromRaw(100), Currency::FromRaw(-1000005000)).raw(), -100000);
}

TEST(PorcentajeRetencion, SameAsTheGeneralPathOverSmallRangesEdgesAndProductsNearTheLimit) {
  // Every pair of small amounts of either sign: every remainder, halves included.
  for (int64_t a = -1200; a <= 1200; ++a)
    for (int64_t b = -1200; b <= 1200; b += 3) Igual(a, b);
  // Products that are exact halves of the divisor's multiples, both ways round.
  for (int64_t k = -20000; k <= 20000; ++k) {
    Igual(k * 500000, 1);
    Igual(1, k * 500000 + 1);
    Igual(-1, k * 500000);
  }
  // The largest amounts and products either side of 2^63.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  const std::vector<int64_t> bordes = {kMin,       kMin + 1,    -3037000500, -3037000499, -1000000, -500000, -1, 0,
                                       1,          500000,      1000000,     3037000499,  3037000500, 4294967296,
                                       kMax / 2,   kMax - 1,    kMax};
  for (int64_t a : bordes)
    for (int64_t b : bordes) Igual(a, b);
  for (int64_t d = -3; d <= 3; ++d) {
    Igual(kMax / 1000000 + d, 1000000);
    Igual(kMin / 1000000 + d, 1000000);
    Igual(kMax / 3037000499 + d, 3037000499);
  }
  // Amounts of every magnitude: the same for every value drawn.
  std::mt19937_64 azar(193);
  for (int i = 0; i < 200000; ++i) {
    const int64_t a = static_cast<int64_t>(azar()) >> (azar() % 64);
    const int64_t b = static_cast<int64_t>(azar()) >> (azar() % 64);
    Igual(a, b);
  }
}
