#include "driver/principal.h"

#include <gtest/gtest.h>

#include "driver/funciones_basicas.h"
#include "driver/lineas_contadas.h"
#include "tests/support/carpeta_temporal.h"
#include "outside/gestor_parametros.h"
#include "platform/files.h"
#include "platform/scripted_port.h"
#include "platform/temp_spool.h"

namespace {

TEST(AjustarLongitud, PadsOrCuts) {
  struct Caso { const char* texto; int16_t longitud; const char* esperado; };
  for (const Caso& c : {Caso{"KVR", 4, "KVR "}, Caso{"ABCDEF", 4, "ABCD"}, Caso{"", 2, "  "},
                        Caso{"ABC", 3, "ABC"}, Caso{"ABC", -1, "ABC"}})
    EXPECT_EQ(strAjustarLongitud(c.texto, c.longitud), c.esperado) << c.texto << " " << c.longitud;
}

TEST(ConvertirCadenaHost, NormalisesToCapitalsWithoutAccents) {
  // l o w e r, n-tilde, e-acute, two apostrophes, inverted question mark, tab, line feed.
  std::string linea = "ab\xF1\xE9''\xBFz\t\n\x80\xC7\xDF\xF8\xF7|~";
  const size_t longitud = linea.size();
  EXPECT_TRUE(booConvertir_Cadena_HOST(linea));
  EXPECT_EQ(linea.size(), longitud);
  EXPECT_EQ(linea, "AB\xD1" "E   Z  ECB0/  ");
}

TEST(ConvertirCadenaHost, EveryResultIsInTheFileCharacterSet) {
  std::string todos;
  for (int c = 0; c < 256; ++c) todos.push_back(static_cast<char>(c));
  ASSERT_TRUE(booConvertir_Cadena_HOST(todos));
  for (char ch : todos) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool permitido = c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == 0xD1 || c == 33 ||
                     (c >= 35 && c <= 38) || (c >= 40 && c <= 47) || (c >= 58 && c <= 64) || c == 92 || c == 95;
    EXPECT_TRUE(permitido) << static_cast<int>(c);
  }
}

// A line is converted in blocks, the blocks of bytes that stay left as they are: every byte value at
// every place of a line of any length up to a few blocks (on a ground of bytes that stay, of a data
// line, or of lowercase and accented letters) takes the form it takes alone.
TEST(ConvertirCadenaHost, EveryByteAtEveryPlaceTakesTheFormItTakesAlone) {
  std::string forma(256, ' ');
  std::string quedan;  // the bytes the form keeps as they are
  for (int c = 0; c < 256; ++c) {
    std::string solo(1, static_cast<char>(c));
    ASSERT_TRUE(booConvertir_Cadena_HOST(solo));
    forma[static_cast<size_t>(c)] = solo[0];
    if (solo[0] == static_cast<char>(c)) quedan.push_back(static_cast<char>(c));
  }
  const std::string dato = "0193 2003 B12345674 GARCIA LOPEZ JUAN 48A1 0000000010000 00100 ABCDEFGHIJ 12345 XYZ";
  const std::string minusculas = "abcdefghijklmnopqrstuvwxyz\xE1\xE9\xED\xF3\xFA\xF1\xFC.,-";
  for (const std::string& suelo : {quedan, dato, minusculas}) {
    for (size_t longitud = 1; longitud <= 80; ++longitud) {
      std::string base;
      while (base.size() < longitud) base += suelo;
      base.resize(longitud);
      for (size_t k = 0; k < longitud; ++k) {
        for (int c = 0; c < 256; ++c) {
          std::string linea = base;
          linea[k] = static_cast<char>(c);
          std::string esperada;
          for (char b : linea) esperada.push_back(forma[static_cast<unsigned char>(b)]);
          ASSERT_TRUE(booConvertir_Cadena_HOST(linea));
          ASSERT_EQ(linea, esperada) << "byte " << c << " at " << k << " of " << longitud;
        }
      }
    }
  }
}

