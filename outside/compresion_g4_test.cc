#include "compresion_g4.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {

// A black-and-white picture, one bool a pixel (true: black).
struct Dibujo {
  int ancho = 0, alto = 0;
  std::vector<bool> negro;
  void Fila(const std::vector<std::pair<int, bool>>& tramos) {  // a row of runs: length, black
    for (const auto& [longitud, es_negro] : tramos) negro.insert(negro.end(), static_cast<size_t>(longitud), es_negro);
    ++alto;
  }
};

// The picture as rows of bits, the first pixel in the top bit, `bit_negro` for black; bottom-up
// when asked (then the first row passed is the last one stored, and the step is negative).
struct Filas {
  std::vector<unsigned char> bytes;
  const unsigned char* primera = nullptr;
  ptrdiff_t paso = 0;
};
Filas Empaquetar(const Dibujo& d, bool bit_negro, bool de_abajo_arriba) {
  Filas f;
  const ptrdiff_t bytes_fila = (d.ancho + 31) / 32 * 4;
  // Padding bits get the opposite of the picture's last pixel, so a coder that read them would fail.
  f.bytes.assign(static_cast<size_t>(bytes_fila * d.alto), bit_negro ? 0xAA : 0x55);
  for (int y = 0; y < d.alto; ++y) {
    const int almacenada = de_abajo_arriba ? d.alto - 1 - y : y;
    unsigned char* fila = f.bytes.data() + almacenada * bytes_fila;
    for (int x = 0; x < d.ancho; ++x) {
      const bool bit = d.negro[static_cast<size_t>(y * d.ancho + x)] == bit_negro;
      if (bit) fila[x / 8] = static_cast<unsigned char>(fila[x / 8] | (0x80 >> (x % 8)));
      else fila[x / 8] = static_cast<unsigned char>(fila[x / 8] & ~(0x80 >> (x % 8)));
    }
  }
  f.paso = de_abajo_arriba ? -bytes_fila : bytes_fila;
  f.primera = f.bytes.data() + (de_abajo_arriba ? (d.alto - 1) * bytes_fila : 0);
  return f;
}

std::string Orden(const std::string& orden) {
  std::string salida;
  if (FILE* p = popen(orden.c_str(), "r")) {
    char trozo[4096];
    for (size_t n; (n = fread(trozo, 1, sizeof trozo, p)) > 0;) salida.append(trozo, n);
    pclose(p);
  }
  return salida;
}

void Liberar(void* datos) { delete static_cast<std::string*>(datos); }

