#include "palabras_pdf417.h"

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

// Half-codewords of the latch from one sub-mode to another; none from or to no sub-mode (what
// the estimates below pass through on a byte outside the text set).
int Cambio(uint8_t de, uint8_t a) {
  auto i = [](uint8_t m) { return m == kAlfa ? 0 : m == kMinusculas ? 1 : m == kMixto ? 2 : m == kPuntuacion ? 3 : -1; };
  static constexpr int kCoste[4][4] = {{0, 1, 1, 2}, {2, 0, 1, 2}, {1, 1, 0, 1}, {1, 2, 2, 0}};
  return i(de) < 0 || i(a) < 0 ? 0 : kCoste[i(de)][i(a)];
}

uint8_t Submodo(char c) { return kSubmodos[static_cast<unsigned char>(c)]; }

// Half-codewords of `t` in text compaction from the sub-mode `actual`, which is left as the text
// leaves it: a character outside the sub-mode latches to the one it shares with the next character,
// or is shifted to for itself alone (upper case from lower case, punctuation) when it shares none.
// zint also runs this over bytes outside the text set to estimate a number's neighbours: a byte
// latches to no sub-mode, for nothing, and every latch from there is free.
int MediasTexto(std::string_view t, uint8_t& actual) {
  int medias = 0;
  for (size_t j = 0; j < t.size(); ++j) {
    const uint8_t propio = Submodo(t[j]);
    if (propio & actual) {
      ++medias;
      continue;
    }
    const uint8_t siguiente = j + 1 < t.size() ? Submodo(t[j + 1]) : 0;
    const bool solo = (propio & siguiente) == 0;
    if (solo && (propio & kAlfa) && actual == kMinusculas) {  // shift to upper case for one letter
      medias += 2;
      continue;
    }
    if (solo && (propio & kPuntuacion)) {  // shift to punctuation for one mark
      medias += 2;
      continue;
    }
    uint8_t nuevo = solo ? propio : (propio & siguiente);
    // Of several sub-modes, upper case before lower case and mixed, mixed before punctuation.
    if (nuevo == (kAlfa | kMinusculas | kMixto)) nuevo = kAlfa;
    else if (nuevo == (kMixto | kPuntuacion)) nuevo = kMixto;
    medias += Cambio(actual, nuevo) + 1;
    actual = nuevo;
  }
  return medias;
}

// Codewords of numeric compaction of `n` digits: groups of 44, each as a number in base 900.
int PalabrasNumero(size_t n) {
  int p = 0;
  for (; n >= 44; n -= 44) p += 15;
  if (n > 0) p += static_cast<int>(n / 3 + 1);
  return p;
}

// Codewords of byte compaction of `n` bytes after its latch: groups of 6 bytes in 5 codewords, the
// rest one codeword a byte.
int PalabrasBytes(size_t n) { return static_cast<int>(n / 6 * 5 + n % 6); }

enum Modo : uint8_t { kTexto, kBytes, kNumero };

Modo Clase(char c) {
  if (c >= '0' && c <= '9') return kNumero;
  return Submodo(c) ? kTexto : kBytes;
}

struct Bloque {
  int largo, inicio;
  Modo modo;
};

// zint's choice of compaction for each run of characters of one kind (digits, other text, other
// bytes), made block by block from the left with its own rules of thumb: what the blocks are
// merged into is rewritten over the list as it goes, and later rules read the list as rewritten.
class Modos {
 public:
  Modos(std::string_view datos, std::vector<Bloque>& b) : datos_(datos), b_(b) {}

  // False where a choice cannot be known (see MediasDe).
  bool Elegir() {
    const int n = static_cast<int>(b_.size());
    int i = 0, ultimo = 0;
    bool seguir_en_texto = false;
    while (i < n) {
      if (b_[i].modo == kNumero && QuedaNumero(i)) {
        b_[ultimo++] = {b_[i].largo, b_[i].inicio, kNumero};
        seguir_en_texto = false;
        ++i;
        continue;
      }
      if (b_[i].modo != kBytes && (seguir_en_texto || i == n - 1 || b_[i].largo >= 5 || LargoTextoNumero(i) >= 5)) {
        // Text, with the text and the short numbers that follow it.
        b_[ultimo] = {b_[i].largo, b_[i].inicio, kTexto};
        seguir_en_texto = false;
        int siguiente = i + 1;
        for (; siguiente < n; ++siguiente) {
          if (b_[siguiente].modo == kBytes || (b_[siguiente].modo == kNumero && QuedaNumero(siguiente))) break;
          b_[ultimo].largo += b_[siguiente].largo;
        }
        ++ultimo;
        i = siguiente;
        continue;
      }
      // Bytes, with the text and numbers that follow too short to stand alone.
      b_[ultimo] = {b_[i].largo, b_[i].inicio, kBytes};
      seguir_en_texto = false;
      int siguiente = i + 1;
      for (; siguiente < n; ++siguiente) {
        if (b_[siguiente].modo != kBytes) {
          if (b_[ultimo].largo == 1 && ultimo > 0 && b_[ultimo - 1].modo == kTexto) {  // one byte shifted to from text
            seguir_en_texto = true;
            break;
          }
          if (b_[siguiente].largo >= 5 || LargoTextoNumero(siguiente) >= 5) break;
        }
        b_[ultimo].largo += b_[siguiente].largo;
      }
      ++ultimo;
      i = siguiente;
    }
    b_.resize(static_cast<size_t>(ultimo));
    return !desconocido_;
  }