TEST(ConvertirCadenaHostOem, GivesTheOemForm) {
  std::string texto = "pe\xF1" "a";
  EXPECT_EQ(strConvertir_Cadena_HOST_OEM(texto), "PE\xA5" "A");  // CP850 capital N-tilde is 0xA5
  EXPECT_EQ(texto, "PE\xD1" "A");
}

TEST(VersionImpreso, BuildsTheLabel) {
  outside::clsGestorParametros parametros;  // BooKvr False until a configuration says otherwise
  EXPECT_EQ(strVersionImpreso(parametros, "2002"), "V1.1 2-2002");
  EXPECT_EQ(strVersionImpreso(parametros, "  "), "V1.1 2");
  EXPECT_EQ(strVersionImpreso(parametros, ""), "V1.1 2");
}

// Saved lines of two owners in one spool, and the range each took.
struct Lineas {
  plat::TempSpool spool{"TST"};
  plat::TempSpool::Range Guardar(const std::string& bytes) {
    const plat::TempSpool::Range r{spool.End(), static_cast<int64_t>(bytes.size())};
    spool.Write(bytes);
    return r;
  }
};

TEST(AgregarFichero, AppendsEachRangeAsItIsThroughOneOpen) {
  CarpetaTemporal carpeta;
  const std::string destino = carpeta.Ruta("destino.txt");
  Lineas l;
  const auto a = l.Guardar("uno\r\n   \r\n"), vacio = l.Guardar(""), b = l.Guardar("dos\r\ntres\r\n");
  EXPECT_TRUE(booAgregarRegistro(destino, "cero"));
  std::unique_ptr<plat::AppendFile> salida;
  EXPECT_TRUE(booAgregarFichero(l.spool, vacio, salida, destino));
  EXPECT_EQ(salida, nullptr);  // nothing to copy: nothing opened
  EXPECT_TRUE(booAgregarFichero(l.spool, b, salida, destino));
  EXPECT_TRUE(booAgregarFichero(l.spool, a, salida, destino));
  salida->Close();
  EXPECT_EQ(plat::ReadWholeFile(destino), "cero\r\ndos\r\ntres\r\nuno\r\n   \r\n");
}

// A range larger than one read: every line is asked for a cancel with its number, and a cancel
// leaves exactly the lines before it.
TEST(AgregarFichero, CountsTheLinesAcrossReadsAndStopsAtACancel) {
  CarpetaTemporal carpeta;
  Lineas l;
  std::string bytes;
  const int total = 40000;
  for (int i = 1; i <= total; ++i) bytes += "LINEA " + std::to_string(i) + std::string(40, 'X') + "\r\n";
  ASSERT_GT(bytes.size(), plat::TempSpool::kPiece);
  l.Guardar("ANTES\r\n");
  const auto rango = l.Guardar(bytes);
  for (const int parada : {0, 1, 24000, total}) {
    const std::string destino = carpeta.Ruta("d" + std::to_string(parada));
    int64_t preguntas = 0;
    bool seguidas = true;
    std::unique_ptr<plat::AppendFile> salida;
    const bool ok = booAgregarFichero(l.spool, rango, salida, destino, [&](int64_t n) {
      seguidas = seguidas && n == ++preguntas;
      return n == parada;
    });
    EXPECT_EQ(ok, parada == 0) << parada;
    EXPECT_TRUE(seguidas) << parada;
    EXPECT_EQ(preguntas, parada == 0 ? total : parada) << parada;
    if (salida) salida->Close();
    std::string esperado;
    if (parada == 0) esperado = bytes;
    else esperado = bytes.substr(0, bytes.find("LINEA " + std::to_string(parada) + "X"));
    EXPECT_EQ(plat::PathExists(destino) ? plat::ReadWholeFile(destino) : "", esperado) << parada;
  }
}

