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
  // Every symbol's image, made a run of `por_tanda` at a time, each run's files read before the next.
  std::vector<std::string> Pngs(clsGeneradorBMP& g, int64_t por_tanda = 8) {
    std::vector<std::string> r;
    for (int64_t primero = 1; primero <= g.lngNumeroSimbolos(); primero += por_tanda) {
      EXPECT_TRUE(g.booGenerarImagenes(primero, por_tanda)) << g.strError();
      for (const std::string& ruta : g.Imagenes()) r.push_back(plat::ReadWholeFile(ruta));
    }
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
  for (clsGeneradorBMP* g : {&a, &b, &a2}) {
    ASSERT_TRUE(g->booPreparar()) << g->strError();
    ASSERT_EQ(g->lngNumeroSimbolos(), 1);
    ASSERT_TRUE(g->booGenerarImagenes(1, 8)) << g->strError();
    ASSERT_EQ(g->Imagenes().size(), 1u);
  }
  const std::string ia = a.Imagenes()[0];
  EXPECT_NE(ia, b.Imagenes()[0]);
  std::string pa = plat::ReadWholeFile(ia), pb = plat::ReadWholeFile(b.Imagenes()[0]);
  EXPECT_EQ(pa.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_NE(pa, pb);
  EXPECT_EQ(pa, plat::ReadWholeFile(a2.Imagenes()[0])) << "the same text gives the same symbol";
  struct stat st {};
  ASSERT_EQ(stat(ia.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u) << "the images carry the declaration's data";
  a.BorrarImagenes();
  EXPECT_FALSE(plat::PathExists(ia));
}

TEST_F(GeneradorBMPTest, ALargeFileTakesSeveralSymbolsOfTheSameSizeMadeARunAtATime) {
  std::string texto;
  for (int i = 0; i < 40; ++i) texto += Linea(i);  // about 4,900 bytes
  clsGeneradorBMP g = Generador(texto);
  ASSERT_TRUE(g.booPreparar()) << g.strError();
  EXPECT_EQ(FicherosPng(), 0u) << "splitting makes no image";
  ASSERT_GT(g.lngNumeroSimbolos(), 2);
  const std::vector<std::string> pngs = Pngs(g, 2);
  ASSERT_EQ(static_cast<int64_t>(pngs.size()), g.lngNumeroSimbolos());
  EXPECT_EQ(FicherosPng(), g.Imagenes().size()) << "only the last run's images exist";
  EXPECT_EQ(std::set<std::string>(pngs.begin(), pngs.end()).size(), pngs.size());
  for (const std::string& png : pngs) {
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(16, 8), pngs[0].substr(16, 8)) << "every symbol has the same size";
  }
  // The symbols do not depend on how many are made at once, nor on the cores that make them.
  EXPECT_EQ(Pngs(g, 1), pngs);
  EXPECT_EQ(Pngs(g, 8), pngs);
  g.BorrarImagenes();
  EXPECT_EQ(FicherosPng(), 0u);

  const int64_t despues = g.lngNumeroSimbolos() + 1;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(g.booGenerarImagenes(0, 8));
  EXPECT_FALSE(g.booGenerarImagenes(despues, 8));
  ::testing::internal::GetCapturedStderr();

  clsGeneradorBMP compacto = Generador(texto, "c.txt");
  compacto.booOpcion(true);
  ASSERT_TRUE(compacto.booPreparar()) << compacto.strError();
  EXPECT_NE(Pngs(compacto)[0].substr(16, 8), pngs[0].substr(16, 8)) << "compact symbols are narrower";
}

TEST_F(GeneradorBMPTest, ACancelStopsTheSplitAndLeavesNoImage) {
  std::string texto;
  for (int i = 0; i < 80; ++i) texto += Linea(i);
  clsGeneradorBMP g = Generador(texto);
  int preguntas = 0;
  g.Cancelacion([&] { return ++preguntas > 2; });
  EXPECT_FALSE(g.booPreparar());
  EXPECT_TRUE(g.booCancelado());
  EXPECT_EQ(preguntas, 3) << "asked between symbols";
  EXPECT_EQ(g.lngNumeroSimbolos(), 0);
  g.Cancelacion([] { return false; });
  ASSERT_TRUE(g.booPreparar());
  ASSERT_TRUE(g.booGenerarImagenes(1, 8));
  g.Cancelacion([] { return true; });
  EXPECT_FALSE(g.booGenerarImagenes(9, 8));
  EXPECT_TRUE(g.booCancelado());
  EXPECT_EQ(FicherosPng(), 0u);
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
    EXPECT_FALSE(g.booPreparar()) << c.columnas << "x" << c.filas;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(g.strError().empty());
    EXPECT_NE(err.find(g.strError()), std::string::npos);
    EXPECT_EQ(g.lngNumeroSimbolos(), 0);
  }
  EXPECT_EQ(FicherosPng(), 0u);
}

}  // namespace
}  // namespace outside
