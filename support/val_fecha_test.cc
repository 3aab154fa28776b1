/*
 * Drives the date validator through texts in both formats and checks the flags, the error number
 * and the forms in which the date can be read back. Further tests change a setting after a text
 * has been assigned, which must analyse the same text again. The last one makes single steps fail
 * and checks the message shown and the error left behind.
 */
#include "support/val_fecha.h"

#include <gtest/gtest.h>

#include "platform/scripted_port.h"
#include "validadores_prueba.h"

namespace brindolf {
namespace {

// fmt and val are separate expectations: a text can have a correct format and still be no date. An
// error of 0 beside a false val is a valid expectation, as for a day of 0.
struct CasoFecha {
  const char* texto;
  bool fmt, val;
  int16_t error;
  const char* fecha;  // strFecha_aaaammdd when the format is correct
};

// One object takes all the texts in turn, so a part, flag or error left over from one text would
// show up in the next.
void ComprobarCasos(clsValFecha& f, std::initializer_list<CasoFecha> casos) {
  for (const CasoFecha& c : casos) {
    SCOPED_TRACE(std::string("'") + c.texto + "'");
    f.strValor(c.texto);
    EXPECT_EQ(f.booFmt_Correcto(), c.fmt);
    EXPECT_EQ(f.booVal_Correcto(), c.val);
    EXPECT_EQ(f.intError(), c.error);
    EXPECT_EQ(f.strFecha_aaaammdd(), c.fecha);
  }
}

TEST(ValFecha, DayMonthYearTexts) {
  clsValFecha f;
  // "5.3.04" is 1904 because two-digit years above 03 belong to 19xx. "1/012003" passes because
  // the month is full after two digits and needs no separator before the year.
  ComprobarCasos(f, {
                        {"1/1/1", true, true, 0, "20010101"},
                        {"05032003", true, true, 0, "20030305"},
                        {"5-3-03", true, true, 0, "20030305"},
                        {"5.3.04", true, true, 0, "19040305"},
                        {"1/1/99", true, true, 0, "19990101"},
                        {"1/1/499", true, true, 0, "24990101"},
                        {"1/1/500", true, true, 0, "15000101"},
                        {"1/012003", true, true, 0, "20030101"},
                        {"31/04/2003", true, false, 14, "20030431"},
                        {"31/02/2003", true, false, 14, "20030231"},
                        {"30/02/2000", true, false, 15, "20000230"},
                        {"29/02/2003", true, false, 16, "20030229"},
                        {"29/02/1900", true, false, 16, "19000229"},
                        {"29/02/2000", true, true, 0, "20000229"},
                        {"29/02/2004", true, true, 0, "20040229"},
                        {"32/01/2003", true, false, 10, "20030132"},
                        {"01/13/2003", true, false, 11, "20031301"},
                        {"1/1/2501", true, false, 12, "25010101"},
                        {"1/1/1499", true, false, 13, "14990101"},
                        {"00/05/2003", true, false, 0, "20030500"},
                        {"05/00/2003", true, false, 0, "20030005"},
                        {"31/12/2003", true, true, 0, "20031231"},
                        {"01/01-2003", false, false, 2, ""},
                        {"0101x2003", false, false, 2, ""},
                        {"01 01 2003", false, false, 1, ""},
                        {" 01/01/2003", false, false, 1, ""},
                        {"/01/2003", false, false, 1, ""},
                        {"01//2003", false, false, 2, ""},
                        {"01/01/", false, false, 3, ""},
                        {"01/01/2003x", false, false, 3, ""},
                        {"01/01/2003/", false, false, 3, ""},
                        {"01/01/20031", false, false, 4, ""},
                    });
}

// The leap-year test takes the year with its century: "00" is 2000, a leap year.
TEST(ValFecha, LeapYearOfAYearWrittenShort) {
  clsValFecha f;
  // Three digits take their own century: "100" is 2100, no leap year because 21 is not divisible
  // by 4, and "400" is 2400, a leap year because 24 is.
  ComprobarCasos(f, {
                        {"29/02/00", true, true, 0, "20000229"},
                        {"29/02/0", true, true, 0, "20000229"},
                        {"29/02/000", true, true, 0, "20000229"},
                        {"29/02/01", true, false, 16, "20010229"},
                        {"29/02/100", true, false, 16, "21000229"},
                        {"29/02/400", true, true, 0, "24000229"},
                        {"29/02/96", true, true, 0, "19960229"},
                    });
}

TEST(ValFecha, YearMonthDayTexts) {
  clsValFecha f;
  f.Formato(tipffaaaammdd);
  EXPECT_EQ(f.Formato(), tipffaaaammdd);
  // "030512" fails because the year takes up to four digits: 0305, then month 12, and nothing is
  // left for the day, hence code 1. In "03/05/12" the separator ends the year after two digits.
  ComprobarCasos(f, {
                        {"2003/05/12", true, true, 0, "20030512"},
                        {"03/05/12", true, true, 0, "20030512"},
                        {"20030512", true, true, 0, "20030512"},
                        {"030512", false, false, 1, ""},
                        {"2003/05/12x", false, false, 1, ""},
                        {"x2003/05/12", false, false, 3, ""},
                    });
}

TEST(ValFecha, FormatOutsideTheEnumerationAcceptsNothing) {
  clsValFecha f;
  // Neither branch of the analysis matches this value, so the format is never marked correct and
  // no error code is set.
  f.Formato(static_cast<tipFormatoFecha>(7));
  ComprobarCasos(f, {{"01/01/2003", false, false, 0, ""}, {"20030101", false, false, 0, ""}});
  EXPECT_EQ(f.strFecha(), "");
  EXPECT_EQ(f.strFechaS(), "");
}

TEST(ValFecha, PartsAndForms) {
  clsValFecha f;
  f.strValor("1/2/3");
  EXPECT_EQ(f.intDia(), 1);
  EXPECT_EQ(f.intMes(), 2);
  EXPECT_EQ(f.intAno(), 3);
  EXPECT_EQ(f.intAno_con_siglo(), 2003);
  EXPECT_EQ(f.intNum_Digitos_Dia(), 1);
  EXPECT_EQ(f.intNum_Digitos_Mes(), 1);
  EXPECT_EQ(f.intNum_Digitos_Ano(), 1);
  EXPECT_EQ(f.strDia(), "1");
  EXPECT_EQ(f.strMes(), "2");
  EXPECT_EQ(f.strAno(), "3");
  EXPECT_EQ(f.strDia_dd(), "01");
  EXPECT_EQ(f.strMes_mm(), "02");
  EXPECT_EQ(f.strAno_aaaa(), "2003");
  EXPECT_EQ(f.strAno_aa(), "03");
  EXPECT_EQ(f.strAno_con_Siglo(), "2003");
  EXPECT_TRUE(f.booHay_Separador());
  EXPECT_EQ(f.strSeparador(), "/");
  EXPECT_EQ(f.strFecha_ddmmaa(), "010203");
  EXPECT_EQ(f.strFecha_ddmmaaaa(), "01022003");
  EXPECT_EQ(f.strFecha_aammdd(), std::optional<std::string>("030201"));
  EXPECT_EQ(f.strFecha_aaaammdd(), "20030201");
  EXPECT_EQ(f.strFecha(), "01022003");
  EXPECT_EQ(f.strFechaS(), "01/02/2003");
  EXPECT_EQ(f.strFechaS_ddmmaa(), "01/02/03");
  EXPECT_EQ(f.strFechaS_ddmmaaaa("-"), "01-02-2003");
  // Just the first character of the argument is used.
  EXPECT_EQ(f.strFechaS_aammdd(".x"), "03.02.01");
  EXPECT_EQ(f.strFechaS_aaaammdd(""), "2003/02/01");   // "" is a blank: the separator found
  EXPECT_EQ(f.strFechaS_aaaammdd(" "), "2003/02/01");
  // The number becomes the text "7", which then stands between 01, 02 and 03.
  EXPECT_EQ(f.strFechaS_ddmmaa(plat::Value(int16_t{7})), "01702703");
  f.Formato(tipffaaaammdd);  // re-analysed: 1/2/3 is year 2001, month 2, day 3
  EXPECT_EQ(f.strFecha(), "20010203");
  EXPECT_EQ(f.strFechaS(), "2001/02/03");
}

TEST(ValFecha, NoSeparatorFoundGivesSlashAndZero) {
  clsValFecha f;
  f.strValor("05032003");
  EXPECT_FALSE(f.booHay_Separador());
  // "0" is the value set by the reset. The forms with separators do not use it: they fall back to
  // "/" unless the argument gives another.
  EXPECT_EQ(f.strSeparador(), "0");
  EXPECT_EQ(f.strFechaS(), "05/03/2003");
  EXPECT_EQ(f.strFechaS_ddmmaa("-"), "05-03-03");
}

TEST(ValFecha, PartsReadEmptyUnlessTheFormatIsCorrect) {
  clsValFecha f;
  f.strValor("01/01-2003");  // the day was scanned before the month failed
  EXPECT_EQ(f.intDia(), 0);
  EXPECT_EQ(f.strDia(), "");
  EXPECT_FALSE(f.booHay_Separador());
  EXPECT_EQ(f.strSeparador(), "");
  // This form tells a missing date by nullopt; the others give an empty text.
  EXPECT_EQ(f.strFecha_aammdd(), std::nullopt);
  EXPECT_EQ(f.strFecha_aaaammdd(), "");
  EXPECT_EQ(f.strFechaS_ddmmaa(), "");
  EXPECT_EQ(f.strAno_aa(), "");
  f.strValor("");
  EXPECT_EQ(f.strValor(), "");
  // The empty text also drops the error 2 left by the text before it.
  EXPECT_EQ(f.intError(), 0);
  EXPECT_FALSE(f.booFmt_Correcto());
}

TEST(ValFecha, TextIsUsedAsAssigned) {
  clsValFecha f;
  f.strValor("01/01/2003 ");
  EXPECT_EQ(f.strValor(), "01/01/2003 ");
  // The blank at the end is not trimmed. It reaches the scan of the year, the last part, where no
  // separator is accepted, so the code is that of the year.
  EXPECT_EQ(f.intError(), 3);
}

TEST(ValFecha, SeparatorSetting) {
  clsValFecha f;
  EXPECT_EQ(f.strSeparadores_Validos(), "/-.");
  f.strValor("01x01x2003");
  EXPECT_EQ(f.intError(), 1);
  f.strSeparadores_Validos("");  // any non-digit: re-analysed
  EXPECT_TRUE(f.booVal_Correcto());
  EXPECT_EQ(f.strSeparador(), "x");
  // The stored text still has "x", which the new list does not hold, so the repeated analysis
  // fails at the day.
  f.strSeparadores_Validos("-");
  EXPECT_EQ(f.intError(), 1);
  f.strValor("01-01-2003");
  EXPECT_TRUE(f.booVal_Correcto());
}

TEST(ValFecha, YearBounds) {
  clsValFecha f;
  f.strValor("1/1/2002");
  EXPECT_TRUE(f.booVal_Correcto());
  // Raising the bound analyses the stored text again: 2002 is now below 2003, which spoils the
  // value but not the format.
  f.intAno_Menor_Valido(2003);
  EXPECT_EQ(f.intAno_Menor_Valido(), 2003);
  EXPECT_EQ(f.intError(), 13);
  EXPECT_TRUE(f.booFmt_Correcto());
  // Both years lie outside 1500 to 2500, so all four calls must leave the bounds alone.
  for (int16_t y : {int16_t{1400}, int16_t{2600}}) {
    f.intAno_Menor_Valido(y);
    f.intAno_Mayor_Valido(y);
  }
  EXPECT_EQ(f.intAno_Menor_Valido(), 2003);
  EXPECT_EQ(f.intAno_Mayor_Valido(), 2500);
  f.intAno_Mayor_Valido(2003);  // not above the lower bound: ignored
  EXPECT_EQ(f.intAno_Mayor_Valido(), 2500);
  f.intAno_Mayor_Valido(2004);
  f.intAno_Menor_Valido(2004);  // not below the upper bound: ignored
  EXPECT_EQ(f.intAno_Menor_Valido(), 2003);
  f.strValor("1/1/2005");
  EXPECT_EQ(f.intError(), 12);
  // The stored 1/1/2005 is analysed again and now lies on the upper bound, which is itself a valid
  // year.
  f.intAno_Mayor_Valido(2005);
  EXPECT_TRUE(f.booVal_Correcto());
}

// A run-time failure is reported with the member's title and recorded as 100.
TEST(ValFecha, FailuresAreReportedAndRecordedAs100) {
  {
    plat::ScriptedPort port;
    plat::ScopedPort scoped(port);
    clsValFecha f;
    f.strValor("1/1/2003");
    // The date is good; it is the Null given as separator that cannot become text. The guard of
    // this member catches that, so the result is empty and the failure replaces the error 0.
    EXPECT_EQ(f.strFechaS_ddmmaaaa(plat::Value::Null()), "");
    ASSERT_EQ(port.boxes.size(), 1u);
    EXPECT_EQ(port.boxes[0].title, "Get_strFechaS_ddmmaaaa");
    EXPECT_EQ(port.boxes[0].text, "[13]:Type mismatch");
    EXPECT_EQ(f.intError(), 100);
  }
  for (const char* paso : {"[ValFecha]Analizar", "[ValFecha]Analizar_Dia", "[ValFecha]Analizar_Mes",
                           "[ValFecha]Analizar_Ano", "Let_strValor", "Iniciar_Propiedades"}) {
    // A fresh port and object for each step keep the boxes and the error of one failure out of the
    // next check.
    SCOPED_TRACE(paso);
    plat::ScriptedPort port;
    plat::ScopedPort scoped(port);
    clsValFecha f;
    // Set after the object is built, because the constructor also runs Iniciar_Propiedades and
    // would otherwise meet the failure first.
    prueba::FalloEnPaso fallo(paso, 6);
    f.strValor("1/1/2003");
    ASSERT_FALSE(port.boxes.empty());
    // The step that fails reports under its own label, even when it runs inside the guards of
    // Analizar and Let_strValor.
    EXPECT_EQ(port.boxes[0].title, paso);
    EXPECT_EQ(f.intError(), 100);
    EXPECT_FALSE(f.booVal_Correcto());
  }
  {
    plat::ScriptedPort port;
    plat::ScopedPort scoped(port);
    clsValFecha f;
    prueba::FalloEnPaso fallo("Asignar_Siglo_Ano", 6);
    f.strValor("1/1/03");
    ASSERT_EQ(port.boxes.size(), 1u);
    // The analysis goes on: the value check finds a year without century, below the lowest year.
    EXPECT_EQ(port.boxes[0].title, "Asignar_Siglo_Ano");
    // The year with century still holds the 0 from the reset, and 0 is below 1500, so code 13
    // replaces the 100 recorded by the guard. The format was marked correct before the century
    // step, so it stays correct.
    EXPECT_EQ(f.intError(), 13);
    EXPECT_TRUE(f.booFmt_Correcto());
    EXPECT_FALSE(f.booVal_Correcto());
  }
}

}  // namespace
}  // namespace brindolf
