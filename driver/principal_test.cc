#include "driver/principal.h"

#include <gtest/gtest.h>

#include "driver/funciones_basicas.h"
#include "tests/support/carpeta_temporal.h"
#include "outside/gestor_parametros.h"
#include "platform/files.h"
#include "platform/scripted_port.h"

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

TEST(AgregarFichero, AppendsEveryLineWithCrLf) {
  CarpetaTemporal carpeta;
  const std::string origen = carpeta.Ruta("origen.txt"), destino = carpeta.Ruta("destino.txt");
  plat::WriteWholeFile(origen, "uno\r\ndos\rtres\n");
  EXPECT_TRUE(booAgregarRegistro(destino, "cero"));
  EXPECT_TRUE(booAgregarFichero(origen, destino));
  EXPECT_EQ(plat::ReadWholeFile(destino), "cero\r\nuno\r\ndos\r\ntres\r\n");

  const std::string vacio = carpeta.Ruta("vacio.txt");
  plat::WriteWholeFile(vacio, "");
  EXPECT_TRUE(booAgregarFichero(vacio, destino));
  EXPECT_EQ(plat::ReadWholeFile(destino), "cero\r\nuno\r\ndos\r\ntres\r\n");
}

TEST(AgregarFichero, MissingSourceIsReportedAndFails) {
  CarpetaTemporal carpeta;
  plat::ScriptedPort port;
  plat::ScopedPort scope(port);
  EXPECT_FALSE(booAgregarFichero(carpeta.Ruta("no-existe.txt"), carpeta.Ruta("destino.txt")));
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
