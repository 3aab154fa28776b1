/*
 * Fixes the results of the general helpers, mostly with tables of inputs and expected outputs that
 * include the edge cases: negative widths, empty fillers, overflow and the 16-bit limits. Most
 * tests call the free functions, while a few go through GeneralGlobal. The file and INI tests work
 * on real files in a temporary folder and read them back, so the exact text written to disk is
 * part of what is checked.
 */
#include "support/general.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

#include "platform/failure.h"
#include "platform/files.h"
#include "tests/support/carpeta_temporal.h"

namespace brindolf {
namespace {

TEST(GeneralTest, AddBSKeepsCaseAndNeverMakesTheRoot) {
  // The inner backslash of "c:\temp\" must survive and only the last one change, while blank input
  // must stay empty instead of turning into "/".
  const std::pair<const char*, const char*> cases[] = {
      {" /tmp/Datos ", "/tmp/Datos/"}, {"/tmp/Datos/", "/tmp/Datos/"}, {"c:\\temp\\", "c:\\temp/"},
      {"/", "/"}, {"", ""}, {"   ", ""}, {"rel", "rel/"}};
  for (auto [in, out] : cases) EXPECT_EQ(strAddBS(in), out) << "'" << in << "'";
}

TEST(GeneralTest, NumberAlignment) {
  struct Case {
    const char* s;
    int16_t w;
    const char* f;
    const char* der;
    const char* izq;
  };
  // The rows with widths -1 and 0 mark the limit of cutting: "123" in width 0 becomes empty, but
  // "-12" keeps its digits because the sign has already used up the width.
  const Case cases[] = {
      {"5", 3, "0", "005", "500"},       {"1234", 3, "0", "234", "123"}, {"-5", 3, "0", "-05", "-50"},
      {"+7", 4, "0", "+007", "+700"},    {"12", 4, "0", "0012", "1200"}, {"12345", 3, "0", "345", "123"},
      {"7", 3, "xy", "xx7", "7xx"},      {"7", 3, "", "7", "7"},         {"123", -1, "0", "123", "123"},
      {"-12", 0, "0", "-12", "-12"},     {"123", 0, "0", "", ""},        {"", 2, "0", "00", "00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " w=" + std::to_string(c.w));
    EXPECT_EQ(strAlinNumeroDer(c.s, c.w, c.f), c.der);
    EXPECT_EQ(strAlinNumeroIzq(c.s, c.w, c.f), c.izq);
  }
  EXPECT_EQ(strAlinNumeroDer("9", 2), "09");  // default filler "0"
}

TEST(GeneralTest, TextAlignment) {
  struct Case {
    const char* s;
    int16_t w;
    const char* f;
    const char* izq;
    const char* cen;
    const char* der;
  };
  // Gaps of 5, 4 and 3 show where centring puts the odd character: "abc" in 8 gets three on the
  // left and two on the right, "ab" in 5 gets one and two. The cutting row shows centred text
  // keeping its start.
  const Case cases[] = {
      {"abc", 8, "*", "abc*****", "***abc**", "*****abc"},
      {"abcd", 8, "*", "abcd****", "**abcd**", "****abcd"},
      {"ab", 5, "*", "ab***", "*ab**", "***ab"},
      {"ab", 7, "*", "ab*****", "***ab**", "*****ab"},
      {"abcdef", 4, "*", "abcd", "abcd", "cdef"},
      {"ab", 4, "", "ab", "ab", "ab"},
      {"ab", -2, "*", "ab", "ab", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " w=" + std::to_string(c.w));
    EXPECT_EQ(strAlinCadenaIzq(c.s, c.w, c.f), c.izq);
    EXPECT_EQ(strAlinCadenaCen(c.s, c.w, c.f), c.cen);
    EXPECT_EQ(strAlinCadenaDer(c.s, c.w, c.f), c.der);
  }
  EXPECT_EQ(strAlinCadenaIzq("a", 3), "a  ");  // default filler blank
}

TEST(GeneralTest, Rounding) {
  struct Case {
    double x;
    int16_t d;
    double r;
  };
  // The pair 2.5 and -2.5 fixes the direction of halves, both upward; -2.6 still goes to -3
  // because it lies nearer to it.
  const Case cases[] = {{2.345, 2, 2.35}, {2.5, 0, 3}, {-2.5, 0, -2}, {7, 3, 7}, {1250, -2, 1300},
                        {-2.6, 0, -3},    {0.125, 2, 0.13}, {1234.5678, 1, 1234.6}};
  for (const auto& c : cases) {
    plat::Value v = dblRound(c.x, c.d);
    // An assertion that ends the test, since reading a number from an empty Value would say
    // nothing about the rounding.
    ASSERT_EQ(v.kind(), plat::Value::Kind::Double) << c.x;
    // Compared with a tolerance because results such as 2.35 have no exact binary form.
    EXPECT_NEAR(v.ToDouble(), c.r, 1e-9) << c.x << " d=" << c.d;
  }
  EXPECT_EQ(dblRound(1e300, 100).ToDouble(), 1e300);  // whole: untouched
  // Ten to the power 400 is infinite as a double, and to the power -400 in the next check it is 0;
  // both must give an empty Value.
  EXPECT_TRUE(dblRound(0.5, 400).IsEmpty());  // overflow
  EXPECT_TRUE(dblRound(1.5, -400).IsEmpty());
}

TEST(GeneralTest, MaxMinBetween) {
  EXPECT_EQ(dblMax(2, 2), 2);
  EXPECT_EQ(dblMin(2, 2), 2);
  EXPECT_EQ(dblMax(-1, 3), 3);
  EXPECT_EQ(dblMin(-1, 3), -1);
  const General& g = GeneralGlobal();
  EXPECT_TRUE(g.booBetween(5, 5, 5));
  EXPECT_FALSE(g.booBetween(5, 6, 4));
  EXPECT_TRUE(g.booBetween(-3, -4, 0));
  EXPECT_FALSE(g.booBetween(1, -4, 0));
}

TEST(GeneralTest, Split) {
  struct Case {
    const char* s;
    const char* p;
    std::vector<std::string> piezas;
  };
  // An empty piece is kept at the start and in the middle, but not after a final separator: ",a"
  // gives two pieces, and so does "a,b,".
  const Case cases[] = {
      {"a,b,,c", ",", {"a", "b", "", "c"}}, {"a,b,", ",", {"a", "b"}}, {",a", ",", {"", "a"}},
      {"a||b", "||", {"a", "b"}},           {"abc", ",", {"abc"}},     {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) {
    // Starts with old content to prove that the split replaces the vector instead of adding to it.
    std::vector<std::string> destino{"old"};
    EXPECT_EQ(intTrocear(c.s, c.p, destino), static_cast<int16_t>(c.piezas.size())) << c.s;
    EXPECT_EQ(destino, c.piezas) << c.s;
  }
  std::vector<std::string> destino{"x", "y"};
  EXPECT_EQ(intTrocear("", ",", destino), 0);
  EXPECT_EQ(destino, std::vector<std::string>{""});
}

TEST(GeneralTest, SplitStopsAtTheSixteenBitCount) {
  // Each comma closes one empty piece, so the line would give 40000 pieces without the limit.
  std::string linea(40000, ',');
  std::vector<std::string> destino;
  EXPECT_EQ(intTrocear(linea, ",", destino), 32767);
  EXPECT_EQ(destino.size(), 32767u);
}

TEST(GeneralTest, Replace) {
  struct Case {
    const char* t;
    const char* o;
    const char* r;
    bool cs;
    int16_t v;
    const char* out;
  };
  // The "abc" row with count 3 shows inserted text being searched again, one more "b" on each
  // pass. The last row needs single-byte accented letters to be folded as well when case is
  // ignored.
  const Case cases[] = {
      {"Hola hola", "hola", "X", true, 1, "Hola X"},  {"Hola hola", "hola", "X", false, 1, "X hola"},
      {"Hola hola", "hola", "X", false, -1, "X X"},   {"abc", "b", "bb", true, 3, "abbbbc"},
      {"", "a", "b", true, 1, ""},                    {"abc", "", "x", true, 1, "abc"},
      {"abc", "b", "x", true, 0, "abc"},              {"aaa", "a", "", true, -1, ""},
      {"\xE1rbol \xC1RBOL", "\xC1rbol", "x", false, -1, "x x"},
  };
  for (const auto& c : cases) EXPECT_EQ(strSustituirString(c.t, c.o, c.r, c.cs, c.v), c.out) << c.t;
  // A negative count whose replacement keeps matching passes the 16-bit range: the overflow reaches
  // the caller.
  try {
    // The count starts at -1 and loses one per pass, reaching -32768 after 32767 passes; the next
    // subtraction fails and ends a loop that would otherwise keep matching.
    strSustituirString("abc", "b", "bb", true, -1);
    ADD_FAILURE() << "no overflow";
  } catch (const plat::Failure& f) {
    EXPECT_EQ(f.number(), plat::kErrOverflow);
  }
}

TEST(GeneralTest, FilesAndFolders) {
  CarpetaTemporal dir;
  plat::WriteWholeFile(dir.Ruta("f.txt"), "x");
  EXPECT_TRUE(booExisteFile(dir.Ruta("f.txt")));
  EXPECT_TRUE(booExisteFile(dir.ruta()));
  EXPECT_FALSE(booExisteFile(dir.Ruta("F.TXT")));  // names are case-sensitive
  EXPECT_FALSE(booExisteFile("  "));
  EXPECT_TRUE(strGetShortFileName(" ").IsEmpty());
  EXPECT_EQ(strGetShortFileName(dir.Ruta("f.txt")).ToText(), dir.Ruta("f.txt"));
  // A path that does not exist comes back unchanged, not as a failure or an empty Value.
  EXPECT_EQ(strGetShortFileName("/no/such").ToText(), "/no/such");
  std::string t = strGetTempPath();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), '/');
  EXPECT_TRUE(plat::IsDirectory(t));
  // These folders have no counterpart on Linux, so the expected answer is an empty text.
  EXPECT_EQ(strGetWindowsDirectory(), "");
  EXPECT_EQ(strGetSystemDirectory(), "");
  EXPECT_FALSE(strGetComputerName().empty());
}

TEST(GeneralTest, ProcessesAndWindows) {
  // The test's own process is the one process certain to be running at this point.
  EXPECT_TRUE(booIsAppRunning(static_cast<int32_t>(::getpid())));
  // An id this large is beyond what Linux assigns, so no live process can have it.
  EXPECT_FALSE(booIsAppRunning(0x7ffffff0));
  EXPECT_EQ(lngGetWinHandle(static_cast<int32_t>(::getpid())), 0);
  EXPECT_EQ(lngIdProcesoVentana(0), 0);
}

TEST(GeneralTest, CodePages) {
  // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part of
  // the \xD1 escape.
  const std::string ansi = "\xD1" "and\xFA";  // Ñandú
  // The round trip alone would also pass if neither function changed anything; the fixed byte
  // checked next rules that out.
  EXPECT_EQ(strOemToAnsi(strAnsiToOem(ansi)), ansi);
  EXPECT_EQ(strAnsiToOem("\xD1"), "\xA5");
  EXPECT_EQ(strAnsiToOem(ansi).size(), ansi.size());
}

TEST(GeneralTest, ClearAndReleaseCollections) {
  auto col = std::make_unique<plat::Collection<plat::Value>>();
  col->Add(plat::Value("a"), "A");
  // Added without a key, so the count of 3 below covers entries with and without one.
  col->Add(plat::Value(int32_t{2}));
  col->Add(plat::Value("c"), "C");
  const General& g = GeneralGlobal();
  EXPECT_EQ(g.lngClearColeccion(col.get()), 3);
  EXPECT_EQ(col->Count(), 0);
  col->Add(plat::Value("a"), "A");  // the key is free again
  // Releasing returns the number of items held and leaves the pointer null, so the second call
  // finds nothing and returns 0.
  EXPECT_EQ(g.lngBorrarColeccion(col), 1);
  EXPECT_EQ(col, nullptr);
  EXPECT_EQ(g.lngBorrarColeccion(col), 0);
  EXPECT_EQ(g.lngClearColeccion(nullptr), 0);
}

class IniTest : public ::testing::Test {
 protected:
  CarpetaTemporal dir;
  // Uses dir, so it must stay declared after it: members are initialized in the order of their
  // declaration.
  std::string ini = dir.Ruta("valdrun.ini");
};

TEST_F(IniTest, ReadsValuesByKeyWithoutCase) {
  // The text mixes blanks around a value, a quoted value, a line without an equals sign and a
  // second section whose name differs only in case.
  plat::WriteWholeFile(ini,
                       "; comment\r\n[General]\r\nIdioma = C \r\nRuta=\"/datos/x\"\r\nsin igual\r\n"
                       "[Otra]\r\nIdioma=E\r\n[general]\r\nExtra=1\r\n");
  struct Case {
    const char* sec;
    const char* key;
    const char* out;
  };
  const Case cases[] = {{"General", "Idioma", "C"},  {"GENERAL", "idioma", "C"}, {"General", "Ruta", "/datos/x"},
                        {"Otra", "Idioma", "E"},     {"General", "Falta", "def"}, {"Nada", "Idioma", "def"},
                        {"General", "Extra", "def"}};  // only the first section of a name is read
  for (const auto& c : cases) EXPECT_EQ(INI_strLeerString(ini, c.sec, c.key, "def"), c.out) << c.sec << "/" << c.key;
  // A missing file gives the default, just as a missing key does.
  EXPECT_EQ(INI_strLeerString(dir.Ruta("none.ini"), "General", "Idioma", "def"), "def");
}

TEST_F(IniTest, LongValuesAreCut) {
  plat::WriteWholeFile(ini, "[S]\r\nK=" + std::string(300, 'v') + "\r\n");
  EXPECT_EQ(INI_strLeerString(ini, "S", "K", ""), std::string(254, 'v'));
}

TEST_F(IniTest, SectionKeys) {
  // "uno" repeats "Uno" in another case and must not be listed twice; the first spelling is the
  // one reported.
  plat::WriteWholeFile(ini, "[S]\r\nUno=1\r\nDos=2\r\nuno=3\r\n[T]\r\nTres=3\r\n");
  std::vector<std::string> claves;
  EXPECT_EQ(INI_intLeerSeccion(ini, "s", claves), 2);
  EXPECT_EQ(claves, (std::vector<std::string>{"Uno", "Dos"}));
  EXPECT_EQ(INI_intLeerSeccion(ini, "Falta", claves), 0);
  EXPECT_EQ(claves, std::vector<std::string>{""});
}

TEST_F(IniTest, SectionKeysBeyondTheBufferAreLost) {
  std::string texto = "[S]\r\n";
  // Numbers from 1000 to 1999 keep each name at nine characters, ten with its zero, which the
  // arithmetic below depends on.
  for (int i = 0; i < 1000; ++i) texto += "Clave" + std::to_string(1000 + i) + "=x\r\n";
  plat::WriteWholeFile(ini, texto);
  std::vector<std::string> claves;
  // 4094 characters: 409 whole names of 10 characters (with their zero) and a cut one.
  EXPECT_EQ(INI_intLeerSeccion(ini, "S", claves), 410);
  // Index 408 is the 409th name, the last whole one. Those names fill 4090 characters, which
  // leaves four for "Clav".
  EXPECT_EQ(claves[408], "Clave1408");
  EXPECT_EQ(claves[409], "Clav");
}

// The writes build on one another, so their order matters: the last one must find the section and
// key made by the first, in spite of the different case.
TEST_F(IniTest, WritesReplaceAddAndCreate) {
  EXPECT_EQ(INI_intEscribirString(ini, "General", "Idioma", "C"), 1);  // file created
  EXPECT_EQ(INI_intEscribirString(ini, "General", "Ruta", "/d"), 1);   // key added to the section
  EXPECT_EQ(INI_intEscribirString(ini, "Otra", "K", "v"), 1);          // section added
  EXPECT_EQ(INI_intEscribirString(ini, "general", "IDIOMA", "E"), 1);  // key replaced
  // The replaced key stays in its place but takes the new spelling, while the section header keeps
  // the old one.
  EXPECT_EQ(plat::ReadWholeFile(ini), "[General]\r\nIDIOMA=E\r\nRuta=/d\r\n[Otra]\r\nK=v\r\n");
  EXPECT_EQ(INI_strLeerString(ini, "General", "idioma", ""), "E");
}

TEST_F(IniTest, WriteKeepsOtherLinesAndAddsAfterTheLastKey) {
  plat::WriteWholeFile(ini, "; cabecera\r\n[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n");
  EXPECT_EQ(INI_intEscribirString(ini, "S", "C", "3"), 1);
  // The new key goes directly after A=1 and before the blank line, so the spacing between the
  // sections survives.
  EXPECT_EQ(plat::ReadWholeFile(ini), "; cabecera\r\n[S]\r\nA=1\r\nC=3\r\n\r\n[T]\r\nB=2\r\n");
}

TEST_F(IniTest, WriteRefusesWhatWouldBreakTheFile) {
  plat::WriteWholeFile(ini, "[S]\r\nA=1\r\n");
  // Each row would change how the file is read: a line break that starts a new section, an equals
  // sign inside a key, a bracket inside a section name, then an empty section and a blank key.
  const std::array<std::array<const char*, 3>, 5> bad = {{
      {"S", "K", "v\r\n[X]"}, {"S", "K=1", "v"}, {"S]", "K", "v"}, {"", "K", "v"}, {"S", " ", "v"}}};
  for (const auto& b : bad) EXPECT_EQ(INI_intEscribirString(ini, b[0], b[1], b[2]), 0) << b[0] << "|" << b[1];
  // A refused write must leave the file exactly as it was, so the contents are checked as well as
  // the returned 0.
  EXPECT_EQ(plat::ReadWholeFile(ini), "[S]\r\nA=1\r\n");
  // Missing folders are not created for the file; the write just fails.
  EXPECT_EQ(INI_intEscribirString(dir.Ruta("no/such/dir.ini"), "S", "K", "v"), 0);
}

}  // namespace
}  // namespace brindolf
