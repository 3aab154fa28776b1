/*
 * Tests the shared validation state directly, playing the part of the owner that analyses a text
 * and sets the flags. One helper compares the readable state after each step, which shows what an
 * assignment, a flag write or a reset changes and what it leaves alone. The last tests cover
 * failing accessors and the mapping of failure numbers to codes.
 */
#include "support/validacion.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/scripted_port.h"
#include "validadores_prueba.h"

namespace brindolf {

// The library-internal state is created here through the friendship the class grants its test.
class clsValidacionPrueba {
 public:
  static clsValidacion Nueva() { return clsValidacion(); }
};

namespace {

struct Estado {
  std::string valor;
  bool iniciado, cambiado, formato, correcto;
  int16_t error;
};

// Compares what the getters give, not what is stored: a flag can be set and still read as false
// while no value is present.
void Comprobar(const clsValidacion& v, const Estado& e) {
  EXPECT_EQ(v.strValor(), e.valor);
  EXPECT_EQ(v.booValor_Iniciado(), e.iniciado);
  EXPECT_EQ(v.booValor_Cambiado(), e.cambiado);
  EXPECT_EQ(v.booFormato_Correcto(), e.formato);
  EXPECT_EQ(v.booValor_Correcto(), e.correcto);
  EXPECT_EQ(v.intError(), e.error);
}

TEST(Validacion, NewStateIsEmpty) {
  clsValidacion v = clsValidacionPrueba::Nueva();
  Comprobar(v, {"", false, false, false, false, 0});
  EXPECT_EQ(v.intTag(), 0);
  EXPECT_EQ(v.strTag(), "");
}

TEST(Validacion, SameTextAfterAnalysisChangesNothing) {
  clsValidacion v = clsValidacionPrueba::Nueva();
  v.strValor("abc");
  Comprobar(v, {"abc", true, true, false, false, 0});
  v.booFormato_Correcto(true);
  v.booValor_Correcto(true);
  // Marks the analysis as done, as an owner would. Without it the next assignment of the same text
  // would clear both flags.
  v.booValor_Cambiado(false);
  v.strValor("abc");
  Comprobar(v, {"abc", true, false, true, true, 0});
  v.strValor("ABC");  // a change of letter case is a change
  Comprobar(v, {"ABC", true, true, false, false, 0});
}

TEST(Validacion, SameTextWhileStillChangedIsAssignedAgain) {
  clsValidacion v = clsValidacionPrueba::Nueva();
  v.strValor("abc");
  v.booFormato_Correcto(true);
  v.intError(4);
  v.strValor("abc");  // not yet analysed: the flags and the code are cleared again
  Comprobar(v, {"abc", true, true, false, false, 0});
}

TEST(Validacion, EmptyTextClearsTheReadsButKeepsTheChangedFlag) {
  clsValidacion v = clsValidacionPrueba::Nueva();
  v.strValor("abc");
  v.booFormato_Correcto(true);
  v.booValor_Correcto(true);
  // Lowered first, so that the false expected below shows that an empty text does not raise the
  // flag.
  v.booValor_Cambiado(false);
  v.intError(3);
  v.strValor("");
  Comprobar(v, {"", false, false, false, false, 0});
  v.booFormato_Correcto(true);  // stored but not read while no value is present
  EXPECT_FALSE(v.booFormato_Correcto());
}

TEST(Validacion, FlagRules) {
  clsValidacion v = clsValidacionPrueba::Nueva();
  v.strValor("x");
  v.booFormato_Correcto(true);
  v.booValor_Correcto(true);
  EXPECT_TRUE(v.booValor_Correcto());
  v.booFormato_Correcto(false);
  EXPECT_FALSE(v.booValor_Correcto());
  v.booFormato_Correcto(true);
  // Format and value were both true before the format was lowered; only the format was raised
  // again.
  EXPECT_FALSE(v.booValor_Correcto());  // the format write cleared the stored value flag

  v.intError(4);
  v.booValor_Correcto(false);
  EXPECT_EQ(v.intError(), 4);
  v.booValor_Correcto(true);
  EXPECT_EQ(v.intError(), 0);
}

TEST(Validacion, TagsAreKeptAndClearedByTheReset) {
  clsValidacion v = clsValidacionPrueba::Nueva();
  v.intTag(7);
  v.strTag("t");
  v.strValor("x");
  // Set after the text, because assigning a text would put the code back to 0.
  v.intError(2);
  EXPECT_EQ(v.intTag(), 7);
  EXPECT_EQ(v.strTag(), "t");
  v.Iniciar_Propiedades();
  Comprobar(v, {"", false, false, false, false, 2});  // the reset does not touch the code
  EXPECT_EQ(v.intTag(), 0);
  EXPECT_EQ(v.strTag(), "");
}

TEST(Validacion, FailingAccessorShowsTheReportAndGivesItsEmptyValue) {
  plat::ScriptedPort port;
  plat::ScopedPort scoped(port);
  clsValidacion v = clsValidacionPrueba::Nueva();
  v.strValor("x");
  {
    // The inner block limits the fault to this one read, so that the later strValor() works again.
    prueba::FalloEnPaso fallo("Get_strValor", 9);
    EXPECT_EQ(v.strValor(), "");
  }
  {
    prueba::FalloEnPaso fallo("Let_strValor", 9);
    v.strValor("y");
  }
  // The failed assignment stored nothing, so the earlier text is still there.
  EXPECT_EQ(v.strValor(), "x");
  ASSERT_EQ(port.boxes.size(), 2u);
  EXPECT_EQ(port.boxes[0].title, "Get_strValor");
  EXPECT_EQ(port.boxes[0].text, "[9]:Fallo simulado");
  EXPECT_EQ(port.boxes[1].title, "Let_strValor");
  EXPECT_EQ(v.intError(), 0);  // the state itself records nothing
}

TEST(Validacion, FailureCodes) {
  // The limit itself counts as an own code, so 5 with a limit of 5 gives 100, while 6 passes.
  // 65536 must be refused before it is narrowed, since its low 16 bits are 0.
  struct {
    int32_t numero;
    int16_t propio;
    int16_t codigo;
  } casos[] = {{13, 5, 13}, {6, 5, 6}, {3, 5, 100}, {5, 5, 100}, {6, 0, 6}, {0, 5, 100}, {-1, 0, 100},
               {32767, 5, 32767}, {32768, 5, 100}, {65536, 0, 100}, {1000, 16, 1000}};
  for (const auto& c : casos)
    EXPECT_EQ(detail::CodigoDeFallo(plat::Failure(c.numero, "x"), c.propio), c.codigo) << c.numero;
  // An exception that is not a plat::Failure carries no number of its own and is expected to get
  // the general application number.
  EXPECT_EQ(detail::CodigoDeFallo(std::runtime_error("x"), 5), plat::kErrApplication);
}

}  // namespace
}  // namespace brindolf
