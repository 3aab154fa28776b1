#include "outside/inicios_simbolos.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace outside {
namespace {

// Every start read back as it was added, across many blocks, after cutting back and adding again.
TEST(IniciosSimbolos, EveryStartReadsBackAsAddedAlsoAfterACutBack) {
  std::mt19937_64 azar(193);
  for (const int64_t paso_maximo : {int64_t{1}, int64_t{4096}, IniciosSimbolos::kPasoMaximo}) {
    std::uniform_int_distribution<int64_t> paso(1, paso_maximo);
    IniciosSimbolos inicios;
    std::vector<int64_t> esperados;
    int64_t inicio = int64_t{5} << 32;  // past 4 GiB: positions are not narrowed
    auto anadir = [&](size_t n) {
      for (size_t i = 0; i < n; ++i) {
        ASSERT_TRUE(inicios.push_back(inicio));
        esperados.push_back(inicio);
        inicio += paso(azar);
      }
    };
    auto comprobar = [&] {
      ASSERT_EQ(inicios.size(), esperados.size());
      for (size_t i = 0; i < esperados.size(); ++i) ASSERT_EQ(inicios[i], esperados[i]) << "symbol " << i;
    };
    anadir(1000);
    comprobar();
    for (const size_t corte : {size_t{640}, size_t{577}, size_t{64}, size_t{1}, size_t{0}}) {
      inicios.resize(corte);
      esperados.resize(corte);
      comprobar();
      inicio = corte > 0 ? esperados.back() + paso(azar) : 7;
      anadir(130);
      comprobar();
      inicios.resize(corte);
      esperados.resize(corte);
    }
  }
}

// A start that is not after the last one, or too far past it, is refused and changes nothing.
TEST(IniciosSimbolos, AStartOutOfOrderOrTooFarIsRefused) {
  for (const size_t antes : {size_t{1}, size_t{63}, size_t{64}, size_t{65}}) {
    IniciosSimbolos inicios;
    int64_t ultimo = 0;
    for (size_t i = 0; i < antes; ++i) ASSERT_TRUE(inicios.push_back(ultimo = static_cast<int64_t>(i) * 10));
    for (const int64_t malo : {ultimo, ultimo - 1, ultimo + IniciosSimbolos::kPasoMaximo + 1}) {
      EXPECT_FALSE(inicios.push_back(malo)) << antes << " " << malo;
      EXPECT_EQ(inicios.size(), antes);
    }
    EXPECT_TRUE(inicios.push_back(ultimo + IniciosSimbolos::kPasoMaximo));
    EXPECT_EQ(inicios[antes], ultimo + IniciosSimbolos::kPasoMaximo);
    EXPECT_EQ(inicios[antes - 1], ultimo);
  }
}

}  // namespace
}  // namespace outside
