/*
 * Checks the description list against small files written to a temporary folder: what a good load
 * answers by position, and what remains after a load that fails. A scripted port stands in for the
 * user in the failing cases, so the message boxes can be counted and read.
 */
#include "driver/lst_descrip.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/scripted_port.h"
#include "tests/support/carpeta_temporal.h"

namespace {

clsLstDescrip Lista() {
  clsLstDescrip l;
  l.strSeparador = "|";
  l.intNumeroCampos = 2;
  l.intPosicionClave = 1;
  l.intPosicionDescripcion = 2;
  return l;
}

TEST(LstDescrip, ReadsByPositionAmongNonBlankLines) {
  CarpetaTemporal dir;
  const std::string f = dir.Ruta("p.txt");
  // The line of blanks takes no position, so "02" is the second entry; its blanks, tab and line
  // end are dropped, which leaves "SUR".
  plat::WriteWholeFile(f, "01|NORTE\r\n   \r\n02| SUR \t\r\n03\r\n");
  clsLstDescrip l = Lista();
  ASSERT_TRUE(l.booCargar_FicDescripciones(f));
  std::string d = "antes";
  EXPECT_TRUE(l.booObtenerDescripcion(2, d));
  EXPECT_EQ(d, "SUR");
  EXPECT_TRUE(l.booObtenerDescripcion(3, d));  // a key without description still takes a position
  EXPECT_EQ(d, "");
  d = "antes";
  EXPECT_FALSE(l.booObtenerDescripcion(4, d));
  EXPECT_FALSE(l.booObtenerDescripcion(0, d));
  EXPECT_EQ(d, "antes");
  // Loading again replaces the list.
  plat::WriteWholeFile(f, "09|OTRA\n");
  ASSERT_TRUE(l.booCargar_FicDescripciones(f));
  EXPECT_EQ(l.lngCount(), 1);
  EXPECT_TRUE(l.booObtenerDescripcion(1, d));
  EXPECT_EQ(d, "OTRA");
}

TEST(LstDescrip, RepeatedKeyOrMissingFileFailsWithItsMessage) {
  CarpetaTemporal dir;
  plat::ScriptedPort port;
  plat::ScopedPort scope(port);
  const std::string f = dir.Ruta("p.txt");
  // The second "01" stops the load, so "02" is not reached and one entry remains.
  plat::WriteWholeFile(f, "01|A\n01|B\n02|C\n");
  clsLstDescrip l = Lista();
  EXPECT_FALSE(l.booCargar_FicDescripciones(f));
  EXPECT_EQ(l.lngCount(), 1);  // the entries before the failure stay
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].title, "Cargar Fichero Descripciones");

  // The list is emptied before the file is opened, so the entry kept above is gone too.
  EXPECT_FALSE(l.booCargar_FicDescripciones(dir.Ruta("missing.txt")));
  EXPECT_EQ(l.lngCount(), 0);
  ASSERT_EQ(port.boxes.size(), 2u);
  EXPECT_NE(port.boxes[1].text.find(": " + dir.Ruta("missing.txt")), std::string::npos);
}

}  // namespace
