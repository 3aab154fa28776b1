#include "outside/imagen_simbolo.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace outside {

namespace {

constexpr uint32_t kInicioPixeles = 14 + 40 + 8;  // file header, information header, palette

uint32_t BytesFila(uint32_t ancho) { return (ancho + 31) / 32 * 4; }

// The file of an image of `ancho` x `alto` pixels with every pixel bit 0 (black).
std::string CabeceraBMP(uint32_t ancho, uint32_t alto) {
  const uint32_t paso = BytesFila(ancho), tamano = kInicioPixeles + paso * alto;
  std::string b(tamano, '\0');
  auto u16 = [&](size_t o, uint32_t v) {
    b[o] = static_cast<char>(v & 0xFF);
    b[o + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](size_t o, uint32_t v) {
    u16(o, v & 0xFFFF);
    u16(o + 2, v >> 16);
  };
  b[0] = 'B';
  b[1] = 'M';
  u32(2, tamano);
  u32(10, kInicioPixeles);
  u32(14, 40);  // the information header
  u32(18, ancho);
  u32(22, alto);
  u16(26, 1);  // planes
  u16(28, 1);  // bits per pixel
  u32(34, paso * alto);
  u32(38, 2835);  // 72 dots per inch, as pixels per metre
  u32(42, 2835);
  u32(46, 2);           // palette entries
  u32(58, 0x00FFFFFF);  // entry 1 white; entry 0 stays black
  return b;
}

bool Modulo(const zint_symbol& s, int fila, int x) { return (s.encoded_data[fila][x >> 3] >> (x & 7)) & 1; }

// The height of the symbol's rows of height 0: each takes its share of what the symbol's height
// leaves to them.
float AltoLibre(const zint_symbol& s) {
  float fijo = 0;
  int libres = 0;
  for (int r = 0; r < s.rows; ++r) {
    fijo += s.row_height[r];
    libres += s.row_height[r] <= 0;
  }
  return (s.height - fijo) / static_cast<float>(std::max(libres, 1));
}

// Pixel rows a row of modules spans on a raster of `escala`; -1 when not a whole number of pixels.
int AltoFila(const zint_symbol& s, int fila, int escala, float libre) {
  const float alto = (s.row_height[fila] > 0 ? s.row_height[fila] : libre) * static_cast<float>(escala);
  const long entero = std::lround(alto);
  return entero > 0 && std::fabs(alto - static_cast<float>(entero)) < 1e-4f ? static_cast<int>(entero) : -1;
}

}  // namespace

std::string ImagenBMP(const zint_symbol& s) {
  const uint32_t ancho = static_cast<uint32_t>(s.bitmap_width), alto = static_cast<uint32_t>(s.bitmap_height);
  const uint32_t paso = BytesFila(ancho);
  std::string b = CabeceraBMP(ancho, alto);
  const size_t bytes_fila = static_cast<size_t>(ancho) * 3;
  for (uint32_t y = 0; y < alto; ++y) {  // zint's bitmap is RGB, top row first
    const unsigned char* pixel = s.bitmap + y * bytes_fila;
    char* fila = b.data() + kInicioPixeles + static_cast<size_t>(alto - 1 - y) * paso;
    // A row of modules spans several rows of pixels: a row that repeats the one above is copied.
    if (y > 0 && std::memcmp(pixel, pixel - bytes_fila, bytes_fila) == 0) {
      std::memcpy(fila, fila + paso, paso);
      continue;
    }
    for (uint32_t x = 0; x < ancho; ++x, pixel += 3)
      if (pixel[0] >= 128) fila[x / 8] = static_cast<char>(fila[x / 8] | (0x80 >> (x % 8)));
  }
  return b;
}

bool EncajaEnTrama(const zint_symbol& s, const TramaSimbolo& t) {
  if (s.rows <= 0 || s.width <= 0 || t.escala <= 0 || s.width * t.escala + 2 * t.margen_x != t.ancho) return false;
  const float libre = AltoLibre(s);
  int alto = 2 * t.margen_y;
  for (int r = 0; r < s.rows; ++r) alto += AltoFila(s, r, t.escala, libre);
  return alto == t.alto;
}

std::string ImagenBMPDeModulos(const zint_symbol& s, const TramaSimbolo& t) {
  const uint32_t ancho = static_cast<uint32_t>(t.ancho), alto = static_cast<uint32_t>(t.alto);
  const uint32_t paso = BytesFila(ancho);
  std::string b = CabeceraBMP(ancho, alto);
  auto fila = [&](uint32_t y) { return b.data() + kInicioPixeles + static_cast<size_t>(alto - 1 - y) * paso; };
  auto blanco = [&](char* f, int desde, int hasta) {  // pixels [desde, hasta) white
    for (int x = desde; x < hasta; ++x) f[x / 8] = static_cast<char>(f[x / 8] | (0x80 >> (x % 8)));
  };
  // The quiet zone above: one white row, copied.
  std::string vacia(paso, '\0');
  blanco(vacia.data(), 0, t.ancho);
  uint32_t y = 0;
  for (; y < static_cast<uint32_t>(t.margen_y) && y < alto; ++y) std::memcpy(fila(y), vacia.data(), paso);
  std::string pintada(paso, '\0');
  const float libre = AltoLibre(s);
  for (int r = 0; r < s.rows && y < alto; ++r) {
    std::memcpy(pintada.data(), vacia.data(), paso);
    // Runs of dark modules are cleared at once.
    for (int x = 0; x < s.width;) {
      if (!Modulo(s, r, x)) {
        ++x;
        continue;
      }
      int fin = x + 1;
      while (fin < s.width && Modulo(s, r, fin)) ++fin;
      char* f = pintada.data();
      for (int p = t.margen_x + x * t.escala, hasta = t.margen_x + fin * t.escala; p < hasta; ++p)
        f[p / 8] = static_cast<char>(f[p / 8] & ~(0x80 >> (p % 8)));
      x = fin;
    }
    const int repetidas = AltoFila(s, r, t.escala, libre);
    for (int k = 0; k < repetidas && y < alto; ++k, ++y) std::memcpy(fila(y), pintada.data(), paso);
  }
  for (; y < alto; ++y) std::memcpy(fila(y), vacia.data(), paso);
  return b;
}

std::optional<TramaSimbolo> TramaDe(const zint_symbol& s) {
  if (!s.bitmap || s.bitmap_width <= 0 || s.bitmap_height <= 0 || s.rows <= 0 || s.width <= 0) return std::nullopt;
  const std::string raster = ImagenBMP(s);
  const float libre = AltoLibre(s);
  for (int escala = 1; escala <= 16; ++escala) {
    int alto_modulos = 0;
    bool enteras = true;
    for (int r = 0; r < s.rows; ++r) {
      const int a = AltoFila(s, r, escala, libre);
      enteras = enteras && a > 0;
      alto_modulos += a;
    }
    const int sobra_x = s.bitmap_width - s.width * escala, sobra_y = s.bitmap_height - alto_modulos;
    if (!enteras || sobra_x < 0 || sobra_y < 0 || sobra_x % 2 != 0 || sobra_y % 2 != 0) continue;
    const TramaSimbolo t{s.bitmap_width, s.bitmap_height, escala, sobra_x / 2, sobra_y / 2};
    if (ImagenBMPDeModulos(s, t) == raster) return t;
  }
  return std::nullopt;
}

}  // namespace outside