// Lines counted as they are saved are walked as a reading walk walks them: the same cancel
// questions, in order, and the same copied-record points, whether the walk ends or is cancelled.
// A range that took bytes the count did not see is not known and is read.
TEST(RecorrerFichero, CountedLinesAreWalkedAsTheReadOnes) {
  struct Registro : plat::ScriptedPort {
    std::string sucesos;
    void Reached(plat::RunPoint punto) override {
      if (punto == plat::RunPoint::RecordCopied) sucesos += "R";
    }
  };
  Registro port;
  plat::ScopedPort scope(port);
  Lineas l;
  l.Guardar("ANTES\r\n");
  plat::TempSpool::Range rango;
  LineasContadas cuenta;
  for (const std::string linea : {"uno", "dos\nmedio", "", "tres"}) {
    const plat::TempSpool::Range antes = rango;
    if (rango.length == 0) rango.offset = l.spool.End();
    l.spool.Write(linea + "\r\n");
    rango.length = l.spool.End() - rango.offset;
    cuenta.Anotar(antes, rango, linea);
  }
  ASSERT_EQ(cuenta.De(rango), 5);
  {  // counted by their saver, the same lines make the same count
    LineasContadas dadas;
    plat::TempSpool::Range r;
    for (const int64_t n : {1, 2, 1, 1}) {
      const plat::TempSpool::Range antes = r;
      r = {rango.offset, r.length + 5};
      dadas.Anotar(antes, r, n);
    }
    EXPECT_EQ(dadas.De(r), 5);
    EXPECT_EQ(dadas.De({r.offset, r.length - 1}), -1);
  }
  auto recorrer = [&](int64_t lineas, int parada) {
    port.sucesos.clear();
    const bool ok = booRecorrerFichero(l.spool, rango, [&](int64_t n) {
      port.sucesos += "C" + std::to_string(n);
      return n == parada;
    }, lineas);
    return port.sucesos + (ok ? " ok" : " cancelled");
  };
  for (const int parada : {0, 1, 3, 5}) EXPECT_EQ(recorrer(cuenta.De(rango), parada), recorrer(-1, parada)) << parada;
  EXPECT_EQ(recorrer(cuenta.De(rango), 0), "C1RC2RC3RC4RC5R ok");

  // Bytes the count did not see, or another range: not known.
  LineasContadas otra = cuenta;
  otra.Anotar({rango.offset, rango.length + 1}, {rango.offset, rango.length + 9}, "x");
  EXPECT_EQ(otra.De({rango.offset, rango.length + 9}), -1);
  EXPECT_EQ(cuenta.De({rango.offset, rango.length - 1}), -1);
  EXPECT_EQ(LineasContadas().De({0, 0}), -1);
}

TEST(AgregarFichero, ARangeBeyondTheSavedLinesIsReportedAndFails) {
  CarpetaTemporal carpeta;
  plat::ScriptedPort port;
  plat::ScopedPort scope(port);
  Lineas l;
  auto rango = l.Guardar("uno\r\n");
  rango.length += 1;
  std::unique_ptr<plat::AppendFile> salida;
  EXPECT_FALSE(booAgregarFichero(l.spool, rango, salida, carpeta.Ruta("destino.txt")));
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].title, "Agregar Fichero");
  EXPECT_FALSE(plat::PathExists(carpeta.Ruta("destino.txt")));
}

TEST(DuplicarFichero, CopiesAndSkipsTheSameFile) {
  CarpetaTemporal carpeta;
  const std::string a = carpeta.Ruta("a.txt"), b = carpeta.Ruta("b.txt");
  plat::WriteWholeFile(a, "datos");
  plat::WriteWholeFile(b, "viejo");
  EXPECT_TRUE(booDuplicarFichero(a, b));
  EXPECT_EQ(plat::ReadWholeFile(b), "datos");
  EXPECT_TRUE(booDuplicarFichero(a, a));  // same file: skipped, still counts as done
  EXPECT_EQ(plat::ReadWholeFile(a), "datos");
  EXPECT_FALSE(booDuplicarFichero(carpeta.Ruta("falta.txt"), b));
}

}  // namespace
