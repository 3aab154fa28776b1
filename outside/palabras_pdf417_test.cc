#include "palabras_pdf417.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace outside {
namespace {

// The data codewords zint makes of `datos`, as its debugging output tells them.
int PalabrasDeZint(const std::string& datos) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = BARCODE_PDF417;
  s->option_1 = 0;
  s->option_2 = 30;
  s->input_mode = DATA_MODE;
  s->debug = ZINT_DEBUG_PRINT;
  ::testing::internal::CaptureStdout();
  const int r = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(datos.data()), static_cast<int>(datos.size()));
  std::fflush(stdout);
  const std::string salida = ::testing::internal::GetCapturedStdout();
  ZBarcode_Delete(s);
  EXPECT_LT(r, ZINT_ERROR) << datos.size() << " bytes";
  const char* kClave = "Compressed data stream (";
  const size_t en = salida.find(kClave);
  EXPECT_NE(en, std::string::npos) << "zint tells its codewords";
  return en == std::string::npos ? -2 : std::stoi(salida.substr(en + std::string(kClave).size()));
}

// Our count is zint's wherever it gives one; where it does not know, it says so (-1) and zint is
// asked. Where it gives two (zint's choice for the last bytes), zint's is one of them. `conocidas`
// counts the data it knew, which must be most of the data of the split's kind; `dobles` those of
// two counts.
void Comparar(const std::string& datos, int& conocidas, int* dobles = nullptr) {
  const int nuestra = PalabrasPDF417(datos);
  const CotaPDF417 cota = CotaPalabrasPDF417(datos);
  if (nuestra >= 0) {
    ++conocidas;
    EXPECT_EQ(cota.menos, nuestra);
    EXPECT_EQ(cota.mas, nuestra);
    EXPECT_EQ(nuestra, PalabrasDeZint(datos)) << "[" << datos << "]";
  } else if (cota.menos >= 0) {
    if (dobles) ++*dobles;
    EXPECT_LT(cota.menos, cota.mas);
    const int zint = PalabrasDeZint(datos);
    EXPECT_TRUE(zint == cota.menos || zint == cota.mas) << zint << " not " << cota.menos << " or " << cota.mas << ": [" << datos << "]";
  }
}

std::string Repetir(const std::string& trozo, size_t largo) {
  std::string r;
  while (r.size() < largo) r += trozo;
  r.resize(largo);
  return r;
}

TEST(PalabrasPDF417, TheCountIsZintsAroundItsModeSwitches) {
  int conocidas = 0;
  std::vector<std::string> casos;
  // Runs of digits of every length around where zint turns them from text into a number, between
  // texts of every sub-mode and length, at the start, in the middle and at the end.
  const std::vector<std::string> textos = {"A", "AB", "ABCDE", "abc", "a b c d", ",;.", "\r\n", "HOLA\r\nADIOS ", "x@y", "  "};
  for (const std::string& t : textos)
    for (size_t digitos = 1; digitos <= 16; ++digitos) {
      const std::string n = Repetir("4817250396", digitos);
      casos.push_back(t + n + "ABCDEFGHIJKLMNOP");
      casos.push_back("ABCDEFGHIJKLMNOP" + t + n);
      casos.push_back("ABCDEFGHIJKLMNOP" + t + n + t + "QRSTUVWXYZ");
      casos.push_back(n + t + "ABCDEFGHIJKLMNOP");
    }
  // Long numbers (groups of 44 digits), long texts of every sub-mode, and data as long as the
  // largest symbol holds.
  for (size_t largo : {43, 44, 45, 87, 88, 89, 132, 1000, 2400}) casos.push_back(Repetir("0123456789", largo));
  for (size_t largo : {16, 17, 99, 100, 600}) {
    casos.push_back(Repetir("ABCDEFGHIJKLMNOPQRSTUVWXYZ ", largo * 5 / 2));
    casos.push_back(Repetir("abcdefghijklmnopqrstuvwxyz ", largo * 5 / 2));
    casos.push_back(Repetir("aB cD, eF; 12: x\t\r\n!?", largo));
    casos.push_back(Repetir("21932003B1000000812345678Z   GARCIA LOPEZ JUAN   48A1011  000010000000010000100000\r\n", largo * 2));
  }
  for (const std::string& c : casos) Comparar(c, conocidas);
  EXPECT_GT(conocidas, static_cast<int>(casos.size()) / 2);

  // Where zint's choice is its own: data it may make bytes (bytes outside the text set, very
  // short data) is left to zint.
  EXPECT_EQ(PalabrasPDF417(std::string("ABCDEFGHIJKLMNOP\xD1", 17)), -1);
  EXPECT_EQ(PalabrasPDF417(std::string("ABCDEFGHIJKL\0MNOP", 17)), -1);
  EXPECT_EQ(PalabrasPDF417("ABC"), -1);
}

