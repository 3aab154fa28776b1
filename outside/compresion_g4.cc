#include "compresion_g4.h"

#include <array>
#include <cstring>
#include <vector>

namespace outside {

namespace {

struct Codigo {
  uint32_t bits = 0;
  uint8_t longitud = 0;
};

// The run-length codes of T.4, written as their bits: terminating codes of runs 0 to 63, then
// make-up codes of runs 64, 128, ... 1728.
constexpr const char* kBlancoFin[64] = {
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",     "1111",
    "10011",    "10100",    "00111",    "01000",    "001000",   "000011",   "110100",   "110101",
    "101010",   "101011",   "0100111",  "0001100",  "0001000",  "0010111",  "0000011",  "0000100",
    "0101000",  "0101011",  "0010011",  "0100100",  "0011000",  "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100"};
constexpr const char* kBlancoCompleta[27] = {
    "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",
    "01100101",  "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011",
    "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
    "011011011", "010011000", "010011001", "010011010", "011000",    "010011011"};
constexpr const char* kNegroFin[64] = {
    "0000110111",   "010",          "11",           "10",           "011",          "0011",
    "0010",         "00011",        "000101",       "000100",       "0000100",      "0000101",
    "0000111",      "00000100",     "00000111",     "000011000",    "0000010111",   "0000011000",
    "0000001000",   "00001100111",  "00001101000",  "00001101100",  "00000110111",  "00000101000",
    "00000010111",  "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
    "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
    "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
    "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
    "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111"};
constexpr const char* kNegroCompleta[27] = {
    "0000001111",    "000011001000",  "000011001001",  "000001011011",  "000000110011",
    "000000110100",  "000000110101",  "0000001101100", "0000001101101", "0000001001010",
    "0000001001011", "0000001001100", "0000001001101", "0000001110010", "0000001110011",
    "0000001110100", "0000001110101", "0000001110110", "0000001110111", "0000001010010",
    "0000001010011", "0000001010100", "0000001010101", "0000001011010", "0000001011011",
    "0000001100100", "0000001100101"};

// Mode codes of T.6: pass, horizontal, and vertical for a1 - b1 from -3 to 3.
constexpr const char* kPaso = "0001";
constexpr const char* kHorizontal = "001";
constexpr const char* kVertical[7] = {"0000010", "000010", "010", "1", "011", "000011", "0000011"};
constexpr const char* kFinBloque = "000000000001";

constexpr Codigo Leer(const char* texto) {
  Codigo c;
  for (; *texto; ++texto) {
    c.bits = (c.bits << 1) | (*texto == '1' ? 1u : 0u);
    ++c.longitud;
  }
  return c;
}

struct Tablas {
  std::array<Codigo, 64> fin[2];
  std::array<Codigo, 27> completa[2];
  Codigo paso, horizontal, vertical[7], fin_bloque;
  Tablas() {
    for (int i = 0; i < 64; ++i) {
      fin[0][i] = Leer(kBlancoFin[i]);
      fin[1][i] = Leer(kNegroFin[i]);
    }
    for (int i = 0; i < 27; ++i) {
      completa[0][i] = Leer(kBlancoCompleta[i]);
      completa[1][i] = Leer(kNegroCompleta[i]);
    }
    paso = Leer(kPaso);
    horizontal = Leer(kHorizontal);
    for (int i = 0; i < 7; ++i) vertical[i] = Leer(kVertical[i]);
    fin_bloque = Leer(kFinBloque);
  }
};

const Tablas& LasTablas() {
  static const Tablas tablas;
  return tablas;
}

// Gathers codes into bits, written out 32 at a time (a barcode image codes into several thousand
// bytes: one at a time was most of the coding).
class Escritor {
 public:
  explicit Escritor(std::string& salida) : salida_(salida) {}
  // `c.longitud` is at most 32.
  void Poner(Codigo c) {
    acumulado_ = (acumulado_ << c.longitud) | c.bits;  // fewer than 32 bits wait, so none is lost
    pendientes_ += c.longitud;
    if (pendientes_ >= 32) {
      pendientes_ -= 32;
      const auto palabra = static_cast<uint32_t>(acumulado_ >> pendientes_);
      const char bytes[4] = {static_cast<char>(palabra >> 24), static_cast<char>(palabra >> 16),
                             static_cast<char>(palabra >> 8), static_cast<char>(palabra)};
      salida_.append(bytes, 4);
    }
  }
  // `n` 1 bits.
  void Unos(size_t n) {
    for (; n >= 32; n -= 32) Poner({0xFFFFFFFFu, 32});
    if (n > 0) Poner({static_cast<uint32_t>((uint64_t{1} << n) - 1), static_cast<uint8_t>(n)});
  }
  // A run of `longitud` pixels of one colour (0 white, 1 black): make-up code, then terminating code.
  void Tramo(int longitud, int color) {
    const Tablas& t = LasTablas();
    if (longitud >= 64) Poner(t.completa[color][static_cast<size_t>(longitud / 64 - 1)]);
    Poner(t.fin[color][static_cast<size_t>(longitud % 64)]);
  }
  // Writes the bits still waiting, the last byte padded with zero bits.
  void Cerrar() {
    for (; pendientes_ >= 8; pendientes_ -= 8) salida_.push_back(static_cast<char>((acumulado_ >> (pendientes_ - 8)) & 0xFF));
    if (pendientes_ > 0) salida_.push_back(static_cast<char>((acumulado_ << (8 - pendientes_)) & 0xFF));
    pendientes_ = 0;
  }

