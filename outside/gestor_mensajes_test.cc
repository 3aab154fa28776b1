/*
 * Checks that message texts are loaded from a file of bar-separated lines and found again by code,
 * kind and language. One test loads a single good file and queries it, down to the placeholder
 * given for a text that is not there. The other loads a good file and then a bad one into the same
 * object, to show that a failed load also drops what an earlier load had kept.
 */
#include "outside/gestor_mensajes.h"

#include <gtest/gtest.h>

#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {

TEST(MensajesTest, TextsByCodeKindAndLanguage) {
  CarpetaTemporal carpeta;
  clsGestorMensajes gm;
  gm.strFicheroMensajes(carpeta.Escribir("MENSAJES.TXT",
                                         "# code|kind|es|eu\r\n"
                                         "094|MEN| Inicio del proceso |Prozesuaren hasiera\r\n"
                                         "94|MEN|Otro|Beste\r\n"
                                         "094|GRV|Grave|Larria\r\n"
                                         "050|GRV|Registro err\xF3neo|Erregistro | okerra\r\n"));
  ASSERT_TRUE(gm.booCargarMensajes());
  EXPECT_EQ(gm.strMensaje("094", "MEN", "C"), "Inicio del proceso");
  EXPECT_EQ(gm.strMensaje("094", "MEN", " c "), "Inicio del proceso");
  EXPECT_EQ(gm.strMensaje("094", "MEN", "E"), "Prozesuaren hasiera");
  // An empty language gives the second text, the same as "E" does.
  EXPECT_EQ(gm.strMensaje("094", "MEN", ""), "Prozesuaren hasiera");
  EXPECT_EQ(gm.strMensaje("94", "MEN", "C"), "Otro");  // leading zeros are part of the code
  EXPECT_EQ(gm.strMensaje("094", "GRV", "C"), "Grave");
  EXPECT_EQ(gm.strMensaje("050", "GRV", "C"), "Registro err\xF3neo");
  // The last text takes the rest of the line, so a bar inside it does not start a fifth field.
  EXPECT_EQ(gm.strMensaje("050", "GRV", "E"), "Erregistro | okerra");
  EXPECT_TRUE(gm.booExisteMensaje("094", "GRV"));
  EXPECT_FALSE(gm.booExisteMensaje("094", "AVI"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(gm.strMensaje("094", "AVI", "C"), "[094 AVI]");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("094 AVI"), std::string::npos);
}

TEST(MensajesTest, MalformedFilesFailAndLeaveNothingLoaded) {
  // One broken rule each: a repeated code and kind, an unknown kind, a missing field, an empty
  // code.
  const char* casos[] = {"094|MEN|a|b\n094|MEN|c|d\n", "094|XXX|a|b\n", "094|MEN|a\n", "|MEN|a|b\n"};
  CarpetaTemporal carpeta;
  for (const char* caso : casos) {
    clsGestorMensajes gm;
    gm.strFicheroMensajes(carpeta.Escribir("M.TXT", "001|AVI|x|y\n"));
    ASSERT_TRUE(gm.booCargarMensajes());
    gm.strFicheroMensajes(carpeta.Escribir("M2.TXT", std::string("001|AVI|x|y\n") + caso));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gm.booCargarMensajes()) << caso;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("M2.TXT:"), std::string::npos);
    // Both files hold 001 AVI, so its absence covers the earlier load and the good line read
    // before the bad one.
    EXPECT_FALSE(gm.booExisteMensaje("001", "AVI")) << caso;
  }
  clsGestorMensajes gm;
  gm.strFicheroMensajes(carpeta.Ruta("none.txt"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(gm.booCargarMensajes());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("none.txt"), std::string::npos);
}

}  // namespace
}  // namespace outside
