#include "palabras_pdf417.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace outside {

namespace {

// Text sub-modes, as bits of a character's set of them.
constexpr uint8_t kAlfa = 1, kMinusculas = 2, kMixto = 4, kPuntuacion = 8;

constexpr std::array<uint8_t, 256> TablaSubmodos() {
  std::array<uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kAlfa;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kMinusculas;
  for (int c = '0'; c <= '9'; ++c) t[c] = kMixto;
  t[' '] = kAlfa | kMinusculas | kMixto;
  for (unsigned char c : std::string_view("&#+%=^")) t[c] = kMixto;
  for (unsigned char c : std::string_view("\r\t,:-.$/*")) t[c] = kMixto | kPuntuacion;
  for (unsigned char c : std::string_view(";<>@[\\]_`~!\n\"|()?{}'")) t[c] = kPuntuacion;
  return t;
}
constexpr std::array<uint8_t, 256> kSubmodos = TablaSubmodos();

// Half-codewords of the latch from one sub-mode to another.
int Cambio(uint8_t de, uint8_t a) {
  auto i = [](uint8_t m) { return m == kAlfa ? 0 : m == kMinusculas ? 1 : m == kMixto ? 2 : 3; };
  static constexpr int kCoste[4][4] = {{0, 1, 1, 2}, {2, 0, 1, 2}, {1, 1, 0, 1}, {1, 2, 2, 0}};
  return kCoste[i(de)][i(a)];
}

// Codewords of text compaction of `t` (starting in upper case), padded to whole codewords.
int PalabrasTexto(std::string_view t) {
  int medias = 0;
  uint8_t actual = kAlfa;
  for (size_t j = 0; j < t.size(); ++j) {
    const uint8_t propio = kSubmodos[static_cast<unsigned char>(t[j])];
    if (propio & actual) {
      ++medias;
      continue;
    }
    const uint8_t siguiente = j + 1 < t.size() ? kSubmodos[static_cast<unsigned char>(t[j + 1])] : 0;
    const bool solo = (propio & siguiente) == 0;
    if (solo && (propio & kAlfa) && actual == kMinusculas) {  // shift to upper case for one letter
      medias += 2;
      continue;
    }
    if (solo && (propio & kPuntuacion)) {  // shift to punctuation for one mark
      medias += 2;
      continue;
    }
    const uint8_t comun = (propio & siguiente) ? (propio & siguiente) : propio;
    const uint8_t nuevo = (comun & kAlfa) ? kAlfa : (comun & kMinusculas) ? kMinusculas : (comun & kMixto) ? kMixto : kPuntuacion;
    medias += Cambio(actual, nuevo) + 1;
    actual = nuevo;
  }
  return (medias + 1) / 2;
}

// Codewords of numeric compaction of `n` digits: groups of 44, each as a number in base 900.
int PalabrasNumero(size_t n) {
  int p = 0;
  for (; n >= 44; n -= 44) p += 15;
  if (n > 0) p += static_cast<int>(n / 3 + 1);
  return p;
}

struct Bloque {
  size_t inicio, largo;
  bool numero;
};

// Codewords of the blocks as they are: each later block, and a first numeric one, opens with its
// latch; text is the starting mode.
int Palabras(std::string_view datos, const std::vector<Bloque>& bloques) {
  int p = 0;
  for (size_t i = 0; i < bloques.size();) {
    // Adjacent text blocks are one block of text.
    if (!bloques[i].numero) {
      size_t fin = i;
      while (fin + 1 < bloques.size() && !bloques[fin + 1].numero) ++fin;
      const size_t inicio = bloques[i].inicio, largo = bloques[fin].inicio + bloques[fin].largo - inicio;
      p += (i == 0 ? 0 : 1) + PalabrasTexto(datos.substr(inicio, largo));
      i = fin + 1;
      continue;
    }
    p += 1 + PalabrasNumero(bloques[i].largo);
    ++i;
  }
  return p;
}

bool Digito(char c) { return c >= '0' && c <= '9'; }

// The count of `datos` as the start of longer data (`sigue_numero`: a number of 13 digits or more
// follows it there), or as the whole data. Where zint's choice for the last block of the whole data
// is one of two (11 or 12 digits: a number or text; text shorter than 5 characters after a number:
// text or bytes) the count is the least and the most of the two.
CotaPDF417 Contar(std::string_view datos, bool sigue_numero) {
  for (char c : datos)
    if (!kSubmodos[static_cast<unsigned char>(c)]) return {};
  std::vector<Bloque> bloques;
  for (size_t i = 0; i < datos.size();) {
    size_t j = i;
    const bool numero = Digito(datos[i]);
    while (j < datos.size() && Digito(datos[j]) == numero) ++j;
    // Up to 10 digits stay text, from 13 on they are a number.
    bloques.push_back({i, j - i, numero && j - i >= 11});
    i = j;
  }
  // Where zint's choice is not known: 11 or 12 digits (a number or text, by rules of its own), and
  // text shorter than 5 characters next to a number (which zint may make bytes); at the very end of
  // the data, the count of either choice.
  enum { kNinguno, kNumeroDudoso, kTextoCorto } final = kNinguno;
  for (size_t i = 0; i < bloques.size(); ++i) {
    const bool ultimo = !sigue_numero && i + 1 == bloques.size();
    if (bloques[i].numero) {
      if (bloques[i].largo <= 12) {
        if (!ultimo) return {};
        final = kNumeroDudoso;
      }
      continue;
    }
    size_t fin = i;
    while (fin + 1 < bloques.size() && !bloques[fin + 1].numero) ++fin;
    const size_t largo = bloques[fin].inicio + bloques[fin].largo - bloques[i].inicio;
    if (largo < 5 && (bloques.size() > 1 || sigue_numero)) {
      if (!(!sigue_numero && fin + 1 == bloques.size() && i > 0)) return {};
      final = kTextoCorto;
    }
    i = fin;
  }
  const int tal_cual = Palabras(datos, bloques);
  int otra = tal_cual;
  if (final == kNumeroDudoso) {
    bloques.back().numero = false;  // the digits as text, with the text before them
    otra = Palabras(datos, bloques);
  } else if (final == kTextoCorto) {
    // The short text as bytes: a latch and one codeword a byte (fewer than six).
    size_t primero = bloques.size() - 1;
    while (primero > 0 && !bloques[primero - 1].numero) --primero;
    const size_t largo = datos.size() - bloques[primero].inicio;
    bloques.resize(primero);
    otra = Palabras(datos, bloques) + 1 + static_cast<int>(largo);
  }
  return {std::min(tal_cual, otra), std::max(tal_cual, otra)};
}

constexpr size_t kMinimo = 16;        // shorter data is zint's to count
constexpr size_t kNumeroLargo = 13;   // digits that are a number whatever surrounds them

}  // namespace