// Random data of the kinds a declaration's lines hold (letters, digits, spaces, line ends and
// punctuation, in runs of any length) and random text: our count, where it gives one, is zint's.
TEST(PalabrasPDF417, TheCountIsZintsOnRandomData) {
  std::mt19937 azar(1930);
  const std::string letras = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789\r\n\t,.-/:;&*#$%()+=?!@";
  int conocidas = 0, dobles = 0;
  const int casos = 1500;
  for (int caso = 0; caso < casos; ++caso) {
    std::string datos;
    const size_t largo = 16 + azar() % 900;
    while (datos.size() < largo) {
      if (caso % 3 == 0) {
        datos += letras[azar() % letras.size()];
        continue;
      }
      const size_t racha = 1 + azar() % (caso % 3 == 1 ? 16 : 40);
      const unsigned clase = azar() % 4;
      for (size_t i = 0; i < racha; ++i)
        datos += clase == 0 ? static_cast<char>('0' + azar() % 10) : clase == 1 ? static_cast<char>('A' + azar() % 26) : clase == 2 ? " \r\n"[azar() % 3] : ",.-/"[azar() % 4];
    }
    // Every other data ends where zint has a choice: 11 or 12 digits after text, or a short text
    // after a long number.
    if (caso % 2 == 0) {
      if (caso % 4 == 0) {
        datos += " ABCDE";
        for (size_t i = 0, n = 11 + azar() % 2; i < n; ++i) datos += static_cast<char>('0' + azar() % 10);
      } else {
        datos += " ABCDE";
        for (size_t i = 0, n = 13 + azar() % 30; i < n; ++i) datos += static_cast<char>('0' + azar() % 10);
        for (size_t i = 0, n = 1 + azar() % 4; i < n; ++i) datos += "AZ a,\r\n58"[azar() % 9];
      }
    }
    Comparar(datos, conocidas, &dobles);
  }
  EXPECT_GT(conocidas, casos / 4);
  EXPECT_GT(dobles, casos / 10) << "data ending where zint has a choice";
}

// The counter of the starts of one data gives PalabrasPDF417 of each start, asked in any order (it
// keeps the part they share from one question to the next).
TEST(PalabrasPDF417, TheCounterOfStartsGivesTheCountOfEachStart) {
  std::mt19937 azar(417);
  for (int caso = 0; caso < 60; ++caso) {
    std::string datos;
    while (datos.size() < 1200) {
      const size_t racha = 1 + azar() % 30;
      const unsigned clase = azar() % 3;
      for (size_t i = 0; i < racha; ++i)
        datos += clase == 0 ? static_cast<char>('0' + azar() % 10) : clase == 1 ? static_cast<char>('A' + azar() % 26) : " \r\n"[azar() % 3];
    }
    if (caso % 10 == 0) datos[azar() % datos.size()] = '\xD1';  // a byte zint may code as a byte
    ContadorPDF417 contador(datos);
    std::vector<size_t> largos;
    for (size_t n = 0; n <= datos.size() + 1; ++n) largos.push_back(n);
    if (caso % 2) std::shuffle(largos.begin(), largos.end(), azar);
    for (size_t n : largos) {
      ASSERT_EQ(contador.Palabras(n), n <= datos.size() ? PalabrasPDF417(std::string_view(datos).substr(0, n)) : -1)
          << "case " << caso << ", start of " << n;
      const CotaPDF417 cota = n <= datos.size() ? CotaPalabrasPDF417(std::string_view(datos).substr(0, n)) : CotaPDF417{};
      const CotaPDF417 del_contador = contador.Cota(n);
      ASSERT_EQ(del_contador.menos, cota.menos) << "case " << caso << ", start of " << n;
      ASSERT_EQ(del_contador.mas, cota.mas) << "case " << caso << ", start of " << n;
    }
  }
}

}  // namespace
}  // namespace outside