 private:
  // A byte from 0x7F on has no entry in zint's table of sub-modes: what its estimate reads there is
  // not zint's to tell, so the count is then unknown.
  int MediasDe(int k, uint8_t& tabla) {
    const std::string_view t = datos_.substr(static_cast<size_t>(b_[k].inicio), static_cast<size_t>(b_[k].largo));
    for (char c : t)
      if (static_cast<unsigned char>(c) >= 0x7F) desconocido_ = true;
    return MediasTexto(t, tabla);
  }

  // Whether the digits of block `i` stay a number: always from 13 on (or more than 5 as the whole
  // data), never below 11; 11 or 12 when zint's estimate of a number costs no more than its
  // estimate of text, both with the blocks either side read as text whatever they are.
  bool QuedaNumero(int i) {
    const int n = static_cast<int>(b_.size());
    const int largo = b_[i].largo;
    if (largo >= 13 || (n == 1 && largo > 5)) return true;
    if (largo < 11) return false;
    uint8_t tabla = kAlfa;
    const int antes = i == 0 ? 0 : MediasDe(i - 1, tabla);
    const bool antes_mixto = tabla == kMixto;
    tabla = kAlfa;  // after a number, text starts in upper case
    int despues = i == n - 1 ? 0 : MediasDe(i + 1, tabla);
    const int como_numero = (antes + 1) / 2 + 1 + 4 + (largo > 11 ? 1 : 0) + 1 + (despues + 1) / 2;
    tabla = kMixto;  // after digits as text, the text goes on from the mixed sub-mode
    despues = i == n - 1 ? 0 : MediasDe(i + 1, tabla);
    const int como_texto = (antes + (antes_mixto ? 0 : 1) + largo + despues + 1) / 2;
    return como_numero <= como_texto;
  }

  // The characters of the text and number blocks from `i` on, up to a byte block: 5 when 5 or more.
  int LargoTextoNumero(int i) const {
    int largo = 0;
    for (int k = i; k < static_cast<int>(b_.size()) && b_[k].modo != kBytes; ++k) {
      largo += b_[k].largo;
      if (largo >= 5) break;
    }
    return largo;
  }

  std::string_view datos_;
  std::vector<Bloque>& b_;
  bool desconocido_ = false;  // a choice read a byte zint's estimate has no entry for
};

// The data codewords zint makes of `datos`, counted block by block as it codes them: text starts
// in upper case and goes on in the sub-mode it was left in across a single byte shifted to from
// it; every other change of compaction is a latch.
int Contar(std::string_view datos) {
  if (datos.empty()) return -1;
  thread_local std::vector<Bloque> bloques;
  bloques.clear();
  for (size_t i = 0; i < datos.size();) {
    const Modo m = Clase(datos[i]);
    size_t j = i + 1;
    while (j < datos.size() && Clase(datos[j]) == m) ++j;
    bloques.push_back({static_cast<int>(j - i), static_cast<int>(i), m});
    i = j;
  }
  if (!Modos(datos, bloques).Elegir()) return -1;
  int p = 0;
  Modo antes = kTexto;
  uint8_t tabla = kAlfa;
  bool relleno = false;  // the text before ended with a padding half-codeword
  for (const Bloque& b : bloques) {
    const std::string_view d = datos.substr(static_cast<size_t>(b.inicio), static_cast<size_t>(b.largo));
    switch (b.modo) {
      case kTexto: {
        if (antes != kTexto) {
          ++p;
          tabla = kAlfa;
        }
        const int medias = MediasTexto(d, tabla);
        relleno = medias % 2 != 0;
        p += (medias + 1) / 2;
        antes = kTexto;
        break;
      }
      case kBytes:
        p += b.largo == 1 ? 2 : 1 + PalabrasBytes(d.size());
        if (antes != kTexto || b.largo != 1) antes = kBytes;
        else if (tabla == kPuntuacion && relleno) tabla = kAlfa;  // the padding latched back to upper case
        break;
      case kNumero:
        p += 1 + PalabrasNumero(d.size());
        antes = kNumero;
        break;
    }
  }
  return p;
}

bool Digito(char c) { return c >= '0' && c <= '9'; }

constexpr size_t kNumeroLargo = 13;  // digits that are a number whatever surrounds them

}  // namespace

int PalabrasPDF417(std::string_view datos) { return Contar(datos); }

// A number of 13 digits or more stays a number whatever surrounds it, and zint's choices for the
// data before it look no further than it: the count of a start is that of the data up to the end
// of the last such number (kept from one call to the next), less the number's, plus that of the
// rest from the number on.
int ContadorPDF417::Palabras(size_t n) {
  if (n == 0 || n > datos_.size()) return -1;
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
        const int hasta = Contar(datos_.substr(0, fin));
        cabeza_ = hasta < 0 ? -1 : hasta - 1 - PalabrasNumero(fin - i);
      }
    }
  }
  if (corte_ == kSinCorte) return Contar(datos_.substr(0, n));
  const int resto = cabeza_ < 0 ? -1 : Contar(datos_.substr(corte_, n - corte_));
  return resto < 0 ? -1 : cabeza_ + resto;
}

}  // namespace outside
