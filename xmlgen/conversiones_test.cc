/*
 * Pins the exact texts and values of the conversions, mostly through tables of input and expected
 * result run in a loop. A scripted port stands in for the user's screen, so each test can also
 * tell whether a message box was shown. Ordinary input, even odd or empty, must leave the list of
 * boxes empty; amounts or numbers that are too large must add exactly one. The loops name the
 * input in their failure text, so a broken row can be found.
 */
#include "xmlgen/conversiones.h"

#include <gtest/gtest.h>

#include "platform/scripted_port.h"

namespace FuncConversionYColecciones {
namespace {

plat::Currency C(double v) { return plat::Currency::FromDouble(v); }

class ConversionesTest : public ::testing::Test {
 protected:
  plat::ScriptedPort port;
  // Declared after the port because it refers to it: members are built in this order and destroyed
  // in reverse, so the port outlives its use.
  plat::ScopedPort scoped{port};
};

// The rows cover the limits on decimals (9 acts as 4, -3 as 0), zero shown or hidden, and
// 999999.995, whose rounding adds a digit that must still be grouped.
TEST_F(ConversionesTest, AmountsToTextUseFixedSeparatorsAndRoundHalfAwayFromZero) {
  struct Caso {
    double v;
    bool sep;
    int16_t dec;
    bool cero;
    const char* esperado;
  } casos[] = {
      {1234.5, true, 2, false, "1.234,50"},    {-1234.567, false, 2, false, "-1234,57"},
      {0, false, 2, true, "0,00"},             {0, false, 2, false, ""},
      {7.5, false, 0, false, "8"},             {999999.995, true, 2, true, "1.000.000,00"},
      {1234567.1234, true, 9, false, "1.234.567,1234"}, {-2.5, false, 0, false, "-3"},
      {12.3456, false, -3, false, "12"},       {-1234567.5, true, 1, false, "-1.234.567,5"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(strMemPanCurrency(C(c.v), c.sep, c.dec, c.cero), c.esperado) << c.v << " " << c.dec;
  EXPECT_TRUE(port.boxes.empty());
}

TEST_F(ConversionesTest, ThousandsGroupingAndNumberParts) {
  EXPECT_EQ(strPonerSeparadoresMiles("1234567"), "1.234.567");
  EXPECT_EQ(strPonerSeparadoresMiles("123"), "123");
  // The trailing minus is intended behaviour of the grouping, which is why amounts group their
  // integer part without its sign.
  EXPECT_EQ(strPonerSeparadoresMiles("-1234"), "1.234-");
  EXPECT_EQ(strPonerSeparadoresMiles(" +1000 "), "1.000");
  EXPECT_EQ(strPonerSeparadoresMiles(""), "");
  EXPECT_EQ(strSeparadorDecimal(), ",");
  EXPECT_EQ(strSeparadorMiles(), ".");

  struct Caso {
    const char* texto;
    int16_t n;
    const char *signo, *entero, *decimales;
  } casos[] = {
      {"-1.234,5678", 2, "-", "1234", "56"}, {"", 4, "", "0", "0"},       {"+12", 0, "", "12", "0"},
      {"12,5,7", 0, "", "12", "57"},          {" 3a4,x9 ", 4, "", "34", "9"}, {",25", 4, "", "0", "25"},
  };
  for (const Caso& c : casos) {
    // Filled with "x" so that a part left uncleared would show up in the comparison.
    std::string s = "x", e = "x", d = "x";
    SepararNumeroEnPartes(c.texto, ",", s, e, d, c.n);
    EXPECT_EQ(s, c.signo) << c.texto;
    EXPECT_EQ(e, c.entero) << c.texto;
    EXPECT_EQ(d, c.decimales) << c.texto;
  }
}

TEST_F(ConversionesTest, RoundingAndComposingAmounts) {
  EXPECT_EQ(curRedondear(C(2.345), 2), C(2.35));
  // Rounding happens in one step: going through three decimals would turn 2.3449 into 2.345 and
  // then 2.35.
  EXPECT_EQ(curRedondear(C(2.3449), 2), C(2.34));
  EXPECT_EQ(curRedondear(C(-2.5), 0), C(-3));
  EXPECT_EQ(curRedondear(C(1.5), 4), C(1.5));
  EXPECT_EQ(curRedondear(C(0), 2), C(0));
  EXPECT_EQ(curFormarCurrency("", "12", "05"), C(12.05));
  // A zero integer part must not swallow the sign.
  EXPECT_EQ(curFormarCurrency("-", "0", "5"), C(-0.5));
  EXPECT_EQ(curFormarCurrency(" ", "", ""), C(0));
  EXPECT_TRUE(port.boxes.empty());
  // An integer part too large for an amount is reported and counts as 0.
  EXPECT_EQ(curFormarCurrency("", "1234567890123456", "25"), C(0.25));
  // Only the integer part fails, so there is one box and the decimals "25" still count.
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].text, "Importe demasiado grande");
  EXPECT_EQ(port.boxes[0].title, "");
}

// The table mixes decimal, hexadecimal and octal texts, embedded blanks, both exponent letters and
// halves that round to even.
TEST_F(ConversionesTest, FormatFileNumbersAndFlags) {
  struct Caso {
    const char* texto;
    int32_t esperado;
  } casos[] = {
      {"12abc", 12}, {"1 2", 12},     {"1,5", 1},       {"", 0},          {"  -7", -7},   {"2.5", 2},
      {"3.5", 4},    {"1E3", 1000},   {"1D2", 100},     {"&H1F", 31},     {"&O17", 15},   {"&HFFFF", -1},
      {"\t4\n2", 42}, {"abc", 0},     {".5", 0},        {"+9", 9},        {"2147483647", 2147483647},
      {"1E-400", 0},  {"-7D-999", 0},  {"0.0001E-400", 0},  // too small for a double: 0, no overflow
  };
  for (const Caso& c : casos) EXPECT_EQ(lngPanMemLong(c.texto), c.esperado) << c.texto;
  EXPECT_TRUE(port.boxes.empty());
  // The first text is one above the int32_t limit and fails on rounding; the second is about
  // 1E390, beyond a double, and fails while it is being read.
  for (const std::string& grande : {std::string("2147483648"), "1" + std::string(400, '0') + "E-10"}) {
    // Emptied on each pass, so the count of one below belongs to the current text alone.
    port.boxes.clear();
    EXPECT_EQ(lngPanMemLong(grande), 0);
    ASSERT_EQ(port.boxes.size(), 1u);
    EXPECT_EQ(port.boxes[0].title, "PAN->MEM (long)");
  }

  EXPECT_TRUE(booPanMemBoolean(" s "));
  EXPECT_TRUE(booPanMemBoolean("S"));
  EXPECT_FALSE(booPanMemBoolean("N"));
  EXPECT_FALSE(booPanMemBoolean("X"));
  EXPECT_FALSE(booPanMemBoolean(""));
  // The whole trimmed text must be "S"; a word that merely starts with it is false.
  EXPECT_FALSE(booPanMemBoolean("SI"));
}

TEST_F(ConversionesTest, WholeNumbersAndTextsToDisplay) {
  EXPECT_EQ(strLngPanLong(0, 5, false, false, false), "");
  EXPECT_EQ(strLngPanLong(0, 5, true, false, true), "00000");
  EXPECT_EQ(strLngPanLong(-42, 5, true, false, true), "00042");
  // Too long for its places: the leading digits stay and the rest is cut.
  EXPECT_EQ(strLngPanLong(123456, 3, true, false, true), "123");
  EXPECT_EQ(strLngPanLong(1234567, 0, true, true, false), "1.234.567");
  // A negative length acts as 0, which turns filling off, and so the sign survives.
  EXPECT_EQ(strLngPanLong(-1234, -2, true, false, true), "-1234");
  EXPECT_EQ(strMemPanString("  abcdef  ", 3, ""), "abc");
  // Cutting to three characters leaves "ab " and a second trim removes the blank.
  EXPECT_EQ(strMemPanString("  ab cdef", 3, ""), "ab");
  // With length 0 the type is not looked at, so "abc" is not tried as a date.
  EXPECT_EQ(strMemPanString(" abc ", 0, "FECHA"), "abc");
  EXPECT_EQ(strMemPanString("150203", 10, " fecha "), "15-02-2003");
  EXPECT_EQ(strMemPanString("7:5", 8, "HORA"), "07:05:00");
}

TEST_F(ConversionesTest, DatesAndTimes) {
  struct Caso {
    const char* texto;
    int32_t d, m, a;
  } casos[] = {{"150203", 15, 2, 2003}, {"1-2-99", 1, 2, 1999}, {"31/12", 31, 12, 2000},
               {"01022004", 1, 2, 2004}, {"5.6.1951", 5, 6, 1951}, {"", 0, 0, 2000}};
  for (const Caso& c : casos) {
    // Starting from -1, which no row expects, shows that each output is really written.
    int32_t d = -1, m = -1, a = -1;
    DescomponerFecha(c.texto, d, m, a);
    EXPECT_EQ(d, c.d) << c.texto;
    EXPECT_EQ(m, c.m) << c.texto;
    EXPECT_EQ(a, c.a) << c.texto;
  }
  EXPECT_EQ(strFormatearFecha("150203"), "15-02-2003");
  EXPECT_EQ(strFormatearFecha("29/02/2004"), "29-02-2004");
  // Passes the plain range checks, as the day is below 32, and is refused only by the calendar.
  EXPECT_EQ(strFormatearFecha("29/02/2003"), "");
  EXPECT_EQ(strFormatearFecha("32/01/2003"), "");
  EXPECT_EQ(strFormatearFecha("  "), "");
  EXPECT_EQ(strFormatoFecha("5/3/2004"), "05-03-2004");
  EXPECT_EQ(strFormatoFecha("hoy"), "");

  EXPECT_EQ(strFormatearHora("7:5"), "07:05:00");
  EXPECT_EQ(strFormatearHora("23:59:59"), "23:59:59");
  EXPECT_EQ(strFormatearHora("24:00:00"), "");
  EXPECT_EQ(strFormatearHora("9:60"), "");
  EXPECT_EQ(strFormatearHora(""), "");
  // The splitter is called directly here because it accepts letters around the digits and does no
  // range check of its own.
  int32_t h = -1, mi = -1, s = -1;
  DescomponerHora("9h:5m:59s", h, mi, s);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(mi, 5);
  EXPECT_EQ(s, 59);
}

}  // namespace
}  // namespace FuncConversionYColecciones
