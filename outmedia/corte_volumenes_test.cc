#include "corte_volumenes.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/files.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/memoria_escasa.h"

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

// The cut read by worker threads piece by piece is the cut read by one thread, for pieces and reads
// of every size against lines of every kind of end, pieces with no line beginning in them, lines
// across many pieces and a file that ends in the middle of a piece or with a CR.
TEST(CorteVolumenes, APieceByPieceReadCutsAsTheWholeFileRead) {
  CarpetaTemporal dir;
  const std::string ruta = dir.Ruta("disco.txt");
  std::mt19937 azar(1931);
  const char alfabeto[] = {'a', 'b', '\r', '\n', 'c', 'd', 'e', 'f', 'g', 'h'};
  std::vector<std::string> ficheros = {"uno\r\ndos\r\ntres", "\r\n\r\n\n\r", "\r", "\n", "x", std::string(50, 'z') + "\r\n"};
  for (int vuelta = 0; vuelta < 150; ++vuelta) {
    std::string s(azar() % 300, 'x');
    // Some files with long lines, some with short ones.
    const size_t letras = vuelta % 2 == 0 ? sizeof alfabeto : 4;
    for (char& c : s) c = alfabeto[azar() % letras];
    ficheros.push_back(s);
  }
  const RepartoCorte uno_solo{1 << 20, 7, 0};
  const RepartoCorte repartos[] = {{1, 1, 3}, {2, 3, 2}, {5, 2, 4}, {7, 64, 1}, {16, 5, 3}, {64, 1024, 2}};
  for (size_t f = 0; f < ficheros.size(); ++f) {
    plat::WriteWholeFile(ruta, ficheros[f]);
    const plat::Fd fd = plat::OpenRegularForReading(ruta);
    for (int64_t max : {1, 3, 8, 40}) {
      const std::vector<TramoVolumen> esperado = CortarVolumenes(fd.get(), ruta, max, uno_solo);
      for (const RepartoCorte& r : repartos) {
        SCOPED_TRACE("file " + std::to_string(f) + ", at most " + std::to_string(max) + ", pieces of " +
                     std::to_string(r.trozo) + ", reads of " + std::to_string(r.bloque) + ", " +
                     std::to_string(r.hilos) + " threads");
        ASSERT_EQ(CortarVolumenes(fd.get(), ruta, max, r), esperado);
      }
    }
  }
}

// A file that cannot be read raises the same failure whether one thread reads it or many.
TEST(CorteVolumenes, AFileThatCannotBeReadRaisesTheSameFailureReadEitherWay) {
  CarpetaTemporal dir;
  const std::string ruta = dir.Ruta("disco.txt");
  plat::WriteWholeFile(ruta, std::string(4000, 'a') + "\r\n" + std::string(4000, 'b') + "\r\n");
  const plat::Fd solo_escritura(plat::CurrentFileSystem(), ::open(ruta.c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(solo_escritura.IsOpen());
  std::vector<std::string> fallos;
  for (const RepartoCorte& r : {RepartoCorte{1 << 20, 256, 0}, RepartoCorte{1000, 256, 3}}) {
    try {
      CortarVolumenes(solo_escritura.get(), ruta, 1400000, r);
      ADD_FAILURE() << "read without failing, " << r.hilos << " threads";
    } catch (const plat::Failure& f) {
      fallos.push_back(f.description());
    }
  }
  ASSERT_EQ(fallos.size(), 2u);
  EXPECT_NE(fallos[0].find(ruta), std::string::npos) << fallos[0];
  EXPECT_EQ(fallos[0], fallos[1]);
}

// Memory that runs out at any allocation of the cut's thread, the worker threads' start among them,
// makes the cut raise std::bad_alloc, as any allocation that fails; it never ends the program, and
// the threads started are done with when it raises. Otherwise the cut is the one made with memory.
TEST(CorteVolumenes, MemoryThatRunsOutAnywhereRaisesAndEndsNothingElse) {
  CarpetaTemporal dir;
  const std::string ruta = dir.Ruta("disco.txt");
  std::string s;
  for (int i = 0; i < 400; ++i) s += std::string(static_cast<size_t>(i % 37), 'a') + (i % 3 == 0 ? "\n" : "\r\n");
  plat::WriteWholeFile(ruta, s);
  const plat::Fd fd = plat::OpenRegularForReading(ruta);
  for (const RepartoCorte& r : {RepartoCorte{64, 16, 8}, RepartoCorte{1000, 256, 3}, RepartoCorte{1 << 20, 256, 0}}) {
    const std::vector<TramoVolumen> esperado = CortarVolumenes(fd.get(), ruta, 100, r);
    bool alcanzada = true;
    for (long n = 1; alcanzada && n < 10000; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + ", " + std::to_string(r.hilos) + " threads");
      std::vector<TramoVolumen> tramos;
      bool fallo = false;
      prueba::FallarAsignacion(n);
      try {
        tramos = CortarVolumenes(fd.get(), ruta, 100, r);
      } catch (const std::bad_alloc&) {
        fallo = true;
      }
      alcanzada = prueba::AsignacionFallada();
      prueba::FallarAsignacion(0);
      if (fallo) EXPECT_TRUE(alcanzada) << "raised with no allocation failed";
      else EXPECT_EQ(tramos, esperado);
    }
    EXPECT_FALSE(alcanzada) << "the cut made no allocation that was let through";
  }
}

}  // namespace
}  // namespace delvasto
