/*
 * Tests how a decimal text is split, valued, grouped and rejected. A table compares the getters
 * for accepted and refused texts, and further tests cover separator changes, thousands grouping
 * and the empty text. The failure tests install a scripted port that collects the message boxes,
 * so that they can check the title and number of the reports as well as the code 100 and the empty
 * result.
 */
#include "support/val_numero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/scripted_port.h"
#include "validadores_prueba.h"

namespace brindolf {
namespace {

// Expected results for one text. In separador a space means a correct number without a separator,
// while an empty text means that the format is wrong.
struct CasoNumero {
  const char* texto;
  int16_t error;  // 0: format correct
  const char* signo;
  int16_t ceros, enteros;
  const char* entero;
  const char* separador;
  int16_t decimales;
  const char* decimal;
  double numerico;
  bool cero;
};

// The sign-only rows fix that "-", "+" and a single space are correct numbers equal to zero. A
// leading separator is refused with error 1, yet "-,5" is accepted because the sign comes first.
TEST(ValNumero, PartsOfCorrectAndWrongTexts) {
  const CasoNumero casos[] = {
      {"12,50", 0, "", 0, 2, "12", ",", 2, "50", 12.5, false},
      {"-007.25", 0, "-", 2, 1, "7", ".", 2, "25", -7.25, false},
      {"000", 0, "", 2, 1, "0", " ", 0, "", 0, true},
      {"-", 0, "-", 0, 0, "", " ", 0, "", 0, true},
      {"+", 0, "+", 0, 0, "", " ", 0, "", 0, true},
      {" ", 0, " ", 0, 0, "", " ", 0, "", 0, true},
      {"-,5", 0, "-", 0, 0, "", ",", 1, "5", -0.5, false},
      {"5.", 0, "", 0, 1, "5", ".", 0, "", 5, false},
      {"0.05", 0, "", 0, 1, "0", ".", 2, "05", 0.05, false},
      {"1020", 0, "", 0, 4, "1020", " ", 0, "", 1020, false},
      {" 3", 0, " ", 0, 1, "3", " ", 0, "", 3, false},
      {",5", 1, "", 0, 0, "", "", 0, "", 0, false},
      {"x1", 1, "", 0, 0, "", "", 0, "", 0, false},
      {"1 000", 2, "", 0, 0, "", "", 0, "", 0, false},
      {"  12", 2, "", 0, 0, "", "", 0, "", 0, false},
      {"1e5", 2, "", 0, 0, "", "", 0, "", 0, false},
      {"1.2.3", 3, "", 0, 0, "", "", 0, "", 0, false},
      {"1,2 ", 3, "", 0, 0, "", "", 0, "", 0, false},
  };
  for (const CasoNumero& c : casos) {
    SCOPED_TRACE(std::string("'") + c.texto + "'");
    // A fresh object for each row keeps the parts of one text from hiding a mistake in the next.
    clsValNumero n;
    n.strValor(c.texto);
    bool correcto = c.error == 0;
    EXPECT_EQ(n.intError(), c.error);
    EXPECT_EQ(n.booFmt_Correcto(), correcto);
    EXPECT_EQ(n.booVal_Correcto(), correcto);
    EXPECT_EQ(n.strSigno(), c.signo);
    EXPECT_EQ(n.booTiene_Signo(), std::string(c.signo) != "");
    EXPECT_EQ(n.booNegativo(), std::string(c.signo) == "-");
    // A correct number counts as positive unless its sign is a minus, so zero and a leading space
    // are positive too.
    EXPECT_EQ(n.booPositivo(), correcto && std::string(c.signo) != "-");
    EXPECT_EQ(n.intNum_Ceros_Izquierda(), c.ceros);
    EXPECT_EQ(n.intNum_Enteros(), c.enteros);
    EXPECT_EQ(n.strValor_Entero(), c.entero);
    EXPECT_EQ(n.strSeparador_Decimal(), c.separador);
    EXPECT_EQ(n.booEs_Decimal(), std::string(c.separador) != " " && std::string(c.separador) != "");
    EXPECT_EQ(n.intNum_Decimales(), c.decimales);
    EXPECT_EQ(n.strValor_Decimal(), c.decimal);
    EXPECT_DOUBLE_EQ(n.dblValor_Numerico(), c.numerico);
    EXPECT_EQ(n.booEs_Cero(), c.cero);
  }
}

TEST(ValNumero, ValuesOfTheParts) {
  clsValNumero n;
  n.strValor("-0012,050");
  EXPECT_DOUBLE_EQ(n.dblValor_Entero(), 12);
  EXPECT_DOUBLE_EQ(n.dblValor_Decimal(), 50);  // "050" read as a whole number
  EXPECT_DOUBLE_EQ(n.dblValor_Numerico(), -12.05);
  n.strValor("-");
  // The sign bit is read directly because a comparison with 0 cannot tell negative zero from zero.
  EXPECT_TRUE(std::signbit(n.dblValor_Numerico()));  // negative zero
  n.strValor("123456789012345678901234567890");
  EXPECT_DOUBLE_EQ(n.dblValor_Entero(), 1.2345678901234568e29);
  n.strValor("0," + std::string(308, '0') + "1");  // 309 decimals: 10^309 is beyond the double range
  EXPECT_EQ(n.intError(), 100);
}

TEST(ValNumero, SeparatorsSetting) {
  clsValNumero n;
  EXPECT_EQ(n.strSeparadores_Decimales_Validos(), ".,");
  n.strValor("12,5");
  EXPECT_TRUE(n.booFmt_Correcto());
  // No text is assigned here: the setter itself analyses the stored 12,5 again, and its comma now
  // gives error 2.
  n.strSeparadores_Decimales_Validos(".");
  EXPECT_FALSE(n.booFmt_Correcto());
  EXPECT_EQ(n.intError(), 2);
  n.strSeparadores_Decimales_Validos("");
  n.strValor("12x5");
  EXPECT_TRUE(n.booFmt_Correcto());
  EXPECT_EQ(n.strSeparador_Decimal(), "x");
  EXPECT_DOUBLE_EQ(n.dblValor_Numerico(), 12.5);
}

TEST(ValNumero, ThousandsGrouping) {
  clsValNumero n;
  n.strValor("1234567,8");
  EXPECT_EQ(n.strEntero_con_miles(), "1.234.567");
  EXPECT_EQ(n.strEntero_con_miles(" "), "1 234 567");
  EXPECT_EQ(n.strEntero_con_miles(""), "1234567");
  // Only the apostrophe is used; the rest of the separator text is dropped.
  EXPECT_EQ(n.strEntero_con_miles("'x"), "1'234'567");
  n.strValor("-123");
  EXPECT_EQ(n.strEntero_con_miles(), "123");
  n.strValor("123456");
  EXPECT_EQ(n.strEntero_con_miles(), "123.456");
  n.strValor("1 000");
  EXPECT_EQ(n.strEntero_con_miles(), "");
}

TEST(ValNumero, EmptyTextLeavesEverythingEmpty) {
  clsValNumero n;
  n.strValor("12");
  // An empty text is not analysed, so the parts of 12 are not reset. The reads below are empty
  // because the format is no longer correct.
  n.strValor("");
  EXPECT_EQ(n.strValor(), "");
  EXPECT_EQ(n.intError(), 0);
  EXPECT_FALSE(n.booFmt_Correcto());
  EXPECT_FALSE(n.booPositivo());
  EXPECT_EQ(n.strValor_Entero(), "");
  EXPECT_EQ(n.dblValor_Numerico(), 0);
  EXPECT_EQ(n.strEntero_con_miles(), "");
}

// Counts above 16 bits and numbers beyond the double range fail with the code 100 and a report;
// they never wrap nor read as a valid number.
TEST(ValNumero, OverflowsFailWithCode100) {
  // Each text reaches a different limit. With 309 decimal zeros the decimals read as 0 without
  // trouble and the power of ten overflows; with 40000 the count fails before the digits are
  // converted.
  const std::string casos[] = {
      std::string(32768, '0') + "1",    // more leading zeros than a 16-bit count holds
      std::string(400, '9'),            // an integer part beyond the double range
      "1," + std::string(400, '9'),     // decimal digits beyond the double range
      "1," + std::string(309, '0'),     // a power of ten beyond the double range
      "1," + std::string(40000, '0'),   // a decimal count above 16 bits
  };
  for (const std::string& t : casos) {
    SCOPED_TRACE(t.size());
    plat::ScriptedPort port;
    plat::ScopedPort scoped(port);
    clsValNumero n;
    n.strValor(t);
    // Exactly one box: the failure is reported by the analysis and not a second time by the
    // assignment around it.
    ASSERT_EQ(port.boxes.size(), 1u);
    EXPECT_EQ(port.boxes[0].title, "Analizar");
    EXPECT_EQ(port.boxes[0].text, "[6]:Overflow");
    EXPECT_EQ(n.intError(), 100);
    EXPECT_FALSE(n.booFmt_Correcto());
    EXPECT_EQ(n.dblValor_Numerico(), 0);
  }
  clsValNumero n;
  // These two texts sit on the accepted side of the limits: 308 nines are just under 10^308, and
  // 308 decimals need 10^308, which is still finite.
  n.strValor(std::string(308, '9'));  // still within the range
  EXPECT_TRUE(n.booFmt_Correcto());
  n.strValor("1," + std::string(308, '0'));
  EXPECT_TRUE(n.booFmt_Correcto());
  EXPECT_DOUBLE_EQ(n.dblValor_Numerico(), 1);
}

TEST(ValNumero, FailuresOfMembersAreReportedWithTheirLabel) {
  {
    plat::ScriptedPort port;
    plat::ScopedPort scoped(port);
    clsValNumero n;
    // A correct number is needed first, because with a wrong format the method returns before it
    // reads the separator.
    n.strValor("1234");
    EXPECT_EQ(n.strEntero_con_miles(plat::Value::Null()), "");
    ASSERT_EQ(port.boxes.size(), 1u);
    EXPECT_EQ(port.boxes[0].title, "[ValNumero]strEntero_con_miles");
    EXPECT_EQ(n.intError(), 100);
  }
  // One getter for each result type (double, text, integer and flag), with a test that tells
  // whether it gave its empty value.
  struct {
    const char* paso;
    std::function<bool(clsValNumero&)> vacio;
  } miembros[] = {
      {"Get_dblValor_Numerico", [](clsValNumero& n) { return n.dblValor_Numerico() == 0; }},
      {"Get_strValor_Entero", [](clsValNumero& n) { return n.strValor_Entero().empty(); }},
      {"Get_intNum_Decimales", [](clsValNumero& n) { return n.intNum_Decimales() == 0; }},
      {"Get_booPositivo", [](clsValNumero& n) { return !n.booPositivo(); }},
  };
  for (const auto& m : miembros) {
    SCOPED_TRACE(m.paso);
    plat::ScriptedPort port;
    plat::ScopedPort scoped(port);
    clsValNumero n;
    n.strValor("7,5");
    // Shows that the value is not empty beforehand, so the empty result below can come only from
    // the failure.
    ASSERT_FALSE(m.vacio(n));
    // The simulated number is 13, but the object records 100 whatever the number. intError() is
    // not a guarded member and can be read while the fault is active.
    prueba::FalloEnPaso fallo(m.paso, 13);
    EXPECT_TRUE(m.vacio(n));
    ASSERT_EQ(port.boxes.size(), 1u);
    EXPECT_EQ(port.boxes[0].title, m.paso);
    EXPECT_EQ(n.intError(), 100);
  }
}

}  // namespace
}  // namespace brindolf