// Codes the picture, puts it in a PDF the way the print processor hands it to cairo (the coded data
// attached to the image) and reads it back with a PDF reader's own decoder: the pixels it decodes.
Dibujo IdaYVuelta(const CarpetaTemporal& carpeta, const Dibujo& d, bool bit_negro, bool de_abajo_arriba,
                  std::string& codificacion) {
  const Filas f = Empaquetar(d, bit_negro, de_abajo_arriba);
  auto* g4 = new std::string(CodificarG4(f.primera, f.paso, d.ancho, d.alto, bit_negro));
  auto* parametros = new std::string("Columns=" + std::to_string(d.ancho) + " Rows=" + std::to_string(d.alto) + " K=-1");
  cairo_surface_t* imagen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, d.ancho, d.alto);
  cairo_surface_set_mime_data(imagen, CAIRO_MIME_TYPE_CCITT_FAX, reinterpret_cast<const unsigned char*>(g4->data()), g4->size(),
                              Liberar, g4);
  cairo_surface_set_mime_data(imagen, CAIRO_MIME_TYPE_CCITT_FAX_PARAMS,
                              reinterpret_cast<const unsigned char*>(parametros->data()), parametros->size(), Liberar, parametros);
  const std::string pdf = carpeta.Ruta("g4.pdf");
  cairo_surface_t* documento = cairo_pdf_surface_create(pdf.c_str(), d.ancho, d.alto);
  cairo_t* cr = cairo_create(documento);
  cairo_set_source_surface(cr, imagen, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(imagen);
  cairo_surface_finish(documento);
  cairo_surface_destroy(documento);

  std::istringstream lista(Orden("pdfimages -list '" + pdf + "'"));
  std::string linea;
  std::getline(lista, linea);
  std::getline(lista, linea);
  std::getline(lista, linea);
  std::istringstream campos(linea);
  std::string pagina, num, tipo, ancho, alto, color, comp, bpc;
  campos >> pagina >> num >> tipo >> ancho >> alto >> color >> comp >> bpc >> codificacion;

  Orden("pdfimages '" + pdf + "' '" + carpeta.Ruta("leida") + "'");
  std::ifstream pbm(carpeta.Ruta("leida-000.pbm"), std::ios::binary);
  Dibujo leido;
  std::string magia;
  pbm >> magia >> leido.ancho >> leido.alto;
  pbm.get();
  if (magia != "P4" || leido.ancho != d.ancho || leido.alto != d.alto) return Dibujo{};
  const size_t bytes_fila = static_cast<size_t>(leido.ancho + 7) / 8;
  std::vector<char> fila(bytes_fila);
  for (int y = 0; y < leido.alto; ++y) {
    pbm.read(fila.data(), static_cast<std::streamsize>(bytes_fila));
    for (int x = 0; x < leido.ancho; ++x) leido.negro.push_back((fila[static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1);
  }
  std::remove(carpeta.Ruta("leida-000.pbm").c_str());
  return leido;
}

Dibujo Ruido(int ancho, int alto, unsigned semilla) {
  std::mt19937 azar(semilla);
  Dibujo d;
  d.ancho = ancho;
  d.alto = alto;
  for (int i = 0; i < ancho * alto; ++i) d.negro.push_back(azar() % 3 == 0);
  return d;
}

// Bars and spaces of one to twenty pixels, each band of them repeated over six rows, as in a
// barcode symbol, with a white margin around.
Dibujo Barras(int ancho, int bandas, unsigned semilla) {
  std::mt19937 azar(semilla);
  Dibujo d;
  d.ancho = ancho;
  d.Fila({{ancho, false}});
  for (int b = 0; b < bandas; ++b) {
    std::vector<std::pair<int, bool>> tramos{{4, false}};
    int resto = ancho - 8;
    for (bool es_negro = true; resto > 0; es_negro = !es_negro) {
      const int n = std::min(resto, static_cast<int>(azar() % 20 + 1));
      tramos.emplace_back(n, es_negro);
      resto -= n;
    }
    tramos.emplace_back(4, false);
    for (int r = 0; r < 6; ++r) d.Fila(tramos);
  }
  d.Fila({{ancho, false}});
  return d;
}

// Every run length of both colours that a row of the widest image holds, each after a white row so
// that it is coded as a run and not as a change relative to the row above.
Dibujo TodosLosTramos() {
  Dibujo d;
  d.ancho = kAnchoMaximoG4;
  for (int n = 1; n < kAnchoMaximoG4; ++n) {
    d.Fila({{n, false}, {kAnchoMaximoG4 - n, true}});
    d.Fila({{kAnchoMaximoG4, false}});
    d.Fila({{n, true}, {kAnchoMaximoG4 - n, false}});
    d.Fila({{kAnchoMaximoG4, false}});
  }
  d.Fila({{kAnchoMaximoG4, true}});
  return d;
}

TEST(CodificarG4, APdfReaderDecodesThePixelsCoded) {
  CarpetaTemporal carpeta;
  Dibujo blanco, negro, punto;
  blanco.ancho = negro.ancho = 9;
  for (int y = 0; y < 3; ++y) {
    blanco.Fila({{9, false}});
    negro.Fila({{9, true}});
  }
  punto.ancho = 1;
  punto.Fila({{1, true}});
  const struct {
    const char* nombre;
    Dibujo dibujo;
  } casos[] = {
      {"barcode-like bands", Barras(418, 20, 7)},
      {"noise, odd width", Ruido(61, 37, 11)},
      {"noise, width a multiple of 8", Ruido(64, 16, 12)},
      {"white", blanco},
      {"black", negro},
      {"one black pixel", punto},
      {"every run length", TodosLosTramos()},
  };
  for (const auto& c : casos) {
    for (bool bit_negro : {false, true}) {
      for (bool de_abajo_arriba : {false, true}) {
        std::string codificacion;
        const Dibujo leido = IdaYVuelta(carpeta, c.dibujo, bit_negro, de_abajo_arriba, codificacion);
        EXPECT_EQ(codificacion, "ccitt") << c.nombre;
        ASSERT_EQ(leido.ancho, c.dibujo.ancho) << c.nombre;
        ASSERT_EQ(leido.alto, c.dibujo.alto) << c.nombre;
        EXPECT_TRUE(leido.negro == c.dibujo.negro) << c.nombre << ", black bit " << bit_negro << ", bottom-up " << de_abajo_arriba;
      }
    }
  }
}

}  // namespace
}  // namespace outside
