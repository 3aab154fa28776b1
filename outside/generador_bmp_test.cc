#include "outside/generador_bmp.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zint.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "platform/failure.h"
#include "platform/files.h"
#include "outside/procesador_impresion.h"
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
  // Every symbol's image, made a run of `por_tanda` at a time, each run's files read before the next;
  // with `anticipando`, each next run is made in the background while the current one is read.
  std::vector<std::string> Imagenes(clsGeneradorBMP& g, int64_t por_tanda = 8, bool anticipando = false) {
    std::vector<std::string> r;
    for (int64_t primero = 1; primero <= g.lngNumeroSimbolos(); primero += por_tanda) {
      EXPECT_TRUE(g.booGenerarImagenes(primero, por_tanda)) << g.strError();
      if (anticipando && primero + por_tanda <= g.lngNumeroSimbolos()) g.Anticipar(primero + por_tanda, por_tanda);
      for (const std::string& ruta : g.Imagenes()) r.push_back(plat::ReadWholeFile(ruta));
      EXPECT_LE(FicherosImagen(), static_cast<size_t>(2 * por_tanda)) << "the current run and the next one at most";
    }
    return r;
  }
  size_t FicherosImagen() {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(carpeta_)) n += e.path().extension() == ".bmp";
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

TEST_F(GeneradorBMPTest, ASmallFileIsOneImageAndDifferentTextsGiveDifferentImages) {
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
  EXPECT_EQ(pa.substr(0, 2), "BM");
  EXPECT_NE(pa, pb);
  EXPECT_EQ(pa, plat::ReadWholeFile(a2.Imagenes()[0])) << "the same text gives the same symbol";
  struct stat st {};
  ASSERT_EQ(stat(ia.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u) << "the images carry the declaration's data";
  a.BorrarImagenes();
  EXPECT_FALSE(plat::PathExists(ia));
}

// The image read back holds the pixels of the symbol as zint draws it: those of zint's own PNG of the
// same data and settings.
TEST_F(GeneradorBMPTest, TheImageHoldsThePixelsZintDraws) {
  const std::string texto = "1193200312345678ZEMPRESA UNO\r\n" + Linea(1) + Linea(2);
  clsGeneradorBMP g = Generador(texto);
  ASSERT_TRUE(g.booPreparar()) << g.strError();
  ASSERT_EQ(g.lngNumeroSimbolos(), 1);
  ASSERT_TRUE(g.booGenerarImagenes(1, 1)) << g.strError();
  cairo_surface_t* bmp = LeerImagenBMP(g.Imagenes()[0]);

  zint_symbol* z = ZBarcode_Create();
  z->symbology = BARCODE_PDF417;
  z->option_1 = 5;
  z->option_2 = 8;
  z->option_3 = 58;
  z->input_mode = DATA_MODE;
  z->show_hrt = 0;
  z->output_options = BARCODE_QUIET_ZONES;
  const std::string png = carpeta_ + "/zint.png";
  std::snprintf(z->outfile, sizeof z->outfile, "%s", png.c_str());
  ASSERT_EQ(ZBarcode_Encode_and_Print(z, reinterpret_cast<const unsigned char*>(texto.data()), static_cast<int>(texto.size()), 0), 0)
      << z->errtxt;
  ZBarcode_Delete(z);
  cairo_surface_t* referencia = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(referencia), CAIRO_STATUS_SUCCESS);

  const int ancho = cairo_image_surface_get_width(referencia), alto = cairo_image_surface_get_height(referencia);
  ASSERT_EQ(cairo_image_surface_get_width(bmp), ancho);
  ASSERT_EQ(cairo_image_surface_get_height(bmp), alto);
  int distintos = 0, negros = 0;
  for (int y = 0; y < alto; ++y)
    for (int x = 0; x < ancho; ++x) {
      const auto pixel = [&](cairo_surface_t* s) -> uint32_t {
        const unsigned char* fila = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_A1) return reinterpret_cast<const uint32_t*>(fila)[x] & 0xFFFFFF;
        // one bit a pixel in 32-bit words, the first pixel in the low bit (little-endian): set is black
        const uint32_t palabra = reinterpret_cast<const uint32_t*>(fila)[x / 32];
        return (palabra >> (x % 32)) & 1 ? 0u : 0xFFFFFFu;
      };
      distintos += pixel(bmp) != pixel(referencia);
      negros += pixel(bmp) == 0;
    }
  EXPECT_EQ(distintos, 0);
  EXPECT_GT(negros, ancho * alto / 4) << "a symbol, not a blank image";
  cairo_surface_destroy(bmp);
  cairo_surface_destroy(referencia);
}