int PalabrasPDF417(std::string_view datos) {
  if (datos.size() < kMinimo) return -1;
  const CotaPDF417 c = Contar(datos, false);
  return c.menos == c.mas ? c.menos : -1;
}

CotaPDF417 CotaPalabrasPDF417(std::string_view datos) { return datos.size() < kMinimo ? CotaPDF417{} : Contar(datos, false); }

// A number of 13 digits or more is a number whatever comes before or after it, so the data before
// it counts the same whatever follows the number: the count of a start is that of the data before
// the last such number (kept from one call to the next) plus that of the rest.
CotaPDF417 ContadorPDF417::Cota(size_t n) {
  if (n < kMinimo || n > datos_.size()) return {};
  if (!(corte_ != kSinCorte && fin_corte_ < n && n - fin_corte_ <= kAlcance)) {
    corte_ = kSinCorte;
    // The last run of kNumeroLargo digits or more that a non-digit follows within the start.
    size_t i = n;
    while (i > 0 && Digito(datos_[i - 1])) --i;  // a number the start may cut short
    while (i > 0 && corte_ == kSinCorte) {
      while (i > 0 && !Digito(datos_[i - 1])) --i;
      const size_t fin = i;
      while (i > 0 && Digito(datos_[i - 1])) --i;
      if (fin - i >= kNumeroLargo) {
        corte_ = i;
        fin_corte_ = fin;
        cabeza_ = Contar(datos_.substr(0, i), true).menos;  // exact: what follows it is a number
      }
    }
  }
  if (corte_ == kSinCorte) return Contar(datos_.substr(0, n), false);
  if (cabeza_ < 0) return {};
  const CotaPDF417 resto = Contar(datos_.substr(corte_, n - corte_), false);
  if (resto.menos < 0) return {};
  return {cabeza_ + resto.menos, cabeza_ + resto.mas};
}

int ContadorPDF417::Palabras(size_t n) {
  const CotaPDF417 c = Cota(n);
  return c.menos == c.mas ? c.menos : -1;
}

}  // namespace outside
