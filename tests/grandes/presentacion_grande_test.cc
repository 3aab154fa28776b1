// A whole run of a presentation larger than the 16-bit numbers that error entries carry. It takes
// tens of seconds, so it has a test program of its own, which sanitizer builds leave out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/presentacion_prueba.h"

namespace {

// A company identifier "B" + seven digits + its check digit.
std::string NifSociedad(int numero) {
  std::string digitos = std::to_string(numero);
  digitos.insert(0, 7 - digitos.size(), '0');
  int suma = 0;
  for (size_t i = 0; i < 7; ++i) {
    const int d = digitos[i] - '0';
    suma += i % 2 == 0 ? (2 * d) / 10 + (2 * d) % 10 : d;
  }
  return "B" + digitos + std::to_string((10 - suma % 10) % 10);
}

// More declarations than a 16-bit number holds: the presentation is valid and reaches the paper
// route; the closing entry carries the largest number an entry holds.
TEST(LargePresentation, MoreThan32767DeclarationsReachThePaperRoute) {
  Lineas l;
  ASSERT_TRUE(l.cargado());
  Ejecucion run;
  run.programa().LimiteTiempo(std::chrono::minutes(10));
  constexpr int kDeclaraciones = 32768;
  std::vector<std::string> lineas = Presentador(l, kDeclaraciones, kDeclaraciones);
  lineas.reserve(3 * kDeclaraciones + 2);
  for (int i = 1; i <= kDeclaraciones; ++i) {
    char ref[16];
    std::snprintf(ref, sizeof ref, "193%010d", i);
    lineas = std::move(lineas) + Registros(l, Declaracion{NifSociedad(i), ref, {1000}, {}});
  }
  auto parametros = run.programa().PrepararSalidas();
  parametros.insert(parametros.end(), {"COP_ADM=0", "COP_INT=0"});
  auto r = run.EjecutarConParametros(lineas, parametros);
  Comparar(r, {{"094", "MEN", 0, ""}, {"098", "MEN", 32767, "0000000000009"}});
  EXPECT_EQ(r.estado, 0);
  // About 25 MB of records: the diskette file goes out in numbered volumes.
  EXPECT_TRUE(plat::IsRegularFile(run.programa().RutaUnidad() + "/RC2003.001"));
}

}  // namespace