TEST_F(GeneradorBMPTest, ALargeFileTakesSeveralSymbolsOfTheSameSizeMadeARunAtATime) {
  std::string texto;
  for (int i = 0; i < 40; ++i) texto += Linea(i);  // about 4,900 bytes
  clsGeneradorBMP g = Generador(texto);
  ASSERT_TRUE(g.booPreparar()) << g.strError();
  EXPECT_EQ(FicherosImagen(), 0u) << "splitting makes no image";
  ASSERT_GT(g.lngNumeroSimbolos(), 2);
  const std::vector<std::string> bmps = Imagenes(g, 2);
  ASSERT_EQ(static_cast<int64_t>(bmps.size()), g.lngNumeroSimbolos());
  EXPECT_EQ(FicherosImagen(), g.Imagenes().size()) << "only the last run's images exist";
  EXPECT_EQ(std::set<std::string>(bmps.begin(), bmps.end()).size(), bmps.size());
  for (const std::string& bmp : bmps) {
    ASSERT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(bmp.substr(18, 8), bmps[0].substr(18, 8)) << "every symbol has the same size";
  }
  // The symbols do not depend on how many are made at once, nor on the cores that make them.
  EXPECT_EQ(Imagenes(g, 1), bmps);
  EXPECT_EQ(Imagenes(g, 8), bmps);
  EXPECT_EQ(Imagenes(g, 2, true), bmps);
  EXPECT_EQ(Imagenes(g, 3, true), bmps);
  g.Anticipar(1, 2);  // a run other than the one anticipated is made as asked
  ASSERT_TRUE(g.booGenerarImagenes(3, 2));
  EXPECT_EQ(FicherosImagen(), 2u);
  EXPECT_EQ(plat::ReadWholeFile(g.Imagenes()[0]), bmps[2]);
  g.BorrarImagenes();
  EXPECT_EQ(FicherosImagen(), 0u);

  const int64_t despues = g.lngNumeroSimbolos() + 1;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(g.booGenerarImagenes(0, 8));
  EXPECT_FALSE(g.booGenerarImagenes(despues, 8));
  ::testing::internal::GetCapturedStderr();

  clsGeneradorBMP compacto = Generador(texto, "c.txt");
  compacto.booOpcion(true);
  ASSERT_TRUE(compacto.booPreparar()) << compacto.strError();
  EXPECT_NE(Imagenes(compacto)[0].substr(18, 8), bmps[0].substr(18, 8)) << "compact symbols are narrower";
}

// A wrong codeword count (injected: some codewords fewer or more than zint makes, from the first
// symbol or from a later one) is caught by the confirmations: the split, and so every image, is the
// one zint's own questions give.
TEST_F(GeneradorBMPTest, AWrongCountIsCaughtAndTheSplitIsZintsOwn) {
  std::string texto;
  for (int i = 0; i < 40; ++i) texto += Linea(i);
  clsGeneradorBMP bueno = Generador(texto);
  ASSERT_TRUE(bueno.booPreparar()) << bueno.strError();
  const std::vector<std::string> bmps = Imagenes(bueno);
  ASSERT_GT(bmps.size(), 4u);
  for (int desvio : {-6, 6})
    for (int desde : {0, 15}) {  // counts asked before the fault starts
      clsGeneradorBMP g = Generador(texto, "f.txt");
      int preguntas = 0;
      g.CuentaDeLaParticion([&](int palabras) { return palabras >= 0 && ++preguntas > desde ? palabras + desvio : palabras; });
      ASSERT_TRUE(g.booPreparar()) << g.strError();
      EXPECT_GT(preguntas, desde) << "the fault was reached";
      EXPECT_EQ(Imagenes(g), bmps) << "counts off by " << desvio << " after " << desde;
    }
}

// Whoever asked is told of every image as its file is written, with exactly the bytes the file
// holds, also for a run made in the background; once told no more, nothing is reported. The run
// made ahead tells from the threads that make it while the caller goes on: what was told is looked
// at only once no run is under way, whatever the timing.
TEST_F(GeneradorBMPTest, EveryImageWrittenIsToldWithTheBytesItsFileHolds) {
  std::string texto;
  for (int i = 0; i < 40; ++i) texto += Linea(i);
  clsGeneradorBMP g = Generador(texto);
  ASSERT_TRUE(g.booPreparar()) << g.strError();
  ASSERT_GT(g.lngNumeroSimbolos(), 4);
  std::mutex m;
  std::map<std::string, std::string> dichas;  // every image told, by its file
  g.AlEscribirImagen([&](const std::string& ruta, const std::string& bytes) {
    std::lock_guard<std::mutex> l(m);
    EXPECT_TRUE(dichas.emplace(ruta, bytes).second) << ruta << " told twice";
  });
  auto comprobar = [&](size_t total) {
    std::lock_guard<std::mutex> l(m);
    ASSERT_EQ(dichas.size(), total);
    for (const std::string& ruta : g.Imagenes()) EXPECT_EQ(dichas[ruta], plat::ReadWholeFile(ruta)) << ruta;
  };
  ASSERT_TRUE(g.booGenerarImagenes(1, 2)) << g.strError();
  comprobar(2);
  g.Anticipar(3, 2);  // told from the kept threads, into files of their own
  ASSERT_TRUE(g.booGenerarImagenes(3, 2)) << g.strError();
  comprobar(4);
  g.AlEscribirImagen(nullptr);
  ASSERT_TRUE(g.booGenerarImagenes(5, 2)) << g.strError();
  std::lock_guard<std::mutex> l(m);
  EXPECT_EQ(dichas.size(), 4u) << "told after it was no longer asked";
}

