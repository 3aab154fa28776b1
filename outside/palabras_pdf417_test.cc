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

std::string Visible(const std::string& datos) {
  std::string r;
  for (unsigned char c : datos) {
    if (c >= 32 && c < 127) {
      r += static_cast<char>(c);
    } else {
      char h[8];
      std::snprintf(h, sizeof h, "\\x%02x", c);
      r += h;
    }
  }
  return r;
}

bool TieneByteAlto(const std::string& datos) {
  return std::any_of(datos.begin(), datos.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x7F; });
}

// Our count is zint's; it does not know (-1) only where zint's choice for a run of digits reads a
// byte from 0x7F on. Returns whether it knew.
bool Comparar(const std::string& datos) {
  const int nuestra = PalabrasPDF417(datos);
  if (nuestra < 0) {
    EXPECT_TRUE(TieneByteAlto(datos)) << "[" << Visible(datos) << "]";
    return false;
  }
  EXPECT_EQ(nuestra, PalabrasDeZint(datos)) << "[" << Visible(datos) << "]";
  return true;
}

std::string Repetir(const std::string& trozo, size_t largo) {
  std::string r;
  while (r.size() < largo) r += trozo;
  r.resize(largo);
  return r;
}

TEST(PalabrasPDF417, TheCountIsZintsAroundItsModeSwitches) {
  std::vector<std::string> casos;
  // Runs of digits of every length around where zint turns them from text into a number, between
  // texts of every sub-mode and length and bytes outside the text set, at the start, in the middle
  // and at the end, and alone.
  const std::vector<std::string> vecinos = {"A",      "AB",     "ABCDE", "abc", "a b c d", ",;.", "\r\n", "HOLA\r\nADIOS ",
                                            "x@y",    "  ",     "5AAA",  "}]!!", std::string("\x01\x02", 2),
                                            std::string("\0\0\0\0\0\0", 6), "\x1b"};
  for (size_t digitos = 1; digitos <= 16; ++digitos) {
    const std::string n = Repetir("4817250396", digitos);
    casos.push_back(n);
    for (const std::string& t : vecinos) {
      casos.push_back(t + n + "ABCDEFGHIJKLMNOP");
      casos.push_back("ABCDEFGHIJKLMNOP" + t + n);
      casos.push_back("ABCDEFGHIJKLMNOP" + t + n + t + "QRSTUVWXYZ");
      casos.push_back(n + t + "ABCDEFGHIJKLMNOP");
      casos.push_back(t + n);
      casos.push_back(t + n + t);
    }
  }
  // Long numbers (groups of 44 digits), long texts of every sub-mode, bytes in groups of 6, and data
  // as long as the largest symbol holds.
  for (size_t largo : {43, 44, 45, 87, 88, 89, 132, 1000, 2400}) casos.push_back(Repetir("0123456789", largo));
  for (size_t largo : {1, 2, 5, 6, 7, 12, 13, 600}) casos.push_back("AB" + Repetir(std::string("\x01\x05\x7e\x00", 4), largo) + "CD");
  for (size_t largo : {1, 3, 16, 17, 99, 100, 600}) {
    casos.push_back(Repetir("ABCDEFGHIJKLMNOPQRSTUVWXYZ ", largo * 5 / 2));
    casos.push_back(Repetir("abcdefghijklmnopqrstuvwxyz ", largo * 5 / 2));
    casos.push_back(Repetir("aB cD, eF; 12: x\t\r\n!?", largo));
    casos.push_back(Repetir("21932003B1000000812345678Z   GARCIA LOPEZ JUAN   48A1011  000010000000010000100000\r\n", largo * 2));
  }
  for (const std::string& c : casos) EXPECT_TRUE(Comparar(c)) << "[" << Visible(c) << "]";

  // Bytes from 0x7F on are counted, except where zint's estimate for 11 or 12 digits reads them.
  EXPECT_EQ(PalabrasPDF417(std::string("ABCDEFGHIJKLMNOP\xD1", 17)), PalabrasDeZint(std::string("ABCDEFGHIJKLMNOP\xD1", 17)));
  EXPECT_EQ(PalabrasPDF417("ABCDEFGH\xD1" "123456789012ABCDEFGH"), -1);
  EXPECT_EQ(PalabrasPDF417("ABCDEFGH\xD1" "1234567890123ABCDEFGH"), PalabrasDeZint("ABCDEFGH\xD1" "1234567890123ABCDEFGH"));
  EXPECT_EQ(PalabrasPDF417(""), -1);
}

