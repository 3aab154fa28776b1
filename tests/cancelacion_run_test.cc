// Whole-program runs cancelled by SIGTERM or SIGHUP while the data file is read: the run stops in
// order at once, whatever record it had reached: its error file closes with "111" (never "098" or
// "099"), is written whole, the exit status is 1, nothing is filed and no temporary file is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/nombre_caso.h"
#include "tests/support/presentacion_prueba.h"

namespace {

struct Caso {
  const char* nombre;
  int senal;
  int registros;  // the signal arrives after this many data records
};

class Cancel : public ::testing::TestWithParam<Caso> {
 protected:
  void SetUp() override { ASSERT_TRUE(l_.cargado()); }
  Lineas l_;
  Ejecucion run_;
};

bool Vacia(const std::string& carpeta) { return std::filesystem::is_empty(carpeta); }

TEST_P(Cancel, ClosesWith111AndLeavesNothingBehind) {
  // A collective presentation of two declarations, ten records, valid: uncancelled it is filed.
  const Declaracion a{"B12345674", "1930000000001", {100000, 50000}, {1234}};
  const Declaracion b{"A58818501", "1930000000002", {20000}, {}};
  const auto lineas = Presentador(l_, 2, 4) + Registros(l_, a) + Registros(l_, b);
  ASSERT_EQ(lineas.size(), 10u);
  const Caso& caso = GetParam();
  auto r = run_.EjecutarConSenal(lineas, run_.programa().PrepararSalidas(),
                                 ProgramaPrueba::Punto::TrasRegistros(caso.registros), caso.senal);
  EXPECT_TRUE(r.senal_enviada);
  EXPECT_EQ(r.estado, 1);
  Comparar(r, {{"094", "MEN", 0, ""}, {"111", "MEN", 0, ""}});
  // Whole lines, each ended by CR LF.
  ASSERT_GE(r.errores_crudo.size(), 2u);
  EXPECT_EQ(r.errores_crudo.substr(r.errores_crudo.size() - 2), "\r\n");
  std::string sin_finales = r.errores_crudo;
  for (size_t i; (i = sin_finales.find("\r\n")) != std::string::npos;) sin_finales.erase(i, 2);
  EXPECT_EQ(sin_finales.find_first_of("\r\n"), std::string::npos) << r.errores_crudo;
  EXPECT_TRUE(Vacia(run_.programa().RutaUnidad()));
  EXPECT_TRUE(Vacia(run_.programa().RutaImpresora()));
}

INSTANTIATE_TEST_SUITE_P(Signals, Cancel,
                         ::testing::Values(Caso{"SIGTERM after the presenter record", SIGTERM, 1},
                                           Caso{"SIGTERM after a perceptor record", SIGTERM, 5},
                                           Caso{"SIGHUP after the second declarant record", SIGHUP, 7},
                                           Caso{"SIGTERM after the last record", SIGTERM, 10}),
                         PorNombre());

}  // namespace
