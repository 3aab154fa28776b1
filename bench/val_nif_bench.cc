// Tax-identifier validations per second on one core, over a mix of persons, foreigners and
// entities, right and wrong.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/val_nif.h"

namespace {

std::vector<std::string> Identificadores() {
  return {"12345678Z", "00000000T", "X1234567L", "B12345674", "B1234567D", "P0000000J",
          "N0000000J", "12345678A", "K1234567A", " x1234567l ", "A58818501", "Q2826000H",
          "1234567", "B1234567X", "W1234567J", "G12345678"};
}

void BM_ValNif_Asignar(benchmark::State& state) {
  const std::vector<std::string> ids = Identificadores();
  brindolf::clsValNIF nif;
  size_t i = 0;
  for (auto _ : state) {
    nif.strValor(ids[i]);
    benchmark::DoNotOptimize(nif.booVal_Correcto());
    if (++i == ids.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValNif_Asignar);

// As the rules use it: a new validator for each identifier, then its kind and validity.
void BM_ValNif_NuevoPorIdentificador(benchmark::State& state) {
  const std::vector<std::string> ids = Identificadores();
  size_t i = 0;
  for (auto _ : state) {
    brindolf::clsValNIF nif;
    nif.strValor(ids[i]);
    benchmark::DoNotOptimize(nif.booPF() || nif.booPJ());
    benchmark::DoNotOptimize(nif.booVal_Correcto());
    benchmark::DoNotOptimize(nif.booPFExtranjeroConNie());
    if (++i == ids.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValNif_NuevoPorIdentificador);

}  // namespace

BENCHMARK_MAIN();
