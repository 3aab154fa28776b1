#include "outside/imagen_simbolo.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <random>
#include <string>

namespace outside {
namespace {

struct Borrar {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using Simbolo = std::unique_ptr<zint_symbol, Borrar>;

struct Tamano {
  bool compacto;
  int columnas, filas;
};

Simbolo Codificar(const Tamano& t, const std::string& datos, bool raster, int indice = 0, int total = 0) {
  Simbolo s(ZBarcode_Create());
  s->symbology = t.compacto ? BARCODE_PDF417COMP : BARCODE_PDF417;
  s->option_1 = 0;
  s->option_2 = t.columnas;
  s->option_3 = t.filas;
  s->input_mode = DATA_MODE;
  s->show_hrt = 0;
  s->output_options = BARCODE_QUIET_ZONES;
  if (total > 1) {
    s->structapp.index = indice;
    s->structapp.count = total;
  }
  EXPECT_EQ(ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.data()), static_cast<int>(datos.size())), 0)
      << s->errtxt;
  if (raster) {
    EXPECT_EQ(ZBarcode_Buffer(s.get(), 0), 0) << s->errtxt;
  }
  return s;
}

// Drawn from the modules on the geometry of one raster, every symbol of the same size gives the BMP
// of its own raster, byte for byte: sizes from the smallest to the largest, plain and compact, data
// of every kind and of any length that fits, lone and in a sequence.
TEST(ImagenSimbolo, TheModulesDrawnOnTheRastersGeometryGiveTheRastersImage) {
  const Tamano tamanos[] = {{false, 8, 58}, {true, 8, 58}, {false, 1, 6}, {true, 2, 3}, {false, 30, 30}, {true, 10, 90}, {true, 13, 20}, {false, 3, 71}};
  std::mt19937 azar(193);
  for (const Tamano& t : tamanos) {
    SCOPED_TRACE(std::to_string(t.columnas) + "x" + std::to_string(t.filas) + (t.compacto ? " compact" : ""));
    const Simbolo primero = Codificar(t, "A", true);
    const std::optional<TramaSimbolo> trama = TramaDe(*primero);
    ASSERT_TRUE(trama.has_value());
    EXPECT_EQ(trama->ancho, primero->bitmap_width);
    EXPECT_EQ(trama->alto, primero->bitmap_height);
    // Roughly as much data as the size holds, so that the symbols are full of varied modules.
    const int sitio = t.columnas * t.filas - 2 - 10;
    for (int caso = 0; caso < 40; ++caso) {
      std::string datos;
      const int largo = sitio < 2 ? 1 : 1 + static_cast<int>(azar() % static_cast<unsigned>(sitio));
      for (int i = 0; i < largo; ++i) datos += static_cast<char>(caso % 2 ? azar() % 256 : 'A' + azar() % 26);
      const bool secuencia = caso % 3 == 0 && sitio > 20;
      const Simbolo s = Codificar(t, datos, true, secuencia ? 2 : 0, secuencia ? 5 : 0);
      ASSERT_EQ(s->rows, t.filas) << "the data is sized to fit";
      EXPECT_TRUE(EncajaEnTrama(*s, *trama)) << "case " << caso;
      EXPECT_EQ(ImagenBMPDeModulos(*s, *trama), ImagenBMP(*s)) << "case " << caso;
    }
  }
}

// A geometry fits only the symbols of its own size: with other columns, rows or compaction an image
// is drawn by zint instead of on a geometry it would not fill or would overrun.
TEST(ImagenSimbolo, AGeometryFitsOnlySymbolsOfItsOwnSize) {
  const Simbolo base = Codificar({false, 8, 58}, "A", true);
  const std::optional<TramaSimbolo> trama = TramaDe(*base);
  ASSERT_TRUE(trama.has_value());
  EXPECT_TRUE(EncajaEnTrama(*Codificar({false, 8, 58}, "OTHER DATA 0123456789", false), *trama));
  for (const Tamano& t : {Tamano{false, 9, 58}, Tamano{false, 7, 58}, Tamano{false, 8, 57}, Tamano{true, 8, 58}, Tamano{false, 30, 30}}) {
    SCOPED_TRACE(std::to_string(t.columnas) + "x" + std::to_string(t.filas) + (t.compacto ? " compact" : ""));
    EXPECT_FALSE(EncajaEnTrama(*Codificar(t, "A", false), *trama));
  }
}

// A raster that the modules cannot give (rows of fractional pixel heights) gives no geometry, so that
// zint keeps drawing such images.
TEST(ImagenSimbolo, ARasterTheModulesCannotGiveHasNoGeometry) {
  Simbolo s(ZBarcode_Create());
  s->symbology = BARCODE_PDF417;
  s->option_2 = 4;
  s->output_options = BARCODE_QUIET_ZONES;
  s->scale = 0.7f;
  const std::string datos = "ABCDEFGH12345678";
  ASSERT_EQ(ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.data()), static_cast<int>(datos.size())), 0);
  ASSERT_EQ(ZBarcode_Buffer(s.get(), 0), 0);
  EXPECT_FALSE(TramaDe(*s).has_value());
}

}  // namespace
}  // namespace outside
