#include "outside/gestor_parametros.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/scripted_port.h"
#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {


const char kConfiguracion[] =
    "# accepted keys\n"
    "SECCION|PARAMETROS\n"
    "CLAVE|F_DATOS|S||FICHERO\n"
    "CLAVE|F_ERRORES|S||FICHERO_NUEVO\n"
    "CLAVE|F_INTERNET|N||FICHERO_NUEVO\n"
    "CLAVE|IDIOMA|S|C|TEXTO\n"
    "CLAVE|COP_ADM|N|1|ENTERO\n"
    "CLAVE|UNIDAD|N||CARPETA\n"
    "BANDERA|ORIGEN_FICHERO|S\n"
    "BANDERA|KVR|N\n";

class ParametrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gp.booCargarConfiguracion(carpeta.Escribir("PAR_ENTRADA.TXT", kConfiguracion)));
    datos = carpeta.Escribir("datos.txt", "0...\r\n");
  }
  // Loads a parameter file; returns the result, which the `correctos` flag always repeats.
  bool Cargar(const std::string& contenido, const std::string& nombre = "param.ini") {
    bool correctos = true;
    const bool cargado = gp.booCargarParametros(carpeta.Escribir(nombre, contenido), correctos);
    EXPECT_EQ(cargado, correctos) << contenido;
    return cargado;
  }
  CarpetaTemporal carpeta;
  clsGestorParametros gp;
  std::string datos;
};

TEST_F(ParametrosTest, ReadsKeysWithoutRegardToCaseAndTheValueAfterTheFirstEquals) {
  ASSERT_TRUE(Cargar("; comment\r\n[parametros]\r\n  # another\r\nf_datos = datos.txt \r\n"
                     "F_ERRORES=salida=x.txt\r\n\r\nIdioma=  e  \r\n"));
  EXPECT_EQ(gp.strParametro("IDIOMA"), "e");
  EXPECT_EQ(gp.strParametro("f_datos"), carpeta.Ruta("datos.txt"));  // relative to the parameter file
  EXPECT_EQ(gp.strParametro("F_ERRORES"), carpeta.Ruta("salida=x.txt"));
  EXPECT_EQ(gp.strParametro("COP_ADM"), "1");    // the configured default
  EXPECT_EQ(gp.strParametro("F_INTERNET"), "");  // an empty file value stays empty
  EXPECT_EQ(gp.strParametro("NO_SUCH"), "");
  EXPECT_EQ(gp.strFicheroParametros(), carpeta.Ruta("param.ini"));
  EXPECT_TRUE(gp.booOrigenFichero());
  EXPECT_FALSE(gp.BooKvr());
}

TEST_F(ParametrosTest, AbsolutePathsAndBytesPassUnchanged) {
  ASSERT_TRUE(Cargar("F_DATOS=" + datos + "\nIDIOMA=\xC7\"a b\"\n"));
  EXPECT_EQ(gp.strParametro("F_DATOS"), datos);
  EXPECT_EQ(gp.strParametro("IDIOMA"), "\xC7\"a b\"");
}

TEST_F(ParametrosTest, MalformedParameterFiles) {
  const char* casos[] = {
      "F_DATOS=a\nf_datos=b\n",            // a key twice, whatever the case
      "F_DATOS=a\nnot a key line\n",       // neither comment, header nor KEY=value
      "[OTRA]\nF_DATOS=a\n",               // another section
      "F_DATOS=a\n[PARAMETROS]\n",         // the header after the keys
      "[PARAMETROS\nF_DATOS=a\n",          // an unclosed header
      "=a\n",                              // no key
  };
  // Each problem is one line through the user port, naming the file and the line.
  plat::ScriptedPort puerto;
  plat::ScopedPort con_puerto(puerto);
  for (const char* caso : casos) {
    puerto.told.clear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Cargar(caso)) << caso;
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(puerto.told.size(), 1u) << caso;
    EXPECT_NE(puerto.told[0].find("param.ini:"), std::string::npos) << puerto.told[0];
  }
  bool correctos = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(gp.booCargarParametros(carpeta.Ruta("missing.ini"), correctos));
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(correctos);
}

