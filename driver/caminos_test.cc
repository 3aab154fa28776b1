/*
 * Checks the path functions on literal strings, mostly at their edges: lengths on either side of a
 * limit, blanks, trailing separators and missing parts.
 */
#include "driver/caminos.h"

#include <gtest/gtest.h>

#include "platform/failure.h"

namespace {

// The name has 11 characters and the head 6, so 17 is the smallest n that fits both. At 16 the
// name stands alone, and 8 is too short even for that.
TEST(AbreviarRuta, FitsThePathIntoN) {
  const std::string ruta = "C:\\DATOS\\ENVIOS\\FICHERO.193";  // 27 characters, head "C:/..."
  ASSERT_EQ(ruta.size(), 27u);
  struct Caso { int32_t n; std::string esperado; };
  const Caso casos[] = {
      {40, ruta}, {27, ruta},
      {26, "C:/..." + ruta.substr(27 - 20)},
      {17, "C:/...FICHERO.193"},
      {16, "FICHERO.193"},
      {8, "########"},
  };
  for (const Caso& c : casos) EXPECT_EQ(strAbreviarRuta(ruta, c.n), c.esperado) << c.n;
  EXPECT_THROW(strAbreviarRuta(ruta, -1), plat::Failure);
}

TEST(Caminos, TakeAPathApartAndJoinIt) {
  EXPECT_EQ(strBurcarCaracterDesdeElFinal("a\\b\\c", "\\"), 4);
  // Only the first '.' of the search text counts; the last one in "a.b.c" is at index 3, hence 4.
  EXPECT_EQ(strBurcarCaracterDesdeElFinal("a.b.c", ".."), 4);
  EXPECT_EQ(strBurcarCaracterDesdeElFinal("abc", ""), 0);
  EXPECT_EQ(strExtraerNombreFichero(" /x/y/ "), "");
  EXPECT_EQ(strExtraerNombreFichero("c:\\x\\ f.193 "), "f.193");
  EXPECT_EQ(strExtraerExtension("/envios/KVR.193"), "193");
  EXPECT_EQ(strExtraerExtension("/envios/SINPUNTO"), "SINPUNTO");
  EXPECT_EQ(strExtraerExtension("/envios/fin."), "");
  EXPECT_EQ(strExtraerExtension("/envios/"), "");
  // The leading backslash gives way to '/', while the inner one is kept.
  EXPECT_EQ(strComponerRuta("/prog", "\\_WMF\\ZV193BOR.BMP"), "/prog/_WMF\\ZV193BOR.BMP");
  EXPECT_EQ(strComponerRuta("/prog/", "a"), "/prog/a");
  EXPECT_EQ(strComponerRuta("/prog", "//a"), "/prog//a");  // only one leading separator is dropped
  EXPECT_EQ(strComponerRuta("  ", " \\a "), "\\a");
}

}  // namespace