// Random data of every kind of character zint tells apart (digits, each text sub-mode, bytes
// outside the text set below and from 0x7F), in runs of any length and one by one: the count is
// zint's wherever it knows it, and it knows it for all data without bytes from 0x7F.
TEST(PalabrasPDF417, TheCountIsZintsOnRandomData) {
  std::mt19937 azar(1930);
  const std::vector<std::string> clases = {"0123456789",
                                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                           "abcdefghijklmnopqrstuvwxyz",
                                           " ",
                                           "&#+%=^",
                                           "\r\t,:-.$/*",
                                           ";<>@[\\]_`~!\n\"|()?{}'",
                                           std::string("\x00\x01\x08\x0b\x1f", 5),
                                           "\x7f\x80\xd1\xe9\xff"};
  int conocidas = 0;
  const int casos = 6000;
  for (int caso = 0; caso < casos; ++caso) {
    const bool altos = caso % 3 == 0;  // bytes from 0x7F in a third of the data
    std::string datos;
    const size_t largo = 1 + azar() % (caso % 4 == 0 ? 40 : 400);
    while (datos.size() < largo) {
      const size_t k = azar() % (altos ? clases.size() : clases.size() - 1);
      // Digits in runs around 11-13 more often, where zint weighs a number against text.
      const size_t racha = k == 0 && azar() % 2 ? 10 + azar() % 4 : 1 + azar() % (caso % 2 ? 6 : 16);
      for (size_t i = 0; i < racha; ++i) datos += clases[k][azar() % clases[k].size()];
    }
    const bool sabe = Comparar(datos);
    if (sabe) ++conocidas;
    EXPECT_TRUE(sabe || altos) << "[" << Visible(datos) << "]";
  }
  EXPECT_GT(conocidas, casos * 9 / 10);
}

// The counter of the starts of one data gives PalabrasPDF417 of each start, asked in any order (it
// keeps the part they share from one question to the next).
TEST(PalabrasPDF417, TheCounterOfStartsGivesTheCountOfEachStart) {
  std::mt19937 azar(417);
  for (int caso = 0; caso < 60; ++caso) {
    std::string datos;
    while (datos.size() < 1200) {
      const size_t racha = 1 + azar() % 30;
      const unsigned clase = azar() % 4;
      for (size_t i = 0; i < racha; ++i)
        datos += clase == 0 ? static_cast<char>('0' + azar() % 10) : clase == 1 ? static_cast<char>('A' + azar() % 26) : clase == 2 ? " \r\n"[azar() % 3] : "\x01,;"[azar() % 3];
    }
    if (caso % 10 == 0) datos[azar() % datos.size()] = '\xD1';  // a byte zint's estimate may read
    ContadorPDF417 contador(datos);
    std::vector<size_t> largos;
    for (size_t n = 0; n <= datos.size() + 1; ++n) largos.push_back(n);
    if (caso % 2) std::shuffle(largos.begin(), largos.end(), azar);
    for (size_t n : largos)
      ASSERT_EQ(contador.Palabras(n), n <= datos.size() ? PalabrasPDF417(std::string_view(datos).substr(0, n)) : -1)
          << "case " << caso << ", start of " << n;
  }
}

}  // namespace
}  // namespace outside
