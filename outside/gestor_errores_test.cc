#include "outside/gestor_errores.h"

#include <cerrno>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/faulty_file_system.h"
#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {

EntradaError Entrada(int16_t n, std::string codigo, std::string tipo, std::string texto, std::string ref) {
  EntradaError e;
  e.intDeclaracion = n;
  e.strCodigo = std::move(codigo);
  e.strTipo = std::move(tipo);
  e.strTexto = std::move(texto);
  e.strReferencia = std::move(ref);
  return e;
}

TEST(ErroresTest, FormatsEachEntryByTheLoadedLayout) {
  CarpetaTemporal carpeta;
  struct Caso {
    const char* formato;
    EntradaError entrada;
    const char* linea;
  } casos[] = {
      {"SEPARADOR|;\nCAMPO|NUMERO|5|D\nCAMPO|CODIGO|4|I\nCAMPO|TIPO|3|I\nCAMPO|REFERENCIA|6|D\nCAMPO|TEXTO|0|I\n",
       Entrada(7, "094", "MEN", "Inicio", "R1"), "00007;094 ;MEN;    R1;Inicio"},
      {"CAMPO|CODIGO|0|I\nCAMPO|NUMERO|3|I\nCAMPO|TEXTO|0|I\n", Entrada(12, "050", "GRV", "x", ""), "05012 x"},
      // A value longer than its width is kept whole; a line break in a text becomes a blank.
      {"SEPARADOR|-\nCAMPO|REFERENCIA|3|I\nCAMPO|TEXTO|4|D\n", Entrada(0, "1", "AVI", "a\r\nb", "ABCDEF"),
       "ABCDEF-a  b"},
      {"CAMPO|NUMERO|4|D\n", Entrada(-3, "1", "AVI", "", ""), "-003"},
  };
  for (const Caso& c : casos) {
    clsGestorErrores ge;
    ASSERT_TRUE(ge.booCargarFormatoErrores(carpeta.Escribir("F_LOG.TXT", c.formato))) << c.formato;
    EXPECT_EQ(ge.strFormatearError(c.entrada), c.linea) << c.formato;
  }
}

TEST(ErroresTest, AppendsOneCrLfLinePerEntryInOrder) {
  CarpetaTemporal carpeta;
  clsGestorErrores ge;
  ASSERT_TRUE(ge.booCargarFormatoErrores(
      carpeta.Escribir("F_LOG.TXT", "SEPARADOR|;\nCAMPO|NUMERO|2|D\nCAMPO|CODIGO|0|I\nCAMPO|TEXTO|0|I\n")));
  ge.strFicheroErrores(carpeta.Ruta("errores.txt"));
  ColeccionErrores errores;
  ge.booAgregarError(0, "094", "MEN", "Inicio", "", errores);
  ge.booAgregarError(1, "050", "GRV", "Campo err\xF3neo", "REF", errores);
  ASSERT_EQ(errores.Count(), 2);
  EXPECT_EQ(errores.Item(2).strCodigo, "050");
  EXPECT_EQ(errores.Item(2).strReferencia, "REF");
  EXPECT_EQ(errores.Item(2).intDeclaracion, 1);
  // Declaration numbers past the entry's 16 bits carry the largest one instead of failing.
  for (int64_t n : {int64_t{32767}, int64_t{32768}, int64_t{1000000}}) {
    ColeccionErrores otras;
    ge.booAgregarError(n, "098", "MEN", "", "", otras);
    EXPECT_EQ(otras.Item(1).intDeclaracion, 32767) << n;
  }
  for (const auto& e : errores) ge.booGrabarError(e.item);
  EXPECT_FALSE(plat::PathExists(carpeta.Ruta("errores.txt")));  // nothing under the final name until closed
  ge.booCerrarErrores();
  EXPECT_EQ(plat::ReadWholeFile(carpeta.Ruta("errores.txt")), "00;094;Inicio\r\n01;050;Campo err\xF3neo\r\n");
}

TEST(ErroresTest, AFailedWriteLeavesNoErrorFile) {
  CarpetaTemporal carpeta;
  clsGestorErrores ge;
  ASSERT_TRUE(ge.booCargarFormatoErrores(carpeta.Escribir("F_LOG.TXT", "CAMPO|TEXTO|0|I\n")));
  ge.strFicheroErrores(carpeta.Ruta("no_folder/errores.txt"));
  EXPECT_THROW(ge.booGrabarError(Entrada(0, "094", "MEN", "t", "")), plat::Failure);
  EXPECT_THROW(ge.booCerrarErrores(), plat::Failure);
  const std::string ruta = carpeta.Ruta("errores.txt");
  plat::WriteWholeFile(ruta, "from an earlier run\r\n");
  ge.strFicheroErrores(ruta);
  ge.booCerrarErrores();  // a run without entries leaves an empty error file
  EXPECT_EQ(plat::ReadWholeFile(ruta), "");
}