 private:
  std::string& salida_;
  uint64_t acumulado_ = 0;
  int pendientes_ = 0;
};

// The changing elements of a row: the positions whose pixel differs in colour from the one before
// (the pixel before the first counts as white), so that the colours from the changes on alternate
// black, white, black...; then `ancho` three times, where every search of the coding ends.
void Cambios(const unsigned char* fila, int ancho, bool bit_negro, std::vector<int>& cambios) {
  cambios.clear();
  const unsigned invertir = bit_negro ? 0x00 : 0xFF;  // black as 1 bits
  unsigned anterior = 0;                             // the pixel before, as the top bit of a byte
  for (int x = 0; x < ancho; x += 8) {
    const unsigned byte = (fila[x / 8] ^ invertir) & 0xFF;
    // A bit of `cambio` is set where the pixel differs from the one before it.
    unsigned cambio = byte ^ ((byte >> 1) | anterior);
    anterior = (byte & 1) << 7;
    while (cambio) {
      const int bit = 7 - (31 - __builtin_clz(cambio));  // the leftmost change of the byte
      if (x + bit >= ancho) break;
      cambios.push_back(x + bit);
      cambio &= ~(0x80u >> bit);
    }
  }
  cambios.insert(cambios.end(), 3, ancho);
}

}  // namespace

std::string CodificarG4(const unsigned char* filas, ptrdiff_t paso, int ancho, int alto, bool bit_negro) {
  const Tablas& t = LasTablas();
  std::string salida;
  salida.reserve(static_cast<size_t>(alto) * 32);  // about what a barcode image codes into
  Escritor escritor(salida);
  std::vector<int> referencia(3, ancho), actual;  // the row above the first is white
  const size_t bytes = static_cast<size_t>(ancho + 7) / 8;
  for (int y = 0; y < alto; ++y) {
    const unsigned char* fila = filas + y * paso;
    // A row that repeats the one above (most rows of a barcode) codes as one vertical-0 code (a 1
    // bit) for each of its changes and one for the end of the row.
    if (y > 0 && std::memcmp(fila, fila - paso, bytes) == 0) {
      escritor.Unos(referencia.size() - 3 + 1);
      continue;
    }
    Cambios(fila, ancho, bit_negro, actual);
    // a0 is the position coded up to (-1: before the row), i the first change of this row after
    // it, so the colour at a0 is black when i is odd; j walks the row above.
    int a0 = -1;
    size_t i = 0, j = 0;
    while (a0 < ancho) {
      while (actual[i] <= a0) ++i;
      while (referencia[j] <= a0) ++j;
      const size_t k = j + ((j ^ i) & 1);  // b1: the first change above, past a0, to the colour opposite a0's
      const int a1 = actual[i], b1 = referencia[k], b2 = referencia[k + 1];
      if (b2 < a1) {
        escritor.Poner(t.paso);
        a0 = b2;
      } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
        escritor.Poner(t.vertical[a1 - b1 + 3]);
        a0 = a1;
      } else {
        const int a2 = actual[i + 1];
        const int color = static_cast<int>(i & 1);
        escritor.Poner(t.horizontal);
        escritor.Tramo(a1 - (a0 < 0 ? 0 : a0), color);
        escritor.Tramo(a2 - a1, color ^ 1);
        a0 = a2;
      }
    }
    referencia.swap(actual);
  }
  escritor.Poner(t.fin_bloque);
  escritor.Poner(t.fin_bloque);
  escritor.Cerrar();
  return salida;
}

}  // namespace outside
