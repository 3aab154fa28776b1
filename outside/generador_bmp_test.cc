#include "outside/generador_bmp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/failure.h"
#include "platform/files.h"
#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {

namespace fs = std::filesystem;

class GeneradorBMPTest : public ::testing::Test {
 protected:
  // A generator set up as the declaration's barcode page uses it, over a data file of `texto`.
  clsGeneradorBMP Generador(const std::string& texto, const std::string& nombre = "pdf.txt") {
    std::string ruta = carpeta_ + "/" + nombre;
    std::ofstream(ruta, std::ios::binary) << texto;
    clsGeneradorBMP g;
    g.strCarpetaImagenes(carpeta_ + "/");
    g.booOpcion(false);
    g.intParametro1(8);
    g.intParametro2(58);
    g.strFicheroDatos(ruta);
    return g;
  }
  std::vector<std::string> Imagenes(const clsGeneradorBMP& g) {
    std::vector<std::string> r;
    for (int16_t i = 1; i <= g.intNumeroImagenes(); ++i) r.push_back(g.strImagen(i));
    return r;
  }
  size_t FicherosPng() {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(carpeta_)) n += e.path().extension() == ".png";
    return n;
  }
  static std::string Linea(int i) {
    std::string l = "2193" + std::to_string(100000000 + i) + "PERCEPTOR NUMERO " + std::to_string(i);
    l.resize(120, ' ');
    return l + "\r\n";
  }

  CarpetaTemporal dir_;
  const std::string carpeta_ = dir_.ruta();
};

TEST_F(GeneradorBMPTest, ASmallFileIsOnePngAndDifferentTextsGiveDifferentImages) {
  clsGeneradorBMP a = Generador("1193200312345678ZEMPRESA UNO\r\n", "a.txt");
  clsGeneradorBMP b = Generador("1193200312345678ZEMPRESA DOS\r\n", "b.txt");
  clsGeneradorBMP a2 = Generador("1193200312345678ZEMPRESA UNO\r\n", "a2.txt");
  ASSERT_TRUE(a.booGenerar()) << a.strError();
  ASSERT_TRUE(b.booGenerar()) << b.strError();
  ASSERT_TRUE(a2.booGenerar()) << a2.strError();
  ASSERT_EQ(a.intNumeroImagenes(), 1);
  ASSERT_EQ(b.intNumeroImagenes(), 1);
  std::string ia = Imagenes(a)[0], ib = Imagenes(b)[0], ia2 = Imagenes(a2)[0];
  EXPECT_NE(ia, ib);
  std::string pa = plat::ReadWholeFile(ia), pb = plat::ReadWholeFile(ib);
  EXPECT_EQ(pa.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_NE(pa, pb);
  EXPECT_EQ(pa, plat::ReadWholeFile(ia2)) << "the same text gives the same symbol";
  struct stat st {};
  ASSERT_EQ(stat(ia.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u) << "the images carry the declaration's data";
}

TEST_F(GeneradorBMPTest, ALargeFileTakesSeveralSymbolsOfTheSameSize) {
  std::string texto;
  for (int i = 0; i < 40; ++i) texto += Linea(i);  // about 4,900 bytes
  clsGeneradorBMP g = Generador(texto);
  ASSERT_TRUE(g.booGenerar()) << g.strError();
  ASSERT_GT(g.intNumeroImagenes(), 2);
  std::vector<std::string> imagenes = Imagenes(g);
  EXPECT_EQ(std::set<std::string>(imagenes.begin(), imagenes.end()).size(), imagenes.size());
  std::string cabecera;
  for (const std::string& ruta : imagenes) {
    std::string png = plat::ReadWholeFile(ruta);
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << ruta;
    if (cabecera.empty()) cabecera = png.substr(16, 8);  // width and height of the IHDR chunk
    EXPECT_EQ(png.substr(16, 8), cabecera) << "every symbol has the same size: " << ruta;
  }

  int16_t cero = 0, despues = static_cast<int16_t>(g.intNumeroImagenes() + 1);
  EXPECT_THROW(g.strImagen(cero), plat::Failure);
  EXPECT_THROW(g.strImagen(despues), plat::Failure);

  clsGeneradorBMP compacto = Generador(texto, "c.txt");
  compacto.booOpcion(true);
  ASSERT_TRUE(compacto.booGenerar()) << compacto.strError();
  EXPECT_NE(plat::ReadWholeFile(Imagenes(compacto)[0]).substr(16, 8), cabecera) << "compact symbols are narrower";
}

TEST_F(GeneradorBMPTest, FailuresReturnFalseAndLeaveNoImage) {
  struct Caso {
    std::string texto;
    int16_t columnas, filas;
    bool sin_fichero;
  };
  const std::vector<Caso> casos = {
      {"", 8, 58, false},          // empty data file
      {"X\r\n", 8, 58, true},      // missing data file
      {"X\r\n", 0, 58, false},     // columns out of range
      {"X\r\n", 31, 58, false},
      {"X\r\n", 8, 2, false},      // rows out of range
      {"X\r\n", 8, 91, false},
  };
  for (const Caso& c : casos) {
    clsGeneradorBMP g = Generador(c.texto);
    g.intParametro1(c.columnas);
    g.intParametro2(c.filas);
    if (c.sin_fichero) g.strFicheroDatos(carpeta_ + "/missing.txt");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(g.booGenerar()) << c.columnas << "x" << c.filas;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(g.strError().empty());
    EXPECT_NE(err.find(g.strError()), std::string::npos);
    EXPECT_EQ(g.intNumeroImagenes(), 0);
  }
  EXPECT_EQ(FicherosPng(), 0u);
}

}  // namespace
}  // namespace outside