TEST(ErroresTest, FailuresRaise) {
  CarpetaTemporal carpeta;
  clsGestorErrores ge;
  ColeccionErrores errores;
  EXPECT_THROW(ge.booAgregarError(0, "", "GRV", "t", "", errores), plat::Failure);
  EXPECT_THROW(ge.booAgregarError(0, "050", "XXX", "t", "", errores), plat::Failure);
  EXPECT_THROW(ge.booAgregarError(0, "050", "", "t", "", errores), plat::Failure);
  EXPECT_EQ(errores.Count(), 0);
  const EntradaError e = Entrada(0, "050", "GRV", "t", "");
  ge.strFicheroErrores(carpeta.Ruta("e.txt"));
  EXPECT_THROW(ge.booGrabarError(e), plat::Failure);  // no layout loaded
  ASSERT_TRUE(ge.booCargarFormatoErrores(carpeta.Escribir("F_LOG.TXT", "CAMPO|TEXTO|0|I\n")));
  ge.strFicheroErrores(carpeta.Ruta("no_folder/e.txt"));
  EXPECT_THROW(ge.booGrabarError(e), plat::Failure);
  ge.strFicheroErrores("");
  EXPECT_THROW(ge.booGrabarError(e), plat::Failure);
}

// Whatever step of writing the error file fails, the run is told (the close raises), no error file
// or part of one is left under its name or a temporary one, and an error file of an earlier run
// stays as it was.
TEST(ErroresTest, AFailedErrorFileLeavesNothingAndTheEarlierFileWhole) {
  using Op = plat::FaultyFileSystem::Op;
  struct Caso {
    const char* nombre;
    Op op;
    int err;
    int64_t sitio;     // >= 0: the medium fills up after that many bytes
    int entradas;      // 400 entries are more than the writer keeps before writing
    bool falla_grabar;  // the failure already shows while the entries are written
  } casos[] = {
      {"temporary file cannot be made", Op::MakeTemp, EACCES, -1, 3, true},
      {"write fails part-way", Op::Write, EIO, -1, 400, true},
      {"medium full part-way", Op::Write, 0, 30000, 400, true},
      {"medium full at the close", Op::Write, 0, 10, 3, false},
      {"flush to the medium fails", Op::Fsync, EIO, -1, 3, false},
      {"close fails", Op::Close, EIO, -1, 3, false},
      {"rename fails", Op::Rename, EXDEV, -1, 3, false},
  };
  const std::string texto(200, 't');
  for (const Caso& c : casos) {
    CarpetaTemporal carpeta;
    const std::string formato = carpeta.Escribir("F_LOG.TXT", "CAMPO|CODIGO|0|I\nCAMPO|TEXTO|0|I\n");
    const std::string ruta = carpeta.Escribir("errores.txt", "from an earlier run\r\n");
    plat::FaultyFileSystem fs;
    if (c.sitio >= 0) fs.FullAfter(c.sitio);
    else fs.Fail(c.op, 1, c.err);
    clsGestorErrores ge(fs);
    ASSERT_TRUE(ge.booCargarFormatoErrores(formato));
    ge.strFicheroErrores(ruta);
    int fallos = 0;
    for (int i = 0; i < c.entradas; ++i) {
      try {
        ge.booGrabarError(Entrada(0, "050", "GRV", texto, ""));
      } catch (const plat::Failure&) {
        ++fallos;
      }
    }
    EXPECT_EQ(fallos > 0, c.falla_grabar) << c.nombre;
    EXPECT_THROW(ge.booCerrarErrores(), plat::Failure) << c.nombre;
    EXPECT_EQ(plat::ReadWholeFile(ruta), "from an earlier run\r\n") << c.nombre;
    EXPECT_EQ(plat::ReadLines(ruta).size(), 1u) << c.nombre;
    std::set<std::string> nombres;
    for (const auto& e : std::filesystem::directory_iterator(carpeta.ruta())) nombres.insert(e.path().filename().string());
    EXPECT_EQ(nombres, (std::set<std::string>{"F_LOG.TXT", "errores.txt"})) << c.nombre;
    EXPECT_EQ(fs.OpenCount(), 0u) << c.nombre;
  }
}

TEST(ErroresTest, MalformedLayoutsFail) {
  const char* casos[] = {
      "CAMPO|TEXTO|0|I\nCAMPO|CODIGO|0|I\n",  // a field after TEXTO
      "CAMPO|CODIGO|0|I\nCAMPO|CODIGO|3|I\n", // a value twice
      "CAMPO|OTRO|0|I\n",                     // unknown value
      "CAMPO|CODIGO|x|I\n",                   // width not a number
      "CAMPO|CODIGO|-1|I\n",
      "CAMPO|CODIGO|3|C\n",                   // alignment
      "CAMPO|CODIGO|3\n",                     // a field missing
      "SEPARADOR|;\nSEPARADOR|,\nCAMPO|TEXTO|0|I\n",
      "LINEA|x\n",
      "# only a comment\n",                   // no field at all
  };
  CarpetaTemporal carpeta;
  for (const char* caso : casos) {
    clsGestorErrores ge;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ge.booCargarFormatoErrores(carpeta.Escribir("F_LOG.TXT", caso))) << caso;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("F_LOG.TXT"), std::string::npos);
    EXPECT_THROW(ge.strFormatearError(EntradaError{}), plat::Failure) << caso;
  }
}

}  // namespace
}  // namespace outside