TEST(ParametrosConfigurationTest, MalformedConfigurationsFailNamingTheLine) {
  const char* casos[] = {
      "CLAVE|F_DATOS|S||FICHERO\nCLAVE|f_datos|N||TEXTO\n",  // a key twice
      "CLAVE|F_DATOS|S||RARO\n",                             // unknown kind
      "CLAVE|F_DATOS|X||TEXTO\n",                            // flag not S/N
      "CLAVE|F_DATOS|S|TEXTO\n",                             // a field missing
      "OTRA|x\n",                                            // unknown line kind
      "BANDERA|OTRA|S\n",                                    // unknown flag
      "BANDERA|KVR|S\nBANDERA|KVR|N\n",                      // a flag twice
      "CLAVE|COP|N|uno|ENTERO\n",                            // default not a number
  };
  CarpetaTemporal carpeta;
  for (const char* caso : casos) {
    clsGestorParametros gp;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gp.booCargarConfiguracion(carpeta.Escribir("PAR_ENTRADA.TXT", std::string("# c\n") + caso))) << caso;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("PAR_ENTRADA.TXT:"), std::string::npos) << err;
    bool correctos = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gp.booCargarParametros(carpeta.Escribir("p.ini", "F_DATOS=x\n"), correctos));  // not configured
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(correctos);
  }
}

TEST_F(ParametrosTest, ValidationNamesTheKeyAndTheProblem) {
  carpeta.Escribir("sub/.keep", "");
  struct Caso {
    std::string fichero;
    std::string clave;  // expected in the message; "" = valid
  } casos[] = {
      {"F_DATOS=datos.txt\nF_ERRORES=errores.txt\n", ""},
      {"F_DATOS=datos.txt\nF_ERRORES=sub/errores.txt\nIDIOMA=E\nCOP_ADM=2\nUNIDAD=sub\n", ""},
      {"F_ERRORES=errores.txt\n", "F_DATOS"},                                   // mandatory missing
      {"F_DATOS=\nF_ERRORES=errores.txt\n", "F_DATOS"},                         // mandatory blank
      {"F_DATOS=otro.txt\nF_ERRORES=errores.txt\n", "F_DATOS"},                 // file does not exist
      {"F_DATOS=datos.txt\nF_ERRORES=nada/errores.txt\n", "F_ERRORES"},         // folder does not exist
      {"F_DATOS=datos.txt\nF_ERRORES=sub\n", "F_ERRORES"},                      // a folder, not a file
      {"F_DATOS=datos.txt\nF_ERRORES=e.txt\nCOP_ADM=1,5\n", "COP_ADM"},         // not a whole number
      {"F_DATOS=datos.txt\nF_ERRORES=e.txt\nUNIDAD=nada\n", "UNIDAD"},          // folder missing
      {"F_DATOS=datos.txt\nF_ERRORES=e.txt\nIMPRESORA=x\n", "IMPRESORA"},       // unknown key
  };
  for (const Caso& c : casos) {
    ASSERT_TRUE(Cargar(c.fichero)) << c.fichero;
    std::string mensaje;
    EXPECT_EQ(gp.booValidarParametros(mensaje), c.clave.empty()) << c.fichero << mensaje;
    if (!c.clave.empty()) {
      EXPECT_NE(mensaje.find(c.clave), std::string::npos) << mensaje;
    }
  }
}

TEST_F(ParametrosTest, TheErrorFileNeverNamesAnInput) {
  ASSERT_EQ(::link(datos.c_str(), carpeta.Ruta("enlace_duro.txt").c_str()), 0);
  ASSERT_EQ(::symlink(datos.c_str(), carpeta.Ruta("enlace.txt").c_str()), 0);
  carpeta.Escribir("sub/.keep", "");
  const std::string internet = carpeta.Escribir("envio.193", "");
  const std::string base = "F_DATOS=datos.txt\nF_INTERNET=envio.193\n";
  const char* errores[] = {
      "datos.txt",          // the same name
      "./sub/../datos.txt", // another spelling of it
      "enlace_duro.txt",    // the same file by a hard link
      "enlace.txt",         // by a symbolic link
      "param.ini",          // the parameter file itself
      "envio.193",          // the Internet file
      "sub/../envio.193",
  };
  for (const char* e : errores) {
    ASSERT_TRUE(Cargar(base + "F_ERRORES=" + e + "\n")) << e;
    std::string mensaje;
    EXPECT_FALSE(gp.booValidarParametros(mensaje)) << e;
    EXPECT_NE(mensaje.find("F_ERRORES"), std::string::npos) << mensaje;
  }
  // The Internet file not yet existing still counts by its name.
  ASSERT_TRUE(Cargar("F_DATOS=datos.txt\nF_INTERNET=nuevo.193\nF_ERRORES=./nuevo.193\n"));
  std::string mensaje;
  EXPECT_FALSE(gp.booValidarParametros(mensaje));
  EXPECT_NE(mensaje.find("F_INTERNET"), std::string::npos) << mensaje;
  ASSERT_TRUE(Cargar(base + "F_ERRORES=errores.txt\n"));
  EXPECT_TRUE(gp.booValidarParametros(mensaje)) << mensaje;
}

}  // namespace
}  // namespace outside