// The threads that encode a declaration's images are kept for its generator's life, and are no
// more than its symbols besides the first, eight at most: a declaration of one symbol starts none.
TEST_F(GeneradorBMPTest, ADeclarationStartsNoMoreEncodingThreadsThanItsSymbolsNeed) {
  auto hilos = [] {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
  };
  const size_t antes = hilos();
  std::set<int64_t> simbolos;
  for (int lineas : {1, 17, 200}) {
    std::string texto;
    for (int i = 0; i < lineas; ++i) texto += Linea(i);
    clsGeneradorBMP g = Generador(texto, "h.txt");
    ASSERT_TRUE(g.booPreparar()) << g.strError();
    const int64_t n = g.lngNumeroSimbolos();
    simbolos.insert(std::min<int64_t>(n, 10));
    for (int64_t primero = 1; primero <= n; primero += 8) {
      ASSERT_TRUE(g.booGenerarImagenes(primero, 8)) << g.strError();
      if (primero + 8 <= n) g.Anticipar(primero + 8, 8);
      EXPECT_LE(hilos(), antes + static_cast<size_t>(std::min<int64_t>(8, n - 1))) << n << " symbols";
    }
  }
  EXPECT_EQ(simbolos.size(), 3u) << "one symbol, a few, more than a page";
  EXPECT_EQ(hilos(), antes) << "the threads go with their generator";
}

// One declaration's data within a file of the whole run's: the same symbols as a file of its own,
// whatever lies before and after it; a range past the file's end is refused.
TEST_F(GeneradorBMPTest, ARangeOfAFileGivesTheSymbolsOfItsBytesAlone) {
  std::string antes, propio, despues;
  for (int i = 0; i < 7; ++i) antes += Linea(1000 + i);
  for (int i = 0; i < 40; ++i) propio += Linea(i);
  for (int i = 0; i < 9; ++i) despues += Linea(2000 + i);
  clsGeneradorBMP solo = Generador(propio, "solo.txt");
  ASSERT_TRUE(solo.booPreparar()) << solo.strError();
  const std::vector<std::string> esperadas = Imagenes(solo);
  ASSERT_GT(esperadas.size(), 1u);
  solo.BorrarImagenes();

  clsGeneradorBMP g = Generador(antes + propio + despues, "todas.txt");
  const std::string ruta = g.strFicheroDatos();
  g.strFicheroDatos(ruta, static_cast<int64_t>(antes.size()), static_cast<int64_t>(propio.size()));
  ASSERT_TRUE(g.booPreparar()) << g.strError();
  EXPECT_EQ(Imagenes(g), esperadas);
  g.BorrarImagenes();

  const int64_t total = static_cast<int64_t>(antes.size() + propio.size() + despues.size());
  for (const auto& [desde, longitud] : std::vector<std::pair<int64_t, int64_t>>{{total, 1}, {1, total}, {-1, 5}}) {
    g.strFicheroDatos(ruta, desde, longitud);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(g.booPreparar()) << desde << "+" << longitud;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.lngNumeroSimbolos(), 0);
  }
  g.strFicheroDatos(ruta, 3, 0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(g.booPreparar()) << "an empty range is empty data";
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(FicherosImagen(), 0u);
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
  g.Anticipar(9, 8);
  g.Cancelacion([] { return true; });
  EXPECT_FALSE(g.booGenerarImagenes(9, 8));
  EXPECT_TRUE(g.booCancelado());
  EXPECT_EQ(FicherosImagen(), 0u) << "neither the current run nor the anticipated one is left";
  {
    clsGeneradorBMP otro = Generador(texto, "otro.txt");
    ASSERT_TRUE(otro.booPreparar());
    ASSERT_TRUE(otro.booGenerarImagenes(1, 8));
    otro.Anticipar(9, 8);
  }
  EXPECT_EQ(FicherosImagen(), 0u) << "a generator takes its images with it";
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
  EXPECT_EQ(FicherosImagen(), 0u);
}

}  // namespace
}  // namespace outside
