#include "corte_volumenes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/carpeta_temporal.h"

namespace delvasto {
namespace {

// The cut of a file made from the lines plat::LineReader gives, by the volume rule; and every
// volume's range read again gives exactly its lines, holds them as they are when it is exact, and
// the ranges follow one another over the whole file.
void ComprobarCorte(const std::string& ruta, int64_t max) {
  const std::string bytes = plat::ReadWholeFile(ruta);
  const std::vector<std::string> lineas = plat::ReadLines(ruta);
  std::vector<int64_t> esperado;
  int64_t caracteres = 0;
  for (const std::string& l : lineas) {
    const auto largo = static_cast<int64_t>(l.size());
    if (esperado.empty() || (caracteres > 0 && caracteres + largo > max)) {
      esperado.push_back(0);
      caracteres = 0;
    }
    ++esperado.back();
    caracteres += largo;
  }
  const plat::Fd fd = plat::OpenRegularForReading(ruta);
  const std::vector<TramoVolumen> tramos = CortarVolumenes(fd.get(), ruta, max);
  ASSERT_EQ(tramos.size(), esperado.size());
  int64_t desde = 0;
  size_t linea = 0;
  for (size_t v = 0; v < tramos.size(); ++v) {
    SCOPED_TRACE("volume " + std::to_string(v + 1));
    const TramoVolumen& t = tramos[v];
    EXPECT_EQ(t.lineas, esperado[v]);
    EXPECT_EQ(t.desde, desde);
    plat::LineReader lector(fd.get(), t.desde, t.bytes, ruta);
    std::string l, con_crlf;
    int64_t leidas = 0;
    while (lector.Next(l)) {
      ASSERT_LT(linea, lineas.size());
      EXPECT_EQ(l, lineas[linea++]);
      con_crlf += l + "\r\n";
      ++leidas;
    }
    EXPECT_EQ(leidas, t.lineas);
    EXPECT_EQ(t.exacto, bytes.substr(static_cast<size_t>(t.desde), static_cast<size_t>(t.bytes)) == con_crlf);
    desde += t.bytes;
  }
  EXPECT_EQ(linea, lineas.size());
  EXPECT_EQ(desde, static_cast<int64_t>(bytes.size()));
}

TEST(CorteVolumenes, RandomLinesWithEveryKindOfEndAreCutAsTheyAreRead) {
  CarpetaTemporal dir;
  const std::string ruta = dir.Ruta("disco.txt");
  std::mt19937 azar(193);
  const char alfabeto[] = {'a', 'b', 'c', 'd', 'e', '\r', '\n'};
  for (int vuelta = 0; vuelta < 200; ++vuelta) {
    std::string s(azar() % 200, 'x');
    for (char& c : s) c = alfabeto[azar() % sizeof alfabeto];
    plat::WriteWholeFile(ruta, s);
    for (int64_t max : {1, 3, 8, 40}) {
      SCOPED_TRACE("file " + std::to_string(vuelta) + ", at most " + std::to_string(max));
      ComprobarCorte(ruta, max);
    }
  }
}

// Line ends at the edge of the 1 MiB pieces the file is read in, a last line without its end, a
// file of CR LF lines whose volumes are exact, and files with no line at all.
TEST(CorteVolumenes, LineEndsAtTheEdgeOfAReadPieceAndAtTheEndOfTheFile) {
  CarpetaTemporal dir;
  const std::string ruta = dir.Ruta("disco.txt");
  const size_t pieza = 1 << 20;
  auto con_fin_en = [&](size_t donde, const std::string& fin, const std::string& despues) {
    std::string s(donde, 'z');
    for (size_t i = 250; i + 2 <= donde; i += 252) s.replace(i, 2, "\r\n");
    return s + fin + despues;
  };
  const std::vector<std::pair<const char*, std::string>> casos = {
      {"CR LF across the edge", con_fin_en(pieza - 1, "\r\n", "tail\r\n")},
      {"CR LF just before the edge", con_fin_en(pieza - 2, "\r\n", "tail\r\n")},
      {"CR alone at the edge", con_fin_en(pieza - 1, "\r", "tail\r\n")},
      {"CR alone ends the file at the edge", con_fin_en(pieza - 1, "\r", "")},
      {"LF at the edge", con_fin_en(pieza - 1, "\n", "tail")},
      {"a last line without its end", "uno\r\ndos\r\ntres"},
      {"only CR LF lines", con_fin_en(3 * pieza + 2, "\r\n", "")},
      {"empty lines only", "\r\n\r\n\n\r"},
      {"an empty file", ""},
  };
  for (const auto& [nombre, contenido] : casos) {
    SCOPED_TRACE(nombre);
    plat::WriteWholeFile(ruta, contenido);
    for (int64_t max : {int64_t{1400000}, int64_t{300000}, int64_t{1}}) ComprobarCorte(ruta, max);
  }
  plat::WriteWholeFile(ruta, con_fin_en(3 * pieza + 2, "\r\n", ""));
  const plat::Fd fd = plat::OpenRegularForReading(ruta);
  for (const TramoVolumen& t : CortarVolumenes(fd.get(), ruta, 1400000)) EXPECT_TRUE(t.exacto);
}

}  // namespace
}  // namespace delvasto
